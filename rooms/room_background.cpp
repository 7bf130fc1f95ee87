/*
 * Holds one shared background and takes it from a room id to the screen. A load turns the id into
 * a path, reads the shown picture, paints it if a window is given, and only then reads the plain
 * copy. Room pictures are painted through Draw, which clips and chooses the colour path; the
 * overlay goes straight to DibStretchDraw. RoomMakeBackgroundHeader must have run before 8-bit
 * pictures can use the display palette.
 */
#include "rooms/room_background.h"

#include <cstring>

#include "codecs/dib_load.h"
#include "core/app_state.h"
#include "core/memory.h"
#include "core/paths.h"
#include "core/string_res.h"
#include "image/palette.h"
#include "rooms/addons.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

struct BackgroundObject {
    RoomBackground background;
    DibImage overlay;
    char pagePath[MAX_PATH];
};

BackgroundObject& Object() {
    static BackgroundObject state{};
    return state;
}

RoomBackground& Bg() {
    return Object().background;
}

// The caller must also zero loadedId, or the same-id shortcut in RoomLoadBackground would report
// pictures that are gone.
void FreePictures() {
    DibFree(&Bg().shown);
    DibFree(&Bg().plain);
}

// The file of room id in the folder of kind; false when it can't be named.
// The current add-on's background of room id: the file its module names with the room id, in
// its own folder.
bool AddonBackgroundPath(int id, char* path) {
    HMODULE module = AddonLoad(nullptr);
    if (!module) return false;
    char name[MAX_PATH] = "", folder[MAX_PATH];
    bool named = AppLoadString(module, static_cast<UINT>(id), name, sizeof name) > 0;
    // The name is already in the local buffer, so the module is freed before the result is tested
    // and neither outcome leaves it loaded.
    FreeLibrary(module);
    return named && AddonGetFolder(nullptr, folder, sizeof folder) > 0 &&
           PathJoin(path, MAX_PATH, folder, name) != 0;
}

bool BackgroundPath(int id, int kind, char* path) {
    if (kind == kRoomFolderAddon) return AddonBackgroundPath(id, path);
    const char* name = nullptr;
    if (!ResLoadString(static_cast<UINT>(id), &name) || !name || !*name) return false;
    const AppState& app = App();
    switch (kind) {
    case kRoomFolderCd: return PathJoin(path, MAX_PATH, app.cdFolder, name) != 0;
    case kRoomFolderProgram: return PathJoin(path, MAX_PATH, app.programFolder, name) != 0;
    default: return false;
    }
}

// Tries the variant by overwriting the last character of the path, so a name ending in .BMP is
// first sought as .BMF. noVariant then tells LoadPlain which of the two was read.
int LoadShown(const char* path) {
    RoomBackground& b = Bg();
    char variant[MAX_PATH];
    lstrcpyn(variant, path, sizeof variant);
    size_t length = std::strlen(variant);
    b.noVariant = 0;
    if (length) {
        variant[length - 1] = 'F';
        if (DibLoadFile(&b.shown, variant, kDibExpandRle8)) return 1;
    }
    b.noVariant = 1;
    return DibLoadFile(&b.shown, path, kDibExpandRle8);
}

// Without a variant the shown picture already is the file, so no second copy is read and
// RoomGetBackgroundDib falls back to the shown one.
void LoadPlain(const char* path) {
    RoomBackground& b = Bg();
    if (b.noVariant)
        DibFree(&b.plain);
    else
        DibLoadFile(&b.plain, path, kDibExpandRle8);
}

int PictureHeight(const DibImage& dib) {
    int h = dib.header->biHeight;
    return h < 0 ? -h : h;
}

// Draws the picture's source rectangle (top-down coordinates) to a destination of the same size,
// clipped to the picture. 8-bit pictures index the display palette.
void Draw(HDC dc, const DibImage& dib, int xDest, int yDest, int xSrc, int ySrc, int width,
          int height) {
    if (!dib.header || !dib.bits) return;
    int pw = dib.header->biWidth, ph = PictureHeight(dib);
    // A source that starts outside the picture moves the destination by the same amount: xSrc -10
    // with width 100 and xDest 0 becomes xSrc 0, width 90, xDest 10.
    if (xSrc < 0) {
        xDest -= xSrc;
        width += xSrc;
        xSrc = 0;
    }
    if (ySrc < 0) {
        yDest -= ySrc;
        height += ySrc;
        ySrc = 0;
    }
    if (xSrc + width > pw) width = pw - xSrc;
    if (ySrc + height > ph) height = ph - ySrc;
    if (width <= 0 || height <= 0) return;
    const RoomBackground& b = Bg();
    // Other depths, and any picture while the room header is missing, are drawn with their own
    // colours instead of palette indices.
    if (dib.header->biBitCount != 8 || !b.header) {
        DibStretchDraw(&dib, dc, xDest, yDest, width, height, xSrc, ySrc, width, height,
                       DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // The room header with the picture's own sizes, so a picture of other sizes paints what lies
    // inside it; the rows are bottom-up.
    alignas(4) unsigned char header[kRoomHeaderBytes];
    // Works on a copy, so the shared header keeps its 640x480 sizes; the copy also brings along
    // the index table that follows the header.
    std::memcpy(header, b.header, sizeof header);
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(header);
    info->biWidth = pw;
    info->biHeight = dib.header->biHeight;
    info->biSizeImage = dib.stride * static_cast<DWORD>(ph);
    // In a bottom-up picture the source row counts from the bottom: 480 rows, ySrc 100 and height
    // 50 give 480 - 50 - 100 = 330.
    int yBottomUp = dib.header->biHeight < 0 ? ySrc : ph - height - ySrc;
    // DIB_PAL_COLORS reads the table as indices into the palette selected in the device context,
    // so the palette must be selected and realized before the blit.
    HPALETTE palette = PalGetDisplayPalette();
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    StretchDIBits(dc, xDest, yDest, width, height, xSrc, yBottomUp, width, height, dib.bits,
                  reinterpret_cast<BITMAPINFO*>(header), DIB_PAL_COLORS, SRCCOPY);
    if (old) SelectPalette(dc, old, TRUE);
}

} // namespace

const RoomBackground& RoomGetBackground() {
    return Bg();
}

char* RoomPagePath() {
    return Object().pagePath;
}

DibImage* RoomOverlayDib() {
    return &Object().overlay;
}

int RoomMakeBackgroundHeader() {
    RoomBackground& b = Bg();
    if (b.header) MemFree(b.header);
    b.header = static_cast<BITMAPINFOHEADER*>(MemAlloc(kRoomHeaderBytes));
    if (!b.header) return 0;
    std::memset(b.header, 0, kRoomHeaderBytes);
    b.header->biSize = sizeof(BITMAPINFOHEADER);
    b.header->biWidth = kRoomWidth;
    b.header->biHeight = kRoomHeight;
    b.header->biPlanes = 1;
    b.header->biBitCount = 8;
    b.header->biCompression = BI_RGB;
    b.header->biSizeImage = kRoomWidth * kRoomHeight;
    b.header->biClrImportant = 256;
    // Entry i holds i, so a pixel value is directly a display palette index. The 256 words follow
    // the 40-byte header, which makes 40 + 512 = 552 bytes.
    auto* indices = reinterpret_cast<WORD*>(b.header + 1);
    for (WORD i = 0; i < 256; ++i) indices[i] = i;
    return 1;
}

void RoomFreeBackgroundObject() {
    RoomBackground& b = Bg();
    FreePictures();
    DibFree(&Object().overlay);
    if (b.header) MemFree(b.header);
    b.header = nullptr;
    b.loadedId = 0;
}

int RoomLoadBackground(int id, HWND window, int folderKind) {
    RoomBackground& b = Bg();
    // Cleared before the same-id return below, so when InitRoom asks again for the picture
    // RoomGoTo has just loaded, the new room's first paint is a full one.
    b.skipNextPaint = 0;
    Object().pagePath[0] = 0;
    if (id == b.loadedId) return 1;
    FreePictures();
    // Zeroed before the load, so that after a failure the same id is tried again instead of
    // counting as loaded.
    b.loadedId = 0;
    if (!id) return 1;
    b.folderKind = folderKind;
    char path[MAX_PATH];
    if (!BackgroundPath(id, folderKind, path) || !LoadShown(path)) return 0;
    b.loadedId = id;
    if (window) {
        if (HDC dc = GetDC(window)) {
            RoomPaintBackground(dc);
            ReleaseDC(window, dc);
        }
        // Set only after the paint above, because RoomPaintBackground would itself use up the flag
        // and draw nothing.
        b.skipNextPaint = 1;
    }
    // Read last, so the new picture is on the screen before the second file is opened. A failure
    // here does not fail the load.
    LoadPlain(path);
    return 1;
}

void RoomPaintBackground(HDC dc) {
    HintHide();
    RoomBackground& b = Bg();
    if (b.skipNextPaint) {
        b.skipNextPaint = 0;
        return;
    }
    RoomDrawBackgroundRect(dc, 0, 0, kRoomWidth, kRoomHeight);
}

void RoomClearSkipPaint() {
    Bg().skipNextPaint = 0;
}

const DibImage* RoomGetBackgroundDib() {
    const RoomBackground& b = Bg();
    return b.plain.header ? &b.plain : &b.shown;
}

int RoomDrawItemBackground(HWND room, const DRAWITEMSTRUCT* item) {
    HintHide();
    if (!item) return 1;
    RECT r = item->rcItem;
    MapWindowPoints(item->hwndItem, room, reinterpret_cast<POINT*>(&r), 2);
    // Where the clipped part starts in the control, so that it lines up with the room.
    int dx = r.left < 0 ? -r.left : 0, dy = r.top < 0 ? -r.top : 0;
    // The right and bottom edges count as drawn, hence the + 1 in the sizes below: a control from
    // 600 to 700 is cut at 639 and draws 639 - 600 + 1 = 40 columns.
    RECT clip{0, 0, kRoomWidth - 1, kRoomHeight - 1};
    if (r.left < clip.left) r.left = clip.left;
    if (r.top < clip.top) r.top = clip.top;
    if (r.right > clip.right) r.right = clip.right;
    if (r.bottom > clip.bottom) r.bottom = clip.bottom;
    if (r.left <= r.right && r.top <= r.bottom)
        Draw(item->hDC, Bg().shown, dx, dy, r.left, r.top, r.right - r.left + 1,
             r.bottom - r.top + 1);
    return 1;
}

void RoomDrawOverlay(HWND window) {
    DibImage& overlay = Object().overlay;
    if (!overlay.header || !window) return;
    RECT client;
    GetClientRect(window, &client);
    int w = overlay.header->biWidth, h = PictureHeight(overlay);
    HDC dc = GetDC(window);
    if (!dc) return;
    HPALETTE palette = PalGetDisplayPalette();
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    DibStretchDraw(&overlay, dc, client.right - w, client.bottom - h, w, h, 0, 0, -1, -1,
                   DIB_RGB_COLORS, SRCCOPY);
    if (old) SelectPalette(dc, old, TRUE);
    ReleaseDC(window, dc);
}

void RoomDrawBackgroundRect(HDC dc, int x, int y, int width, int height) {
    Draw(dc, Bg().shown, x, y, x, y, width, height);
}

void RoomDrawBackgroundPart(HDC dc, int xDest, int yDest, int xSrc, int ySrc, int width,
                            int height) {
    Draw(dc, Bg().shown, xDest, yDest, xSrc, ySrc, width, height);
}
