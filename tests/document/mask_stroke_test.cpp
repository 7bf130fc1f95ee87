#include "document/mask_stroke.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "toolkit/tool_hooks.h"

namespace {

// The offline stroke as the outline sees it: the points it is given, in order.
struct Recorder {
    // The lambdas capture nothing, so they share their records with the tests through
    // function-local statics. These outlive a test: SetUp resets the points, the mode and the
    // begun flag, while the two rectangles keep the last stroke's values until the next begin.
    static std::vector<POINT>& Points() {
        static std::vector<POINT> points;
        return points;
    }
    static int& Mode() {
        static int mode = 0;
        return mode;
    }
    static InclusiveRect& Allowed() {
        static InclusiveRect r{};
        return r;
    }
    static InclusiveRect& Bounds() {
        static InclusiveRect r{};
        return r;
    }
    static int& Began() {
        static int began = 0;
        return began;
    }
};

class MaskStrokeTest : public ::testing::Test {
protected:
    ToolHooks saved{};
    void SetUp() override {
        saved = ToolGetHooks();
        Recorder::Points().clear();
        Recorder::Mode() = 0;
        Recorder::Began() = 0;
        ToolHooks& h = ToolGetHooks();
        // An odd size splits unevenly into 3 and 4, so bounds grown by the wrong half on a side
        // would show.
        h.brushGetSize = [](const BrushSettings*) { return int32_t(7); };
        // Returns the mode it replaces, which lets the caller restore it afterwards.
        h.brushSetPointMode = [](BrushSettings*, int32_t mode) {
            const int32_t old = Recorder::Mode();
            Recorder::Mode() = mode;
            return old;
        };
        h.strokeOfflineBegin = [](BrushSettings*, const InclusiveRect* allowed,
                                  const InclusiveRect* bounds) {
            Recorder::Allowed() = *allowed;
            Recorder::Bounds() = *bounds;
            Recorder::Began() = 1;
            return 1;
        };
        h.strokeOfflineAddPoint = [](int32_t x, int32_t y) {
            EXPECT_EQ(Recorder::Mode(), 1) << "one dab per point";
            Recorder::Points().push_back(POINT{x, y});
        };
        h.strokeOfflineEnd = [](InclusiveRect* rect) -> ImageFrame* {
            Recorder::Began() = 0;
            // Reports the bounds given at the beginning, which is why the test expects 53 in
            // drawn.right.
            if (rect) *rect = Recorder::Bounds();
            return nullptr;
        };
    }
    void TearDown() override { ToolGetHooks() = saved; }
};

TEST_F(MaskStrokeTest, TheOutlineIsOneConnectedRunAroundTheEllipse) {
    const InclusiveRect rect{10, 20, 49, 39}; // 40 x 20
    InclusiveRect drawn{};
    MaskStrokeEllipse(nullptr, &rect, &drawn);
    // The drawing area: left and top by 7 / 2 = 3, right and bottom by 7 - 3 = 4.
    EXPECT_EQ(Recorder::Bounds().left, 7);
    EXPECT_EQ(Recorder::Bounds().top, 17);
    EXPECT_EQ(Recorder::Bounds().right, 53);
    EXPECT_EQ(Recorder::Bounds().bottom, 43);
    EXPECT_EQ(drawn.right, 53);
    EXPECT_EQ(Recorder::Began(), 0) << "the stroke was ended";
    EXPECT_EQ(Recorder::Mode(), 0) << "the point mode is put back";
    const std::vector<POINT>& p = Recorder::Points();
    ASSERT_GT(p.size(), 40u);
    bool leftEnd = false, rightEnd = false, top = false, bottom = false;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_GE(p[i].x, rect.left);
        EXPECT_LE(p[i].x, rect.right);
        // One row looser than the other three sides: a point may lie at y = 19, just above the
        // rectangle.
        EXPECT_GE(p[i].y, rect.top - 1);
        EXPECT_LE(p[i].y, rect.bottom);
        // Both centres come to 29 in whole numbers: (10 + 49) / 2 across and (20 + 39) / 2 down.
        leftEnd |= p[i].x == rect.left && std::abs(p[i].y - 29) <= 1;
        rightEnd |= p[i].x == rect.right && std::abs(p[i].y - 29) <= 1;
        top |= p[i].y == rect.top && std::abs(p[i].x - 29) <= 2;
        bottom |= p[i].y == rect.bottom && std::abs(p[i].x - 29) <= 2;
    }
    EXPECT_TRUE(leftEnd && rightEnd && top && bottom);
    // The two trackers start at the top centre and each walk in unit steps, so the points of
    // the left side, and then of the right side, join up.
    int jumps = 0;
    for (size_t i = 1; i < p.size(); ++i)
        jumps += std::abs(p[i].x - p[i - 1].x) > 1 || std::abs(p[i].y - p[i - 1].y) > 1;
    // The limit is 42: two hops for each of the 20 rows, and two to spare.
    EXPECT_LE(jumps, int(2 * 20 + 2)) << "only the hop between the two trackers on each row";
}

TEST_F(MaskStrokeTest, EmptyRectanglesAndMissingServicesDrawNothing) {
    // The right edge lies left of the left edge, so the inclusive width is 5 - 10 + 1 = -4.
    const InclusiveRect flat{10, 20, 5, 30};
    EXPECT_EQ(MaskStrokeEllipse(nullptr, &flat, nullptr), nullptr);
    EXPECT_TRUE(Recorder::Points().empty());
    EXPECT_EQ(Recorder::Began(), 0) << "a begun stroke is ended again";
    EXPECT_EQ(Recorder::Mode(), 0);
    ToolGetHooks() = ToolHooks{};
    const InclusiveRect rect{0, 0, 9, 9};
    EXPECT_EQ(MaskStrokeEllipse(nullptr, &rect, nullptr), nullptr);
}

} // namespace
