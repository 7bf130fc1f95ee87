// Plain, tiled and mirrored copies out of an undoable image.
#include "document/paint_copy.h"

#include <algorithm>
#include <cstring>

#include "core/rows.h"

namespace {

struct Source {
    int32_t width, height, bytes;
};

// Fails for a missing or empty image, so the callers can divide by width and height. A byte count
// of 0 or less becomes 1, matching 1-bit rows unpacked to a byte a pixel.
bool SourceOf(const UndoImage* u, int which, Source* s) {
    int32_t bytes = 0;
    if (!UndoImageInfo(u, which, &s->width, &s->height, &bytes, nullptr)) return false;
    s->bytes = bytes > 0 ? bytes : 1;
    return s->width > 0 && s->height > 0;
}

// The last argument, 0, asks for the row for reading only.
const uint8_t* RowAt(UndoImage* u, int which, int32_t x, int32_t y) {
    return UndoImageRowForWrite(u, which, x, y, 0);
}

// The part of (x, y, w, h) inside the image, in image coordinates.
bool Inside(const Source& s, int32_t x, int32_t y, int32_t w, int32_t h, InclusiveRect* part) {
    if (w <= 0 || h <= 0) return false;
    const InclusiveRect image = {0, 0, s.width - 1, s.height - 1};
    const InclusiveRect wanted = {x, y, int32_t(int64_t(x) + w - 1), int32_t(int64_t(y) + h - 1)};
    return RectIntersect(part, &image, &wanted) != 0;
}

// The % operator keeps the sign of the value, so -1 with period 5 gives -1 and is moved up to 4.
// Places left of or above the anchor thus tile too.
int32_t Modulo(int64_t value, int32_t period) {
    const int64_t m = value % period;
    return int32_t(m < 0 ? m + period : m);
}

// The image row or column for a place of the tiling: plain period n, mirrored period 2n - 1.
int32_t TileIndex(int64_t place, int32_t n, bool mirrored, bool* reversed) {
    *reversed = false;
    if (!mirrored || n == 1) return Modulo(place, n);
    // With n = 4 the period is 7: places 0 to 3 give themselves, and 4, 5 and 6 give 2, 1 and 0
    // with reversed set.
    const int32_t p = Modulo(place, 2 * n - 1);
    if (p < n) return p;
    *reversed = true;
    return 2 * n - 2 - p;
}

int CopyPart(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* buffer,
             InclusiveRect* rectOut, bool flipX, bool flipY) {
    Source s;
    InclusiveRect part;
    if (!SourceOf(u, which, &s) || !Inside(s, x, y, w, h, &part)) return 0;
    // Row mirroring exists only for these pixel sizes, so others are refused before the buffer is
    // touched.
    if (flipX && s.bytes != 1 && s.bytes != 3 && s.bytes != 4) return 0;
    const int32_t columns = part.right - part.left + 1;
    // Mirrors within the whole image, not the rectangle. For width 10 and columns 2 to 4 the copy
    // starts at 10 - 1 - 4 = 5; columns 5 to 7 are then reversed in the buffer, so column 2 gets
    // 7.
    const int32_t from = flipX ? s.width - 1 - part.right : part.left;
    for (int32_t row = part.top; row <= part.bottom; ++row) {
        const int32_t line = flipY ? s.height - 1 - row : row;
        const uint8_t* src = RowAt(u, which, from, line);
        // A row that can't be fetched leaves its part of the buffer as it was, and the copy goes
        // on.
        if (!src) continue;
        uint8_t* dst = buffer + (size_t(row - y) * w + size_t(part.left - x)) * s.bytes;
        std::memcpy(dst, src, size_t(columns) * s.bytes);
        if (!flipX) continue;
        if (s.bytes == 1) RowMirror1(dst, columns);
        if (s.bytes == 3) RowMirror3(dst, columns);
        if (s.bytes == 4) RowMirror4(dst, columns);
    }
    // With x = -3, w = 10 and an image 5 wide, columns 0 to 4 are reported as 3 to 7 of the
    // buffer.
    if (rectOut) *rectOut = {part.left - x, part.top - y, part.right - x, part.bottom - y};
    return 1;
}

} // namespace

int PaintCopyRect(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h,
                  uint8_t* buffer, InclusiveRect* rectOut) {
    return CopyPart(u, which, x, y, w, h, buffer, rectOut, false, false);
}

int PaintCopyFlipped(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h,
                     uint8_t* buffer, InclusiveRect* rectOut, int flipX, int flipY) {
    return CopyPart(u, which, x, y, w, h, buffer, rectOut, flipX != 0, flipY != 0);
}

int PaintCopyTiled(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h,
                   uint8_t* buffer, InclusiveRect* rectOut, int mirrorColumns, int mirrorRows) {
    Source s;
    if (!SourceOf(u, which, &s) || w <= 0 || h <= 0) return 0;
    const size_t b = size_t(s.bytes);
    for (int32_t i = 0; i < h; ++i) {
        bool upsideDown;
        const int32_t line = TileIndex(int64_t(y) + i, s.height, mirrorRows != 0, &upsideDown);
        const uint8_t* src = RowAt(u, which, 0, line);
        if (!src) continue;
        uint8_t* dst = buffer + size_t(i) * w * b;
        int32_t k = 0;
        while (k < w) {
            bool reversed;
            const int32_t column =
                TileIndex(int64_t(x) + k, s.width, mirrorColumns != 0, &reversed);
            // In a mirrored tile the source column falls as k rises, so pixels are copied one at a
            // time.
            if (reversed) {
                std::memcpy(dst + size_t(k) * b, src + size_t(column) * b, b);
                ++k;
                continue;
            }
            // A run of whole tile columns up to the tile's right edge.
            const int32_t run = std::min<int32_t>(s.width - column, w - k);
            std::memcpy(dst + size_t(k) * b, src + size_t(column) * b, size_t(run) * b);
            k += run;
        }
    }
    if (rectOut) *rectOut = {0, 0, w - 1, h - 1};
    return 1;
}
