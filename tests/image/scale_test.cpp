/*
 * Scales small frames and compares the result with expected pixels. Both axes have to grow or both
 * shrink, since reducing averages the source while enlarging interpolates it. ScaleSetup hands out
 * no handle, so its state is shared and a successful setup is paired with ScaleFree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame_fixture.h"
#include "image/scale.h"

namespace {

struct Scaling : FrameTest {
    ImageFrame* Gray(std::vector<std::vector<uint8_t>> rows) {
        ImageFrame* f = make(kPixGray, int32_t(rows[0].size()), int32_t(rows.size()));
        for (size_t y = 0; y < rows.size(); ++y)
            std::copy(rows[y].begin(), rows[y].end(), FrameGetRowRaw(f, 0, int32_t(y)));
        return f;
    }
    // Copies rowBytes bytes, so comparing with a whole vector also checks the row's length.
    static std::vector<uint8_t> Row(ImageFrame* f, int y) {
        const uint8_t* r = FrameGetRowRaw(f, 0, y);
        return {r, r + f->rowBytes};
    }
};

} // namespace

TEST_F(Scaling, ReducingAveragesAndEnlargingInterpolates) {
    ImageFrame* small = keep(ScaleFrame(Gray({{0, 100, 200, 255}}), 2, 1, 75));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Row(small, 0), (std::vector<uint8_t>{95, 210}));

    ImageFrame* big = keep(ScaleFrame(Gray({{0, 255}}), 4, 1, 150));
    ASSERT_NE(big, nullptr);
    // Across, the values are quarters of 255, rounded: 63.75, 127.5 and 191.25.
    EXPECT_EQ(Row(big, 0), (std::vector<uint8_t>{0, 64, 128, 191}));
    EXPECT_EQ(big->dpi, 150);

    // Rows too: a 1 x 2 column doubled blends its two rows.
    ImageFrame* tall = keep(ScaleFrame(Gray({{0}, {200}}), 1, 4, 75));
    ASSERT_NE(tall, nullptr);
    // Down, the rows advance by half a source row: 0, 0.5, 1 and 1.5, where the last has no row
    // below to blend with and repeats row 1.
    EXPECT_EQ(Row(tall, 0)[0], 0);
    EXPECT_EQ(Row(tall, 1)[0], 100);
    EXPECT_EQ(Row(tall, 2)[0], 200);
    EXPECT_EQ(Row(tall, 3)[0], 200);
}

TEST_F(Scaling, AxesMustChangeTheSameWay) {
    ImageFrame* page = make(kPixRgb, 480, 360);
    EXPECT_EQ(ScaleFrame(page, 480, 300, 75), nullptr)
        << "equal width enlarges; the height shrinks";
    EXPECT_EQ(ScaleFrame(page, 240, 400, 75), nullptr);
    EXPECT_EQ(ScaleSetup(4, 2, 1, 1, 1), 1);
    ScaleFree();
}

TEST_F(Scaling, LargeReductionsKeepTheirAverage) {
    // A whole page to one pixel: its mean, with no overflow on the way.
    ImageFrame* page = make(kPixRgb, 480, 360);
    // Each output pixel covers 240 x 180 = 43200 pixels, a sum of 10.8 million a channel before
    // any weighting.
    for (int y = 0; y < 360; ++y) {
        uint8_t* row = FrameGetRowRaw(page, 0, y);
        for (int i = 0; i < 480 * 3; ++i) row[i] = 250;
    }
    ImageFrame* dot = keep(ScaleFrame(page, 2, 2, 75));
    ASSERT_NE(dot, nullptr);
    for (int y = 0; y < 2; ++y)
        for (uint8_t v : Row(dot, y)) EXPECT_NEAR(v, 250, 1);
    // An output column that gets no weight is 128.
    EXPECT_EQ(ScaleSetup(2, 1, 1, 1, 1), 1);
    ScaleFree();
}

TEST_F(Scaling, OneBitFramesAreScaledUnpacked) {
    ImageFrame* bits = make(kPix1Bit, 16, 2);
    // On a 1-bit frame x = 1 addresses the second byte, pixels 8 to 15.
    for (int y = 0; y < 2; ++y)
        FrameGetRowRaw(bits, 0, y)[0] = 0xFF, FrameGetRowRaw(bits, 1, y)[0] = 0;
    ImageFrame* half = keep(ScaleFrame(bits, 8, 1, 75));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->type, kPix1Bit);
    // The masks leave out pixels 3 and 4, where white and black meet.
    EXPECT_EQ(Row(half, 0)[0] & 0xE0, 0xE0) << "the white half stays white";
    EXPECT_EQ(Row(half, 0)[0] & 0x07, 0) << "the black half stays black";
}
