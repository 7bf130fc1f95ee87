// Sprites of an animation stage: frames (image and mask bitmaps with offsets), a queue of
// instructions (move, jump, pause, hide, flip, frame changes...) and the timing that turns the
// milliseconds of the clock into pixel steps and frame changes. A sprite rides on its parent
// when it is a child; the stage draws it (see media/anim_stage.h).
#pragma once

#include <cstdint>

#include "win/types.h"

struct AnimStage;

// Called after a repeat, after a restart at the end of the queue and by AnimNotifyAll.
using SpriteNotifyFn = void (*)(int id, const char* name, int value1, int value2);

struct SpriteFrame {
    SpriteFrame* next;
    HBITMAP image; // a copy made for the sprite; transparent pixels are black
    HBITMAP mask;  // white (or 0xFF) where transparent, black where opaque
    int active;    // 1: shown when cycling
    int number;    // 1 for the first frame, then the position at which it was added
    int xOffset, yOffset;
    int width, height;
};

struct SpriteInstruction {
    SpriteInstruction* next;
    uint8_t opcode;
    int32_t operand1, operand2, operand3;
};

enum SpriteOpcode : uint8_t {
    kSpriteMove = 1,
    kSpriteHide = 2,
    kSpriteShow = 3,
    kSpriteJump = 4,
    kSpriteSetSpeed = 5,
    kSpritePause = 8,
    kSpriteBegin = 9,
    kSpriteRepeat = 10,
    kSpriteKill = 13,
    kSpriteFlipVertical = 14,
    kSpriteFlipHorizontal = 15,
    kSpriteFaster = 18,
    kSpriteSlower = 19,
    kSpriteFrameRate = 20,
    kSpriteChildFrameRate = 21,
    kSpriteFrameActive = 22,
    kSpriteChildFrameActive = 24,
    kSpriteFrameOrder = 26,
    kSpriteChildFrameOrder = 27,
    kSpriteFrameOffset = 28,
    kSpriteSetFrame = 30,
    kSpriteSetChildFrame = 31,
    kSpriteRepeatCycle = 33,
    kSpriteWaitLastFrame = 34,
};

// What the next tick must do before anything else (the opcode that asked for it).
enum SpritePending {
    kPendingNone = 0,
    kPendingHide = 2,
    kPendingShow = 3,
    kPendingJump = 4,
    kPendingPause = 8,
    kPendingFlipVertical = 14,
    kPendingFlipHorizontal = 15,
    kPendingNewFrame = 30,
    kPendingWaitLastFrame = 34,
};

struct Sprite {
    int constructed;
    AnimStage* stage; // the stage that draws the sprite
    HDC stageDC;      // the stage's memory DC: copies are made compatible with it
    Sprite* next;
    Sprite* previous; // top-level sprites only
    Sprite* firstChild;
    Sprite* parent;
    SpriteInstruction* queueHead;
    SpriteInstruction* current;
    SpriteFrame* firstFrame;
    SpriteFrame* currentFrame;
    int width, height;
    int stepX, stepY;     // -1, 0 or +1
    float slope;          // major-axis pixels per minor-axis pixel (9999 without minor part)
    float minorThreshold; // line step count at which the next minor-axis pixel is due
    int lineSteps;
    int majorAxis; // 1 y, 2 x
    int originX, originY;
    int targetX, targetY;
    int parentX, parentY; // the parent's top-left at this child's last settling
    int speed;            // 0..40
    int pauseLength;      // milliseconds of the pause in progress
    RECT previousRect;    // as last drawn
    RECT currentRect;     // relative to the parent for children
    int stepsDone;
    int stepInterval; // milliseconds per pixel step
    int moving;
    int visible;
    int pending; // SpritePending
    int beginSeen;
    int restartAtEnd;
    int killed;
    SpriteNotifyFn notify;
    DWORD timerStart; // 0: not started
    int id;
    DWORD lastFrameChange;
    int frameInterval; // milliseconds per frame change; 0: frames do not cycle
    HGLOBAL script;    // a copy of the script text, or null
    int repeatCycle;   // 1: cycling wraps to the first frame
    char name[30];
    int value1, value2;
    int repeatsThisTick; // guards against REPEAT loops that never wait
};

// Coordinates and offsets from scripts are kept within GDI's 28-bit space, so that sums of
// them never overflow.
int SpriteClampCoordinate(int64_t value);

// Makes a sprite of the stage with frame 1 from the image (and the mask source, or the image
// itself: its top-left pixel is the transparent colour), at the origin (0, 0 without one); null
// when the image cannot be copied or no mask can be made.
Sprite* SpriteCreate(AnimStage* stage, int id, HBITMAP image, HBITMAP maskSource,
                     const POINT* origin);
// Frees the sprite with its frames, instructions, children and script (nothing is erased).
void SpriteDestroy(Sprite* sprite);

// Appends a frame; 0 when its image cannot be copied or no mask can be made.
int SpriteAddFrame(Sprite* sprite, HBITMAP image, HBITMAP maskSource);
// Offsets of frames 1..count from (x, y) pairs; grows the rectangle, then normalises.
void SpriteSetFrameOffsets(Sprite* sprite, const int16_t* pairs, int count);
// One frame's offset (grows the rectangle, then normalises).
void SpriteSetFrameOffset(Sprite* sprite, int number, int x, int y);
// Moves the frame with that number before the frame at the position of the remaining list (to
// the end when the position is below 1 or beyond it).
void SpriteMoveFrame(Sprite* sprite, int number, int position);
// Mirrors every frame (and the children's) inside the rectangle; shows at the next redraw.
void SpriteFlip(Sprite* sprite, bool vertical);
SpriteFrame* SpriteFrameByNumber(const Sprite* sprite, int number);
// The frame at a 1-based position of the current list order, or null.
SpriteFrame* SpriteFrameAt(const Sprite* sprite, int position);
int SpriteFrameCount(const Sprite* sprite);
// The child at a 1-based position in the order children were added, or null.
Sprite* SpriteChildAt(const Sprite* sprite, int position);
// The rectangle in the stage window's coordinates.
RECT SpriteAbsoluteRect(const Sprite* sprite, const RECT& rect);

// Erases the sprite and its children from the window.
void SpriteHide(Sprite* sprite);
// Shows the children, then the sprite.
void SpriteShow(Sprite* sprite);
// Draws the union of the previous and current rectangles again, then the children.
void SpriteRedraw(Sprite* sprite);

void SpriteSetSpeed(Sprite* sprite, int speed);
void SpriteClearTimers(Sprite* sprite);
void SpriteNotify(const Sprite* sprite);
// Keeps a copy of the text as the sprite's script.
void SpriteStoreScript(Sprite* sprite, const char* text);

// Appends an instruction; into an empty (or finished) queue it becomes current and runs at once.
void SpriteQueue(Sprite* sprite, int opcode, int operand1, int operand2, int operand3);
void SpriteClearQueue(Sprite* sprite);
// One step of the stage's tick at clock t (milliseconds); the children tick first.
void SpriteTick(Sprite* sprite, DWORD t);
// Moves on to the next instruction that must wait.
void SpriteAdvance(Sprite* sprite);
// Runs the current instruction.
void SpriteExecute(Sprite* sprite);
// Restarts the sprite and its children from the heads of their queues.
void SpriteRestart(Sprite* sprite);
