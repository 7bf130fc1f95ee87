/*
 * Draws the moving outline of the selection straight into the picture window. MarqIdleTick steps
 * the shared phase and calls MarqDrawOutline, which compares three rows of coverage at a time to
 * find edge pixels; MarqDrawFloating draws at the current phase without stepping it. Erasing means
 * invalidating the outline's area so that the window repaints it. A flag in each document stops
 * the idle drawing, while the phase, the resume row and the row buffer are shared by all
 * documents.
 */
#include "document/marquee.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "document/composite.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "win/win32.h"

namespace {

// The lowest possible resumeRow makes the first tick start a new pass. rowWidth leaves out the
// guard bytes, so the block holds (rowWidth + 2) * 3 bytes.
struct MarqueeState {
    int phase = {};
    int32_t resumeRow = INT32_MIN;
    uint8_t* rows = {};
    int32_t rowWidth = {};
};

MarqueeState& Marquee() {
    static MarqueeState state;
    return state;
}

// Three coverage rows of the view width with one zero guard byte on each side, so that the
// neighbours of the view's edge columns read as unselected.

int GrowRows(int32_t width) {
    // The buffer only grows. When realloc fails the old block and its width stay valid, so only
    // this drawing is lost.
    if (width <= Marquee().rowWidth) return 1;
    auto* grown = static_cast<uint8_t*>(std::realloc(Marquee().rows, size_t(width + 2) * 3));
    if (!grown) return 0;
    Marquee().rows = grown;
    Marquee().rowWidth = width;
    return 1;
}

// Coverage of picture row y, columns x0..x0+n-1, of the mask placed at first's top-left corner,
// or of the selected objects from first on moved by the offsets.
void ReadCoverage(PictureDoc* doc, PictureObject* first, MaskImage* mask, int32_t x0, int32_t y,
                  int32_t n, int32_t offsetX, int32_t offsetY, uint8_t* out) {
    if (mask)
        DocCoverageRow(doc, first, mask, x0, y, n, out, 0, 0, 0, 0);
    else
        DocCoverageRow(doc, first, nullptr, x0, y, n, out, 1, 1, offsetX, offsetY);
}

void InvalidateArea(PictureDoc* doc, int update) {
    InclusiveRect area;
    if (!doc || !doc->window || !MarqOutlineArea(doc, &area)) return;
    RECT r = RectExclusiveOf(&area);
    InvalidateRect(doc->window, &r, FALSE);
    if (update) UpdateWindow(doc->window);
}

} // namespace

int MarqOutlineArea(PictureDoc* doc, InclusiveRect* area) {
    MaskImage* mask = doc ? DocSelectionMask(doc) : nullptr;
    InclusiveRect bounds;
    if (!mask || !MaskBounds(mask, &bounds) || RectIsEmpty(&bounds)) return 0;
    // One pixel is added on each side: mask columns 10 to 19 give 9 to 20.
    bounds = InclusiveRect{bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1};
    ViewPictureRectToWindow(&bounds, area);
    return 1;
}

int MarqPhase() {
    return Marquee().phase;
}

void MarqIdleTick() {
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc || (doc->flags & kDocMarqueeStopped) || !doc->window) return;
    // While a repaint is pending the tick draws nothing, since the paint would cover it.
    if (GetUpdateRect(doc->window, nullptr, FALSE)) return;
    HDC dc = PicWndKeptDC();
    if (!dc || PicWndActiveWindow() != doc->window) return;
    InclusiveRect area;
    if (!MarqOutlineArea(doc, &area)) return;
    // A finished pass leaves resumeRow just below the area, so the next tick starts over with a
    // new phase: area rows 100 to 150 leave 151. If the area has meanwhile grown down to 200, that
    // tick draws only rows 151 to 200 and keeps the phase. The phase wraps at 8, the period of the
    // colour pattern.
    if (Marquee().resumeRow < area.top || Marquee().resumeRow > area.bottom) {
        Marquee().resumeRow = area.top;
        Marquee().phase = (Marquee().phase + 1) % 8;
    } else {
        area.top = Marquee().resumeRow;
    }
    const bool small = PixUnpackedBytes(DocPageImage(doc) ? DocPageImage(doc)->type : 3) < 3;
    PictureObject* page = DocFirstObject(doc);
    MarqDrawOutline(doc, dc, page, DocSelectionMask(doc), &area, small ? kMarqRed : kMarqBlack,
                    small ? kMarqGreen : kMarqWhite, 0, 0);
    Marquee().resumeRow = area.bottom + 1;
}

// Returns the earlier state so that a caller can restore it. Nothing is invalidated, so an outline
// already drawn stays on the screen.
int MarqFreeze(int run) {
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return 0;
    const int wasRunning = !(doc->flags & kDocMarqueeStopped);
    if (run)
        doc->flags &= ~kDocMarqueeStopped;
    else
        doc->flags |= kDocMarqueeStopped;
    return wasRunning;
}

void MarqSetActive(PictureDoc* doc, int active) {
    if (!doc) return;
    if (active) {
        doc->flags &= ~kDocMarqueeStopped;
        return;
    }
    // The flag is set first, so that the repaint forced by the invalidation already finds the
    // marquee stopped.
    doc->flags |= kDocMarqueeStopped;
    InvalidateArea(doc, 1);
}

void MarqErase() {
    InvalidateArea(PicWndCurrentDoc(), 1);
}

void MarqInvalidateSelection(PictureDoc* doc) {
    InvalidateArea(doc, 1);
}

void MarqInvalidateObjects(PictureDoc*, int) {}

int MarqDrawFloating(const InclusiveRect* rect) {
    PictureDoc* doc = PicWndCurrentDoc();
    HDC dc = PicWndKeptDC();
    InclusiveRect area;
    if (!doc || !dc || !MarqOutlineArea(doc, &area)) return 0;
    if (rect) {
        // Whether a pixel is on the edge depends on its four neighbours, so a change inside rect
        // can alter the outline one pixel outside it.
        InclusiveRect grown{rect->left - 1, rect->top - 1, rect->right + 1, rect->bottom + 1};
        InclusiveRect limit;
        ViewPictureRectToWindow(&grown, &limit);
        if (!RectIntersect(&area, &area, &limit)) return 0;
    }
    const bool small = PixUnpackedBytes(DocPageImage(doc) ? DocPageImage(doc)->type : 3) < 3;
    return MarqDrawOutline(doc, dc, DocFirstObject(doc), DocSelectionMask(doc), &area,
                           small ? kMarqRed : kMarqBlack, small ? kMarqGreen : kMarqWhite, 0, 0);
}

int MarqDrawOutline(PictureDoc* doc, HDC dc, PictureObject* first, MaskImage* mask,
                    const InclusiveRect* given, COLORREF a, COLORREF b, int32_t offsetX,
                    int32_t offsetY) {
    if (!doc || !doc->view || !dc || !given) return 0;
    const PictureView* view = doc->view;
    InclusiveRect area = *given;
    if (mask) {
        InclusiveRect bounds;
        if (!MaskBounds(mask, &bounds) || RectIsEmpty(&bounds)) return 0;
        const int32_t left = first ? first->rect.left : 0, top = first ? first->rect.top : 0;
        // The mask lies relative to the first object's corner: columns 10 to 19 with the object at
        // 5 give 14 to 25, the extra pixel included.
        InclusiveRect placed{bounds.left - 1 + left, bounds.top - 1 + top, bounds.right + 1 + left,
                             bounds.bottom + 1 + top};
        InclusiveRect inWindow;
        ViewPictureRectToWindow(&placed, &inWindow);
        if (!RectIntersect(&area, &area, &inWindow)) return 0;
    }
    if (RectIsEmpty(&area) || !RectIntersect(&area, &area, &view->windowRect)) return 0;
    const InclusiveRect& win = view->windowRect;
    const int32_t width = win.right - win.left + 1;
    if (!GrowRows(width)) return 0;
    // Equal colours select inverting, where drawing the same outline a second time restores the
    // pixels.
    const bool invert = a == b;
    // The stride follows the allocated width, which may exceed this view's width.
    const size_t stride = size_t(Marquee().rowWidth) + 2;
    uint8_t* rows[3] = {Marquee().rows, Marquee().rows + stride, Marquee().rows + 2 * stride};
    std::memset(Marquee().rows, 0, stride * 3);
    // Reads the coverage of window row y over the area's columns and one more on each side
    // within the view; outside the view the guard and cleared bytes stay 0.
    const int32_t readLeft = std::max(area.left - 1, win.left);
    const int32_t readRight = std::min(area.right + 1, win.right);
    auto read = [&](uint8_t* row, int32_t y) {
        std::memset(row, 0, stride);
        if (y < win.top || y > win.bottom) return;
        // Window and picture columns match one to one here. With the window edge at 20, the
        // picture edge at 100 and readLeft 25, reading starts at picture column 105 and is stored
        // from byte 6 of the row, after the guard byte.
        const int32_t px = view->pictureRect.left + (readLeft - win.left);
        const int32_t py = view->pictureRect.top + (y - win.top);
        ReadCoverage(doc, first, mask, px, py, readRight - readLeft + 1, offsetX, offsetY,
                     row + 1 + (readLeft - win.left));
    };
    read(rows[0], area.top - 1);
    read(rows[1], area.top);
    // In an unclipped mask area the outer columns are the added pixel and hold nothing to draw; at
    // the window's edge they can be real selected columns.
    const int32_t firstX = area.left == win.left ? area.left : area.left + 1;
    const int32_t lastX = area.right == win.right ? area.right : area.right - 1;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        read(rows[2], y + 1);
        // The pointers are shifted so that window x indexes them directly; at x equal to win.left,
        // x - 1 falls on the zero guard byte, so a selection cut by the view is outlined along its
        // edge.
        const uint8_t* above = rows[0] + 1 - win.left;
        const uint8_t* here = rows[1] + 1 - win.left;
        const uint8_t* below = rows[2] + 1 - win.left;
        for (int32_t x = firstX; x <= lastX; ++x) {
            if (here[x] < 128) continue;
            // A selected pixel with all four neighbours selected is interior, so the outline lies
            // just inside the selection.
            if (here[x - 1] >= 128 && here[x + 1] >= 128 && above[x] >= 128 && below[x] >= 128)
                continue;
            // The pattern is diagonal stripes four pixels wide: a sum of 3 gives b, 4 to 7 give a,
            // and 8 gives b again. Each phase step shifts them by one pixel.
            if (invert)
                PatBlt(dc, x, y, 1, 1, DSTINVERT);
            else
                SetPixel(dc, x, y, ((x + y + Marquee().phase) & 4) ? a : b);
        }
        // The current row becomes the one above and the row below becomes current, so each row is
        // read once; the freed buffer is cleared by the next read.
        std::rotate(rows, rows + 1, rows + 3);
    }
    return 1;
}
