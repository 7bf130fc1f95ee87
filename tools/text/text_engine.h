// The text engine: one text input on the open picture. The typed characters grow in a buffer,
// drawn over the picture by an overlay of the picture window while they are typed, with a caret
// shaped for the text's angle. Enter and the end of the input render the line off screen and add
// it to the picture as a text object in the current text colour, as one undo step.
#pragma once

#include <cstdint>

#include "core/affine.h"
#include "core/rect.h"
#include "document/picture_window.h"
#include "toolkit/colors.h"
#include "win/types.h"

inline constexpr int32_t kTextBufferStep = 1024;
inline constexpr int32_t kTextSizeLow = 16, kTextSizeHigh = 216;

// The text settings the text tool shares with the engine.
struct TextSettings {
    int32_t fontIndex; // into TextFontList()
    int32_t size;      // points
    int32_t angle;     // degrees clockwise on the screen: 0, 45, 90, 270 or 315
};
TextSettings& TextGetSettings();

// The running text input.
struct TextInput {
    int32_t active;
    int32_t originX, originY; // the left end of the current line's baseline, picture coordinates
    char* buffer;
    int32_t length, capacity;
    int32_t penX, penY;   // the next character, unrotated text space
    AffineMatrix matrix;  // text space to picture, rotated about the origin
    InclusiveRect bounds; // drawn since the last full draw, unrotated text space
    int32_t drawn;        // characters drawn since the last full draw or erase
    ColorRecord colour;
    int32_t rotateAny; // the screen rotates any text
    ViewOverlayProc previousOverlay;
    HBITMAP caretBitmap;
    int32_t caretShown;
};
TextInput& TextGetInput();

// Starts a text input at (x, y) of the window's picture: 1, or 0 when the buffer can't be had.
int TextBegin(HWND window, int32_t x, int32_t y);
// Ends the input; unless keepText, the remaining text is committed first.
void TextEnd(HWND window, int keepText);
// Escape 27 empties the text, Backspace 8 removes the last character (a beep when none), Tab
// types a space; any other byte is appended and drawn.
void TextKey(HWND window, int key);
// Commits the current line and starts the next one below it.
void TextNewLine(HWND window);
// Moves the origin by a drag delta.
void TextMoveBy(HWND window, int32_t dx, int32_t dy);
// Moves the origin one step within the picture; a beep when it can't move.
void TextNudge(HWND window, int32_t dx, int32_t dy);
// Erases and draws the whole text again.
void TextRedraw(HWND window);
int32_t TextDrawnCount();
// The text colour := the primary colour for the page's pixel type.
void TextRefreshColour();
// The angle text is laid out and drawn at with the font: the setting when the screen rotates any
// text or the font is an outline font, else 0. TextAngleUsable asks the window's screen.
int32_t TextAngle(int32_t fontIndex);
int TextAngleUsable(HWND window, int32_t fontIndex);
