/*
 * Small rows are passed through the TIFF row handlers, which rewrite a row in its own buffer, and
 * compared with results worked out by hand. A handler that widens its samples needs a buffer
 * already large enough for the output. The palette handlers also take colours from the shared
 * TiffState(), which must be filled before they run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codecs/tiff_header.h"
#include "codecs/tiff_rows.h"

TEST(TiffRows, HandlersWorkInPlace) {
    using Row = std::vector<uint8_t>;
    struct Case {
        const char* name;
        TiffRowHandler handler;
        Row in;
        // Counts input bytes, not pixels or samples: 2 packed bytes give four gray values, and 9
        // bytes are three RGB pixels.
        int n;
        Row out;
    } cases[] = {
        {"4-bit gray", TiffExpand4, {0x1F, 0xA0, 0, 0}, 2, {16, 240, 160, 0}},
        {"4-bit indices", TiffExpandIndex4, {0x1F, 0, 0, 0}, 1, {1, 15}},
        {"predictor 1", TiffUndoPredictor1, {10, 1, 1, 255}, 4, {10, 11, 12, 11}},
        {"predictor 3",
         TiffUndoPredictor3,
         {1, 2, 3, 1, 1, 1, 2, 2, 2},
         9,
         {1, 2, 3, 2, 3, 4, 4, 5, 6}},
        {"predictor 4", TiffUndoPredictor4, {1, 2, 3, 4, 5, 5, 5, 5}, 8, {1, 2, 3, 4, 6, 7, 8, 9}},
        {"6-bit", TiffExpand6, {0, 21, 63, 64}, 4, {0, 85, 255, 0}},
    };
    for (const Case& c : cases) {
        Row row = c.in;
        // The buffer must hold the longer of input and output, since handlers write past the input
        // when they widen it.
        row.resize(std::max(row.size(), c.out.size()));
        c.handler(row.data(), c.n);
        row.resize(c.out.size());
        EXPECT_EQ(row, c.out) << c.name;
    }
    // Colour-map expansion grows the row to RGB triples.
    TiffReadState& state = TiffState();
    state.colourMap[1][0] = 200, state.colourMap[2][1] = 100, state.colourMap[3][2] = 50;
    Row pal = {0x12, 3, 0, 0, 0, 0};
    TiffExpandPal4(pal.data(), 1);
    EXPECT_EQ(pal, (Row{200, 0, 0, 0, 100, 0}));
    // Two indices grow to six bytes in place. Writing pixel 0 first would overwrite the index of
    // pixel 1 before it was read.
    Row pal8 = {3, 1, 0, 0, 0, 0};
    TiffExpandPal8(pal8.data(), 2);
    EXPECT_EQ(pal8, (Row{0, 0, 50, 200, 0, 0}));
    TiffFreeState(&state);

    uint8_t chunky[6] = {};
    const uint8_t green[2] = {7, 8};
    // Starting at chunky + 1 with a step of 3 puts the plane in the green places, bytes 1 and 4.
    TiffInterleavePlane(green, chunky + 1, 2, 3);
    EXPECT_EQ(chunky[1], 7);
    EXPECT_EQ(chunky[4], 8);
}
