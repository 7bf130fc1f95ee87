// The animation stage: sprites moving over a window without disturbing it. The stage keeps a
// clean copy of the window's background in a memory bitmap and, whenever a sprite changes,
// recomposes only the rectangle that the sprite covered before and covers now (background,
// every visible sprite, one copy to the window). Nothing runs by itself: the owner calls
// AnimTick from its loop; time is the millisecond clock (timeGetTime).
//
// Every function takes the stage first and does nothing (0 or null) for a null stage or an id
// that no sprite has. Sprites are named by stage-wide ids from 1; after 32000 the ids go on from
// 100, skipping ids still in use.
#pragma once

#include <cstdint>

#include "media/sprite.h"
#include "win/types.h"

struct AnimStage {
    HDC memoryDC;
    HWND window;           // the host window, or the stage's own popup
    int ownsPopup;         // 1 when the window is the stage's own popup
    HBITMAP stageBitmap;   // background pixels only; owned by the stage
    HGDIOBJ initialBitmap; // what the memory DC held before the first selection
    Sprite* firstSprite;   // top-level sprites; new ones go to the head
    int lastId;
};

AnimStage* AnimStageCreate();
// Destroys the stage with its sprites without erasing anything from the window.
void AnimStageDestroy(AnimStage* stage);
// Attaches the stage to the window, or (with an inclusive screen rectangle) to a topmost popup
// of its own there, and copies the window's client area as the background. 1, or 0.
int AnimAttachWindow(AnimStage* stage, HWND window, const RECT* rect = nullptr);
// Sets the window; the stage takes the bitmap as its background (tile 0) or tiles it over the
// background it has (tile 1) and deletes it. 1, or 0.
int AnimSetBackground(AnimStage* stage, HWND window, HBITMAP bitmap, int tile);

// A new top-level sprite at the head of the list, its origin at the point; the id, or 0.
int AnimAddSprite(AnimStage* stage, HBITMAP image, HBITMAP maskSource,
                  const POINT* point = nullptr);
// A new sprite appended as the last child of the parent; the id, or 0.
int AnimAddChildSprite(AnimStage* stage, int parentId, HBITMAP image, HBITMAP maskSource,
                       const POINT* point = nullptr);
int AnimAddFrame(AnimStage* stage, int id, HBITMAP image, HBITMAP maskSource);
// Offsets of frames 1..count from a table of (x, y) pairs.
void AnimSetFrameOffsets(AnimStage* stage, int id, const int16_t* pairs, int count);

// Advances every top-level sprite; a sprite that executed KILL is removed and ends the tick.
void AnimTick(AnimStage* stage);
// Removes every sprite, erasing each visible one from the window.
void AnimRemoveAll(AnimStage* stage);
// Queues a jump to (x, y) relative to the sprite's origin.
void AnimJump(AnimStage* stage, int id, int x, int y);
void AnimResetTimers(AnimStage* stage);
// 1 while the sprite moves, or cycles more than one frame; copies its rectangle when asked.
int AnimIsBusy(AnimStage* stage, int id, RECT* rect = nullptr);

void AnimSetNotify(AnimStage* stage, int id, SpriteNotifyFn callback);
// The name is cut to 29 characters.
void AnimSetNotifyData(AnimStage* stage, int id, const char* name, int value1, int value2);
void AnimNotifyAll(AnimStage* stage);

// Stores a copy of the script text without running it.
void AnimSetScript(AnimStage* stage, int id, const char* text);
// Stores and runs the script; 0 for an unknown sprite (reported in the error buffer), else 1.
int AnimRunScript(AnimStage* stage, int id, const char* text, char* errors, int room);
// Runs the sprite's stored script again from a clear queue, then those of its children.
void AnimRestartScripts(AnimStage* stage, int id);
// Sets the restart-at-end flag of the sprite and all its descendants.
void AnimSetRestart(AnimStage* stage, int id, int flag);

// With save: a new bitmap of (right - left) x (bottom - top) holding the background at
// (sourceX, sourceY). The stage's memory DC goes to out (not when the copy failed), so that the
// caller can paint into the background; the DC stays the stage's.
HBITMAP AnimSaveRegion(AnimStage* stage, HDC* out, int sourceX, int sourceY, int, int, int left,
                       int top, int right, int bottom, int save);
// With save: first copies the background at (sourceX, sourceY) into a new bitmap. Then copies
// the bitmap's pixels at (sourceX, sourceY) into the background at (left, top).
HBITMAP AnimRestoreRegion(AnimStage* stage, HBITMAP bitmap, int sourceX, int sourceY, int, int,
                          int left, int top, int right, int bottom, int save);
// Copies the whole background to the window.
void AnimRepaint(AnimStage* stage);

// Used by the sprites and the script language.
Sprite* AnimFindSprite(const AnimStage* stage, int id);
// Draws the background and every visible sprite over the rectangle into the window.
void AnimComposeRect(AnimStage* stage, const RECT& rect);
