// Rendering a rectangle of the objects into a new frame.
#include "document/render_image.h"

#include <algorithm>

#include "core/memory.h"
#include "core/warnings.h"
#include "document/composite.h"
#include "document/doc_objects.h"
#include "resources/resource.h"
#include "toolkit/colors.h"

namespace {

// The frame type of rendered rows: gray, RGB or CMYK by their bytes a pixel, and palette rows of
// a palette picture stay palette indices.
ImageFrame* FrameForRows(const ImageFrame* start, int32_t bytes, int32_t w, int32_t h) {
    const int32_t dpi = FrameGetDpi(start);
    if (start && start->type == kPixPalette)
        return FrameCreateWithPalette(kPixPalette, start->palette, w, h, dpi);
    const int32_t type = bytes == 3 ? kPixRgb : bytes == 4 ? kPixCmyk : kPixGray;
    return FrameCreate(type, w, h, dpi);
}

} // namespace

ImageFrame* DocRenderToImage(PictureDoc* doc, PictureObject* start, const InclusiveRect* rect,
                             int selectedOnly) {
    if (!start) start = DocFirstObject(doc);
    if (!start) return nullptr;
    InclusiveRect r;
    if (rect)
        r = *rect;
    else if (doc)
        DocSelectionBounds(doc, &r);
    else
        r = start->rect;
    const int64_t w = int64_t(r.right) - r.left + 1, h = int64_t(r.bottom) - r.top + 1;
    if (w <= 0 || h <= 0 || w > kFrameMaxSide || h > kFrameMaxSide) return nullptr;
    ImageFrame* startImage = ObjImage(start);
    const int32_t b = std::max(FrameGetBytesPerPixel(startImage), 1);
    auto* row = static_cast<uint8_t*>(MemAlloc(size_t(w) * b));
    ImageFrame* frame = row ? FrameForRows(startImage, b, int32_t(w), int32_t(h)) : nullptr;
    if (!frame) {
        MemFree(row);
        return nullptr;
    }
    ColorRecord white{};
    white.gray = 255;
    ColorsConvert(&white, &white, kColorModelGray);
    const int plain = doc ? selectedOnly : 0;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        // A compositing failure has shown its own warning (memory); only a row that can't be
        // written is reported as a read error.
        const bool composed =
            DocCompositeRowPlain(doc, start, r.left, y, int32_t(w), row, plain, &white);
        const bool written =
            composed && FrameWriteRowScaled(frame, 0, y - r.top, int32_t(w), row, int32_t(w));
        if (!written) {
            if (composed) MsgWarning(IDS_READ_ERROR, "");
            MemFree(row);
            FrameFree(frame);
            return nullptr;
        }
    }
    MemFree(row);
    return frame;
}
