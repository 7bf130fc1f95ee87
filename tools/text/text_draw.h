// Drawing of the text input: the font, the characters on the screen and off it, the caret and
// the picture window's overlay.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "core/rect.h"
#include "win/win32.h"

// The font of the list entry at size points for the page's resolution (5 dpi read as 50), scaled
// by scale (16.16), turned by the usable angle; quick asks for draft quality. Null on failure.
HFONT TextMakeFont(int32_t fontIndex, int32_t size, Fixed scale, int quick);
// The pixel height of size points at dpi (5 read as 50) scaled by scale, within 0..16384.
int32_t TextPixelHeight(int32_t size, int32_t dpi, Fixed scale);

inline constexpr int kTextWhole = -1;

// The one drawing routine: draw 0 erases what is on the screen; draw 1 draws character (or the
// whole text when it is kTextWhole) through dc (the window's when null), on the screen or off it
// (white, unclipped), measuring only when asked; scale 0 is the view's zoom on the screen, 1.0 off
// it. 1, or 0 when the device context or the font could not be had (warning shown).
int TextDraw(HWND window, HDC dc, int draw, int character, int screen, int measureOnly, Fixed scale,
             int quick);
// Lays out one character at the pen and draws it unless measuring.
void TextDrawChar(HDC dc, int character, const TEXTMETRIC* metrics, int measureOnly, int screen,
                  const InclusiveRect* clip);

// The caret's shape at the pen: its top-left corner (from the mapped pen), size and 1-bit rows
// (each row padded to an even number of bytes; at most bytes).
struct TextCaretShape {
    int32_t x, y, width, height;
    int32_t rowBytes;
};
// The shape for angle (any degrees) from the metrics' ascent, descent and height, the pen at
// (x, y); bits (rowBytes x height bytes) gets the bitmap when given.
TextCaretShape TextCaretShapeFor(int32_t angle, const TEXTMETRIC* metrics, int32_t x, int32_t y,
                                 uint8_t* bits);
// Destroys the shown caret; with a window, makes and shows the caret at the pen.
void TextCaret(HWND window, HDC dc);
// The overlay of the picture window: draws the whole text, then the overlay it replaced.
void TextOverlay(HDC dc, const InclusiveRect* rect);
