/*
 * Checks the kernels and strengths of the sketch effects, then their results on flat and patterned
 * pages. Effect 3 writes gray lines, 11 a coloured sketch and 15 a blended one. The last test
 * calls FxSketchRun on a bare context and makes each stage fail, to see that the context comes
 * back as it was.
 */
#include "effects/sketch.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

// A pattern with edges in every direction: stripes, a disc and a ramp.
void Pattern(int x, int y, uint8_t* p, int channels) {
    const int dx = x - 30, dy = y - 20;
    const uint8_t v = dx * dx + dy * dy < 120 ? 20 : (x / 7 + y / 5) % 2 ? 230 : uint8_t(x * 4);
    // The shift by 9 makes the channels differ, so equal channels in a result come from the
    // effect. In RGB the highest value is 236 + 18 = 254; the fourth channel can wrap, as 230 + 27
    // becomes 1.
    for (int c = 0; c < channels; ++c) p[c] = uint8_t(v + c * 9);
}

class SketchTest : public EffectFixture {};

TEST_F(SketchTest, KernelsAndStrengths) {
    const ConvKernel tone75 = FxSketchToneKernel(75), tone100 = FxSketchToneKernel(100);
    EXPECT_EQ(tone75.weights[4], 15891);
    EXPECT_EQ(tone75.mode, 64);
    EXPECT_EQ(tone100.weights[4], 16141);
    EXPECT_EQ(tone100.mode, 0);
    int sum = 0;
    for (int32_t w : tone75.weights) sum += w;
    // The large centre weight is almost cancelled by the other eight: together they are 750 -
    // 15891 = -15141.
    EXPECT_EQ(sum, 750);
    EXPECT_EQ(FxSketchEdgeKernel().mode, 1);
    EXPECT_EQ(FxGraySketchStrength(1000), 75);
    EXPECT_EQ(FxGraySketchStrength(100), 25);
    EXPECT_EQ(FxColorSketchStrength(1000), 75);
    EXPECT_EQ(FxColorSketchStrength(100), 25);
}

TEST_F(SketchTest, GraySketchOfWhiteAndBlack) {
    // White stays, while black is lifted to 64, the same number as the mode of the tone kernel for
    // strength 75.
    const struct { uint8_t v, out; } cases[] = {{255, 255}, {0, 64}};
    for (const auto& c : cases) {
        Reset();
        Page(Image(kPixRgb, 30, 20, Flat({c.v, c.v, c.v})));
        ASSERT_EQ(Run(3), 1);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(Pixel(page, x, y), (std::vector<uint8_t>{c.out, c.out, c.out}));
    }
}

TEST_F(SketchTest, GraySketchWritesGrayInRgbAndCmyk) {
    Page(Image(kPixRgb, 60, 40, [](int x, int y, uint8_t* p) { Pattern(x, y, p, 3); }));
    ASSERT_EQ(Run(3), 1);
    bool dark = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const std::vector<uint8_t> p = Pixel(page, x, y);
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
            dark |= p[0] < 100;
        }
    // Without this a page of one light gray would pass the equality checks above.
    EXPECT_TRUE(dark); // the lines
    Reset();
    Page(Image(kPixCmyk, 60, 40, [](int x, int y, uint8_t* p) { Pattern(x, y, p, 4); }));
    ASSERT_EQ(Run(3), 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const std::vector<uint8_t> p = Pixel(page, x, y);
            // For g = 155, K is 100 and each of the other inks is 50.
            ASSERT_EQ(p[0], p[3] / 2) << x << "," << y; // (255 - g) / 2 with K = 255 - g
            ASSERT_EQ(p[1], p[0]);
            ASSERT_EQ(p[2], p[0]);
        }
}

TEST_F(SketchTest, ColouredSketchOfWhiteIsBlack) {
    Page(Image(kPixRgb, 20, 20, Flat({255, 255, 255})));
    ASSERT_EQ(Run(11), 1);
    EXPECT_EQ(Pixel(page, 10, 10), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Pixel(page, 0, 19), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(SketchTest, BlendSketchKeepsLightColoursNearTheTopAndRight) {
    Page(Image(kPixRgb, 80, 60, Flat({120, 60, 30})));
    ASSERT_EQ(Run(15), 1);
    const std::vector<uint8_t> corner = Pixel(page, 79, 0), inner = Pixel(page, 10, 50);
    // The corner must be lighter by more than 60 over the three channels together, so a rounding
    // difference cannot pass for the effect.
    EXPECT_GT(int(corner[0]) + corner[1] + corner[2], int(inner[0]) + inner[1] + inner[2] + 60);
    EXPECT_EQ(Pixel(page, 10, 50), Pixel(page, 12, 52)); // far from the edges: steady
}

TEST_F(SketchTest, SmallSelectionSeesItsMarginAndWritesOnlyTheArea) {
    auto fill = [](int x, int y, uint8_t* p) { Pattern(x, y, p, 3); };
    Page(Image(kPixRgb, 60, 40, fill));
    ASSERT_EQ(Run(3), 1);
    const std::vector<uint8_t> whole = Bytes(ObjImage(page));
    Reset();
    Page(Image(kPixRgb, 60, 40, fill));
    const std::vector<uint8_t> before = Bytes(ObjImage(page));
    Select({20, 12, 41, 30});
    ASSERT_EQ(Run(3), 1);
    const std::vector<uint8_t> after = Bytes(ObjImage(page));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 20 && x <= 41 && y >= 12 && y <= 30;
            const size_t i = (size_t(y) * 60 + x) * 3;
            // Pixels on the border of the area must match the run over the whole page too, which
            // works only if their neighbours outside the area are read from the source. One
            // channel is compared, as this sketch writes the same value to all three.
            ASSERT_EQ(after[i], inside ? whole[i] : before[i]) << x << "," << y;
        }
}

class SketchFailureTest : public fxtest::ContextFixture {};

TEST_F(SketchFailureTest, EveryFailureFreesTheImagesAndPopsTheMapper) {
    // The gray copy, E and T in that order: each one refused in turn, then a pass stopped.
    for (int made : {0, 1, 2, 3}) {
        SCOPED_TRACE(made);
        Images(kPixRgb, 30, 20, {90, 40, 200});
        ImageFrame* destination = c.destination;
        const InclusiveRect area = c.area;
        // The number of images that may still be made: 0 to 2 refuse one of the three, 3 lets them
        // all through so that the stop is what ends the run.
        fxtest::calls.newImagesLeft = made;
        fxtest::calls.stop = made == 3;
        EXPECT_EQ(FxSketchRun(&c, 75, 1, 0), 0);
        fxtest::calls.stop = false;
        // These switches outlive the loop turn, so they are put back before the next Images call.
        fxtest::calls.newImagesLeft = -1;
        EXPECT_EQ(c.progress, fxtest::Progress);
        EXPECT_EQ(c.destination, destination);
        EXPECT_EQ(c.pixelBytes, 3);
        EXPECT_EQ(c.area.right, area.right);
    }
    // The frames made on the way are freed: the leak checker of the test run sees them.
}

} // namespace
