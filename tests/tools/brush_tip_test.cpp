/*
 * Checks the masks that TipBuild draws into a brush: size by size bytes, from 0 for empty to 255
 * for full. Build sets shape, size and softness and redraws, and At and Picture read the result
 * back. The lookup tables behind the discs and soft edges are made before a test and released
 * after it. Custom tips take another path: they are copied from a gray frame, and TipBuild then
 * leaves them alone.
 */
#include "tools/brush/brush_tip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "image/pixel_types.h"
#include "toolkit/painting_room_state.h"

namespace {

class BrushTipTest : public FrameTest {
protected:
    BrushSettings brush{};
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_EQ(TipTablesInit(1), 1);
        brush = BrushSettings{};
        // Both percentages are globals that style code may change, so the tests set the values
        // their expected masks rely on.
        StarPercent = 25;
        RingPercent = 80;
    }
    void TearDown() override {
        TipTablesInit(0);
        FrameTest::TearDown();
    }
    void Build(int32_t shape, int32_t size, int32_t softEdge = 0) {
        brush.shape = shape;
        brush.size = size;
        brush.softEdge = softEdge;
        TipBuild(&brush);
    }
    // Rows are packed brush.size bytes apart, so a change of size alone changes which byte a row
    // and column mean.
    uint8_t At(int row, int column) const { return brush.tipMask[row * brush.size + column]; }
    // The mask as rows of '#' (255) and '.' (0).
    std::vector<std::string> Picture() const {
        // A partly covered cell becomes '?', which no expected picture contains, so a soft pixel
        // in a hard shape fails the comparison.
        std::vector<std::string> rows;
        for (int r = 0; r < brush.size; ++r) {
            std::string row;
            for (int c = 0; c < brush.size; ++c)
                row += At(r, c) == 255 ? '#' : At(r, c) ? '?' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

// A circle cell holds the diameter of the smallest disc that covers it: the one diagonal to the
// centre needs 4, because the disc of 3 has no corners. Distances have 16 fraction bits, and kind
// 1 measures from cell centres, so cell 0, 0 is sqrt(0.25 + 0.25) * 65536 = 46340.
TEST_F(BrushTipTest, TheTablesHoldCoverDiametersAndDistances) {
    EXPECT_EQ(TipCircleValue(25, 25), 1);
    EXPECT_EQ(TipCircleValue(25, 24), 2) << "even discs lean up and left";
    EXPECT_EQ(TipCircleValue(25, 26), 3);
    EXPECT_EQ(TipCircleValue(24, 24), 4) << "the diameter-3 disc is a plus";
    EXPECT_EQ(TipCircleValue(0, 0), 0) << "no disc reaches the corner";
    EXPECT_EQ(TipDistance(0, 3, 4), 5 * 65536);
    EXPECT_EQ(TipDistance(1, 0, 0), 46340) << "sqrt(0.5) truncated";
    EXPECT_EQ(TipDistance(0, 25, 0), -1);
    // TearDown releases the tables again, so a second release has to be harmless.
    TipTablesInit(0);
    EXPECT_EQ(TipCircleValue(25, 25), 0);
}

TEST_F(BrushTipTest, SizeOneOfEveryShapeIsOneFullPixel) {
    for (int32_t shape : {11506, 11507, 11508, 11509, 11510, 11511, 11512, 11513, 11514, 11515,
                          11516, 11528, 11529, 11530, 11531}) {
        // Cleared so that 255 must come from this build and not from the shape before.
        brush.tipMask[0] = 0;
        Build(shape, 1);
        EXPECT_EQ(At(0, 0), 255) << shape;
    }
}

TEST_F(BrushTipTest, ShapesAreDrawnAsTheirTablesSay) {
    struct Case {
        int32_t shape, size;
        std::vector<std::string> rows;
    } cases[] = {
        {11506, 2, {"##", "##"}},
        {11506, 3, {".#.", "###", ".#."}},
        {11506, 4, {".##.", "####", "####", ".##."}},
        {11509, 5, {"..#..", "..#..", "..#..", "..#..", "..#.."}},
        {11508, 3, {"...", "###", "..."}},
        {11512, 4, {"....", "..##", ".##.", "##.."}},
        {11513, 4, {"....", "##..", ".##.", "..##"}},
        {11516,
         12,
         {"##........##", "##........##", "............", "............", "............",
          ".....##.....", ".....##.....", "............", "............", "............",
          "##........##", "##........##"}},
        {11528, 7, {"#######", "#######", "#######", "#######", "#######", "#######", "#######"}},
    };
    for (const Case& c : cases) {
        Build(c.shape, c.size);
        EXPECT_EQ(Picture(), c.rows) << c.shape << " size " << c.size;
    }
}

TEST_F(BrushTipTest, DashedLinesRunDashGapDash) {
    Build(11510, 20);
    for (int c = 0; c < 20; ++c) {
        // A dash and a gap each take a fifth of the size, here 4: columns 0 to 3, 8 to 11 and 16
        // to 19 are full, on row 20 / 2 = 10.
        const bool dash = c <= 3 || (c >= 8 && c <= 11) || c >= 16;
        EXPECT_EQ(At(10, c), dash ? 255 : 0) << "column " << c;
        EXPECT_EQ(At(9, c), 0);
    }
    Build(11511, 20);
    EXPECT_EQ(At(0, 10), 255);
    EXPECT_EQ(At(4, 10), 0);
    EXPECT_EQ(At(8, 10), 255);
}

TEST_F(BrushTipTest, TheStarHasSixSmallDiscs) {
    Build(11528, 40); // discs of diameter 10 at e = 15
    // Diameter 10 is 25 percent of 40, and 15 is (40 - 10) / 2. Two discs lie 15 to the left and
    // right of the middle; the other four stand at 60 degrees, about 13 up or down and 7.5 aside.
    const int centres[6][2] = {{20, 5}, {20, 35}, {7, 12}, {7, 28}, {33, 12}, {33, 28}};
    for (const auto& p : centres) EXPECT_EQ(At(p[0], p[1]), 255) << p[0] << "," << p[1];
    EXPECT_EQ(At(20, 20), 0) << "the middle stays empty";
    EXPECT_EQ(At(0, 0), 0);
    Build(11529, 20);
    EXPECT_EQ(At(10, 10), 0) << "the ring's inside is cleared";
    EXPECT_EQ(At(10, 0), 255);
}

TEST_F(BrushTipTest, SoftEdgesRiseFromTheRimToTheMiddle) {
    // The soft rim is size * softness / 200 wide: 20 * 100 / 200 = 10 reaches the middle, while 21
    // * 50 / 200 below is cut to 5.
    Build(11507, 20, 100); // w = 10
    EXPECT_GE(At(0, 0), 4);
    EXPECT_LE(At(0, 0), 5);
    for (int c = 1; c < 10; ++c) EXPECT_GE(At(10, c), At(10, c - 1)) << c;
    EXPECT_GE(At(10, 9), 250);
    Build(11506, 21, 50); // w = 5, odd size: distances from cell centres
    EXPECT_EQ(At(10, 0), 10) << "255 minus the fall-off at 5 of 50";
    EXPECT_EQ(At(10, 10), 255);
    Build(11508, 20, 50);
    EXPECT_EQ(At(10, 3), 255) << "other shapes stay hard";
}

TEST_F(BrushTipTest, CustomTipsTakeTheMiddleOfTheirPicture) {
    // The tip is 50 wide, so 80 columns lose 15 on either side and 30 rows get 10 empty ones above
    // and below. Gray is inverted: tip column 0 shows picture column 15, giving 240, and column 49
    // gives 191.
    ImageFrame* gray = make(kPixGray, 80, 30);
    for (int y = 0; y < 30; ++y) {
        uint8_t* row = FrameGetPixelPtr(gray, 0, y, 1);
        for (int x = 0; x < 80; ++x) row[x] = uint8_t(x);
    }
    ASSERT_EQ(TipFromGrayFrame(&brush, gray), 1);
    EXPECT_EQ(brush.size, 50);
    for (int c : {0, 49}) {
        EXPECT_EQ(At(9, c), 0) << "ten empty rows above";
        EXPECT_EQ(At(10, c), 255 - (15 + c));
        EXPECT_EQ(At(39, c), 255 - (15 + c));
        EXPECT_EQ(At(40, c), 0);
    }
    brush.shape = 11517;
    EXPECT_EQ(TipLoadCustom(&brush, "no such brush"), 0);
    EXPECT_EQ(TipFromGrayFrame(&brush, make(kPixRgb, 4, 4)), 0);
    EXPECT_EQ(brush.size, 50);
    // At now counts rows of 9 bytes, but cell 0, 0 is the first byte at whatever size.
    brush.size = 9;
    TipBuild(&brush);
    EXPECT_EQ(brush.size, 9) << "a custom tip is kept as loaded";
    EXPECT_EQ(At(0, 0), 0);
}

} // namespace
