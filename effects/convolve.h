// The convolution engine: filters the effect area with one 3x3 kernel in thousandths into the
// destination, each channel by itself. Besides the weighted sum: an edge map (absolute value,
// written inverted), a bias for relief effects, a second pass with the kernel turned 45 or 90
// degrees clockwise, and a gate that lets the result through only where the local contrast, or
// the result itself, lies in one of two windows. CMYK pixels are filtered as light values.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

struct ConvKernel {
    int32_t tag;            // 1; not read
    int32_t weights[9];     // row order: above-left, above, above-right, left, centre, right, ...
    int32_t mode;           // 0 plain, 1 edge map, any other value: plain with that bias
    int32_t orientation;    // 0 one pass; 1 or 2: a second pass turned one or two steps
    int32_t gateOnContrast; // the windows test the contrast (set) or the value written
    int32_t windowLow1, windowHigh1;
    int32_t windowLow2, windowHigh2;
};

// 1 when every row of the context's area was written; 0 for a pixel size other than 0, 1, 3 or
// 4, an orientation other than 0, 1 or 2, a row that can't be had or written, or a stop.
int32_t FxConvolve3x3(const ConvKernel* kernel);
