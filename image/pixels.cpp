/*
 * Works on rows and single pixels of a frame through tables indexed by the frame's pixel type.
 * Handled must pass before a table is indexed; otherwise the call leaves its outputs untouched. A
 * fill by colour first turns R, G, B into a pixel value through kFromRgb and then hands it to
 * kFill, the same table a fill by value uses. Conversion to R, G, B has no table here and runs a
 * short-lived RowConverter instead.
 */
#include "image/pixels.h"

#include <algorithm>

#include "core/rows.h"
#include "image/color_model.h"
#include "image/pixel_rows.h"
#include "image/row_converter.h"

namespace {

bool Handled(const ImageFrame* frame) {
    return frame && frame->type >= 0 && frame->type < kPixTypeCount;
}

typedef void (*ScaleFn)(const uint8_t*, int, uint8_t*, int, int, Fixed);
const ScaleFn kScale[kPixTypeCount] = {PixResampleRow8, PixResampleRow8, PixResampleRow8,
                                       PixResampleRowRgb, PixResampleRow32};

uint32_t Lightness(const ImageFrame*, const uint8_t* rgb) {
    return uint32_t(PixLightness(rgb[0], rgb[1], rgb[2]));
}
uint32_t NearestIndex(const ImageFrame* frame, const uint8_t* rgb) {
    return uint32_t(PalNearestIndex(frame->palette, rgb));
}
uint32_t PackedRgb(const ImageFrame*, const uint8_t* rgb) {
    return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
}
uint32_t PackedCmyk(const ImageFrame*, const uint8_t* rgb) {
    uint8_t cmyk[4];
    ColorRgbToCmyk(rgb[0], rgb[1], rgb[2], cmyk);
    return uint32_t(cmyk[0]) | uint32_t(cmyk[1]) << 8 | uint32_t(cmyk[2]) << 16 |
           uint32_t(cmyk[3]) << 24;
}
typedef uint32_t (*FromRgbFn)(const ImageFrame*, const uint8_t*);
const FromRgbFn kFromRgb[kPixTypeCount] = {Lightness, Lightness, NearestIndex, PackedRgb,
                                           PackedCmyk};

// Writes the value lowest byte first, which matches the packing in PackedRgb and PackedCmyk: with
// Bytes 3, the value 0x030201 gives the bytes 1, 2, 3 in each pixel.
template <int Bytes> void FillValue(uint32_t value, uint8_t* row, int n) {
    for (int i = 0; i < n; ++i, row += Bytes)
        for (int b = 0; b < Bytes; ++b) row[b] = uint8_t(value >> (8 * b));
}
void FillByte(uint32_t value, uint8_t* row, int n) {
    RowFill(row, n, int(value & 0xFF));
}
typedef void (*FillFn)(uint32_t, uint8_t*, int);
const FillFn kFill[kPixTypeCount] = {FillByte, FillByte, FillByte, FillValue<3>, FillValue<4>};

} // namespace

void PixScaleRow(const ImageFrame* frame, const uint8_t* source, int offset, uint8_t* target,
                 int first, int end, Fixed step) {
    if (Handled(frame)) kScale[frame->type](source, offset, target, first, end, step);
}

void PixFromRgb(const ImageFrame* frame, const uint8_t* rgb, uint32_t* value) {
    if (Handled(frame)) *value = kFromRgb[frame->type](frame, rgb);
}

void PixFillRowRgb(const ImageFrame* frame, const uint8_t* rgb, uint8_t* row, int n) {
    if (!Handled(frame)) return;
    kFill[frame->type](kFromRgb[frame->type](frame, rgb), row, n);
}

void PixFillRowValue(const ImageFrame* frame, uint32_t value, uint8_t* row, int n) {
    if (Handled(frame)) kFill[frame->type](value, row, n);
}

void PixRowToRgb(const ImageFrame* frame, const uint8_t* source, uint8_t* target, int n) {
    if (!Handled(frame)) return;
    RowConverter conv;
    // ConvSetup starts by releasing what the converter owns, so the struct must be zeroed first or
    // stray stack values would be freed as pointers.
    ConvInit(&conv);
    if (ConvSetup(&conv, frame->type, frame->palette, kPixRgb, nullptr, n, kConvNearest))
        ConvRow(&conv, source, target, 0, n);
    ConvDone(&conv);
}
