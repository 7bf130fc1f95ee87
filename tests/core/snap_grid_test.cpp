/*
 * Checks how points are snapped to a grid, how mouse messages pass through that snapping and an
 * optional axis lock, and how a line is walked point by point. The grid setting, the last mouse
 * point and the lock outlive a call, so the fixture switches the grid off and sends a release
 * before each test. Drags are fed as a press, moves and a release, with the lock requested on the
 * press, and the changed points are compared with the expected path.
 */
#include "core/snap_grid.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "win/win32.h"

namespace {

// Each coordinate is cut to 16 bits before packing; otherwise the sign bits of a negative x would
// spill into y. Pt(-5, -1) gives 0xFFFFFFFB.
LPARAM Pt(int x, int y) {
    return LPARAM(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}
int X(LPARAM p) {
    return int16_t(uint32_t(p) & 0xFFFF);
}
int Y(LPARAM p) {
    return int16_t(uint32_t(p) >> 16);
}

class SnapGridTest : public testing::Test {
protected:
    void SetUp() override {
        GridSet(0, 0, 0, 1, 1);
        LPARAM end = Pt(0, 0);
        GridSnapMouse(&end, 0, WM_LBUTTONUP, 0);
    }
    // Feeds a drag (press, moves, release) and returns the points the handler would see.
    std::vector<std::pair<int, int>> Drag(const std::vector<std::pair<int, int>>& points,
                                          int axis) {
        // The list must not be empty, since its last point is read again below. A single point is
        // sent as a press alone.
        std::vector<std::pair<int, int>> out;
        for (size_t i = 0; i < points.size(); ++i) {
            LPARAM p = Pt(points[i].first, points[i].second);
            UINT message = i == 0                   ? WM_LBUTTONDOWN
                           : i + 1 == points.size() ? WM_LBUTTONUP
                                                    : WM_MOUSEMOVE;
            GridSnapMouse(&p, 1, message, i == 0 ? axis : 0);
            out.emplace_back(X(p), Y(p));
        }
        // This extra release ends the drag even when the list held one point, so no lock is left
        // for the next one.
        LPARAM p = Pt(points.back().first, points.back().second);
        GridSnapMouse(&p, 0, WM_LBUTTONUP, 0);
        return out;
    }
};

TEST_F(SnapGridTest, SnapsEachCoordinateToTheNearestGridLine) {
    struct Case {
        int step, origin, in, out;
    } cases[] = {
        {12, 0, 5, 0}, {12, 0, 6, 12}, {12, 0, -5, 0},   {12, 0, -6, -12},
        {13, 0, 6, 0}, {13, 0, 7, 13}, {13, 0, -6, -13}, {12, 0, 0, 0},
        {10, 3, 7, 3}, {10, 3, 8, 13}, {10, 3, -1, 3},   {10, 3, -2, -7},
    };
    // Rounding works on the distance from the origin. With step 10 and origin 3, input 8 is 5 away
    // and goes up to 13, while -2 is -5 away and goes down to -7. With the odd step 13 the turning
    // points differ: 7 above the origin, but already 6 below it.
    for (const Case& c : cases) {
        GridSet(1, c.origin, c.origin, c.step, c.step);
        int32_t x = c.in, y = c.in;
        GridSnapPoint(&x, &y);
        EXPECT_EQ(x, c.out) << "step " << c.step << " origin " << c.origin << " in " << c.in;
        EXPECT_EQ(y, c.out);
    }
}

TEST_F(SnapGridTest, OffGridPassesPointsAndSaveRestoreKeepsTheSetting) {
    GridSet(1, 0, 0, 12, 12);
    GridSave();
    GridSet(0, 0, 0, 12, 12);
    int32_t x = 5, y = 7;
    GridSnapPoint(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    GridRestore();
    EXPECT_EQ(GridGet()->on, 1);
    EXPECT_EQ(GridGet()->halfStepX, 6);
    GridSet(1, 0, 0, 13, 13);
    EXPECT_EQ(GridGet()->halfStepY, 6);
    // Half and rest add up to the step, 6 + 7 = 13, which gives odd steps their two turning
    // points.
    EXPECT_EQ(GridGet()->restStepY, 7);
}

TEST_F(SnapGridTest, NegativeMousePointsSnapAsSignedValues) {
    // A captured drag left of or above the window must snap as a negative number.
    GridSet(1, 0, 0, 4, 4);
    LPARAM p = Pt(-5, -1);
    // Read as unsigned, -5 would be 65531 and snap far to the right; as a signed value it goes to
    // -4, and -1 goes to 0.
    GridSnapMouse(&p, 1, WM_MOUSEMOVE, 0);
    EXPECT_EQ(X(p), -4);
    EXPECT_EQ(Y(p), 0);
    GridSet(0, 0, 0, 1, 1);
    p = Pt(-300, 200);
    GridSnapMouse(&p, 1, WM_MOUSEMOVE, 0);
    EXPECT_EQ(X(p), -300);
    EXPECT_EQ(Y(p), 200);
}

TEST_F(SnapGridTest, MouseResultReportsWhetherThePointChanged) {
    LPARAM p = Pt(10, 10);
    // Sets the point that the next call compares with. The result depends on the snapped point, so
    // a mouse that moves within one grid cell reports no change.
    GridSnapMouse(&p, 0, WM_MOUSEMOVE, 0);
    GridSet(1, 0, 0, 12, 12);
    p = Pt(11, 13);
    EXPECT_EQ(GridSnapMouse(&p, 0, WM_MOUSEMOVE, 0), 1); // 12,12
    p = Pt(13, 10);
    EXPECT_EQ(GridSnapMouse(&p, 0, WM_MOUSEMOVE, 0), 0); // 12,12 again
    // 18 is half a step past 12, so x snaps to 24.
    p = Pt(18, 10);
    EXPECT_EQ(GridSnapMouse(&p, 0, WM_MOUSEMOVE, 0), 1);
}

TEST_F(SnapGridTest, AxisLockIsDecidedByTheFirstMoveOfMoreThanOnePixel) {
    using P = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        P in;
        int axis;
        P out;
    } cases[] = {
        {"2 right 1 down locks y",
         {{50, 50}, {52, 51}, {60, 70}, {65, 80}},
         1,
         {{50, 50}, {52, 50}, {60, 50}, {65, 50}}},
        {"2 down 2 right locks x",
         {{50, 50}, {52, 52}, {70, 60}, {80, 65}},
         1,
         {{50, 50}, {50, 52}, {50, 60}, {50, 65}}},
        {"held at the start within a pixel",
         {{50, 50}, {51, 51}, {50, 53}, {60, 58}},
         1,
         {{50, 50}, {50, 50}, {50, 53}, {50, 58}}},
        {"no request no lock", {{50, 50}, {52, 51}, {60, 70}}, 0, {{50, 50}, {52, 51}, {60, 70}}},
    };
    // The larger distance from the press decides: 2 right and 1 down fixes y at 50, and a tie of 2
    // and 2 fixes x. Until one distance exceeds a pixel the point is held at the press, so (51,
    // 51) comes out as (50, 50).
    for (const Case& c : cases) EXPECT_EQ(Drag(c.in, c.axis), c.out) << c.name;
}

TEST_F(SnapGridTest, ReleaseClearsTheLockSoTheNextDragDecidesAgain) {
    Drag({{50, 50}, {53, 50}, {60, 70}}, 1); // locked y
    // This drag starts downwards and must lock x at 10; a lock kept from the first drag would hold
    // y instead.
    auto second = Drag({{10, 10}, {10, 13}, {30, 20}}, 1);
    EXPECT_EQ(second.back(), std::make_pair(10, 20));
    // A move after the release is free.
    LPARAM p = Pt(90, 91);
    GridSnapMouse(&p, 0, WM_MOUSEMOVE, 0);
    EXPECT_EQ(X(p), 90);
    EXPECT_EQ(Y(p), 91);
}

TEST_F(SnapGridTest, LineWalkerVisitsEveryPointFromStartToEnd) {
    using P = std::vector<std::pair<int, int>>;
    struct Case {
        int x0, y0, x1, y1;
        P out;
    } cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {4, 4, 4, 4, {{4, 4}}},
        {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 0, -3, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
    };
    // Both ends are visited, and a line of no length gives its point once. The walker takes a
    // plain function pointer, so the lambda captures nothing and receives the vector through the
    // context pointer.
    for (const Case& c : cases) {
        P seen;
        StrokeWalkLine(
            c.x0, c.y0, c.x1, c.y1,
            [](int32_t x, int32_t y, void* ctx) { static_cast<P*>(ctx)->emplace_back(x, y); },
            &seen);
        EXPECT_EQ(seen, c.out) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
    // Long lines end exactly at the end point.
    for (int len : {7, 99, 479}) {
        P seen;
        StrokeWalkLine(
            0, 0, len, len / 3 + 1,
            [](int32_t x, int32_t y, void* ctx) { static_cast<P*>(ctx)->emplace_back(x, y); },
            &seen);
        // x is the longer side for these lengths and advances by one per point: length 7 ends at
        // (7, 3) after 8 points.
        ASSERT_EQ(int(seen.size()), len + 1);
        EXPECT_EQ(seen.back(), std::make_pair(len, len / 3 + 1));
    }
}

} // namespace
