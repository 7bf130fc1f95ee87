// Row and pixel access: lazy fill, the one-line unpacking of 1-bit frames, scaled row transfer,
// row copies.
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/fixed.h"
#include "core/rows.h"
#include "image/frame.h"
#include "image/frame_internal.h"

namespace {

bool RowInside(const ImageFrame* frame, int32_t y) {
    return y >= 0 && y < frame->height;
}

// The eight unpacked bytes of each packed byte, most significant bit first.
struct UnpackTable {
    uint8_t bytes[256][8];
    UnpackTable() {
        for (int v = 0; v < 256; ++v)
            for (int b = 0; b < 8; ++b) bytes[v][b] = (v >> (7 - b)) & 1 ? 255 : 0;
    }
};

// n packed bits (n a multiple of 8) to n bytes of 255 (set) or 0.
void UnpackBits(const uint8_t* packed, uint8_t* bytes, int n) {
    static const UnpackTable table;
    for (int i = 0; i < n / 8; ++i, bytes += 8) std::memcpy(bytes, table.bytes[packed[i]], 8);
}

// n bytes (a multiple of 8) to n packed bits: a set bit for every byte of 128 or more. The top
// bits of eight bytes, read as one little-endian word, are gathered into the top byte by one
// multiply, the first byte's bit landing highest.
void PackBits(const uint8_t* bytes, uint8_t* packed, int n) {
    static_assert(std::endian::native == std::endian::little);
    for (int i = 0; i < n / 8; ++i, bytes += 8) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        const uint64_t tops = (word >> 7) & 0x0101010101010101u;
        packed[i] = uint8_t((tops * 0x8040201008040201u) >> 56);
    }
}

// Offset in bytes of pixel x in a row handed out by FrameGetPixelPtr or FrameGetRowRaw.
ptrdiff_t PixelOffset(const ImageFrame* frame, int32_t x) {
    return ptrdiff_t(x) * FramePixelBytes(frame);
}

// Output pixel k of a resampling by step reads source position (k x step + step / 2) >> 16.
int64_t SourceIndex(int64_t k, int64_t step) {
    return (k * step + step / 2) >> 16;
}

template <int Bytes>
void gather(const uint8_t* row, int32_t x, int32_t first, int32_t last, Fixed step, uint8_t* out,
            int32_t m) {
    for (int32_t k = 0; k < m; ++k, out += Bytes) {
        const int64_t at = std::clamp<int64_t>(x + SourceIndex(k, step), first, last);
        std::memcpy(out, row + at * Bytes, Bytes);
    }
}

template <int Bytes>
void scatter(const uint8_t* buffer, int32_t m, int32_t x, int32_t first, int32_t last, Fixed step,
             uint8_t* row) {
    for (int32_t at = first; at <= last; ++at) {
        const int64_t from = std::min<int64_t>(SourceIndex(at - int64_t(x), step), m - 1);
        std::memcpy(row + ptrdiff_t(at) * Bytes, buffer + from * Bytes, Bytes);
    }
}

// The span x..x+n-1 as first and last columns, kept in 32 bits.
void SpanOf(int32_t x, int32_t n, int32_t* first, int32_t* last) {
    *first = x;
    *last = int32_t(std::clamp<int64_t>(int64_t(x) + n - 1, INT32_MIN, INT32_MAX));
}

Fixed StepOf(int32_t from, int32_t to) {
    return from == to ? kFixedOne : FixDiv(from, to);
}

} // namespace

uint8_t* FrameRowAddress(ImageFrame* frame, int32_t y) {
    if (!RowInside(frame, y)) return frame->scratchRow;
    uint8_t* row = frame->pixels + ptrdiff_t(y) * frame->rowBytes;
    if (frame->fillValue != 1 && !frame->rowFilled[y]) {
        frame->rowFilled[y] = 1;
        RowFill(row, frame->rowBytes, frame->fillValue);
    }
    return row;
}

void FrameSyncRow(ImageFrame* frame, int32_t y) {
    if (frame->unpackedRow >= 0 && frame->unpackedRow == y)
        PackBits(frame->unpackLine, FrameRowAddress(frame, y), frame->rowBytes * 8);
}

void FrameReleaseRow(ImageFrame* frame, int32_t y) {
    if (frame->unpackedRow < 0 || frame->unpackedRow != y) return;
    FrameSyncRow(frame, y);
    frame->unpackedRow = -1;
}

void FramePackPending(ImageFrame* frame) {
    FrameReleaseRow(frame, frame->unpackedRow);
}

uint8_t* FrameGetRowRaw(ImageFrame* frame, int32_t x, int32_t y) {
    if (!frame) return nullptr;
    if (!RowInside(frame, y)) return frame->scratchRow;
    FrameReleaseRow(frame, y);
    return FrameRowAddress(frame, y) + PixelOffset(frame, x);
}

uint8_t* FrameGetPixelPtr(ImageFrame* frame, int32_t x, int32_t y, int write) {
    if (!frame) return nullptr;
    if (frame->type != kPix1Bit) return FrameGetRowRaw(frame, x, y);
    if (frame->unpackedRow >= 0) {
        if (y == frame->unpackedRow) return frame->unpackLine + x;
        FramePackPending(frame);
    }
    const uint8_t* row = FrameRowAddress(frame, y);
    if (write && RowInside(frame, y)) frame->unpackedRow = y;
    UnpackBits(row, frame->unpackLine, frame->rowBytes * 8);
    return frame->unpackLine + x;
}

int FrameClipSpan(const ImageFrame* frame, int32_t y, int32_t* first, int32_t* last) {
    if (!frame || !RowInside(frame, y) || *last < 0 || *first >= frame->width) return 1;
    *first = std::max(*first, 0);
    *last = std::min(*last, frame->width - 1);
    return 0;
}

int FrameReadRowScaled(ImageFrame* frame, int32_t x, int32_t y, int32_t n, uint8_t* buffer,
                       int32_t m) {
    if (!frame) return 0;
    if (m <= 0) return 1;
    const int bytes = FramePixelBytes(frame);
    int32_t first, last;
    SpanOf(x, n, &first, &last);
    // A span wholly outside reads as white rather than leaving stale bytes in the buffer.
    if (n <= 0 || FrameClipSpan(frame, y, &first, &last)) {
        std::memset(buffer, 255, size_t(m) * bytes);
        return 1;
    }
    const uint8_t* row = FrameGetPixelPtr(frame, 0, y, 0);
    if (!row) return 0;
    if (n == m && first == x && last == int64_t(x) + n - 1) {
        std::memcpy(buffer, row + PixelOffset(frame, x), size_t(n) * bytes);
        return 1;
    }
    const Fixed step = StepOf(n, m);
    switch (bytes) {
    case 1: gather<1>(row, x, first, last, step, buffer, m); break;
    case 3: gather<3>(row, x, first, last, step, buffer, m); break;
    default: gather<4>(row, x, first, last, step, buffer, m); break;
    }
    return 1;
}

int FrameWriteRowScaled(ImageFrame* frame, int32_t x, int32_t y, int32_t n, const uint8_t* buffer,
                        int32_t m) {
    if (!frame) return 0;
    int32_t first, last;
    SpanOf(x, n, &first, &last);
    if (n <= 0 || m <= 0 || FrameClipSpan(frame, y, &first, &last)) return 1;
    uint8_t* row = FrameGetPixelPtr(frame, 0, y, 1);
    if (!row) return 0;
    const int bytes = FramePixelBytes(frame);
    if (n == m) {
        std::memcpy(row + PixelOffset(frame, first), buffer + PixelOffset(frame, first - x),
                    size_t(last - first + 1) * bytes);
        return 1;
    }
    const Fixed step = StepOf(m, n);
    switch (bytes) {
    case 1: scatter<1>(buffer, m, x, first, last, step, row); break;
    case 3: scatter<3>(buffer, m, x, first, last, step, row); break;
    default: scatter<4>(buffer, m, x, first, last, step, row); break;
    }
    return 1;
}

int FrameCopyRow(ImageFrame* source, ImageFrame* target, int32_t y) {
    if (!source || !target) return 0;
    FrameSyncRow(source, y);
    FrameReleaseRow(target, y);
    // Never more than the target's row holds.
    RowCopyFast(FrameRowAddress(source, y), FrameRowAddress(target, y),
                std::min(source->rowBytes, target->rowBytes));
    return 1;
}

int FrameSwapRow(ImageFrame* a, ImageFrame* b, int32_t y) {
    if (!a || !b || a->rowBytes != b->rowBytes) return 0;
    if (!RowInside(a, y) || !RowInside(b, y)) return 1;
    FrameReleaseRow(a, y);
    FrameReleaseRow(b, y);
    uint8_t* rowA = FrameRowAddress(a, y);
    std::swap_ranges(rowA, rowA + a->rowBytes, FrameRowAddress(b, y));
    return 1;
}
