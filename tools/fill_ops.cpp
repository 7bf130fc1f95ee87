// Colour and texture fills through the paint operation.
#include "tools/fill_ops.h"

#include <cstring>

#include "document/doc_objects.h"
#include "document/paint_op.h"
#include "document/undo.h"
#include "image/pixel_types.h"
#include "image/row_converter.h"

namespace {

// The % operator keeps the sign of v, so a negative remainder is moved up: Wrap(-3, 8) is 5. size
// must be above 0.
int32_t Wrap(int64_t v, int32_t size) {
    const int64_t r = v % size;
    return int32_t(r < 0 ? r + size : r);
}

// A copy of tile rolled so that its pixel (0, 0) lands on picture point (dx, dy) when tiled from
// (0, 0).
ImageFrame* RolledTile(ImageFrame* tile, int32_t dx, int32_t dy) {
    const int32_t w = FrameGetWidth(tile), h = FrameGetHeight(tile);
    const int32_t bytes = PixUnpackedBytes(FrameGetType(tile));
    ImageFrame* out = FrameCreate(FrameGetType(tile), w, h, 72);
    if (!out) return nullptr;
    for (int32_t y = 0; y < h; ++y) {
        // With a width of 8 and dx = 3, output column 3 takes tile column 0 and output column 0
        // takes column 5. The 64-bit difference cannot overflow for extreme offsets.
        const uint8_t* from = FrameGetPixelPtr(tile, 0, Wrap(int64_t(y) - dy, h), 0);
        uint8_t* to = FrameGetPixelPtr(out, 0, y, 1);
        if (!from || !to) {
            FrameFree(out);
            return nullptr;
        }
        for (int32_t x = 0; x < w; ++x)
            std::memcpy(to + size_t(x) * bytes, from + size_t(Wrap(int64_t(x) - dx, w)) * bytes,
                        size_t(bytes));
    }
    return out;
}

} // namespace

int PaintFillColor(PictureDoc* doc, const ColorRecord* colour, int32_t opacity, int32_t blendOp,
                   int32_t undoLabel) {
    if (!doc || !colour) return 0;
    PaintOperation op;
    PaintOpInitColor(&op, colour, opacity, blendOp);
    return PaintOpApply(doc, &op, undoLabel);
}

int FillTexture(PictureDoc* doc, ImageFrame* texture, int32_t xOffset, int32_t yOffset) {
    ImageFrame* page = DocPageImage(doc);
    if (!texture || !page || FrameGetWidth(texture) <= 0 || FrameGetHeight(texture) <= 0) return 0;
    ImageFrame* converted = nullptr;
    ImageFrame* tile = texture;
    // A palette texture is converted even if its pixels are as wide as the page's, because equal
    // widths do not make its indices page colours.
    if (PixUnpackedBytes(FrameGetType(texture)) != PixUnpackedBytes(FrameGetType(page)) ||
        FrameGetType(texture) == kPixPalette) {
        converted = FrameConvertType(texture, FrameGetType(page), nullptr);
        if (!converted) return 0;
        tile = converted;
    }
    ImageFrame* rolled = nullptr;
    // An offset that is a multiple of the tile size, such as 128 with a 64-pixel tile, changes
    // nothing, so no copy is made.
    if (Wrap(xOffset, FrameGetWidth(tile)) || Wrap(yOffset, FrameGetHeight(tile))) {
        rolled = RolledTile(tile, xOffset, yOffset);
        if (!rolled) {
            FrameFree(converted);
            return 0;
        }
        tile = rolled;
    }
    PaintOperation op;
    PaintOpInitFull(&op, 0, nullptr, nullptr, tile, 0, 0, nullptr, nullptr, 255, 0);
    const int done = PaintOpApply(doc, &op, kUndoOpPaint);
    // The operation works from the tile's frame, so both helpers are kept until it has run. The
    // caller's texture is not freed.
    FrameFree(rolled);
    FrameFree(converted);
    return done;
}
