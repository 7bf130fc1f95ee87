// Coverage and colour rows of painting.
#include "document/paint_rows.h"

#include <cstring>

#include "image/pixels.h"
#include "toolkit/protect_black.h"

namespace {

// The 32-bit shift-register generator of the dithered coverage.
uint32_t ditherState = 0xDEADBABA;

// Steps the generator; whether bit 17 of the old state was set.
bool DitherStep() {
    // Only the low 18 bits decide the result. They start non-zero and can't run down to zero,
    // which would end the sequence: whenever bit 17 leaves them, 0x27 sets bit 0 again.
    const bool high = (ditherState & (1u << 17)) != 0;
    ditherState = high ? (ditherState << 1) ^ 0x27u : ditherState << 1;
    return high;
}

// n counts pixels, so coverage rows lie n bytes apart and destination rows n x Bytes: with n 10
// and 3 bytes, the third row begins at coverage 20 and destination 60.
template <int Bytes>
void MaskRowOf(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
               const uint8_t* destination, MaskImage* mask) {
    if (n <= 0) return;
    for (int32_t i = 0; i < rows; ++i) MaskReadRow(mask, x, y + i, n, coverage + size_t(i) * n);
    if (!PaintProtectBlack()) return;
    // This has to follow the mask read, which writes whole rows and would bring cleared coverage
    // back.
    for (int32_t i = 0; i < rows; ++i) {
        uint8_t* c = coverage + size_t(i) * n;
        const uint8_t* d = destination + size_t(i) * n * Bytes;
        if constexpr (Bytes == 1) PaintMaskOutBlack8(c, d, n);
        if constexpr (Bytes == 3) PaintMaskOutBlackRgb(c, d, n);
        if constexpr (Bytes == 4) PaintMaskOutBlackCmyk(c, d, n);
    }
}

} // namespace

void PaintMaskRow1(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                   const uint8_t* destination, int, MaskImage* mask) {
    MaskRowOf<1>(x, y, n, rows, coverage, destination, mask);
}

void PaintMaskRow3(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                   const uint8_t* destination, int, MaskImage* mask) {
    MaskRowOf<3>(x, y, n, rows, coverage, destination, mask);
}

void PaintMaskRow4(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                   const uint8_t* destination, int, MaskImage* mask) {
    MaskRowOf<4>(x, y, n, rows, coverage, destination, mask);
}

void PaintMaskRow(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                  const uint8_t* destination, int bytesPerPixel, MaskImage* mask) {
    switch (bytesPerPixel) {
    case 1: PaintMaskRow1(x, y, n, rows, coverage, destination, 1, mask); break;
    case 3: PaintMaskRow3(x, y, n, rows, coverage, destination, 3, mask); break;
    case 4: PaintMaskRow4(x, y, n, rows, coverage, destination, 4, mask); break;
    default: break;
    }
}

void PaintFillRowColor(const ImageFrame* frame, uint8_t* row, int32_t n,
                       const ColorRecord* colour) {
    if (!frame || !row || !colour || n <= 0) return;
    uint32_t value = 0;
    switch (frame->type) {
    case kPix1Bit:
    case kPixGray: value = uint8_t(colour->gray); break;
    case kPixRgb:
        // Red goes in the lowest byte: red 255, green 128, blue 0 give 0x0080FF.
        value = colour->red | uint32_t(colour->green) << 8 | uint32_t(colour->blue) << 16;
        break;
    case kPixCmyk:
        value = colour->cyan | uint32_t(colour->magenta) << 8 | uint32_t(colour->yellow) << 16 |
                uint32_t(colour->black) << 24;
        break;
    default: break; // palette pictures get index 0
    }
    PixFillRowValue(frame, value, row, n);
}

void PaintScaleRow(uint8_t* row, int32_t n, int32_t value) {
    // The factor runs from 1 to 256: value 127 gives 128 and turns 200 into 100, while 0 gives 1
    // and turns every byte into 0.
    const uint32_t factor = uint32_t(uint8_t(value)) + 1;
    if (factor == 256) return;
    for (int32_t i = 0; i < n; ++i) row[i] = uint8_t((row[i] * factor) >> 8);
}

void PaintMultiplyRow(uint8_t* row, int32_t n, const uint8_t* factors) {
    for (int32_t i = 0; i < n; ++i) row[i] = uint8_t((row[i] * (uint32_t(factors[i]) + 1)) >> 8);
}

void PaintCopyWhereSet(const uint8_t* source, uint8_t* destination, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (destination[i]) destination[i] = source[i];
}

void PaintDitherOpacity(const uint8_t* source, uint8_t* destination, int16_t* carry, int32_t n,
                        int32_t rows, int32_t alpha) {
    if (n <= 0) return;
    // Errors start from zero at each call and pass between rows only within one call. The extra
    // value takes what the last pixel pushes right; no pixel reads it.
    std::memset(carry, 0, sizeof(int16_t) * (size_t(n) + 1));
    for (int32_t r = 0; r < rows; ++r, source += n, destination += n) {
        for (int32_t k = 0; k < n; ++k) {
            // With alpha 100 the first pixel has 100, below 128, and gets 0; if its error moves
            // right, the next has 200, keeps its coverage and passes on -55. Alpha 255 leaves no
            // error and keeps every pixel.
            int16_t v = int16_t(carry[k] + alpha);
            if (v >= 128) {
                destination[k] = source[k];
                v = int16_t(v - 255);
            } else {
                destination[k] = 0;
            }
            // Moved right, the error joins what the row above left for the next column; moved
            // down, it waits in this column for the next row.
            if (DitherStep()) {
                carry[k] = 0;
                carry[k + 1] = int16_t(carry[k + 1] + v);
            } else {
                carry[k] = v;
            }
        }
    }
}
