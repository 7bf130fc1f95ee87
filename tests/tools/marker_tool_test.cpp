/*
 * Runs the marker's panel and canvas procedures against a test painting room and checks the brush
 * they leave behind. Icon presses in the panel choose the style and the mix flag, which both
 * outlive the panel. Those two settings, the primary colour and the size option then decide the
 * tip, blend mode and size of the shared painting-room brush. Because the settings persist, each
 * case begins and ends by putting the mix flag back.
 */
#include "tools/marker_tool.h"

#include <gtest/gtest.h>

#include "core/settings_options.h"
#include "tools/brush_panel_fixture.h"

namespace {

class Marker : public BrushPanelTest {
protected:
    void SetUp() override {
        BrushPanelTest::SetUp();
        // The tool has to be in place before SetMix, which may open its panel to reach the toggle.
        UseTool(ToolMarkerPanelProc, ToolMarkerCanvasProc, kMarkerPanel, 10122);
        // The style and the flag outlive the panels: every case starts from the first tip.
        SetMix(0);
        OpenPanel(2);
        Press(17101);
        ClosePanel();
    }
    void TearDown() override {
        SetMix(0);
        BrushPanelTest::TearDown();
    }
    // Sets the mix-colours flag through the Daubel panel's toggle.
    void SetMix(int on) {
        // The control is a toggle, so pressing it when the flag already has the wanted value would
        // turn it the wrong way.
        if (MarkerMixColors() == on) return;
        // A panel that was already open stays open; one opened just for the press is closed again.
        HWND was = panel;
        if (!was) OpenPanel(2);
        Press(17111);
        if (!was) ClosePanel();
    }
};

TEST_F(Marker, EachStyleSetsItsTipWithoutSpacingOrBuildUp) {
    // Indexed by style: style 0 is 11509, style 1 is 11508 and so on. The numbers follow no order,
    // so the table spells them out.
    const int32_t tips[kMarkerStyleCount] = {11509, 11508, 11512, 11513, 11507,
                                             11511, 11510, 11514, 11515, 11516};
    BrushSettings* brush = BrushCreate(nullptr);
    ASSERT_NE(brush, nullptr);
    for (int mix : {0, 1}) {
        SetMix(mix);
        for (int style = 0; style < kMarkerStyleCount; ++style) {
            SCOPED_TRACE(testing::Message() << "style " << style << " mix " << mix);
            // Spoils the brush before each style, so that the values checked below can only come
            // from MarkerApplyStyle. Blend mode 17 is neither of the two expected results.
            BrushSetBuildUp(brush, 1);
            BrushSetSpacing(brush, 25);
            BrushSetBlendMode(brush, 17);
            MarkerApplyStyle(brush, style);
            EXPECT_EQ(BrushGetShape(brush), tips[style]);
            EXPECT_EQ(brush->spacing, 0);
            EXPECT_EQ(brush->workCopy, 1) << "build-up off";
            EXPECT_EQ(BrushGetBlend(brush, nullptr), mix ? 0 : 2);
        }
    }
    BrushFree(brush);
}

TEST_F(Marker, TheStyleIconsChooseTheTip) {
    OpenPanel(2);
    // Icon numbers are 17101 plus the style, so 17103 is style 2 and 17110 is style 9, the last.
    // Ending on 17101 leaves style 0 for the reopened panel to remember.
    for (int icon : {17103, 17110, 17101}) {
        Press(icon);
        EXPECT_EQ(MarkerCurrentStyle(), icon - 17101);
        EXPECT_EQ(BrushGetShape(PaintingRoomBrush), MarkerTipOf(icon - 17101));
    }
    OpenPanel(1);
    EXPECT_EQ(BrushGetShape(PaintingRoomBrush), 11509) << "the remembered style's tip";
}

TEST_F(Marker, TheMixToggleShowsOnTheDaubelSideAndMixesTheColours) {
    OpenPanel(1);
    EXPECT_FALSE(GetWindowLong(GetDlgItem(panel, 17111), GWL_STYLE) & WS_VISIBLE);
    OpenPanel(2);
    HWND toggle = GetDlgItem(panel, 17111);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(GetWindowLong(toggle, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(BrushGetBlend(PaintingRoomBrush, nullptr), 2);
    Press(17111);
    EXPECT_EQ(MarkerMixColors(), 1);
    EXPECT_EQ(GetWindowWord(toggle, kIconCheckWord), 1);
    EXPECT_EQ(BrushGetBlend(PaintingRoomBrush, nullptr), 0);
    // The control is looked up again after reopening, as the earlier handle belongs to the earlier
    // panel.
    OpenPanel(2);
    EXPECT_EQ(GetWindowWord(GetDlgItem(panel, 17111), kIconCheckWord), 1) << "remembered";
    Press(17111);
    EXPECT_EQ(MarkerMixColors(), 0);
    EXPECT_EQ(BrushGetBlend(PaintingRoomBrush, nullptr), 2);
}

TEST_F(Marker, ThePressPaintsPlainlyWhenMixingOrWhiteElseLikeInk) {
    struct Case {
        int mix;
        uint8_t r, g, b;
        int32_t blend;
    };
    // Only pure white paints plainly while the flag is off: 255, 255, 254 already counts as a
    // colour and gets blend mode 2. With the flag on, the colour makes no difference.
    const Case cases[] = {{0, 255, 255, 255, 0}, {0, 255, 0, 0, 2},     {0, 255, 255, 254, 2},
                          {1, 255, 0, 0, 0},     {1, 255, 255, 255, 0}, {0, 0, 0, 0, 2}};
    OpenPanel(2);
    for (const Case& c : cases) {
        SetMix(c.mix);
        Primary(c.r, c.g, c.b);
        // The hit test that precedes a press is what sets the blend mode, so no stroke is needed
        // to see it.
        ASSERT_EQ(HitTest(100, 100), 1);
        EXPECT_EQ(BrushGetBlend(PaintingRoomBrush, nullptr), c.blend)
            << "mix " << c.mix << " " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(Marker, ModeOneSizesComeFromTheOptionAtOpeningAndAtEveryPress) {
    struct Case {
        int option, size;
    };
    // Options 0, 1 and 2 give 15, 20 and 25 pixels; -1, outside that range, gives the middle size.
    for (const Case& c : {Case{0, 15}, Case{1, 20}, Case{2, 25}, Case{-1, 20}}) {
        SCOPED_TRACE(c.option);
        CfgOptions().jaunteBrush = c.option;
        PaintingRoomBrushValues.size = 3;
        OpenPanel(1);
        EXPECT_EQ(BrushGetSize(PaintingRoomBrush), c.size);
        // Both the stored size and the brush are set wrong again, so the second check proves that
        // the press reads the option and does not rely on what opening the panel did.
        PaintingRoomBrushValues.size = 3;
        BrushSetSize(PaintingRoomBrush, 3);
        Primary(255, 0, 0);
        Stroke({{100, 100}, {110, 100}});
        EXPECT_EQ(PaintingRoomBrushValues.size, c.size);
        EXPECT_EQ(BrushGetSize(PaintingRoomBrush), c.size);
    }
}

TEST_F(Marker, AStrokeInksUnderTheTipOnly) {
    PaintingRoomBrushValues.size = 10;
    OpenPanel(2);
    Press(17105); // the square tip
    Primary(255, 0, 0);
    PaintingRoomStandIn::Drag({{100, 200}, {150, 200}, {200, 200}});
    EXPECT_EQ(Page(150, 200), 0xFF0000u);
    // With a size of 10, these points lie clear of the stroke: 15 below its line, 10 before its
    // start and 15 past its end.
    for (const POINT p : {POINT{150, 215}, POINT{90, 200}, POINT{215, 200}})
        EXPECT_EQ(Page(p.x, p.y), 0xFFFFFFu) << p.x << "," << p.y;
}

} // namespace
