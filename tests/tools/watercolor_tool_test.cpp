/*
 * Drives the watercolor panel and its canvas handler and checks the brush they build. Style
 * buttons, the water slider and the size option go through the panel; the colour and the strokes
 * go through the canvas. The results are read from the painting room's brush and from the shared
 * brush values, which have to agree. Only the first test applies the styles to a brush of its own,
 * without a panel.
 */
#include "tools/watercolor_tool.h"

#include <gtest/gtest.h>

#include "core/settings_options.h"
#include "core/settings_shared.h"
#include "document/undo_command.h"
#include "tools/brush_panel_fixture.h"

namespace {

// Opens the panel once per test to press the first style, and closes it again so that the test can
// open it in the mode it needs.
class Watercolor : public BrushPanelTest {
protected:
    void SetUp() override {
        BrushPanelTest::SetUp();
        UseTool(ToolWatercolorPanelProc, ToolWatercolorCanvasProc, kWatercolorPanel, 10120);
        // The style outlives the panels: every case starts from the plain watercolor.
        OpenPanel(2);
        Press(17201);
        ClosePanel();
    }
};

TEST_F(Watercolor, EachStyleResetsTheBrushAndAppliesItsRow) {
    struct Row {
        int32_t shape, softEdge, taper, spacing, ink, even;
    };
    // The second five rows repeat the first five with ink 11562 in place of 11561. The last row of
    // each five has the star shape 11528 and is the only one to ask for even sizes.
    const Row rows[kWatercolorStyleCount] = {
        {11506, 0, 0, 25, 11561, 0},  {11506, 75, 0, 25, 11561, 0}, {11506, 0, 75, 25, 11561, 0},
        {11506, 0, 0, 100, 11561, 0}, {11528, 0, 0, 50, 11561, 1},  {11506, 0, 0, 25, 11562, 0},
        {11506, 75, 0, 25, 11562, 0}, {11506, 0, 75, 25, 11562, 0}, {11506, 0, 0, 100, 11562, 0},
        {11528, 0, 0, 50, 11562, 1},
    };
    BrushSettings* brush = BrushCreate(nullptr);
    ASSERT_NE(brush, nullptr);
    for (int style = 0; style < kWatercolorStyleCount; ++style) {
        SCOPED_TRACE(style);
        // Whatever the brush held before, the style starts from the plain watercolor.
        BrushSetBuildUp(brush, 1);
        BrushSetShape(brush, kBrushShapeSquare, nullptr);
        // The values 33, -20 and 7 occur in no row, so a setting that the style fails to write
        // shows up in the checks below.
        BrushSetEdgeSoftness(brush, 33);
        BrushSetTaper(brush, -20);
        BrushSetSpacing(brush, 7);
        BrushSetInk(brush, kBrushInkGrainy);
        BrushSetEffect(brush, kBrushEffectBlur);
        BrushSetEffectParam(brush, 9);
        BrushSetBlendMode(brush, 5);
        BrushEvenSizes = 1;
        WatercolorApplyStyle(brush, style);
        const Row& r = rows[style];
        EXPECT_EQ(BrushGetShape(brush), r.shape);
        EXPECT_EQ(brush->softEdge, r.softEdge);
        EXPECT_EQ(brush->taper, r.taper);
        EXPECT_EQ(brush->spacing, r.spacing);
        EXPECT_EQ(BrushGetInk(brush), r.ink);
        EXPECT_EQ(BrushEvenSizes, r.even);
        EXPECT_EQ(brush->workCopy, 1) << "build-up off";
        EXPECT_EQ(brush->effectMode, kBrushEffectPlain);
        EXPECT_EQ(brush->effectParam, 0);
        EXPECT_EQ(BrushGetBlend(brush, nullptr), 17);
    }
    BrushFree(brush);
}

// With a star style an odd size above six goes up by one: 7 becomes 8 and 49 becomes 50, while 5
// and 6 stay. The first style keeps 7.
TEST_F(Watercolor, TheStarStylesMakeOddSizesAboveSixEven) {
    struct Case {
        int icon, shared, size;
    };
    const Case cases[] = {{17205, 7, 8},  {17205, 6, 6},   {17205, 5, 5},
                          {17210, 9, 10}, {17210, 49, 50}, {17201, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << c.icon << " size " << c.shared);
        OpenPanel(2);
        // Starting from the plain style makes the second press a real change of style. The size is
        // then set in both the shared values and the brush, so they agree before the star is
        // chosen.
        Press(17201);
        PaintingRoomBrushValues.size = c.shared;
        BrushSetSize(PaintingRoomBrush, c.shared);
        Press(c.icon);
        // The style's index is the button's distance from the first one: 17205 is style 4.
        EXPECT_EQ(WatercolorCurrentStyle(), c.icon - 17201);
        EXPECT_EQ(BrushGetSize(PaintingRoomBrush), c.size);
        EXPECT_EQ(PaintingRoomBrushValues.size, c.size);
        if (c.size != c.shared) {
            EXPECT_EQ(CfgShared().tools.brushValues[2], c.size)
                << "stored as the brush-size option";
        }
    }
}

// More slider means less water: 255 x (100 - position) / 100, rounded to the nearest whole number
// with a half going down. Position 75 gives 63.75, so 64; position 50 gives 127.5, so 127. The
// opening water of 128 therefore doesn't come back from its own position 50.
TEST_F(Watercolor, TheWaterSliderSetsTheDensity) {
    OpenPanel(2);
    EXPECT_EQ(CtlSliderGetPos(panel, 11524), 50) << "(25627 - 12800) / 255 for the water 128";
    struct Case {
        int position, water;
    };
    for (const Case& c : {Case{25, 191}, Case{50, 127}, Case{75, 64}, Case{40, 153}}) {
        Slide(11524, c.position);
        EXPECT_EQ(BrushGetDensity(PaintingRoomBrush), c.water) << c.position;
        EXPECT_EQ(PaintingRoomBrushValues.water, c.water) << c.position;
    }
    // The position differs from the last case, so a slider that was obeyed would give 191 instead
    // of the 153 left from position 40.
    Slide(11524, 25, false);
    EXPECT_EQ(BrushGetDensity(PaintingRoomBrush), 153) << "a slider without the focus is ignored";
}

// The water the slider shows is the water of every brush the panel builds: on opening, after a
// style change and after the picture or the selection changed.
TEST_F(Watercolor, EveryBuildKeepsTheWaterTheSliderShows) {
    // A value other than 128, to show that opening the panel doesn't take over the water left in
    // the shared values.
    PaintingRoomBrushValues.water = 255;
    OpenPanel(2);
    EXPECT_EQ(BrushGetDensity(PaintingRoomBrush), 128);
    Slide(11524, 25);
    // The density must still be the 191 of slider position 25 after these messages, not the 128 of
    // a newly opened panel.
    for (UINT message : {1029u, 1030u}) {
        SendMessage(panel, message, 0, 1);
        EXPECT_EQ(BrushGetDensity(PaintingRoomBrush), 191) << message;
    }
    handler(window, 1, kToolEventActivate);
    EXPECT_EQ(BrushGetDensity(PaintingRoomBrush), 191) << "the tool's activation";
    OpenPanel(2);
    EXPECT_EQ(CtlSliderGetPos(panel, 11524), 50);
    EXPECT_EQ(BrushGetDensity(PaintingRoomBrush), 128) << "a new panel starts at the water 128";
}

// Blend 17 multiplies, and multiplying by white would leave the page unchanged, so white gets
// blend 0. It must be exactly white: a red of 254 already multiplies. White comes again at the end
// to show that the brush also returns from 17 to 0.
TEST_F(Watercolor, WhitePaintsPlainlyEveryOtherColourMultiplies) {
    OpenPanel(2);
    struct Case {
        uint8_t r, g, b;
        int32_t blend;
    };
    for (const Case& c : {Case{255, 255, 255, 0}, Case{255, 0, 0, 17}, Case{254, 255, 255, 17},
                          Case{0, 0, 0, 17}, Case{255, 255, 255, 0}}) {
        Primary(c.r, c.g, c.b);
        // The hit test gives the canvas handler an event after the colour change; the blend is
        // read only then.
        ASSERT_EQ(HitTest(100, 100), 1);
        EXPECT_EQ(BrushGetBlend(PaintingRoomBrush, nullptr), c.blend)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(Watercolor, ModeOneSizesComeFromTheOptionAtOpeningAndAtEveryPress) {
    struct Case {
        int option, size;
    };
    // The options 0, 1 and 2 stand for the sizes 20, 25 and 30; the unknown option 5 gets 25.
    for (const Case& c : {Case{0, 20}, Case{1, 25}, Case{2, 30}, Case{5, 25}}) {
        SCOPED_TRACE(c.option);
        CfgOptions().jaunteBrush = c.option;
        PaintingRoomBrushValues.size = 3;
        OpenPanel(1);
        EXPECT_EQ(PaintingRoomBrushValues.size, c.size);
        EXPECT_EQ(BrushGetSize(PaintingRoomBrush), c.size);
        // The size is spoiled a second time, in the shared values and in the brush, so that only
        // the press of the stroke can bring the option's size back.
        PaintingRoomBrushValues.size = 3;
        BrushSetSize(PaintingRoomBrush, 3);
        Primary(0, 0, 255);
        Stroke({{100, 100}, {110, 100}});
        EXPECT_EQ(PaintingRoomBrushValues.size, c.size);
        EXPECT_EQ(BrushGetSize(PaintingRoomBrush), c.size);
    }
}

// A stroke across the page paints under the brush only, as one undo step.
TEST_F(Watercolor, AStrokePaintsUnderTheBrushAndUndoesInOneStep) {
    PaintingRoomBrushValues.size = 10;
    OpenPanel(2);
    Primary(0, 0, 255);
    // A copy of the whole page, so the undo is checked everywhere and not just along the stroke.
    const std::vector<uint32_t> before = PagePixels();
    PaintingRoomStandIn::Drag({{100, 100}, {150, 100}, {200, 100}});
    EXPECT_NE(Page(150, 100), 0xFFFFFFu);
    EXPECT_EQ(Page(150, 100) & 0xFF, 0xFFu) << "blue multiplied with white keeps the blue";
    // These points lie 20 pixels above and below the line and 20 beyond its ends, well outside a
    // brush of size 10.
    for (const POINT p : {POINT{150, 120}, POINT{80, 100}, POINT{220, 100}, POINT{150, 80}})
        EXPECT_EQ(Page(p.x, p.y), 0xFFFFFFu) << p.x << "," << p.y;
    UndoExecute(doc);
    // The repaint after the undo is still waiting in the message queue; it has to run before the
    // pixels are compared.
    winlayer::HeadlessDispatchAll();
    EXPECT_TRUE(PagePixels() == before);
}

} // namespace
