// 3 x 3 neighbourhood filters. FilterConvolve3x3 runs a weighted kernel (thousandths) with bias,
// absolute-value and relief options over the selected area of an image, row by row with
// progress. The fixed sharpen and blur kernels are pixel functions chosen by a filter code and a
// strength; the painting brush runs them one dab at a time.
#pragma once

#include <cstdint>

#include "image/frame.h"

constexpr int32_t kFilterSharpen = 10003;
constexpr int32_t kFilterBlur = 10004;

struct ConvolveParams {
    int32_t progressWeight; // multiplies the row count given to the progress report
    int32_t weights[9];     // thousandths: above-left, above, above-right, left, centre, ...
    int32_t signMode;       // 0 negative sums 0; 1 absolute value, inverted; 2+ a bias
    int32_t direction;      // 0 one kernel; 1 plus the kernel turned 45 degrees; 2 90 degrees
    int32_t gateByContrast; // 1 filter only where the local contrast is allowed
    int32_t rangeLow1, rangeHigh1, rangeLow2, rangeHigh2; // the allowed values
};

// Filters the current document's selected area of image (the whole image without a selection)
// in place; the first and last rows and columns of the area keep their values. 1, or 0 for a
// palette image, out of memory or a row that can't be read or written.
int FilterConvolve3x3(ImageFrame* image, const ConvolveParams* params);

// A pixel function: computes pixel x of row into out from columns x - 1..x + 1 of the three rows,
// each channel separately (rows addressed by pixel).
typedef void (*FilterPixelFn)(int32_t x, const uint8_t* above, const uint8_t* row,
                              const uint8_t* below, uint8_t* out);
// The 1-, 3- and 4-byte functions of the sharpen filter (code 10003, kernel strength x 7 / 256)
// or the blur filter (any other code, kernel strength x 5 / 256).
FilterPixelFn FilterKernelSelect(int32_t code, int32_t strength);
FilterPixelFn FilterKernelSelectRgb(int32_t code, int32_t strength);
FilterPixelFn FilterKernelSelectCmyk(int32_t code, int32_t strength);
