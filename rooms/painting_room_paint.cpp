#include "rooms/painting_room.h"

#include "image/palette.h"
#include "ui/face_drawing.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

struct Area {
    RECT rect;
    COLORREF colour[2]; // painting mode 1, mode 2
};

constexpr Area kAreas[] = {
    {{500, 0, 640, 380}, {RGB(255, 204, 51), RGB(153, 102, 255)}}, // tool column
    {{0, 380, 640, 480}, {RGB(0, 153, 51), RGB(102, 153, 255)}},   // panel strip
    {{0, 0, 500, 380}, {RGB(204, 204, 204), RGB(204, 204, 204)}},  // canvas area
};
constexpr int kCanvasArea = 2;

// The canvas frame's bands from the outside in.
constexpr COLORREF kBands[10] = {
    RGB(0, 51, 153),    RGB(51, 102, 204),  RGB(102, 153, 255), RGB(153, 204, 255),
    RGB(204, 255, 255), RGB(255, 204, 255), RGB(204, 153, 255), RGB(153, 102, 255),
    RGB(102, 51, 204),  RGB(51, 0, 151),
};

bool Meets(const RECT& a, const RECT& b, RECT* part) {
    RECT r;
    if (!IntersectRect(&r, &a, &b)) return false;
    if (part) *part = r;
    return true;
}

// Band i of an edge as a rectangle (right and bottom exclusive).
RECT Band(int edge, int i) {
    switch (edge) {
    case 0: return RECT{i, i, 500 - i, i + 1};          // top
    case 1: return RECT{i, i, i + 1, 380 - i};          // left
    case 2: return RECT{499 - i, i, 500 - i, 380 - i};  // right
    default: return RECT{i, 379 - i, 500 - i, 380 - i}; // bottom
    }
}

constexpr RECT kEdges[4] = {
    {0, 0, 500, 10}, {0, 0, 10, 380}, {490, 0, 500, 380}, {0, 370, 500, 380}};

} // namespace

void RoomPaintingDraw(HDC dc, const RECT* update, int mode) {
    int column = mode == 2 ? 1 : 0;
    for (const Area& area : kAreas) {
        RECT part;
        if (Meets(area.rect, *update, &part)) CtlFillColor(dc, &part, area.colour[column]);
    }
    if (!Meets(kAreas[kCanvasArea].rect, *update, nullptr)) return;
    bool edges[4];
    for (int edge = 0; edge < 4; ++edge) edges[edge] = Meets(kEdges[edge], *update, nullptr);
    bool whole = edges[0] && edges[1] && edges[2] && edges[3];
    // One brush per band; the lines of one band meet only each other, in the band's colour, so
    // the order of the edges leaves the same pixels. With every edge to draw, a band is the
    // one-pixel frame of its rectangle.
    for (int i = 0; i < 10; ++i) {
        HBRUSH brush = CreateSolidBrush(
            PALETTERGB(GetRValue(kBands[i]), GetGValue(kBands[i]), GetBValue(kBands[i])));
        if (whole) {
            RECT frame{i, i, 500 - i, 380 - i};
            FrameRect(dc, &frame, brush);
        } else {
            for (int edge = 0; edge < 4; ++edge) {
                if (!edges[edge]) continue;
                RECT line = Band(edge, i);
                FillRect(dc, &line, brush);
            }
        }
        DeleteObject(brush);
    }
}

void RoomPaintingPaint(HWND room) {
    HintHide();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(room, &ps);
    if (dc) {
        HPALETTE palette = PalGetDisplayPalette();
        HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
        if (palette) RealizePalette(dc);
        // The Daubel side's room is the one with its go-back button.
        int mode = GetDlgItem(room, 10155) ? 2 : 1;
        RoomPaintingDraw(dc, &ps.rcPaint, mode);
        if (old) SelectPalette(dc, old, TRUE);
    }
    EndPaint(room, &ps);
}
