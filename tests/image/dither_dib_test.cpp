// Frames drawn by error diffusion into the printing bitmap through the 3-3-2 palette.
#include "image/dither_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame_fixture.h"

namespace {

struct DitherDibTest : FrameTest {
    DitherDib dither;
    void SetUp() override {
        FrameTest::SetUp();
        DibDitherInit(&dither);
    }
    void TearDown() override {
        DibDitherDestroy(&dither);
        FrameTest::TearDown();
    }
    // Index of page pixel (x, y), y counted from the top.
    uint8_t At(int x, int y) const {
        const DibImage& d = dither.dib;
        return d.bits[size_t(d.header->biHeight - 1 - y) * d.stride + size_t(x)];
    }
    ImageFrame* Filled(int32_t type, int32_t w, int32_t h, uint8_t value) {
        ImageFrame* f = make(type, w, h);
        for (int32_t y = 0; y < h; ++y)
            std::memset(FrameGetRowRaw(f, 0, y), value, size_t(f->rowBytes));
        return f;
    }
};

} // namespace

TEST_F(DitherDibTest, StartsWhiteWithThePalettesColours) {
    ASSERT_EQ(DibDitherCreateSized(&dither, 7, 3, nullptr), 1);
    EXPECT_EQ(dither.palette, DibPaletteGlobal());
    EXPECT_EQ(dither.dib.header->biClrUsed, 256u);
    const auto* table = reinterpret_cast<const uint8_t*>(dither.dib.header) + 40;
    EXPECT_EQ(std::vector<uint8_t>(table + 4 * 255, table + 4 * 256),
              (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(table + 4 * 3, table + 4 * 4),
              (std::vector<uint8_t>{255, 0, 0, 0})); // entry 3: blue 255
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(At(x, y), 255) << x << "," << y;
    EXPECT_EQ(DibDitherCreateSized(&dither, 0, 3, nullptr), 0);
}

TEST_F(DitherDibTest, WhiteAndBlackLeaveNoErrorAndOnlyTheVisiblePartIsDrawn) {
    ASSERT_EQ(DibDitherCreateSized(&dither, 6, 5, nullptr), 1);
    // Black, 4 x 4, two columns left of the page and one row above it.
    ASSERT_EQ(DibDitherFrame(&dither, Filled(kPixRgb, 4, 4, 0), nullptr, -2, -1), 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(At(x, y), x < 2 && y < 3 ? 0 : 255) << x << "," << y;
    // White over part of it, through a mask with one hole: the hole keeps the black.
    ImageFrame* mask = Filled(kPixGray, 2, 2, 255);
    FrameGetRowRaw(mask, 0, 0)[1] = 0;
    ASSERT_EQ(DibDitherFrame(&dither, Filled(kPixRgb, 2, 2, 255), mask, 0, 0), 1);
    EXPECT_EQ(At(0, 0), 255);
    EXPECT_EQ(At(1, 0), 0);
    EXPECT_EQ(At(0, 1), 255);
    EXPECT_EQ(At(1, 1), 255);
    // A frame wholly off the page draws nothing.
    ASSERT_EQ(DibDitherFrame(&dither, Filled(kPixRgb, 2, 2, 0), nullptr, 6, 0), 1);
    EXPECT_EQ(At(5, 0), 255);
}

TEST_F(DitherDibTest, GrayAndOneBitFramesAreTakenAsRgb) {
    ASSERT_EQ(DibDitherCreateSized(&dither, 9, 1, nullptr), 1);
    ImageFrame* gray = Filled(kPixGray, 3, 1, 0);
    ASSERT_EQ(DibDitherFrame(&dither, gray, nullptr, 0, 0), 1);
    ImageFrame* bits = Filled(kPix1Bit, 3, 1, 0xA0); // white, black, white
    ASSERT_EQ(DibDitherFrame(&dither, bits, nullptr, 3, 0), 1);
    const std::vector<uint8_t> want = {0, 0, 0, 255, 0, 255, 255, 255, 255};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(At(x, 0), want[size_t(x)]) << x;
}

TEST_F(DitherDibTest, ErrorsStayInTheirColumnsAcrossMaskedPixels) {
    // Two pictures that differ only from column 6 on, with a masked pixel in the first row. An
    // error moves at most one column left a row, so column x of row y (x < 6 - y) cannot depend
    // on that difference.
    // The right parts leave errors of opposite signs (blue 40 goes to 0, 45 to 85); the left part
    // sits near a blue threshold, so that an error in the wrong column shows.
    ImageFrame* mask = Filled(kPixGray, 12, 4, 255);
    FrameGetRowRaw(mask, 0, 0)[2] = 0;
    for (uint8_t base : {uint8_t(120), uint8_t(128), uint8_t(135)}) {
        std::vector<std::vector<uint8_t>> results;
        for (uint8_t right : {uint8_t(40), uint8_t(45)}) {
            ImageFrame* picture = Filled(kPixRgb, 12, 4, base);
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 6; x < 12; ++x)
                    std::memset(FrameGetRowRaw(picture, x, y), right, 3);
            ASSERT_EQ(DibDitherCreateSized(&dither, 12, 4, nullptr), 1);
            ASSERT_EQ(DibDitherFrame(&dither, picture, mask, 0, 0), 1);
            std::vector<uint8_t> left;
            for (int y = 1; y < 4; ++y)
                for (int x = 0; x < 6 - y; ++x) left.push_back(At(x, y));
            results.push_back(left);
        }
        EXPECT_EQ(results[0], results[1]) << int(base);
    }
}
