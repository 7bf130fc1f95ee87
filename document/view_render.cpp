#include "document/view_render.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "core/ui_draw.h"
#include "document/composite.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "image/palette.h"
#include "win/win32.h"

namespace {

// Shared by every view; set by ViewBeginRender.
struct RenderState {
    PictureDoc* doc;
    PictureObject* page; // null when no render is prepared
    int composite;
    ImageFrame* image;
    int32_t bytesPerPixel;
    int32_t rowType; // pixel type of the rows handed to the display engine
    FramePalette* rowPalette;
    InclusiveRect windowRect, pictureRect;
    int32_t ditherX, ditherY;
    Fixed stepX, stepY;
    uint8_t* compositeRow; // kept for the next render, never shrunk
    size_t compositeBytes;
};

struct ViewState {
    RenderState render = {};
    DisplayContext* display = {};
    DisplayRowFilter blitFilter = {};
};

ViewState& View() {
    static ViewState state;
    return state;
}

constexpr int32_t kBandRows = 20;

} // namespace

DisplayContext* ViewDisplayContext() {
    // Start-up makes the program's display context; a picture window without one (in tests)
    // makes its own.
    if (App().display) return App().display;
    if (!View().display) {
        HDC screen = GetDC(nullptr);
        View().display = DispCreate(screen, nullptr, 0, 1);
        ReleaseDC(nullptr, screen);
    }
    return View().display;
}

void ViewReleaseDisplayContext() {
    DispDestroy(View().display);
    View().display = nullptr;
    std::free(View().render.compositeRow);
    View().render = RenderState{};
}

int ViewPaint(PictureDoc* doc, HDC dc, const InclusiveRect* rect) {
    if (!doc || !doc->view) return 0;
    UiClipToRect(dc, &doc->view->windowRect, nullptr);
    if (!ViewBeginRender(doc) || !ViewRenderRows(doc, dc, rect)) return 0;
    if (doc->view->overlay) doc->view->overlay(dc, rect);
    return 1;
}

int ViewBeginRender(PictureDoc* doc) {
    View().render.page = nullptr;
    PictureObject* page = doc && doc->view ? DocDisplayPage(doc) : nullptr;
    ImageFrame* image = page ? ObjImage(page) : nullptr;
    if (!image) return 0;
    View().render.composite = DocNextObject(doc, page, 1, 0) != nullptr;
    View().render.doc = doc;
    View().render.image = image;
    View().render.bytesPerPixel = PixUnpackedBytes(image->type);
    // Rows, composited or not, have the page's layout: they go to the display engine in the
    // page's own type and palette (1-bit rows unpacked), so that gray, 1-bit and palette pages
    // show right.
    View().render.rowType = image->type;
    View().render.rowPalette = image->palette;
    const PictureView* view = doc->view;
    View().render.windowRect = view->windowRect;
    View().render.pictureRect = view->pictureRect;
    View().render.ditherX = view->ditherX;
    View().render.ditherY = view->ditherY;
    const size_t need = size_t(view->pictureRect.right - view->pictureRect.left + 1) *
                        size_t(View().render.bytesPerPixel);
    if (need > View().render.compositeBytes) {
        auto* grown = static_cast<uint8_t*>(std::realloc(View().render.compositeRow, need));
        if (!grown) return 0;
        View().render.compositeRow = grown;
        View().render.compositeBytes = need;
    }
    View().render.stepX = View().render.stepY = kFixedOne;
    View().render.page = page;
    return 1;
}

int ViewRenderRows(PictureDoc*, HDC dc, const InclusiveRect* rect) {
    if (!View().render.page) return 0;
    InclusiveRect area = rect ? *rect : View().render.windowRect;
    const InclusiveRect& win = View().render.windowRect;
    // A rectangle partly outside the view is cut to it; one wholly outside draws nothing.
    if (RectIsEmpty(&area) || area.right < area.left || area.bottom < area.top ||
        !RectIntersect(&area, &area, &win))
        return 0;
    // Only the part of the view that shows the picture is drawn: a picture smaller than its
    // window has no rows to give past its edges.
    const InclusiveRect& shown = View().render.pictureRect;
    const int32_t lastColumn = std::min(shown.right, FrameGetWidth(View().render.image) - 1);
    const int32_t lastRow = std::min(shown.bottom, FrameGetHeight(View().render.image) - 1);
    const InclusiveRect picture{win.left, win.top, win.left + lastColumn - shown.left,
                                win.top + lastRow - shown.top};
    if (!RectIntersect(&area, &area, &picture)) return 0;
    const int32_t sourceX =
        View().render.pictureRect.left + FixMul(area.left - win.left, View().render.stepX);
    const int32_t sourceY =
        View().render.pictureRect.top + FixMul(area.top - win.top, View().render.stepY);
    const int32_t width = area.right - area.left + 1;
    DisplayOutput output{};
    DispBeginOutput(&output, dc, nullptr, ViewDisplayContext(), &area, View().render.rowType,
                    View().render.rowPalette, kBandRows, View().render.ditherX,
                    View().render.ditherY, kDispCorrectGamma, View().blitFilter);
    HPALETTE palette = PalGetDisplayPalette();
    if (palette && output.dc) {
        HPALETTE before = SelectPalette(output.dc, palette, FALSE);
        if (before != palette) RealizePalette(output.dc);
    }
    int32_t readRow = -1;
    const uint8_t* row = nullptr;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        const int32_t pictureRow = sourceY + FixMul(y - area.top, View().render.stepY);
        if (pictureRow != readRow) {
            if (View().render.composite) {
                if (!DocCompositeRow(View().render.doc, nullptr, sourceX, pictureRow, width,
                                     View().render.compositeRow))
                    break;
                row = View().render.compositeRow;
            } else {
                row = FrameGetPixelPtr(View().render.image, sourceX, pictureRow, 0);
                if (!row) break;
            }
            readRow = pictureRow;
        }
        DispPutRow(&output, row);
    }
    DispPutRow(&output, nullptr);
    return 1;
}

void ViewSetBlitFilter(DisplayRowFilter filter) {
    View().blitFilter = filter;
}

DisplayRowFilter ViewBlitFilter() {
    return View().blitFilter;
}

int ViewRenderComposites() {
    return View().render.page && View().render.composite;
}
