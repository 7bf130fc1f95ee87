/*
 * Checks the geometry of the patterned crayons as plain point lists, without a window. The zigzag
 * and loop functions start from a shared pattern point and move it on to the last point they lay,
 * so a long stroke continues across calls. A test therefore sets that point before it asks for a
 * pattern. Coordinates have y pointing down, as on the screen.
 */
#include "tools/crayon_patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(CrayonPatterns, NoLoopsAlongAnOutlineOfFewerThanTwoPoints) {
    const POINT one[1] = {{0, 20}};
    std::vector<POINT> out(16);
    for (int count : {0, 1}) {
        CrayonSetPatternPoint(0, 0);
        // The move of 100 is long enough for loops, so the 0 comes from the short outline, and the
        // pattern point must stay put.
        EXPECT_EQ(CrayonLoopPoints(100, 0, 20, one, count, out.data(), 16), 0) << count;
        EXPECT_EQ(CrayonPatternPoint().x, 0);
    }
}

TEST(CrayonPatterns, AngleOfAMovement) {
    struct Case {
        int dx, dy, angle;
    };
    // Degrees run counterclockwise on the screen and are cut toward zero. The range is not
    // uniform: straight down is 270, but down and right is -45. For -2, 1 the 26.57 is cut to 26
    // and gives -(180 - 26) = -154.
    const Case cases[] = {
        {1, 0, 0},     {0, 1, 270},   {0, -1, 90},   {-1, 0, 180}, {1, -1, 45},
        {1, 1, -45},   {-1, 1, -135}, {-1, -1, 135}, {2, 1, -26}, // atan(0.5) = 26.57
        {-2, 1, -154}, {1, -3, 71},   {-1, -3, 109}, {100, 1, 0},  {-100, 1, 180},
    };
    for (const Case& c : cases) EXPECT_EQ(CrayonAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

// Returns just the points laid, cutting the buffer to the returned count.
std::vector<POINT> ZigZag(int x0, int y0, int x1, int y1, int s) {
    CrayonSetPatternPoint(x0, y0);
    std::vector<POINT> out(64);
    out.resize(size_t(CrayonZigZagPoints(x1, y1, s, out.data(), 64)));
    return out;
}

// POINT has no comparison of its own; pairs let whole lists be compared and printed.
std::vector<std::pair<int, int>> Pairs(const std::vector<POINT>& points) {
    std::vector<std::pair<int, int>> out;
    for (const POINT& p : points) out.emplace_back(p.x, p.y);
    return out;
}

TEST(CrayonPatterns, ZigZagAlongAHorizontalMove) {
    // A tooth is s / 2 = 10 wide with its peak halfway and s = 20 high, so a move of 40 lays 4
    // teeth of 2 points.
    const auto points = Pairs(ZigZag(100, 100, 140, 100, 20));
    const std::vector<std::pair<int, int>> want = {{105, 80}, {110, 100}, {115, 80}, {120, 100},
                                                   {125, 80}, {130, 100}, {135, 80}, {140, 100}};
    EXPECT_EQ(points, want);
    EXPECT_EQ(CrayonPatternPoint().x, 140);
    EXPECT_EQ(CrayonPatternPoint().y, 100);
}

TEST(CrayonPatterns, ZigZagTurnsWithTheMove) {
    // Straight up: the screen angle 270 turns the teeth's advance (+x) to -y and their rise
    // (-y) to -x.
    const auto points = Pairs(ZigZag(100, 100, 100, 60, 20));
    // The first peak, 5 along and 20 up in the horizontal case, becomes 20 to the left and 5 up:
    // 80, 95.
    const std::vector<std::pair<int, int>> want = {{80, 95}, {100, 90}, {80, 85}, {100, 80},
                                                   {80, 75}, {100, 70}, {80, 65}, {100, 60}};
    EXPECT_EQ(points, want);
}

TEST(CrayonPatterns, AShortMoveLaysNothingAndKeepsThePatternPoint) {
    EXPECT_TRUE(ZigZag(100, 100, 109, 100, 20).empty()); // 9 < s / 2
    EXPECT_EQ(CrayonPatternPoint().x, 100);
    EXPECT_TRUE(ZigZag(100, 100, 100, 100, 20).empty());
    // The resumed move counts from the kept point.
    std::vector<POINT> out(8);
    // From the kept 100 to 110 is exactly one tooth, so two points.
    EXPECT_EQ(CrayonZigZagPoints(110, 100, 20, out.data(), 8), 2);
}

TEST(CrayonPatterns, LoopsFollowTheOutlineWithItsStep) {
    const int count = CrayonBuildLoopPath(20);
    ASSERT_GE(count, 2);
    ASSERT_LE(count, kCrayonLoopMaxPoints);
    int n = 0;
    const POINT* outline = CrayonLoopOutline(&n);
    EXPECT_EQ(n, count);
    // The loop stands on (0, h) and ends at (w, h).
    EXPECT_EQ(outline[0].x, 0);
    EXPECT_EQ(outline[0].y, 20);
    // Works out how many outline points a loop uses: one in every step, plus the last if the steps
    // miss it. With 26 points the step is 4, which reaches index 24 in 7 points, and index 25
    // makes 8.
    int step = int(std::sqrt(double(count - 1)) - 1);
    if (step < 1) step = 1;
    int perLoop = (count + step - 1) / step;
    if ((perLoop - 1) * step < count - 1) ++perLoop;
    CrayonSetPatternPoint(100, 100);
    std::vector<POINT> out(256);
    const int laid = CrayonLoopPoints(140, 100, 20, outline, n, out.data(), 256);
    EXPECT_EQ(laid, 4 * perLoop); // 40 / (20 / 2) loops
    EXPECT_EQ(out[0].x, 100 + outline[0].x);
    // The outline starts at height 20, so taking off s puts the loop's foot on the pattern point.
    EXPECT_EQ(out[0].y, 100 + outline[0].y - 20);
    EXPECT_EQ(out[size_t(perLoop)].x, 110 + outline[0].x) << "the next loop is s / 2 on";
    EXPECT_EQ(CrayonPatternPoint().x, out[size_t(laid - 1)].x);
}

} // namespace
