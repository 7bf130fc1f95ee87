// A source of picture rows for the writers of whole pictures and the quantizer: a frame's own
// rows, or rows composited from a picture, in the pixel layout of the frame that describes them
// (one byte a pixel for 1-bit frames, 0 or 255).
#pragma once

#include <cstdint>

struct ImageRowSource {
    void* context;
    // n pixels of row y from column x into out; 1, or 0 when the row can't be had.
    int (*read)(void* context, int32_t x, int32_t y, int32_t n, uint8_t* out);
};
