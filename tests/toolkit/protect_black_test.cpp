#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/settings_shared.h"
#include "image/pixel_types.h"
#include "toolkit/protect_black.h"

namespace {

class ProtectBlackTest : public testing::Test {
protected:
    void TearDown() override { PaintSetProtectBlack(1); }
};

TEST_F(ProtectBlackTest, StartValuesSwitchItOn) {
    PaintSetProtectBlack(0);
    CfgResetToolSettings(CfgShared().tools);
    EXPECT_EQ(PaintProtectBlack(), 1);
}

// Saving, switching off and restoring brings back the state before, whichever it was.
TEST_F(ProtectBlackTest, RestoreBringsBackTheSavedState) {
    for (int before : {0, 1}) {
        PaintSetProtectBlack(before);
        PaintSaveProtectBlack();
        PaintSetProtectBlack(!before);
        EXPECT_EQ(PaintProtectBlack(), !before);
        PaintRestoreProtectBlack();
        EXPECT_EQ(PaintProtectBlack(), before) << "before " << before;
    }
    PaintSetProtectBlack(7);
    EXPECT_EQ(PaintProtectBlack(), 1);
}

struct BlackCase {
    int32_t type;
    std::vector<uint8_t> pixels; // two pixels
    uint8_t first, second;       // coverage left of each (from 200)
};

TEST_F(ProtectBlackTest, OnlyBlackPixelsLoseTheirCoverage) {
    const BlackCase cases[] = {
        {kPix1Bit, {0, 255}, 0, 200},
        {kPixGray, {0, 1}, 0, 200},
        {kPixPalette, {0, 0}, 200, 200}, // palette pictures are never protected
        {kPixRgb, {0, 0, 0, 0, 0, 1}, 0, 200},
        {kPixRgb, {1, 0, 0, 0, 1, 0}, 200, 200},
        {kPixCmyk, {0, 0, 0, 255, 0, 0, 0, 254}, 0, 200},
        {kPixCmyk, {0, 0, 1, 255, 255, 255, 255, 255}, 200, 200},
        {9, {0, 0}, 200, 200},
    };
    for (const BlackCase& c : cases) {
        uint8_t coverage[2] = {200, 200};
        PaintMaskOutBlack(coverage, c.pixels.data(), 2, c.type);
        EXPECT_EQ(coverage[0], c.first) << "type " << c.type;
        EXPECT_EQ(coverage[1], c.second) << "type " << c.type;
    }
}

// In rows long enough to be looked at in blocks, only the black pixel loses its coverage,
// wherever it lies, and pixels with one channel set keep theirs.
TEST_F(ProtectBlackTest, RgbRowsLoseCoverageAtTheirBlackPixelsOnly) {
    constexpr int kPixels = 40;
    const uint8_t nearBlack[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int at = 0; at < kPixels; ++at)
        for (int n : {kPixels, at + 1}) {
            std::vector<uint8_t> pixels(kPixels * 3 + 2, 0);
            for (int i = 0; i < kPixels; ++i)
                std::copy_n(nearBlack[i % 3], 3, &pixels[size_t(i) * 3]);
            std::fill_n(&pixels[size_t(at) * 3], 3, 0);
            std::vector<uint8_t> coverage(kPixels, 200);
            PaintMaskOutBlackRgb(coverage.data(), pixels.data(), n);
            for (int i = 0; i < kPixels; ++i)
                EXPECT_EQ(coverage[size_t(i)], i == at ? 0 : 200)
                    << "black at " << at << ", " << n << " pixels, pixel " << i;
        }
}

// A cleared byte stays cleared; a zero coverage over a coloured pixel is not raised.
TEST_F(ProtectBlackTest, HelpersOnlyClear) {
    uint8_t coverage[3] = {0, 9, 255};
    const uint8_t gray[3] = {5, 0, 5};
    PaintMaskOutBlack8(coverage, gray, 3);
    EXPECT_EQ(coverage[0], 0);
    EXPECT_EQ(coverage[1], 0);
    EXPECT_EQ(coverage[2], 255);
}

} // namespace
