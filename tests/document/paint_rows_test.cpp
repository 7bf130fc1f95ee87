#include <gtest/gtest.h>

#include <vector>

#include "document/paint_rows.h"
#include "frame_fixture.h"
#include "toolkit/protect_black.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PaintRowsTest : public FrameTest {
protected:
    void TearDown() override {
        PaintSetProtectBlack(1);
        FrameTest::TearDown();
    }
};

TEST_F(PaintRowsTest, ScaleAndMultiply) {
    struct Case {
        int32_t value;
        Bytes expected; // of 0, 1, 100, 200, 255
    };
    const Case cases[] = {
        {255, {0, 1, 100, 200, 255}},
        {127, {0, 0, 50, 100, 127}},
        {0, {0, 0, 0, 0, 0}},
        {256 + 127, {0, 0, 50, 100, 127}}, // taken as a byte
    };
    for (const Case& c : cases) {
        Bytes row = {0, 1, 100, 200, 255};
        PaintScaleRow(row.data(), 5, c.value);
        EXPECT_EQ(row, c.expected) << c.value;
    }
    Bytes row = {255, 100, 200, 9};
    const Bytes factors = {255, 127, 0, 255};
    PaintMultiplyRow(row.data(), 4, factors.data());
    EXPECT_EQ(row, (Bytes{255, 50, 0, 9}));
}

TEST_F(PaintRowsTest, CopyWhereSetKeepsZeroBytes) {
    const Bytes source = {1, 2, 3, 4};
    Bytes row = {0, 9, 0, 255};
    PaintCopyWhereSet(source.data(), row.data(), 4);
    EXPECT_EQ(row, (Bytes{0, 2, 0, 4}));
}

TEST_F(PaintRowsTest, FillRowColorByPixelType) {
    ColorRecord c{};
    c.gray = 0x1F0; // only the low byte counts
    c.red = 1, c.green = 2, c.blue = 3;
    c.cyan = 4, c.magenta = 5, c.yellow = 6, c.black = 7;
    struct Case {
        int32_t type;
        Bytes expected; // two pixels
    };
    const Case cases[] = {
        {kPix1Bit, {0xF0, 0xF0}},
        {kPixGray, {0xF0, 0xF0}},
        {kPixPalette, {0, 0}},
        {kPixRgb, {1, 2, 3, 1, 2, 3}},
        {kPixCmyk, {4, 5, 6, 7, 4, 5, 6, 7}},
    };
    for (const Case& k : cases) {
        Bytes row(k.expected.size(), 0xAA);
        PaintFillRowColor(make(k.type, 4, 1), row.data(), 2, &c);
        EXPECT_EQ(row, k.expected) << "type " << k.type;
    }
}

// Mask rows follow each other in the coverage; black destination pixels lose their coverage
// while protection is on; a size without a black test reads nothing.
TEST_F(PaintRowsTest, MaskRowsWithProtection) {
    MaskImage* mask = MaskCreate(nullptr, 4, 2, 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            *FrameGetPixelPtr(mask->coverage.image, x, y, 1) = uint8_t(10 * (y + 1) + x);
    // Two rows of three RGB pixels from (2, 0): columns 2, 3 and one outside the mask.
    const Bytes rgb = {0, 0, 0, 9, 9, 9, 0, 0, 0, 5, 5, 5, 0, 0, 0, 0, 0, 1};
    for (int protect : {1, 0}) {
        PaintSetProtectBlack(protect);
        Bytes coverage(6, 0xEE);
        PaintMaskRow(2, 0, 3, 2, coverage.data(), rgb.data(), 3, mask);
        EXPECT_EQ(coverage, protect ? (Bytes{0, 13, 0, 22, 0, 0}) : (Bytes{12, 13, 0, 22, 23, 0}));
    }
    PaintSetProtectBlack(1);
    Bytes coverage(3, 0xEE);
    const Bytes gray = {0, 7, 0};
    PaintMaskRow1(0, 0, 3, 1, coverage.data(), gray.data(), 1, nullptr); // no mask: 255
    EXPECT_EQ(coverage, (Bytes{0, 255, 0}));
    const Bytes cmyk = {0, 0, 0, 255, 0, 0, 0, 254, 1, 0, 0, 255};
    PaintMaskRow(0, 0, 3, 1, coverage.data(), cmyk.data(), 4, nullptr);
    EXPECT_EQ(coverage, (Bytes{0, 255, 255}));
    Bytes untouched(3, 0xEE);
    PaintMaskRow(0, 0, 3, 1, untouched.data(), gray.data(), 2, mask);
    EXPECT_EQ(untouched, Bytes(3, 0xEE));
    MaskFree(mask);
}

// One row at a time, an error the generator leaves for the next row is dropped, so a density
// comes out somewhat above alpha / 255 (about two thirds at 128), never below it; 255 keeps every
// pixel and 0 none.
TEST_F(PaintRowsTest, DitherKeepsTheDensityOfAlpha) {
    constexpr int kN = 4000;
    Bytes source(kN);
    for (int i = 0; i < kN; ++i) source[i] = uint8_t(1 + i % 250);
    std::vector<int16_t> carry(kN + 1);
    double previous = 1.01;
    for (int alpha : {255, 192, 128, 64, 0}) {
        Bytes out(kN, 0xEE);
        PaintDitherOpacity(source.data(), out.data(), carry.data(), kN, 1, alpha);
        int kept = 0;
        for (int i = 0; i < kN; ++i) {
            if (out[i] == 0) continue;
            EXPECT_EQ(out[i], source[i]);
            ++kept;
        }
        const double density = double(kept) / kN;
        EXPECT_LT(density, previous) << "alpha " << alpha;
        EXPECT_GE(density, alpha / 255.0 - 0.03) << "alpha " << alpha;
        if (alpha == 128) {
            EXPECT_GT(density, 0.45);
            EXPECT_LT(density, 0.75);
        }
        if (alpha == 255) {
            EXPECT_EQ(kept, kN);
        }
        if (alpha == 0) {
            EXPECT_EQ(kept, 0);
        }
        previous = density + 1e-9;
    }
    // In place, as the paint operation calls it.
    Bytes row(8, 200);
    PaintDitherOpacity(row.data(), row.data(), carry.data(), 8, 1, 255);
    EXPECT_EQ(row, Bytes(8, 200));
}

} // namespace
