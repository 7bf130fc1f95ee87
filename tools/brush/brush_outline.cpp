/*
 * Shows and hides the brush outline by inverting the same pixels twice. One static record holds
 * the flag, window, shape and rectangle of the last show. A show request works out the rectangle
 * from the painting room's brush and stores it; a hide request draws from the stored values, so it
 * matches what is on screen even if the brush has changed since. Requests must therefore go
 * through BrushOutlineUpdate, because a direct BrushOutlineDraw leaves the flag untouched.
 */
#include "tools/brush/brush_outline.h"

#include <algorithm>

#include "core/picture_cursor.h"
#include "document/picture_window.h"
#include "tools/brush/brush_settings.h"
#include "win/win32.h"

namespace {

struct OutlineState {
    int32_t shown = 0;
    HWND window = nullptr;
    int32_t lastX = 0, lastY = 0;
    int32_t shape = kBrushShapeRound;
    InclusiveRect rect{};
};

OutlineState& Outline() {
    static OutlineState state;
    return state;
}

// Shapes whose outline fills a size x size box. The first range takes in the slanted bars, the
// five squares and the custom tip; straight lines and dashes are left out because they get a
// rectangle one pixel thick.
bool IsBoxShape(int32_t shape) {
    return shape == kBrushShapeRound || shape == kBrushShapeSquare ||
           (shape >= kBrushShapeSlash && shape <= kBrushShapeCustom) ||
           (shape >= kBrushShapeStar && shape <= kBrushShapeSpeckle);
}

void Draw(HWND window) {
    OutlineState& o = Outline();
    if (!IsWindow(window)) return;
    PictureView* view = PicWndViewOf(window);
    if (!view) return;
    HDC dc = GetDC(window);
    BrushOutlineDraw(dc, &o.rect, o.shape, view->scaleOut);
    ReleaseDC(window, dc);
}

// Compares exact window handles, so a child or another window lying under the mouse counts as not
// over.
bool MouseIsOver(HWND window) {
    POINT at{};
    return window && GetCursorPos(&at) && WindowFromPoint(at) == window;
}

// Polyline does not join the ends, so callers repeat the first point as the last.
void ClosedLine(HDC dc, const POINT* points, int count) {
    Polyline(dc, points, count);
}

} // namespace

int BrushOutlineUpdate(const BrushOutlineRequest* request) {
    if (!request) return 0;
    OutlineState& o = Outline();
    const int32_t show = request->show ? 1 : 0;
    // Repeating the current state must be refused: a second show would invert the pixels back and
    // leave the flag wrong.
    if (show == o.shown || !PicWndCurrentDoc() || !PaintingRoomBrush) return 0;
    HWND window = nullptr;
    int32_t x = request->x, y = request->y;
    if (show) {
        if (x == kBrushOutlineLastPoint) {
            // Shown again where the mouse was last seen, and only while it is over the window:
            // away from the picture the outline would stay behind as a stray mark.
            if (!MouseIsOver(request->window)) return 0;
            x = o.lastX, y = o.lastY;
        }
        window = o.window = request->window;
    } else {
        // A repaint of a region clear of the outline, or of another window, returns before the
        // state is touched, so the outline stays shown.
        InclusiveRect meet;
        if (request->rect &&
            (request->window != o.window || !RectIntersect(&meet, &o.rect, request->rect)))
            return 0;
        // The hide goes to the window that was drawn in, whatever window the request names.
        window = o.window;
        o.window = nullptr;
    }
    if (!window) return 0;
    o.shown = show;
    if (show) {
        o.lastX = x, o.lastY = y;
        const int32_t shape = BrushGetShape(PaintingRoomBrush);
        const int32_t size = BrushGetSize(PaintingRoomBrush);
        // Odd sizes centre on the point and even sizes reach one pixel further up and left. At x =
        // 100, size 5 covers 98..102 and size 20 covers 90..109.
        const int32_t h = size / 2;
        if (IsBoxShape(shape))
            o.rect = {x - h, y - h, x - h + size - 1, y - h + size - 1};
        else if (shape == kBrushShapeLineH || shape == kBrushShapeDashH)
            o.rect = {x - h, y, x - h + size - 1, y};
        else if (shape == kBrushShapeLineV || shape == kBrushShapeDashV)
            o.rect = {x, y - h, x, y - h + size - 1};
        o.shape = shape;
    }
    Draw(window);
    return 1;
}

int BrushOutlineShow(HWND window, int32_t x, int32_t y, int32_t show) {
    const BrushOutlineRequest request{window, x, y, show, nullptr};
    return BrushOutlineUpdate(&request);
}

void BrushOutlineDraw(HDC dc, const InclusiveRect* rect, int32_t shape, Fixed scale) {
    if (!dc || !rect) return;
    // A custom tip is outlined as a plain square with the centre cross, not by its mask.
    if (shape == kBrushShapeCustom) shape = kBrushShapeSquare;
    const int left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    // Keeps thin tips visible: a horizontal line with top = bottom = 40 gets b = 42, a box three
    // pixels high.
    const int r = std::max(right, left + 2), b = std::max(bottom, top + 2);
    const int previous = SetROP2(dc, R2_NOT);
    if (shape == kBrushShapeRound || (shape >= kBrushShapeStar && shape <= kBrushShapeSpeckle)) {
        // The empty brush keeps Ellipse from inverting the inside as well.
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Ellipse(dc, left, top, r, b);
        SelectObject(dc, brush);
    } else if ((shape >= kBrushShapeSquare && shape <= kBrushShapeDashV) ||
               shape == kBrushShapeFiveSquares) {
        const POINT box[5] = {{left, top}, {r, top}, {r, b}, {left, b}, {left, top}};
        ClosedLine(dc, box, 5);
        if (shape == kBrushShapeSquare) {
            // The cross spans two pixels each way from the centre. LineTo leaves out its end
            // point, and the vertical arm is drawn in two parts that skip cy, since inverting the
            // centre twice would erase it.
            const int cx = left + (r - left) / 2, cy = top + (b - top) / 2;
            MoveToEx(dc, cx - 2, cy, nullptr);
            LineTo(dc, cx + 3, cy);
            MoveToEx(dc, cx, cy - 2, nullptr);
            LineTo(dc, cx, cy);
            MoveToEx(dc, cx, cy + 1, nullptr);
            LineTo(dc, cx, cy + 3);
        }
    } else if (shape >= kBrushShapeSlash && shape <= kBrushShapeDashBackslash) {
        // Corner offsets of the bar, growing with the zoom: scale 1.0 gives e = 2 and f = 2, scale
        // 2.0 gives e = 3 and f = 4.
        const int e = (FixMul(2, scale) + 2) / 2, f = (FixMul(3, scale) + 2) / 2;
        if (shape == kBrushShapeSlash || shape == kBrushShapeDashSlash) {
            const POINT bar[5] = {{right - e, top},
                                  {right + f - e, top + f},
                                  {left + e, bottom + e},
                                  {left + e - f, bottom + e - f},
                                  {right - e, top}};
            ClosedLine(dc, bar, 5);
        } else {
            const POINT bar[5] = {{left + e, top},
                                  {left + e - f, top + f},
                                  {right - e, bottom + e},
                                  {right + f - e, bottom + e - f},
                                  {left + e, top}};
            ClosedLine(dc, bar, 5);
        }
    }
    SetROP2(dc, previous);
}

// The rectangle is copied even while the outline is hidden; it is then the one from the last show.
int BrushOutlineIsShown(InclusiveRect* rect) {
    if (rect) *rect = Outline().rect;
    return Outline().shown;
}

int BrushCursorIsCurrent() {
    return UiBrushCursorIsCurrent();
}
