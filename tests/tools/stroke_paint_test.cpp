/*
 * Runs the stroke engine on small pages in memory and compares the painted pixels with values
 * worked out from the spacing and blending rules, or with recorded checksums. A test sets up the
 * shared brush, opens a stroke on a page, feeds it points and ends it before the final pixels are
 * read. The engine joins the points itself, so two points are enough for a whole line of dabs.
 * Offline strokes have their own begin, add and end calls and hand back a coverage image instead
 * of changing a page. The engine, the black protection and the memory limit are state outside the
 * fixture, so setup and teardown put them in a known condition around each test.
 */
#include "tools/brush/stroke_paint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brush_picture_fixture.h"
#include "codecs/bmp_writer.h"
#include "codecs/tiff_header.h"
#include "core/warnings.h"
#include "document/mask_stroke.h"
#include "document/undo_image.h"
#include "program_module.h"
#include "stroke_fixture.h"
#include "toolkit/protect_black.h"
#include "toolkit/tool_hooks.h"
#include "tools/brush/brush_settings.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/memory.h"
#include "win/time.h"
#include "win/win32.h"

namespace {

using StrokeTestPage = StrokeTestPageOf<UndoImage>;

// The callback has no parameter that could lead back to the fixture, so the rectangles are
// collected at file scope. They outlive a test, which is why SetUp empties them, as does each case
// that inspects them.
std::vector<InclusiveRect> shown;
void RecordShown(HWND, const InclusiveRect* area, int flag) {
    if (flag == 0) shown.push_back(*area);
}

// The merge rule: coverage a blends weight a (a <= 127) or a + 1 of 256.
int Blend(int d, int r, int a) {
    // The step from a to a + 1 above 127 makes full coverage exact: a = 255 gives w = 256 and the
    // result is r. The half-way case 128 gives w = 129, so black over 255 becomes (255 * 127 +
    // 128) >> 8 = 127.
    if (a == 0) return d;
    const int w = a <= 127 ? a : a + 1;
    return (d * (256 - w) + r * w + 128) >> 8;
}

// Repeats the blend on the rounded result, as dabs laid one after another do; a single blend with
// a combined weight could round differently. With a = 128 the values run 255, 127, 63, 31, 15, 7,
// 3, 1, 0.
int BlendTimes(int k, int a) {
    int v = 255;
    for (int i = 0; i < k; ++i) v = Blend(v, 0, a);
    return v;
}

class StrokePaintTest : public ::testing::Test {
protected:
    BrushSettings* brush = nullptr;
    void SetUp() override {
        UseProgramModule();
        MsgClearShownBoxes();
        ASSERT_EQ(StrokeEngineInit(1), 1);
        PaintSetProtectBlack(0);
        shown.clear();
        brush = BrushCreate(nullptr);
        ASSERT_TRUE(brush);
        // Black over a white page makes the expected values simple: the colour adds nothing to the
        // blend, so a pixel shows just how much of the 255 is left.
        ColorRecord black{};
        black.model = 1;
        BrushSetColor(brush, &black);
        // The square tip gives every pixel of a dab the same coverage, so expected values follow
        // from counting the dabs over a pixel. At size 20 a dab at d reaches from d - 10 to d + 9.
        brush->shape = 11507;
        brush->size = 20;
        brush->density = 128;
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early, perhaps with a stroke still open. Both kinds of
        // stroke are therefore ended here, before the brush they work with is freed and the engine
        // is shut down.
        StrokeEnd(0);
        StrokeOfflineEnd(nullptr);
        BrushFree(brush);
        StrokeEngineInit(0);
        PaintSetProtectBlack(1);
        winlayer::SetMemoryLimit(0);
    }
    int Begin(StrokeTestPage& page) {
        return StrokeBeginEx(nullptr, &page.image, 0, 0, brush, 0, 0, RecordShown, nullptr);
    }
    void Drag(std::vector<StrokeTestPoint> points) {
        for (const StrokeTestPoint& p : points) StrokeAddPoint(p.x, p.y, p.x, p.y, 0, 0);
    }
};

TEST_F(StrokePaintTest, DabsLieTheSpacingApart) {
    struct {
        int32_t spacing;
        std::vector<int> dabs;
    } cases[] = {
        {25, {30, 35, 40, 45, 50}}, // minimum distance (20 x 25 + 50) / 100 = 5
        {0, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}}};
    for (const auto& c : cases) {
        StrokeTestPage page(80, 60);
        brush->spacing = c.spacing;
        ASSERT_EQ(Begin(page), 1);
        Drag({{30, 30}, {50, 30}});
        StrokeEnd(0);
        // The pixels alone can't prove the count: from eight dabs on the blend has reached 0, so a
        // missing dab among the 21 of the second case would not show there.
        EXPECT_EQ(StrokeDabCount(), int(c.dabs.size()));
        // A dab at d covers columns d - 10 .. d + 9; each one blends coverage 128 once more.
        for (int x = 15; x < 65; ++x) {
            int k = 0;
            // Adds 1 for each dab that reaches column x. With spacing 25, column 30 lies under the
            // dabs at 30, 35 and 40, so k is 3 and the expected value is 31.
            for (int d : c.dabs) k += d - 10 <= x && x <= d + 9;
            EXPECT_EQ(page.At(x, 30)[0], BlendTimes(k, 128)) << "column " << x;
        }
        EXPECT_EQ(page.At(40, 19)[0], 255) << "above the dabs";
        // Row 20 is the top row of dabs centred on row 30. Column 40 is reached by dabs at 31 to
        // 50, which leaves out the one at 30: 4 of 5 dabs, or 20 of 21.
        EXPECT_EQ(page.At(40, 20)[0], BlendTimes(c.dabs.size() == 5 ? 4 : 20, 128));
    }
}

TEST_F(StrokePaintTest, AWorkCopyNeverBuildsUpPastTheDensity) {
    StrokeTestPage page(100, 60);
    BrushSetBuildUp(brush, 0);
    ASSERT_EQ(Begin(page), 1);
    // The line is walked three times, so dabs overlap both within a pass and between passes. Each
    // pixel must still end at the value of a single blend, 127.
    Drag({{30, 30}, {70, 30}, {30, 30}, {70, 31}});
    StrokeEnd(0);
    for (int x = 25; x < 75; ++x) EXPECT_EQ(page.At(x, 30)[0], Blend(255, 0, 128)) << x;
    EXPECT_EQ(page.At(5, 30)[0], 255);
}

TEST_F(StrokePaintTest, WorkCopyTilesHaveTheirSide) {
    struct {
        int32_t size, side;
    } cases[] = {{40, 60}, {20, 40}, {3, 10}};
    for (const auto& c : cases) {
        StrokeTestPage page(300, 100);
        brush->size = c.size;
        brush->spacing = 0;
        BrushSetBuildUp(brush, 0);
        shown.clear();
        ASSERT_EQ(Begin(page), 1);
        Drag({{20, 50}, {280, 50}});
        StrokeEnd(0);
        ASSERT_FALSE(shown.empty());
        int widest = 0;
        for (const InclusiveRect& r : shown) {
            // Equal quotients mean that the rectangle doesn't cross a tile border. With side 60,
            // columns 0 to 59 all give 0, while a rectangle from 59 to 60 would give 0 and 1 and
            // fail.
            EXPECT_EQ(r.left / c.side, r.right / c.side) << c.size;
            EXPECT_EQ(r.top / c.side, r.bottom / c.side) << c.size;
            widest = std::max(widest, r.right - r.left + 1);
        }
        // The check above would also pass for smaller tiles that happen to fit. The long drag
        // crosses whole tiles, so the widest rectangle must reach the full side.
        EXPECT_EQ(widest, c.side) << c.size;
    }
}

TEST_F(StrokePaintTest, TaperShrinksTheTipToNothingAndComesBack) {
    StrokeTestPage page(240, 60);
    brush->taper = 75; // 20 / 125 of a pixel less at every visited pixel
    brush->spacing = 0;
    ASSERT_EQ(Begin(page), 1);
    Drag({{20, 30}, {220, 30}});
    // While the stroke is open the engine changes the size in the brush itself; ending the stroke
    // puts the starting size back. The 200 pixel walk is longer than the 20 / 0.16 = 125 steps
    // needed to use up the tip.
    EXPECT_EQ(brush->size, 0) << "after about 122 visited pixels";
    StrokeEnd(0);
    EXPECT_EQ(brush->size, 20);
    EXPECT_LT(page.At(60, 30)[0], 255);
    EXPECT_LT(page.At(130, 30)[0], 255);
    // The walk starts at column 20, so the tip is used up by about column 145 and the rest of the
    // page must stay white.
    for (int x = 146; x < 240; ++x)
        for (int y = 0; y < 60; ++y) ASSERT_EQ(page.At(x, y)[0], 255) << x << "," << y;
}

TEST_F(StrokePaintTest, ANegativeTaperLeavesTheSizeAlone) {
    // Growing is limited to the starting size, so the stroke is the one without taper.
    StrokeTestPage plain(240, 60), tapered(240, 60);
    ASSERT_EQ(Begin(plain), 1);
    Drag({{20, 30}, {220, 30}});
    StrokeEnd(0);
    brush->taper = -60;
    ASSERT_EQ(Begin(tapered), 1);
    Drag({{20, 30}, {220, 30}});
    EXPECT_EQ(brush->size, 20);
    StrokeEnd(0);
    EXPECT_EQ(tapered.Checksum(), plain.Checksum());
}

TEST_F(StrokePaintTest, WithASpeedTheEngineFollowsTheMouseItself) {
    StrokeTestPage page(100, 60);
    winlayer::ClockUseManual(1000);
    winlayer::ClockSetAutoAdvance(1);
    winlayer::HeadlessMouseDown(10, 30);
    const DWORD now = winlayer::ClockPeek();
    // No points are added by hand here. The whole drag takes place inside StrokeBeginEx, so the
    // moves and the release have to be scheduled before that call; without the release the stroke
    // would have nothing to end it.
    winlayer::HeadlessAt(now + 20, [] { winlayer::HeadlessMouseMove(30, 30); });
    winlayer::HeadlessAt(now + 40, [] { winlayer::HeadlessMouseMove(50, 32); });
    winlayer::HeadlessAt(now + 60, [] { winlayer::HeadlessMouseUp(50, 32); });
    brush->speed = 100; // every sample
    brush->spacing = 0;
    const int started = StrokeBeginEx(nullptr, &page.image, 0, 0, brush, 1, 1, nullptr, nullptr);
    // The real clock comes back before the checks, so later tests don't inherit the manual one.
    winlayer::ClockSetAutoAdvance(0);
    winlayer::ClockUseReal();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(StrokeIsActive(), 0) << "the stroke ended with the button";
    EXPECT_LT(page.At(10, 30)[0], 255);
    EXPECT_LT(page.At(30, 30)[0], 255);
    EXPECT_LT(page.At(40, 31)[0], 255) << "the moves are joined";
    EXPECT_LT(page.At(50, 32)[0], 255);
    EXPECT_EQ(page.At(70, 30)[0], 255);
}

// In a picture window each point shows when it is laid; the whole stroke is redrawn at its end.
TEST_F(StrokePaintTest, TheStrokeShowsInThePictureWindowAsItGoes) {
    BrushPicture picture;
    ASSERT_TRUE(picture.Open());
    brush->density = 255;
    const uint32_t before = BrushPicture::Screen(200, 150);
    ASSERT_EQ(StrokeBegin(picture.window, picture.Page(), 0, 0, brush), 1);
    StrokeAddPoint(180, 150, 180, 150, 180, 150);
    StrokeAddPoint(220, 150, 220, 150, 220, 150);
    EXPECT_NE(BrushPicture::Screen(200, 150), before) << "shown before the stroke ends";
    StrokeEnd(0);
    // Column 200 lies between the end dabs, which cover 170 to 189 and 210 to 229, so it turns
    // black only because the points are joined.
    EXPECT_EQ(BrushPicture::Screen(200, 150), 0u);
    const InclusiveRect changed = StrokeChangedRect();
    EXPECT_EQ(changed.left, 170);
    EXPECT_EQ(changed.right, 229);
}

TEST_F(StrokePaintTest, DabsOutsideTheTargetChangeNothing) {
    StrokeTestPage page(60, 40);
    const uint32_t before = page.Checksum();
    ASSERT_EQ(Begin(page), 1);
    // The joining lines matter as well as the points: the last one runs between columns -80 and
    // -100, and a dab there reaches no further than column -71.
    Drag({{-100, -100}, {-80, -100}, {-100, 200}});
    StrokeEnd(0);
    EXPECT_EQ(page.Checksum(), before);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(MsgShownBoxes().empty());
}

TEST_F(StrokePaintTest, EffectsWorkOnTheTargetPixels) {
    StrokeTestPage page(60, 40, kPixRgb, 100);
    brush->effectMode = 4; // lighten: a negative brightness raises every value
    brush->effectStrength = 200;
    brush->density = 255;
    ASSERT_EQ(Begin(page), 1);
    Drag({{30, 20}});
    StrokeEnd(0);
    EXPECT_GT(page.At(30, 20)[0], 100);
    StrokeTestPage flat(60, 40, kPixRgb, 100);
    brush->effectMode = 3; // blur
    brush->effectStrength = 255;
    ASSERT_EQ(Begin(flat), 1);
    Drag({{30, 20}, {40, 25}});
    StrokeEnd(0);
    EXPECT_EQ(flat.At(30, 20)[0], 100) << "a flat area stays";
    StrokeTestPage tinted(60, 40, kPixRgb, 200);
    brush->effectMode = 6; // tint: alpha 255 counts as 256, the colour itself
    brush->effectParam = 255;
    ASSERT_EQ(Begin(tinted), 1);
    Drag({{30, 20}});
    StrokeEnd(0);
    EXPECT_EQ(tinted.At(30, 20)[0], 0);
}

TEST_F(StrokePaintTest, ATextureIsCopiedFromItsOrigin) {
    // A 16 x 16 texture whose pixel (x, y) has red 10 x, green 10 y, placed at (40, 20).
    ImageFrame* texture = FrameCreate(kPixRgb, 16, 16, 75);
    // Red depends on x alone and green on y alone, so a swapped axis or a wrong offset shows in
    // the value read. The largest value, 150, still fits a byte.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = FrameGetPixelPtr(texture, x, y, 1);
            p[0] = uint8_t(10 * x), p[1] = uint8_t(10 * y), p[2] = 7;
        }
    const std::string host = ::testing::TempDir() + "brush_texture.bmp";
    const std::string path = winlayer::WinPathFromHost(host);
    ASSERT_EQ(BmpWriteFile(path.c_str(), nullptr, texture, nullptr, kSaveRgb, 0), 0);
    FrameFree(texture);
    StrokeTestPage page(80, 60);
    brush->sourceKind = 2;
    brush->effectMode = 1;
    brush->density = 255;
    brush->size = 8;
    brush->textureOriginX = 40, brush->textureOriginY = 20;
    std::strcpy(brush->texturePath, path.c_str());
    ASSERT_EQ(Begin(page), 1);
    Drag({{45, 25}});
    StrokeEnd(0);
    // Picture point (45, 25) takes texture pixel (5, 5).
    EXPECT_EQ(page.At(45, 25)[0], 50);
    EXPECT_EQ(page.At(45, 25)[1], 50);
    // Point (42, 27) is (2, 7) from the origin, hence red 20 and green 70. The two numbers differ,
    // so this point would reveal swapped axes, which (5, 5) can't.
    EXPECT_EQ(page.At(42, 27)[0], 20);
    EXPECT_EQ(page.At(42, 27)[1], 70);
    EXPECT_EQ(page.At(60, 25)[0], 255) << "outside the dab";
    ASSERT_NE(brush->brushImage, nullptr) << "kept for the next stroke";
    std::remove(host.c_str());
}

TEST_F(StrokePaintTest, TexturesThatCannotBeReadRefuseTheStroke) {
    StrokeTestPage page(60, 40);
    brush->sourceKind = 2;
    std::strcpy(brush->texturePath, "C:\\nowhere\\paper.bmp");
    EXPECT_EQ(Begin(page), 0);
    EXPECT_EQ(StrokeIsActive(), 0);
    ASSERT_FALSE(MsgShownBoxes().empty());
    EXPECT_EQ(MsgShownBoxes().back().id, 30717u);
    EXPECT_NE(MsgShownBoxes().back().text.find("C:\\nowhere\\paper.bmp"), std::string::npos);
    brush->sourceKind = 3;
    // The other source kind fails for want of memory instead of a missing file, and so reports a
    // different box. The limit is lifted before the list of boxes is read.
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(Begin(page), 0);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(MsgShownBoxes().back().id, 32503u);
}

TEST_F(StrokePaintTest, OfflineStrokesDrawACoverageImageAroundTheirArea) {
    brush->density = 100;
    const InclusiveRect bounds{0, 0, 199, 199};
    struct {
        InclusiveRect allowed;
        int32_t taper;
        // At size 20 the image extends 10 pixels beyond the allowed area on each side and is cut
        // at the bounds, so 2 - 10 becomes 0. With a taper of 30 the margin is 50: 100 - 50 = 50
        // and 109 + 50 = 159.
        InclusiveRect expected;
    } cases[] = {{{50, 50, 59, 59}, 0, {40, 40, 69, 69}},
                 {{2, 2, 11, 11}, 0, {0, 0, 21, 21}},
                 {{100, 100, 109, 109}, 30, {50, 50, 159, 159}}};
    for (const auto& c : cases) {
        brush->taper = c.taper;
        ASSERT_EQ(StrokeOfflineBegin(brush, &c.allowed, &bounds), 1);
        StrokeOfflineAddPoint(c.allowed.left + 5, c.allowed.top + 5);
        // The break separates the two points into strokes of their own, so the second dab really
        // is laid over the first. Coverage must stay at 100 and not add up.
        StrokeOfflineBreak();
        StrokeOfflineAddPoint(c.allowed.left + 5, c.allowed.top + 5);
        InclusiveRect rect{};
        ImageFrame* image = StrokeOfflineEnd(&rect);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
        EXPECT_EQ(FrameGetWidth(image), c.expected.right - c.expected.left + 1);
        EXPECT_EQ(FrameGetType(image), kPixGray);
        // Pixels in the returned image count from its own corner, so rect.left and rect.top are
        // subtracted from picture positions.
        const uint8_t* p = FrameGetPixelPtr(image, c.allowed.left + 5 - rect.left,
                                            c.allowed.top + 5 - rect.top, 0);
        EXPECT_EQ(p[0], 100) << "two dabs on one spot stop at the density";
        EXPECT_EQ(FrameGetPixelPtr(image, FrameGetWidth(image) - 1, 0, 0)[0], 0);
        FrameFree(image);
        EXPECT_EQ(brush->taper ? brush->size : 20, 20);
    }
    // The loop has already collected its last image, so with no offline stroke open the call
    // returns null.
    EXPECT_EQ(StrokeOfflineEnd(nullptr), nullptr);
}

TEST_F(StrokePaintTest, EllipseOutlinesComeFromTheOfflineStroke) {
    ToolHooks& hooks = ToolGetHooks();
    // ToolGetHooks returns a reference to the shared table, so this has to be a copy. It is
    // written back before the first ASSERT, so a failure can't leave the hooks changed for other
    // tests.
    const ToolHooks saved = hooks;
    hooks.brushGetSize = BrushGetSize;
    hooks.brushSetPointMode = BrushSetPointMode;
    hooks.strokeOfflineBegin = StrokeOfflineBegin;
    hooks.strokeOfflineAddPoint = StrokeOfflineAddPoint;
    hooks.strokeOfflineEnd = StrokeOfflineEnd;
    brush->size = 3;
    brush->density = 255;
    const InclusiveRect rect{20, 20, 59, 49};
    InclusiveRect drawn{};
    ImageFrame* image = MaskStrokeEllipse(brush, &rect, &drawn);
    hooks = saved;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(brush->pointMode, 0) << "the point mode is put back";
    // A tip of size 3 reaches one pixel past its centre on each side, so the rectangle 20..59 by
    // 20..49 grows to 19..60 by 19..50.
    EXPECT_EQ(drawn.left, 19);
    EXPECT_EQ(drawn.top, 19);
    EXPECT_EQ(drawn.right, 60);
    EXPECT_EQ(drawn.bottom, 50);
    auto at = [&](int x, int y) {
        return FrameGetPixelPtr(image, x - drawn.left, y - drawn.top, 0)[0];
    };
    EXPECT_EQ(at(20, 34), 255) << "the left end of the middle row";
    EXPECT_EQ(at(59, 34), 255) << "the right end";
    EXPECT_EQ(at(40, 20), 255) << "the top";
    EXPECT_EQ(at(40, 49), 255) << "the bottom";
    EXPECT_EQ(at(40, 34), 0) << "the inside stays empty";
    EXPECT_EQ(at(20, 20), 0) << "the corners too";
    FrameFree(image);
}

// A recorded drag with a soft round brush, per size: its pixels against the checksums it
// made when it was recorded, and undo giving the page back.
TEST_F(StrokePaintTest, ARecordedStrokeKeepsItsPixelsAndUndoes) {
    struct {
        int32_t size;
        int32_t workCopy;
        uint32_t checksum;
    } cases[] = {{5, 0, 979460618u}, {20, 1, 3755890446u}, {50, 0, 772656377u}};
    for (const auto& c : cases) {
        StrokeTestPage page(120, 60);
        const uint32_t before = page.Checksum();
        // The undo copy must be started before the stroke, while the page is still untouched; the
        // swap below then brings those pixels back.
        ASSERT_EQ(UndoImageBegin(&page.image), 1);
        brush->shape = 11506;
        brush->size = c.size;
        brush->softEdge = 50;
        brush->spacing = 25;
        // Set in every case because the brush is shared by all of them: the value 1 of the second
        // case would otherwise carry over into the third. The density stays at the 128 from SetUp.
        brush->workCopy = c.workCopy;
        ColorRecord blue{};
        blue.model = 3;
        blue.blue = 200, blue.green = 60;
        BrushSetColor(brush, &blue);
        ASSERT_EQ(Begin(page), 1);
        for (const StrokeTestPoint& p : StrokeTestDrag()) StrokeAddPoint(p.x, p.y, p.x, p.y, 0, 0);
        StrokeEnd(0);
        // The checksum covers the combined effect of tip, soft edge, spacing and blending. A
        // mismatch says that some pixel differs, not which step caused it.
        EXPECT_EQ(page.Checksum(), c.checksum) << "size " << c.size;
        UndoImageSwap(&page.image);
        EXPECT_EQ(page.Checksum(), before) << "size " << c.size;
    }
}

} // namespace
