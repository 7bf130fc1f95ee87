/*
 * Runs erase animations on a real window and checks that its client area ends up white, then
 * checks the spiral's step count for several window sizes. The fixture creates a 200 x 150 popup
 * for each test, paints it black before each run and reads the headless screen back afterwards.
 */
#include "tools/erase_anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "win/headless.h"
#include "win/win32.h"

namespace {

class EraseAnimTest : public ::testing::Test {
protected:
    HWND window = nullptr;
    void SetUp() override {
        window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 30, 20, 200, 150, nullptr,
                                nullptr, GetModuleHandle(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }
    void PaintBlack() {
        HDC dc = GetDC(window);
        RECT r{0, 0, 200, 150};
        FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
    }
    bool AllWhite() {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        const RECT area{origin.x, origin.y, origin.x + 200, origin.y + 150};
        const std::vector<uint32_t> pixels = winlayer::HeadlessReadScreen(area);
        // An empty read counts as a failure, because all_of is true for an empty range.
        return !pixels.empty() &&
               std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0xFFFFFF; });
    }
};

// Every animation, and the numbers outside the table, ends with the client area white.
TEST_F(EraseAnimTest, EveryAnimationEndsWhite) {
    std::vector<int> numbers;
    for (int n = 0; n <= kEraseAnimLast; ++n) numbers.push_back(n);
    numbers.insert(numbers.end(), {21, 400, -1, -30000});
    for (int n : numbers) {
        PaintBlack();
        // Proves that the black paint reached the screen. Without this, an animation that draws
        // nothing would pass on the white left by the number before it.
        ASSERT_FALSE(AllWhite());
        // The corner point makes the growing frame reach the far corner.
        EraseExplodeAnim(window, n, n % 2 ? 199 : 0, n % 2 ? 149 : 0);
        EXPECT_TRUE(AllWhite()) << n;
    }
}

TEST(EraseSpiral, StepsOfTheWindowSize) {
    // In each row the count is (width / 10) squared less one: 200 gives 20 * 20 - 1 = 399, and 10
    // gives 1 * 1 - 1 = 0.
    const struct {
        int width, height, steps;
    } cases[] = {{480, 360, 48 * 48 - 1}, {200, 150, 20 * 20 - 1}, {10, 5, 0}};
    for (const auto& c : cases) EXPECT_EQ(EraseSpiralSteps(c.width, c.height), c.steps);
}

} // namespace
