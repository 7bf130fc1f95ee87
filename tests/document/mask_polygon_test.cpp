#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/mask_polygon.h"
#include "frame_fixture.h"

namespace {

class PolygonTest : public FrameTest {
protected:
    MaskImage* mask = nullptr;
    PolyPath* path = nullptr;
    void SetUp() override {
        FrameTest::SetUp();
        mask = MaskCreate(nullptr, 8, 6, 0, 0);
    }
    void TearDown() override {
        MaskFreePolygon(path);
        MaskFree(mask);
        FrameTest::TearDown();
    }
    void Fill(std::vector<POINT> points, int32_t combine = kMaskSet) {
        const int32_t count = int32_t(points.size());
        MaskFreePolygon(path);
        path = MaskBuildPolygon(points.data(), &count, 1, combine, 0, nullptr);
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(1, MaskFillPolygons(mask, path));
    }
    std::vector<std::string> Picture() {
        std::vector<std::string> rows;
        for (int y = 0; y < mask->coverage.image->height; ++y) {
            std::string row;
            for (int x = 0; x < mask->coverage.image->width; ++x)
                row += FrameGetPixelPtr(mask->coverage.image, x, y, 0)[0] ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(PolygonTest, TriangleWithItsApexOnAScanRow) {
    Fill({{3, 0}, {6, 4}, {0, 4}});
    EXPECT_EQ(Picture(), std::vector<std::string>({"...#....", "..###...", "..####..", ".#####..",
                                                   "#######.", "........"}));
    EXPECT_EQ(0, mask->bounds.left);
    EXPECT_EQ(6, mask->bounds.right);
    EXPECT_EQ(4, mask->bounds.bottom);
}

TEST_F(PolygonTest, SquareOutlineFillsEdgesAndInterior) {
    Fill({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
    EXPECT_EQ(Picture(), std::vector<std::string>({"........", ".####...", ".####...", ".####...",
                                                   ".####...", "........"}));
}

TEST_F(PolygonTest, ClearAndInvertTypes) {
    Fill({{0, 0}, {5, 0}, {5, 5}, {0, 5}});
    Fill({{2, 2}, {3, 2}, {3, 3}, {2, 3}}, kMaskClear);
    Fill({{5, 0}, {7, 0}, {7, 1}, {5, 1}}, kMaskInvert);
    EXPECT_EQ(Picture(), std::vector<std::string>({"#####.##", "#####.##", "##..##..", "##..##..",
                                                   "######..", "######.."}));
}

// A flat polygon lying on one row fills from its leftmost to its rightmost point; one that
// starts left of the mask fills from column 0.
TEST_F(PolygonTest, FlatPolygons) {
    Fill({{2, 1}, {5, 1}, {4, 1}});
    Fill({{-3, 3}, {1, 3}});
    EXPECT_EQ(Picture(), std::vector<std::string>({"........", "..####..", "........", "##......",
                                                   "........", "........"}));
}

// Many crossings in one column: a polygon that runs back and forth 128 times over one segment
// crosses row 1 at column 4 256 times. The column is inside (the counter does not wrap to 0)
// and nothing else of the row is.
TEST_F(PolygonTest, ManyCrossingsInOneColumnStayInside) {
    std::vector<POINT> zigzag;
    for (int k = 0; k < 128; ++k) {
        zigzag.push_back({2, 0});
        zigzag.push_back({6, 2});
    }
    Fill(zigzag);
    EXPECT_EQ("....#...", Picture()[1]);
}

TEST_F(PolygonTest, FillRowsAreSavedForUndo) {
    ASSERT_EQ(1, UndoImageBegin(&mask->coverage));
    Fill({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
    UndoImageSwap(&mask->coverage);
    EXPECT_EQ(std::vector<std::string>(6, "........"), Picture());
}

TEST_F(PolygonTest, BuildCopiesPointsMapsBoundsAndKeepsOrder) {
    const POINT points[] = {{0, 0}, {2, 0}, {kPolyCurveRun, 1}, {9, 9}, {5, 5}, {6, 7}, {5, 6}};
    const int32_t counts[] = {4, 3};
    AffineMatrix m;
    MatIdentity(&m);
    MatTranslate(&m, 10, 20);
    path = MaskBuildPolygon(points, counts, 2, kMaskClear, 7, &m);
    ASSERT_NE(path, nullptr);
    ASSERT_NE(path->next, nullptr);
    EXPECT_EQ(nullptr, path->next->next);
    EXPECT_EQ(4, path->count);
    EXPECT_EQ(kMaskClear, path->combine);
    EXPECT_EQ(7, path->flags);
    EXPECT_EQ(10, path->bounds.left);
    EXPECT_EQ(19, path->bounds.right);
    EXPECT_EQ(29, path->bounds.bottom) << "the curve's control point counts, the marker not";
    EXPECT_EQ(15, path->next->bounds.left);
    EXPECT_EQ(27, path->next->bounds.bottom);
    EXPECT_EQ(5, path->next->points[0].x) << "points kept unmapped";
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(nullptr, MaskBuildPolygon(points, counts, 2, kMaskSet, 0, nullptr));
    winlayer::SetMemoryLimit(0);
}

// A Bezier run after the last plain point takes its control points from the start of the list:
// the quadratic curve (0, 0), (10, 0), (10, 10) sampled at t = k / 25 in 16.16.
TEST_F(PolygonTest, CurveRunWrapsToTheStartOfTheList) {
    const POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {kPolyCurveRun, 3}};
    const int32_t n = MaskExpandSegment(points, nullptr, 4, nullptr, nullptr, nullptr);
    std::vector<POINT> out(size_t(n) + 1);
    ASSERT_EQ(n, MaskExpandSegment(points, out.data(), 4, nullptr, nullptr, nullptr));
    ASSERT_GT(n, 5);
    EXPECT_EQ(10, out[2].x);
    EXPECT_EQ(10, out[2].y);
    EXPECT_EQ(0, out[3].x);
    EXPECT_EQ(0, out[3].y) << "the run starts on its first control point";
    EXPECT_EQ(10, out[n - 1].x);
    EXPECT_EQ(10, out[n - 1].y);
    bool midpoint = false; // t = 12 / 25: x = 20t - 10t^2 = 7.296, y = 10t^2 = 2.304
    for (int32_t i = 3; i < n; ++i) {
        midpoint = midpoint || (out[i].x == 7 && out[i].y == 2);
        if (i > 3) {
            EXPECT_FALSE(out[i].x == out[i - 1].x && out[i].y == out[i - 1].y) << i;
        }
    }
    EXPECT_TRUE(midpoint);
}

TEST_F(PolygonTest, ClosedRunTakesOneMoreControlPoint) {
    // 32765 with c = 1: a straight run from (0, 0) to (8, 0); then the point after it is plain.
    const POINT points[] = {{kPolyCurveRunClosed, 1}, {0, 0}, {8, 0}, {8, 4}};
    std::vector<POINT> out(64);
    const int32_t n = MaskExpandSegment(points, out.data(), 4, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, out[0].x);
    EXPECT_EQ(8, out[n - 2].x);
    EXPECT_EQ(0, out[n - 2].y);
    EXPECT_EQ(8, out[n - 1].x);
    EXPECT_EQ(4, out[n - 1].y);
}

// A list of markers only has nothing to gather: the walk ends instead of going round forever.
TEST_F(PolygonTest, ListsOfMarkersOnlyEnd) {
    const POINT points[] = {{kPolyCurveRun, 3}, {kPolyCurveRunClosed, 2}};
    EXPECT_EQ(0, MaskExpandSegment(points, nullptr, 2, nullptr, nullptr, nullptr));
    const int32_t count = 2;
    path = MaskBuildPolygon(points, &count, 1, kMaskSet, 0, nullptr);
    EXPECT_EQ(1, MaskFillPolygons(mask, path));
    EXPECT_EQ(std::vector<std::string>(6, "........"), Picture());
}

} // namespace
