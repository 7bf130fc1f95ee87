#include "tools/brush/stroke_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "brush_picture_fixture.h"
#include "core/snap_grid.h"
#include "core/warnings.h"
#include "document/undo_image.h"
#include "program_module.h"
#include "stroke_fixture.h"
#include "toolkit/protect_black.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"

namespace {

using StrokeTestPage = StrokeTestPageOf<UndoImage>;

constexpr uint8_t kKey[3] = {1, 2, 3};

// A strip of frames of side c, frame k red 10 + 20k with a green marker at its top-left pixel;
// the bottom-left pixel of frame 0 has the key colour.
ImageFrame* Strip(int c, int frames) {
    ImageFrame* f = FrameCreate(kPixRgb, c, c * frames, 75);
    for (int y = 0; y < c * frames; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < c; ++x) {
            uint8_t* p = row + 3 * x;
            p[0] = uint8_t(10 + 20 * (y / c)), p[1] = x == 0 && y % c == 0 ? 200 : 0, p[2] = 0;
        }
    }
    std::memcpy(FrameGetPixelPtr(f, 0, c - 1, 1), kKey, 3);
    return f;
}

class StrokeImageTest : public ::testing::Test {
protected:
    BrushSettings* brush = nullptr;
    void SetUp() override {
        UseProgramModule();
        MsgClearShownBoxes();
        ASSERT_EQ(StrokeEngineInit(1), 1);
        PaintSetProtectBlack(0);
        GridSet(0, 0, 0, 1, 1);
        StrokeImagePatternsReset();
        brush = BrushCreateImage(nullptr);
        ASSERT_TRUE(brush);
        ColorRecord black{};
        black.model = 1;
        BrushSetColor(brush, &black);
    }
    void TearDown() override {
        StrokeImageEnd(1);
        BrushFreeImage(brush);
        StrokeEngineInit(0);
        PaintSetProtectBlack(1);
        GridSet(0, 0, 0, 1, 1);
    }
    void Drag(StrokeTestPage& page, std::vector<StrokeTestPoint> points) {
        ASSERT_EQ(StrokeImageBegin(nullptr, &page.image, 0, 0, brush), 1);
        for (const StrokeTestPoint& p : points) StrokeImageAddPoint(p.x, p.y, 0, 0);
        StrokeImageEnd(0);
    }
    static std::vector<StrokeTestPoint> Line(int x0, int x1, int y) {
        std::vector<StrokeTestPoint> points;
        for (int x = x0; x0 <= x1 ? x <= x1 : x >= x1; x += x0 <= x1 ? 1 : -1)
            points.push_back({x, y});
        return points;
    }
    // Red of the cell whose dab rectangle starts at (left, top), or -1 when it is white.
    static int CellFrame(const StrokeTestPage& page, int left, int top) {
        const uint8_t* p = page.At(left + 4, top + 4);
        if (p[0] == 255 && p[1] == 255) return -1;
        return (p[0] - 10) / 20;
    }
};

TEST_F(StrokeImageTest, DirectionsPickTheirFramesFromTheTable) {
    struct {
        int32_t x1, y1, state, value, after;
    } cases[] = {
        {10, 0, -1, 5, 0},     // east from nothing: a straight piece
        {-10, 0, -1, 0xC5, 4}, // west: the same turned half round
        {0, 10, -1, 0xC4, 2},  // south
        {-10, -10, 0, 255, 5}, // entered from the west, turning north-west: no piece
        {10, 3, 0, 5, 0},      // a slope below tan 22.5 degrees is still east
        {10, 10, 2, 0xC2, 1},  // south-east after entering from the north
        {0, 0, 6, 0xC4, 2},    // no move keeps the direction state
    };
    for (const auto& c : cases) {
        int32_t state = c.state;
        EXPECT_EQ(StrokeDirectionFrame(0, 0, c.x1, c.y1, &state), c.value) << c.x1 << "," << c.y1;
        EXPECT_EQ(state, c.after);
    }
}

TEST_F(StrokeImageTest, DirectionBrushesLayTrackPieces) {
    BrushLoadImage(brush, Strip(10, 10), "");
    EXPECT_EQ(brush->directionFrames, 1);
    EXPECT_EQ(brush->frameCount, 6);
    EXPECT_EQ(brush->spacing, 100);
    EXPECT_EQ(brush->size, 10);
    {
        StrokeTestPage page(120, 60);
        Drag(page, Line(15, 75, 25));
        for (int left = 10; left <= 60; left += 10) {
            EXPECT_EQ(CellFrame(page, left, 20), 5) << left;
            EXPECT_EQ(page.At(left, 20)[1], 200) << "unmirrored: the marker top-left";
        }
        EXPECT_EQ(CellFrame(page, 70, 20), -1) << "the last cell waits for a direction";
    }
    {
        StrokeTestPage page(120, 60);
        Drag(page, Line(75, 15, 25));
        for (int left = 20; left <= 70; left += 10) {
            EXPECT_EQ(CellFrame(page, left, 20), 5) << left;
            EXPECT_EQ(page.At(left + 9, 29)[1], 200) << "turned half round: marker bottom-right";
        }
        EXPECT_EQ(CellFrame(page, 10, 20), -1);
    }
    EXPECT_EQ(GridGet()->on, 0) << "the snap grid is put back";
}

TEST_F(StrokeImageTest, StartAndEndImagesCapTheTrack) {
    BrushLoadImage(brush, Strip(10, 10), "/s/E");
    EXPECT_EQ(brush->startImage, 1);
    EXPECT_EQ(brush->endImage, 1);
    StrokeTestPage page(120, 60);
    Drag(page, Line(15, 55, 25));
    // Going east: the horizontal start image (7) first, then straight pieces (5), and the last
    // cell, painted when the stroke ends, the horizontal end image (9).
    EXPECT_EQ(CellFrame(page, 10, 20), 7);
    EXPECT_EQ(CellFrame(page, 20, 20), 5);
    EXPECT_EQ(CellFrame(page, 50, 20), 9);
    EXPECT_EQ(page.At(50, 20)[1], 200) << "unmirrored";
}

TEST_F(StrokeImageTest, ATurnWithoutAPieceLeavesItsCellEmpty) {
    BrushLoadImage(brush, Strip(10, 10), "");
    StrokeTestPage page(120, 60);
    Drag(page, {{15, 35}, {25, 35}, {15, 25}, {15, 15}});
    EXPECT_EQ(CellFrame(page, 10, 30), 5);
    EXPECT_EQ(CellFrame(page, 20, 30), -1) << "east then north-west has no piece";
    EXPECT_NE(CellFrame(page, 10, 20), -1) << "the stroke goes on";
    StrokeTestPage click(120, 60);
    const uint32_t before = click.Checksum();
    Drag(click, {{15, 35}});
    EXPECT_EQ(click.Checksum(), before) << "a click draws nothing without an end image";
}

TEST_F(StrokeImageTest, FramesFollowInTurnOrAtRandom) {
    BrushLoadImage(brush, Strip(10, 3), nullptr);
    EXPECT_EQ(brush->frameCount, 3);
    brush->spacing = 100; // a dab every 10 pixels of the walk
    StrokeTestPage page(200, 40);
    Drag(page, {{5, 15}, {15, 15}, {25, 15}, {35, 15}, {45, 15}});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CellFrame(page, 10 * i, 10), i % 3) << i;
    // Random frames keep every frame of the strip in play.
    BrushLoadImage(brush, Strip(10, 3), "/R");
    EXPECT_EQ(brush->randomFrames, 1);
    EXPECT_EQ(brush->frameCount, 3);
    brush->spacing = 100;
    std::srand(7);
    StrokeTestPage random(200, 40);
    std::vector<StrokeTestPoint> points;
    for (int i = 0; i < 19; ++i) points.push_back({5 + 10 * i, 15});
    Drag(random, points);
    std::set<int> seen;
    for (int i = 0; i < 19; ++i) seen.insert(CellFrame(random, 10 * i, 10));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(StrokeImageTest, TheKeyColourComesFromTheFirstFrame) {
    // 60 x 300: frames of side 50, six of them; the key is at row 49, not row 59.
    ImageFrame* strip = FrameCreate(kPixRgb, 60, 300, 75);
    for (int y = 0; y < 300; ++y) std::memset(FrameGetPixelPtr(strip, 0, y, 1), 90, 180);
    std::memcpy(FrameGetPixelPtr(strip, 0, 49, 1), kKey, 3);
    std::memcpy(FrameGetPixelPtr(strip, 5, 5, 1), kKey, 3);
    std::memset(FrameGetPixelPtr(strip, 0, 59, 1), 9, 3);
    BrushLoadImage(brush, strip, nullptr);
    EXPECT_EQ(brush->size, 50);
    EXPECT_EQ(brush->frameCount, 6);
    StrokeTestPage page(100, 100);
    Drag(page, {{30, 30}});
    EXPECT_EQ(page.At(10, 10)[0], 255) << "key colour: transparent";
    EXPECT_EQ(page.At(11, 10)[0], 90);
    // "/n" keeps every pixel and only lowers a larger size.
    BrushLoadImage(brush, Strip(10, 2), "/n/r");
    EXPECT_EQ(brush->colorKey, 0);
    EXPECT_EQ(brush->size, 10);
}

TEST_F(StrokeImageTest, FramesAreCutAtTheirOwnPitch) {
    // Without the key colour a smaller size crops each frame of side 10; it never reaches into
    // the next frame's rows.
    brush->size = 6;
    brush->shape = 11507; // the tip shapes a frame without key colour: a square keeps it whole
    BrushLoadImage(brush, Strip(10, 3), "/n/r");
    EXPECT_EQ(brush->size, 6);
    brush->spacing = 100; // a dab every 6 pixels
    std::srand(3);
    StrokeTestPage page(200, 20);
    std::vector<StrokeTestPoint> points;
    for (int i = 0; i < 30; ++i) points.push_back({3 + 6 * i, 10});
    Drag(page, points);
    for (int i = 0; i < 30; ++i) {
        const int left = 6 * i;
        const int red = page.At(left + 1, 7)[0];
        for (int y = 7; y < 13; ++y)
            for (int x = left; x < left + 6; ++x)
                if (x != left || y != 7) {
                    ASSERT_EQ(page.At(x, y)[0], red) << x << "," << y;
                }
    }
}

TEST_F(StrokeImageTest, MirrorRepeatsTheStrokeAboutTheMiddle) {
    brush->shape = 11507;
    brush->size = 5;
    BrushSetMirror(brush, 1);
    StrokeTestPage page(480, 40);
    Drag(page, {{10, 20}});
    EXPECT_EQ(page.At(10, 20)[0], 0);
    EXPECT_EQ(page.At(469, 20)[0], 0);
    EXPECT_EQ(page.At(240, 20)[0], 255);
}

TEST_F(StrokeImageTest, SparklesFollowTheirGenerator) {
    const int s = 20, n = s * s;
    std::vector<uint8_t> tile(n * 3, 7), expected(n * 3, 7);
    SparklesApply(tile.data(), s);
    // The generator as it steps once a pixel, a pattern of corners 153, edges 204, centre 255
    // (pattern A: every pattern index is even here) at each multiple of s.
    uint32_t state = 0xDEADBABA;
    const uint8_t a[9] = {153, 204, 153, 204, 255, 204, 153, 204, 153};
    int patterns = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t old = state;
        state = old * 2 ^ ((old & (1u << 17)) ? 0x27u : 0u);
        if (i % s) continue;
        ++patterns;
        const int at = int(state % n), row = at / s, col = at % s;
        const int sx = col > s - 3 ? -1 : 1, sy = row > s - 3 ? -1 : 1;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                std::memset(&expected[((row + r * sy) * s + col + c * sx) * 3], a[r * 3 + c], 3);
    }
    EXPECT_EQ(patterns, 20);
    EXPECT_EQ(tile, expected);
    std::vector<uint8_t> small(4 * 3, 7);
    SparklesApply(small.data(), 2);
    EXPECT_EQ(small, std::vector<uint8_t>(12, 7)) << "no patterns below 3";
}

TEST_F(StrokeImageTest, SmallSpecklesPaintThePlainColour) {
    brush->shape = 11531;
    brush->size = 5;
    StrokeTestPage page(40, 40);
    Drag(page, {{20, 20}});
    for (int y = 17; y <= 22; ++y)
        for (int x = 17; x <= 22; ++x)
            EXPECT_TRUE(page.At(x, y)[0] == 0 || page.At(x, y)[0] == 255);
    EXPECT_EQ(page.At(20, 20)[0], 0);
    brush->size = 12;
    StrokeTestPage large(40, 40);
    Drag(large, {{20, 20}});
    int gray = 0;
    for (int y = 14; y < 26; ++y)
        for (int x = 14; x < 26; ++x) gray += large.At(x, y)[0] != 0 && large.At(x, y)[0] != 255;
    EXPECT_GT(gray, 0) << "larger speckles scatter their grays";
}

TEST_F(StrokeImageTest, MirroredRectanglesStayInTheirArea) {
    const InclusiveRect r{2, 3, 5, 7};
    InclusiveRect out{};
    RectMirrorInArea(&r, &out, 20, 10, 1, 0);
    EXPECT_EQ(out.left, 14);
    EXPECT_EQ(out.right, 17);
    EXPECT_EQ(out.top, 3);
    RectMirrorInArea(&r, &out, 20, 10, 0, 1);
    EXPECT_EQ(out.left, 2);
    EXPECT_EQ(out.top, 2);
    EXPECT_EQ(out.bottom, 6);
    // Loading without a brush frees the picture; without a picture nothing happens.
    BrushLoadImage(nullptr, Strip(10, 1), nullptr);
    BrushLoadImage(brush, nullptr, "/r");
    EXPECT_EQ(brush->brushImage, nullptr);
}

TEST_F(StrokeImageTest, GrainyInkThinsTheDab) {
    brush->shape = 11507;
    brush->size = 20;
    brush->ink = 11562;
    BrushSetGrainPercent(brush, 50);
    StrokeTestPage page(40, 40);
    Drag(page, {{20, 20}});
    int painted = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) painted += page.At(x, y)[0] == 0;
    EXPECT_GT(painted, 100);
    EXPECT_LT(painted, 300) << "about half of the 400 pixels";
}

// In a picture window the crayon shows each point at once, before the stroke ends.
TEST_F(StrokeImageTest, TheStrokeShowsInThePictureWindowAsItGoes) {
    BrushPicture picture;
    ASSERT_TRUE(picture.Open());
    brush->shape = 11507;
    brush->size = 10;
    const uint32_t before = BrushPicture::Screen(120, 100);
    ASSERT_EQ(StrokeImageBegin(picture.window, picture.Page(), 0, 0, brush), 1);
    StrokeImageAddPoint(100, 100, 100, 100);
    StrokeImageAddPoint(140, 100, 140, 100);
    EXPECT_EQ(FrameGetPixelPtr(UndoImageGet(picture.Page(), 0), 120, 100, 0)[0], 0);
    EXPECT_NE(BrushPicture::Screen(120, 100), before) << "shown before the stroke ends";
    StrokeImageEnd(0);
    const InclusiveRect changed = StrokeImageChangedRect();
    EXPECT_EQ(changed.left, 95);
    EXPECT_EQ(changed.top, 95);
    EXPECT_EQ(changed.right, 144);
    EXPECT_EQ(changed.bottom, 104);
}

// A recorded crayon drag per size: its pixels against the checksums it made when it was
// recorded, and undo giving the page back.
TEST_F(StrokeImageTest, ARecordedStrokeKeepsItsPixelsAndUndoes) {
    struct {
        int32_t size, shape;
        uint32_t checksum;
    } cases[] = {{5, 11506, 3417439429u}, {20, 11528, 3728451136u}, {50, 11506, 3161061429u}};
    for (const auto& c : cases) {
        StrokeTestPage page(120, 60);
        const uint32_t before = page.Checksum();
        ASSERT_EQ(UndoImageBegin(&page.image), 1);
        brush->size = c.size;
        brush->shape = c.shape; // the star: six discs; grainy ink draws on a shared generator
        brush->density = 200;
        ColorRecord red{};
        red.model = 3;
        red.red = 220, red.green = 40;
        BrushSetColor(brush, &red);
        ASSERT_EQ(StrokeImageBegin(nullptr, &page.image, 0, 0, brush), 1);
        for (const StrokeTestPoint& p : StrokeTestDrag()) StrokeImageAddPoint(p.x, p.y, 0, 0);
        StrokeImageEnd(0);
        EXPECT_EQ(page.Checksum(), c.checksum) << "size " << c.size;
        UndoImageSwap(&page.image);
        EXPECT_EQ(page.Checksum(), before) << "size " << c.size;
    }
}

} // namespace
