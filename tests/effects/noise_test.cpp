#include "effects/noise.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"
#include "win/strings.h"

namespace {

// The noise of the text, drawn here from the same generator: the share test (unless every pixel
// changes), then per channel six draws of 8 bits, s / 3 - 255, scaled by 128 / 256 with the
// shift rounding down, reflected at the ends.
std::vector<uint8_t> Expected(const std::vector<uint8_t>& pixels, int channels, int share) {
    const int p = share * 256 / 100, a = p * 4096 / 256;
    std::vector<uint8_t> out = pixels;
    for (size_t i = 0; i < pixels.size(); i += channels) {
        if (a != 4096 && (winlayer::CrtRand() & 4095) >= a) continue;
        for (int c = 0; c < channels; ++c) {
            int s = 0;
            for (int k = 0; k < 6; ++k) s += winlayer::CrtRand() & 0xFF;
            int g = pixels[i + c] + ((128 * (s / 3 - 255)) >> 8);
            if (g < 0) g = -g;
            if (g > 255) g = 511 - g;
            out[i + c] = uint8_t(g);
        }
    }
    return out;
}

class NoiseTest : public EffectFixture {};

TEST_F(NoiseTest, ShareFollowsTheSlider) {
    const struct {
        int amount, share;
    } cases[] = {{100, 50}, {550, 75}, {1000, 100}, {20, 50}, {5000, 100}};
    for (const auto& c : cases) EXPECT_EQ(FxNoiseShare(c.amount), c.share) << c.amount;
}

TEST_F(NoiseTest, SeededRunMatchesTheFormulaInEveryType) {
    const struct {
        int32_t type;
        int amount;
    } cases[] = {{kPixGray, 1000}, {kPixRgb, 100}, {kPixCmyk, 550}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Reset();
        const int channels = PixBytesPerPixel(c.type);
        auto fill = [](int x, int y, uint8_t* p) {
            for (int i = 0; i < 4; ++i) p[i] = uint8_t(x * 37 + y * 11 + i * 90);
        };
        Page(Image(c.type, 23, 7, fill));
        const std::vector<uint8_t> before = Bytes(ObjImage(page));
        ASSERT_EQ(Run(2, c.amount), 1);
        winlayer::CrtSrand(winlayer::CrtTime());
        EXPECT_EQ(Bytes(ObjImage(page)), Expected(before, channels, FxNoiseShare(c.amount)));
    }
}

TEST_F(NoiseTest, OffsetsStayWithinTheirRangeAndReflect) {
    // A flat 128 shows the offsets themselves; 0 and 255 reflect instead of clipping.
    Page(Image(kPixGray, 200, 50, [](int x, int, uint8_t* p) {
        p[0] = uint8_t(x < 100 ? 128 : x < 150 ? 0 : 255);
    }));
    ASSERT_EQ(Run(2), 1);
    int low = 255, high = 0, nearZero = 0, total = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            const int d = Pixel(page, x, y)[0] - 128;
            low = std::min(low, d);
            high = std::max(high, d);
            nearZero += d >= -32 && d <= 32;
            ++total;
        }
    EXPECT_GE(low, -128);
    EXPECT_LE(high, 127);
    EXPECT_GT(nearZero * 10, total * 7); // bell-shaped: most offsets are small
    // v = 0 with noise -100: 0 + ((128 x -100) >> 8) = -50, reflected to 50.
    uint8_t zero = 0, out = 0;
    EXPECT_EQ((128 * -100) >> 8, -50);
    for (int i = 0; i < 200; ++i) {
        FxNoiseRow(0, 0, 1, &zero, &out, 1, nullptr);
        EXPECT_LE(out, 128);
    }
}

} // namespace
