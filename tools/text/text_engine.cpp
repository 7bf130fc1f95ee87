/*
 * Keeps one line of text being typed over the current picture and hands it to TextRender when the
 * line or the input ends. TextBegin resets the one static TextInput, allocates its buffer and puts
 * TextOverlay on the picture window; TextEnd gives the previous overlay back and frees the buffer.
 * In between, edits and moves erase the text, change the buffer or origin, then draw it whole,
 * while a typed character is just appended and drawn. The editing calls and TextEnd do nothing
 * while no input is active.
 */
#include "tools/text/text_engine.h"

#include <algorithm>
#include <cstring>

#include "core/busy.h"
#include "core/memory.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "image/frame.h"
#include "image/pixel_types.h"
#include "resources/resource.h"
#include "tools/text/font_list.h"
#include "tools/text/text_commit.h"
#include "tools/text/text_draw.h"
#include "win/win32.h"

namespace {

// Where a line goes when the next one would start outside the picture.
constexpr int32_t kRestartX = 10, kRestartY = 50;

void Beep() {
    MessageBeep(MB_OK);
}

void DrawWhole(HWND window) {
    TextDraw(window, nullptr, 1, kTextWhole, 1, 0, 0, 0);
}

void Erase(HWND window) {
    TextDraw(window, nullptr, 0, kTextWhole, 1, 0, 0, 0);
}

void PictureSize(int32_t* width, int32_t* height) {
    PictureDoc* doc = PicWndCurrentDoc();
    ImageFrame* page = doc ? ObjImage(DocFirstObject(doc)) : nullptr;
    *width = page ? FrameGetWidth(page) : 0;
    *height = page ? FrameGetHeight(page) : 0;
}

// One more byte of room; 0 when the buffer can't grow.
int MakeRoom(TextInput& in) {
    // Room grows by kTextBufferStep: the 1025th character takes the capacity from 1024 to 2048.
    // Buffer pointer and capacity change only once the allocation has succeeded, so a failure
    // leaves both as they were.
    if (in.length < in.capacity) return 1;
    auto* grown = static_cast<char*>(MemRealloc(in.buffer, size_t(in.capacity + kTextBufferStep)));
    if (!grown) return 0;
    in.buffer = grown;
    in.capacity += kTextBufferStep;
    return 1;
}

} // namespace

TextSettings& TextGetSettings() {
    static TextSettings settings{0, 48, 0};
    return settings;
}

TextInput& TextGetInput() {
    static TextInput input{};
    return input;
}

void TextRefreshColour() {
    PictureDoc* doc = PicWndCurrentDoc();
    ImageFrame* page = doc ? ObjImage(DocFirstObject(doc)) : nullptr;
    ColorsPrimaryForFrame(page ? FrameGetType(page) : kPixRgb, &TextGetInput().colour);
}

int32_t TextAngle(int32_t fontIndex) {
    const FontList& list = TextFontList();
    // An index outside the list, or a list without entries, counts as no outline font. The ?:
    // below takes the whole || as its condition, so either reason alone is enough for the set
    // angle.
    const bool outline = fontIndex >= 0 && fontIndex < list.count && list.entries &&
                         (list.entries[fontIndex].fontType & TRUETYPE_FONTTYPE);
    return TextGetInput().rotateAny || outline ? TextGetSettings().angle : 0;
}

int TextAngleUsable(HWND window, int32_t fontIndex) {
    const FontList& list = TextFontList();
    if (fontIndex >= 0 && fontIndex < list.count && list.entries &&
        (list.entries[fontIndex].fontType & TRUETYPE_FONTTYPE))
        return 1;
    // Asks the device itself instead of reading TextInput::rotateAny, so the answer also holds
    // before an input has begun, as while the panel is being set up.
    HDC dc = GetDC(window);
    if (!dc) return 0;
    const int any = (GetDeviceCaps(dc, TEXTCAPS) & TC_CR_ANY) != 0;
    ReleaseDC(window, dc);
    return any;
}

int TextBegin(HWND window, int32_t x, int32_t y) {
    TextInput& in = TextGetInput();
    // keepText is 0, so text still being typed is committed before the state is reset.
    if (in.active) TextEnd(window, 0);
    in = TextInput{};
    in.originX = x;
    in.originY = y;
    in.buffer = static_cast<char*>(MemAlloc(size_t(kTextBufferStep)));
    if (!in.buffer) return 0;
    in.capacity = kTextBufferStep;
    in.active = 1;
    if (HDC dc = GetDC(window)) {
        // TextAngle reads this flag, so it is filled in before the first draw below.
        in.rotateAny = (GetDeviceCaps(dc, TEXTCAPS) & TC_CR_ANY) != 0;
        ReleaseDC(window, dc);
    }
    in.previousOverlay = PicWndSetOverlay(window, TextOverlay);
    TextRefreshColour();
    DrawWhole(window);
    return 1;
}

void TextEnd(HWND window, int keepText) {
    TextInput& in = TextGetInput();
    if (!in.active) return;
    // The text, caret and overlay come down before the commit, and the buffer is freed after it
    // because TextRender still needs the characters.
    Erase(window);
    TextCaret(nullptr, nullptr);
    PicWndSetOverlay(window, in.previousOverlay);
    if (!keepText && in.length > 0) {
        BusySetCursor(IDC_WAIT);
        if (TextRender(window) == kTextNoMemory) MsgWarning(IDS_NO_MEMORY_OPERATION);
        BusySetCursor(nullptr);
    }
    MemFree(in.buffer);
    in = TextInput{};
}

void TextKey(HWND window, int key) {
    TextInput& in = TextGetInput();
    if (!in.active) return;
    if (key == 27) {
        Erase(window);
        // Origin, buffer and overlay stay, so typing goes on at the same place.
        in.length = 0;
        DrawWhole(window);
        return;
    }
    if (key == 8) {
        Erase(window);
        if (in.length > 0)
            --in.length;
        else
            Beep();
        DrawWhole(window);
        return;
    }
    if (key == 9) key = ' ';
    if (!MakeRoom(in)) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return;
    }
    in.buffer[in.length++] = char(key);
    // The mask keeps the value within 0..255, so it can't be mistaken for kTextWhole (-1).
    TextDraw(window, nullptr, 1, key & 0xFF, 1, 0, 0, 0);
}

void TextNewLine(HWND window) {
    TextInput& in = TextGetInput();
    if (!in.active || in.length == 0) return;
    // After the typed carriage return the pen lies at the next line's start.
    int32_t x = in.penX, y = in.penY;
    TextRender(window);
    int32_t width = 0, height = 0;
    PictureSize(&width, &height);
    // Each coordinate is tested on its own: in a picture 400 high, a pen at y 400 restarts at 50
    // while one at 399 stays.
    if (y < 0 || y >= height) y = kRestartY;
    if (x < 0 || x >= width) x = kRestartX;
    Erase(window);
    in.originX = x;
    in.originY = y;
    in.length = 0;
    TextRefreshColour();
    DrawWhole(window);
}

void TextMoveBy(HWND window, int32_t dx, int32_t dy) {
    TextInput& in = TextGetInput();
    if (!in.active) return;
    Erase(window);
    in.originX += dx;
    in.originY += dy;
    DrawWhole(window);
}

void TextNudge(HWND window, int32_t dx, int32_t dy) {
    TextInput& in = TextGetInput();
    if (!in.active) return;
    int32_t width = 0, height = 0;
    PictureSize(&width, &height);
    // With a width of 300, a step right from 299 clamps back to 299 and beeps if y is unchanged
    // too. An origin dragged out to -20 is brought back to 0 by the next nudge. Without a page the
    // limit is 0, never negative.
    const int32_t x = std::clamp(in.originX + dx, 0, std::max(0, width - 1));
    const int32_t y = std::clamp(in.originY + dy, 0, std::max(0, height - 1));
    if (x == in.originX && y == in.originY) {
        Beep();
        return;
    }
    Erase(window);
    in.originX = x;
    in.originY = y;
    DrawWhole(window);
}

void TextRedraw(HWND window) {
    if (!TextGetInput().active) return;
    Erase(window);
    DrawWhole(window);
}

int32_t TextDrawnCount() {
    return TextGetInput().drawn;
}
