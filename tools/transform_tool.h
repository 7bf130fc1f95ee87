// The sticker transform tool (Daubel side only): a click on a sticker applies the chosen kind
// once more (flip, grow, shrink, widen, narrow, stretch, squash, turn by 15 degrees). The steps
// compose the transform matrix and the sticker is shown through it; it is resampled once, as
// one undo step, when the child turns to another sticker, tacks the stickers down, leaves the
// tool or deletes. The panel also offers Tack Down, Copy and Paste.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"
#include "toolkit/tool_state.h"
#include "win/types.h"

inline constexpr int32_t kXformCopyKind = 11;

struct TransformToolState {
    PictureObject* current; // the sticker under transform
    int32_t kind;           // 0..9, or kXformCopyKind while Copy waits for a click
    int32_t kindBeforeCopy;
    int32_t pasteMode; // events go to the stickers tool's handler
    int32_t inPlace;   // set by the paste command before each paste
    int32_t active;    // a transform is shown
    InclusiveRect lastBounds;
};
TransformToolState& TransformToolGetState();

// What the tool borrows from the other tools: the stickers tool's handler (placing a pasted
// sticker) and the deletion of the selected objects; either may be null.
struct TransformToolHooks {
    CanvasToolProc stickers;
    void (*deleteSelected)(PictureDoc* doc);
};
TransformToolHooks& TransformToolGetHooks();

INT_PTR CALLBACK ToolTransformPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolTransformCanvasProc(HWND canvas, int32_t argument, int event);

// The object, or null for none or the page; begins its transform.
PictureObject* XformBegin(PictureObject* object);
// Commits and ends the transform.
void XformEnd(PictureObject* object);
// Applies one step of kind 0..9; 0 when it was refused ("WRONGANSWER3").
int XformApplyKind(PictureObject* object, int32_t kind);
// Mode 1 begin, 2 changed, 3 end: 1 when it acted.
int XformUpdate(PictureObject* object, int mode);
// Shows the object through the transform (its rectangle the transformed bounds), or back.
void XformApplyQuad(PictureObject* object, int on);
// Resamples a transformed object: 1 on success; a failure beeps and keeps the object untouched.
int XformCommit(PictureObject* object, int unused);
int XformResample(PictureObject* object);
void XformSetInPlace(int on);
