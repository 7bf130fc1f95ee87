#include "effects/streaks.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"
#include "win/strings.h"

namespace {

class StreaksTest : public EffectFixture {};

TEST_F(StreaksTest, RisingRowStaysAsItIs) {
    Page(
        Image(kPixRgb, 30, 2, [](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(x * 8); }));
    const std::vector<uint8_t> before = Bytes(ObjImage(page));
    ASSERT_EQ(Run(14), 1);
    EXPECT_EQ(Bytes(ObjImage(page)), before);
}

TEST_F(StreaksTest, WhiteFadesIntoTheBlackAfterIt) {
    for (int option : {0, 1}) {
        Reset();
        // White at the walk's start, black after it.
        Page(Image(kPixGray, 80, 1, [option](int x, int, uint8_t* p) {
            p[0] = (option ? x == 79 : x == 0) ? 255 : 0;
        }));
        winlayer::CrtSrand(99);
        const int step = (winlayer::CrtRand() % 20) * 2 + 20;
        winlayer::CrtSrand(99);
        ASSERT_EQ(Run(14, 1000, nullptr, option), 1);
        int w = 0, i = 1;
        for (; w < 1000; ++i, w += step) {
            const int x = option ? 79 - i : i;
            EXPECT_EQ(Pixel(page, x, 0)[0], 255 * (1000 - w) / 1000) << i;
        }
        // The weight reached 1000: the next pixel starts a run of its own and stays black.
        EXPECT_EQ(Pixel(page, option ? 79 - i : i, 0)[0], 0);
    }
}

} // namespace
