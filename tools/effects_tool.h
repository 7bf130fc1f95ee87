// The special-effects tool: its option panel steps through the effect libraries of the list
// "EXTNAME_EFFECTS" and picks one of sixteen effect pictures. With the second library, the
// built-in effects, a click runs the chosen effect through the effects host on the object under
// the click; with any other library, an image-strip library, a click stamps frames of the chosen
// strip onto the page: one copy centred at the click, or (on the Daubel side) up to ten at
// random places, as one undo step.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"
#include "image/frame.h"
#include "win/types.h"

// The library index of the built-in effects.
constexpr int32_t kEffectsBuiltInLibrary = 1;
// Frames of a strip are squares narrower than this.
constexpr int32_t kStripFrameLimit = 360;

// The tool's choices, which outlive its panel, and what the open panel holds.
struct EffectsToolState {
    int32_t libraryIndex; // 0 when the program starts
    int32_t entryCount;   // entries of the effects list, taken at each panel opening
    HMODULE module;       // the library of the index, or the program module
    int32_t chosenEffect; // 0..15; the effect number is one more
    int32_t option;       // the twist flag
    int32_t amount;       // the slider value 10..100, 10 at each opening
    ImageFrame* strip;    // the chosen strip of a strip library, owned by the open panel
};
EffectsToolState& EffectsToolGetState();

// The host call of a click with the built-in library: FxRunEffect unless a test records it.
struct EffectsToolHooks {
    int (*runEffect)(PictureDoc* doc, InclusiveRect* changed, int32_t option, int32_t amount,
                     int32_t n);
};
EffectsToolHooks& EffectsToolGetHooks();

// Whether the twist toggle (0) or the amount slider and its picture (1) show for effect n (1..16)
// of the built-in library on the Daubel side.
int EffectsToolShows(int32_t n, int control);

INT_PTR CALLBACK ToolEffectsPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolEffectsCanvasProc(HWND canvas, int32_t argument, int event);

// Stamps copies (1..10) of the strip's frames onto the current picture's page at (x, y); the
// window is not used.
void FxStampStrip(HWND window, ImageFrame* strip, int32_t copies, int32_t x, int32_t y);
// The same onto doc's page. Strips whose frames are empty, not narrower than 360 pixels or
// taller than the strip are refused without a change. A strip of another pixel type is converted
// to the page's; its key colour (each frame's top-left pixel) is compared in the strip's own.
// Out of memory: warning 32503 and no change.
void FxStampStripOn(PictureDoc* doc, ImageFrame* strip, int32_t copies, int32_t x, int32_t y);
