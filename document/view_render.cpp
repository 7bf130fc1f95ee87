#include "document/view_render.h"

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

RenderState gRender;
DisplayContext* gDisplay;
DisplayRowFilter gBlitFilter;

constexpr int32_t kBandRows = 20;

} // namespace

DisplayContext* ViewDisplayContext() {
    // Start-up makes the program's display context; a picture window without one (in tests)
    // makes its own.
    if (App().display) return App().display;
    if (!gDisplay) {
        HDC screen = GetDC(nullptr);
        gDisplay = DispCreate(screen, nullptr, 0, 1);
        ReleaseDC(nullptr, screen);
    }
    return gDisplay;
}

void ViewReleaseDisplayContext() {
    DispDestroy(gDisplay);
    gDisplay = nullptr;
    std::free(gRender.compositeRow);
    gRender = RenderState{};
}

int ViewPaint(PictureDoc* doc, HDC dc, const InclusiveRect* rect) {
    if (!doc || !doc->view) return 0;
    UiClipToRect(dc, &doc->view->windowRect, nullptr);
    if (!ViewBeginRender(doc) || !ViewRenderRows(doc, dc, rect)) return 0;
    if (doc->view->overlay) doc->view->overlay(dc, rect);
    return 1;
}

int ViewBeginRender(PictureDoc* doc) {
    gRender.page = nullptr;
    PictureObject* page = doc && doc->view ? DocDisplayPage(doc) : nullptr;
    ImageFrame* image = page ? ObjImage(page) : nullptr;
    if (!image) return 0;
    gRender.composite = DocNextObject(doc, page, 1, 0) != nullptr;
    gRender.doc = doc;
    gRender.image = image;
    gRender.bytesPerPixel = PixUnpackedBytes(image->type);
    // Rows, composited or not, have the page's layout: they go to the display engine in the
    // page's own type and palette (1-bit rows unpacked), so that gray, 1-bit and palette pages
    // show right.
    gRender.rowType = image->type;
    gRender.rowPalette = image->palette;
    const PictureView* view = doc->view;
    gRender.windowRect = view->windowRect;
    gRender.pictureRect = view->pictureRect;
    gRender.ditherX = view->ditherX;
    gRender.ditherY = view->ditherY;
    const size_t need = size_t(view->pictureRect.right - view->pictureRect.left + 1) *
                        size_t(gRender.bytesPerPixel);
    if (need > gRender.compositeBytes) {
        auto* grown = static_cast<uint8_t*>(std::realloc(gRender.compositeRow, need));
        if (!grown) return 0;
        gRender.compositeRow = grown;
        gRender.compositeBytes = need;
    }
    gRender.stepX = gRender.stepY = kFixedOne;
    gRender.page = page;
    return 1;
}

int ViewRenderRows(PictureDoc*, HDC dc, const InclusiveRect* rect) {
    if (!gRender.page) return 0;
    InclusiveRect area = rect ? *rect : gRender.windowRect;
    const InclusiveRect& win = gRender.windowRect;
    // A rectangle partly outside the view is cut to it; one wholly outside draws nothing.
    if (RectIsEmpty(&area) || area.right < area.left || area.bottom < area.top ||
        !RectIntersect(&area, &area, &win))
        return 0;
    const int32_t sourceX = gRender.pictureRect.left + FixMul(area.left - win.left, gRender.stepX);
    const int32_t sourceY = gRender.pictureRect.top + FixMul(area.top - win.top, gRender.stepY);
    const int32_t width = area.right - area.left + 1;
    DisplayOutput output{};
    DispBeginOutput(&output, dc, nullptr, ViewDisplayContext(), &area, gRender.rowType,
                    gRender.rowPalette, kBandRows, gRender.ditherX, gRender.ditherY,
                    kDispCorrectGamma, gBlitFilter);
    HPALETTE palette = PalGetDisplayPalette();
    if (palette && output.dc) {
        HPALETTE before = SelectPalette(output.dc, palette, FALSE);
        if (before != palette) RealizePalette(output.dc);
    }
    int32_t lastRow = -1;
    const uint8_t* row = nullptr;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        const int32_t pictureRow = sourceY + FixMul(y - area.top, gRender.stepY);
        if (pictureRow != lastRow) {
            if (gRender.composite) {
                if (!DocCompositeRow(gRender.doc, nullptr, sourceX, pictureRow, width,
                                     gRender.compositeRow))
                    break;
                row = gRender.compositeRow;
            } else {
                row = FrameGetPixelPtr(gRender.image, sourceX, pictureRow, 0);
                if (!row) break;
            }
            lastRow = pictureRow;
        }
        DispPutRow(&output, row);
    }
    DispPutRow(&output, nullptr);
    return 1;
}

void ViewSetBlitFilter(DisplayRowFilter filter) {
    gBlitFilter = filter;
}

DisplayRowFilter ViewBlitFilter() {
    return gBlitFilter;
}

int ViewRenderComposites() {
    return gRender.page && gRender.composite;
}
