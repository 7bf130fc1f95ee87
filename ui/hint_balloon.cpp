/*
 * Draws a text balloon directly on the screen DC and later takes it away, keeping its state in one
 * static HintBalloon. A new balloon loads the bitmaps if needed, picks a position, copies the
 * screen beneath into saved, blends the art in, writes the text and keeps a second copy, drawn, of
 * the result. On removal the screen is compared with drawn: if equal, saved is copied back,
 * otherwise the windows beneath repaint. The text in last decides whether a call means a new
 * balloon, and bitmaps and font stay loaded until HintFree.
 */
#include "ui/hint_balloon.h"

#include <cstring>
#include <vector>

#include "codecs/resource_images.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

constexpr int kColour = 13301, kMask = 13300, kWideColour = 13303, kWideMask = 13302;
constexpr int kFaceString = 26053, kFontHeight = 16;
constexpr int kRoomWidth = 640, kRoomHeight = 480;
constexpr int kTvRoom = 16034, kTvScreen = 5070;
constexpr int kPaintingRoomDaubel = 4200, kPaintingRoomPixel = 4220;

HintBalloon& Balloon() {
    static HintBalloon state{};
    return state;
}

void DeleteIf(HBITMAP& bitmap) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
}

// The room the balloon belongs to: the current room, or else the side's painting room.
HWND RoomWindow() {
    const AppState& app = App();
    if (HWND room = app.currentRoom ? DlgFind(app.currentRoom) : nullptr) return room;
    if (app.paintingMode == 1) return DlgFind(kPaintingRoomDaubel);
    if (app.paintingMode == 2) return DlgFind(kPaintingRoomPixel);
    return nullptr;
}

// Worked out at every draw, so that a room moved by a display change places it right.
void ComputeLimit() {
    // The corner starts in client coordinates: a room with its client origin at (100,50) gives
    // (740,530). With no room it stays (640,480) on the screen.
    POINT p{kRoomWidth, kRoomHeight};
    if (HWND room = RoomWindow()) ClientToScreen(room, &p);
    Balloon().limit = p;
}

// A copy of the screen area under the balloon.
HBITMAP CopyScreen(HDC screen) {
    HintBalloon& b = Balloon();
    HBITMAP copy = CreateCompatibleBitmap(screen, b.width, b.height);
    HDC memory = copy ? CreateCompatibleDC(screen) : nullptr;
    if (memory) {
        HGDIOBJ old = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, b.width, b.height, screen, b.position.x, b.position.y, SRCCOPY);
        // Deselected before it is handed out, because a bitmap can be selected into only one DC at
        // a time and Remove selects it again. The caller owns it.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    return copy;
}

// Whether the screen still shows the balloon as it was drawn.
bool Untouched(HDC screen) {
    HintBalloon& b = Balloon();
    if (!b.drawn) return false;
    HBITMAP now = CopyScreen(screen);
    if (!now) return false;
    BITMAP info{};
    GetObject(now, sizeof info, &info);
    // Bytes for the whole bitmap: 200 by 100 pixels at 32 bits give 800 per row and 80000 in all.
    // A failed read counts as changed.
    LONG bytes = info.bmWidthBytes * info.bmHeight;
    std::vector<uint8_t> a(size_t(bytes > 0 ? bytes : 0)), c(a.size());
    bool same = bytes > 0 && GetBitmapBits(now, bytes, a.data()) == bytes &&
                GetBitmapBits(b.drawn, bytes, c.data()) == bytes && a == c;
    DeleteObject(now);
    return same;
}

// The windows under the balloon paint its area again.
void RepaintUnder() {
    HintBalloon& b = Balloon();
    HWND main = App().mainWindow;
    RECT r{b.position.x, b.position.y, b.position.x + b.width, b.position.y + b.height};
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(main, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Remove(HDC screen) {
    HintBalloon& b = Balloon();
    // Deleting saved in this branch makes the block below skip its copy back, which would paint
    // old pixels over newer ones.
    if (b.saved && App().mainWindow && !Untouched(screen)) {
        RepaintUnder();
        DeleteIf(b.saved);
        b.shown = 0;
    }
    DeleteIf(b.drawn);
    if (b.saved) {
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, b.saved);
        BitBlt(screen, b.position.x, b.position.y, b.width, b.height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteIf(b.saved);
        b.shown = 0;
    }
    b.last[0] = 0;
    SetRectEmpty(&b.rect);
}

bool LoadBitmaps(int wide) {
    HintBalloon& b = Balloon();
    HINSTANCE program = App().instance;
    b.colour = ResImgLoadBitmapById(program, wide ? kWideColour : kColour);
    b.mask = ResImgLoadBitmapById(program, wide ? kWideMask : kMask);
    BITMAP info{};
    // If either bitmap fails both are dropped, so a non-null colour tells HintDraw that the pair
    // is complete.
    if (!b.colour || !b.mask || !GetObject(b.colour, sizeof info, &info)) {
        DeleteIf(b.colour);
        DeleteIf(b.mask);
        return false;
    }
    b.width = info.bmWidth;
    b.height = info.bmHeight;
    int side = wide ? 90 : 50;
    // A narrow 300 by 200 bitmap gives 50,50 to 250,150, and the shift right makes it 58,50 to
    // 258,150.
    b.textArea = RECT{side, 50, b.width - side, b.height - 50};
    OffsetRect(&b.textArea, 8, 0);
    return true;
}

void Place(int flags) {
    HintBalloon& b = Balloon();
    int x, y;
    if (flags & 16) {
        // Centres the balloon in the 640 by 480 room, counted back from its bottom-right corner:
        // limit 740 and width 200 give 740 - 420 = 320.
        x = b.limit.x + (-kRoomWidth - b.width) / 2;
        y = b.limit.y + (-kRoomHeight - b.height) / 2;
    } else {
        POINT mouse;
        GetCursorPos(&mouse);
        // Right of the mouse unless that crosses the limit, else left of it: with limit 740 and
        // width 200, mouse 550 would end at 790, so x becomes 310.
        x = mouse.x + b.width + 40 > b.limit.x ? mouse.x - b.width - 40 : mouse.x + 40;
        y = mouse.y + b.height + 20 > b.limit.y ? mouse.y - b.height - 20 : mouse.y + 20;
        if (x < 40) x = 40;
        if (y < 20) y = 20;
        HWND tv = DlgFind(kTvRoom);
        HWND screen = tv && IsWindowVisible(tv) ? GetDlgItem(tv, kTvScreen) : nullptr;
        RECT r, balloon{x, y, x + b.width, y + b.height}, overlap;
        if (screen && GetWindowRect(screen, &r) && IntersectRect(&overlap, &balloon, &r))
            y = r.top - b.height - 20;
    }
    b.position = POINT{x, y};
}

void Compose(HDC screen) {
    HintBalloon& b = Balloon();
    HDC work = CreateCompatibleDC(screen), art = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, b.width, b.height);
    if (work && art && canvas) {
        HGDIOBJ oldWork = SelectObject(work, canvas);
        BitBlt(work, 0, 0, b.width, b.height, screen, b.position.x, b.position.y, SRCCOPY);
        HGDIOBJ oldArt = SelectObject(art, b.mask);
        // Where the mask is white the AND keeps the screen, where it is black it clears it; the OR
        // then adds the colour bitmap, whose black pixels change nothing. Working off screen lets
        // the balloon appear in one copy.
        BitBlt(work, 0, 0, b.width, b.height, art, 0, 0, SRCAND);
        SelectObject(art, b.colour);
        BitBlt(work, 0, 0, b.width, b.height, art, 0, 0, SRCPAINT);
        BitBlt(screen, b.position.x, b.position.y, b.width, b.height, work, 0, 0, SRCCOPY);
        SelectObject(art, oldArt);
        SelectObject(work, oldWork);
    }
    if (canvas) DeleteObject(canvas);
    if (work) DeleteDC(work);
    if (art) DeleteDC(art);
}

void DrawTextIn(HDC screen, const char* text) {
    HintBalloon& b = Balloon();
    HintCreateFont();
    // A text too long for the area never writes outside what the balloon saved.
    int state = SaveDC(screen);
    IntersectClipRect(screen, b.position.x, b.position.y, b.position.x + b.width,
                      b.position.y + b.height);
    HGDIOBJ old = b.font ? SelectObject(screen, b.font) : nullptr;
    RECT area = b.textArea;
    OffsetRect(&area, b.position.x, b.position.y);
    RECT measured = area;
    // The first DrawText only measures the wrapped lines. DT_VCENTER works for single lines only,
    // so the block is centred by hand: 48 high in an area of 100 starts 26 down.
    DrawText(screen, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    OffsetRect(&measured,
               area.left + ((area.right - area.left) - (measured.right - measured.left)) / 2 -
                   measured.left,
               area.top + ((area.bottom - area.top) - (measured.bottom - measured.top)) / 2 -
                   measured.top);
    DrawText(screen, text, -1, &measured, DT_WORDBREAK | DT_CENTER);
    if (old) SelectObject(screen, old);
    RestoreDC(screen, state);
}

} // namespace

const HintBalloon& HintGetBalloon() {
    return Balloon();
}

int HintDraw(const char* text, int flags, int wide) {
    HintBalloon& b = Balloon();
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    int drawn = 0;
    if (!text || !*text) {
        Remove(screen);
    } else {
        // Removing first puts the screen back, so the new copy in saved does not contain the old
        // balloon.
        if (b.last[0] && std::strcmp(b.last, text) != 0) Remove(screen);
        if (b.colour || LoadBitmaps(wide)) {
            ComputeLimit();
            if (!b.saved) {
                Place(flags);
                b.saved = CopyScreen(screen);
            }
            // The same text again leaves the balloon where it is and returns 0.
            if (b.saved && std::strcmp(b.last, text) != 0) {
                b.rect = RECT{b.position.x, b.position.y, b.position.x + b.width,
                              b.position.y + b.height};
                Compose(screen);
                DrawTextIn(screen, text);
                DeleteIf(b.drawn);
                // Taken after the text is written, or Untouched would see the text as a foreign
                // change.
                b.drawn = CopyScreen(screen);
                lstrcpyn(b.last, text, sizeof b.last);
                b.shown = 1;
                drawn = 1;
            }
        }
    }
    ReleaseDC(nullptr, screen);
    return drawn;
}

void HintFree() {
    HintBalloon& b = Balloon();
    if (HDC screen = GetDC(nullptr)) {
        // Goes first because it needs saved and drawn to restore the screen; the deletes below
        // still free them when there was no screen DC.
        Remove(screen);
        ReleaseDC(nullptr, screen);
    }
    DeleteIf(b.saved);
    DeleteIf(b.drawn);
    DeleteIf(b.colour);
    DeleteIf(b.mask);
    if (b.font) DeleteObject(b.font);
    b.font = nullptr;
    b.shown = 0;
}

void HintCreateFont() {
    HintBalloon& b = Balloon();
    if (b.font) return;
    char face[LF_FACESIZE]{};
    const char* text = nullptr;
    // If the string is not found the face name stays empty and GDI chooses by the other
    // attributes.
    if (ResLoadString(kFaceString, &text)) lstrcpyn(face, text, sizeof face);
    b.font =
        CreateFont(kFontHeight, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void HintGetRect(RECT* out) {
    if (out) *out = Balloon().rect;
}
