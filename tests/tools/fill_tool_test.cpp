/*
 * Tests the fill tool in stages: the gradient plan for each kind, the choice between textures and
 * other fills, the uniform-block test, and whole fills started from a point. The fills read their
 * kind, texture and colours from shared state, so a test sets that state, calls FillAtPointDoc on
 * a small page with a black square outline, and reads pixels inside and outside the square. The
 * fixture saves the fill and gradient settings and puts them back.
 */
#include "tools/fill_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings_options.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/picture_object.h"
#include "frame_fixture.h"
#include "image/pixel_types.h"
#include "program_module.h"
#include "toolkit/colors.h"
#include "toolkit/protect_black.h"
#include "tools/gradient.h"

namespace {

// Sets the RGB channels and then converts the record in place from the RGB model, so that it is
// ready for the colour calls.
ColorRecord Rgb(uint8_t r, uint8_t g, uint8_t b) {
    ColorRecord c{};
    c.red = r, c.green = g, c.blue = b;
    ColorsConvert(&c, &c, kColorModelRgb);
    return c;
}

class FillToolTest : public FrameTest {
protected:
    PictureDoc doc{};
    FillToolState saved;
    GradSettings savedGradient;

    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        CfgOptions().noUndo = 0;
        DocGetServices() = DocServices{};
        // With protection off, black pixels get no special treatment, so the outline stays only
        // because the fill stops at it.
        PaintSetProtectBlack(0);
        saved = FillToolGetState();
        savedGradient = GradGetSettings();
        const ColorRecord red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
        // Red goes in as the secondary colour and is swapped into the primary place, then blue
        // takes the secondary one. The flood test expects the primary red, and the linear test
        // runs from red to blue.
        ColorsSetSecondary(&red, kColorModelRgb, 1);
        ColorsSwap();
        ColorsSetSecondary(&blue, kColorModelRgb, 1);
    }
    void TearDown() override {
        DocDeleteObjects(&doc, nullptr, 0);
        FillToolGetState() = saved;
        GradGetSettings() = savedGradient;
        PaintSetProtectBlack(1);
        FrameTest::TearDown();
    }
    // A white 20 x 20 RGB page with a black square outline from (5, 5) to (14, 14).
    void SquarePage() {
        ImageFrame* f = FrameCreate(kPixRgb, 20, 20, 75);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // The first part picks four full lines and the range checks cut them down to the
                // square: (5, 10) is on the outline, (5, 17) is not. The inside is 6 to 13 both
                // ways.
                const bool edge = (x == 5 || x == 14 || y == 5 || y == 14) && x >= 5 && x <= 14 &&
                                  y >= 5 && y <= 14;
                std::memset(FrameGetPixelPtr(f, x, y, 1), edge ? 0 : 255, 3);
            }
        DocAddPageObject(&doc, f, nullptr, nullptr)->selected = 1;
        doc.width = 20, doc.height = 20;
    }
    std::vector<int> At(int x, int y) {
        const uint8_t* p = FrameGetPixelPtr(DocPageImage(&doc), x, y, 0);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(FillToolTest, KindsPlanTheirGradients) {
    const InclusiveRect wide{10, 20, 110, 60}, tall{0, 0, 40, 100}, square{0, 0, 50, 50};
    // The four numbers after the gradient kind are x1, y1, x2, y2, then colour mode and rainbow.
    // Kinds 1 to 4 run down, across and along the two diagonals, and 6 to 9 repeat them with mode
    // 2 and rainbow 1. Kind 5 widens the shorter side to a square about its centre: the wide one
    // is 100 by 40 with its middle at y = 40, so y runs from -10 to 90.
    const struct {
        int32_t kind;
        const InclusiveRect* rect;
        FillGradientPlan plan;
    } cases[] = {
        {1, &wide, {kGradLinear, 10, 20, 10, 60, 0, 0}},
        {2, &wide, {kGradLinear, 10, 20, 110, 20, 0, 0}},
        {3, &wide, {kGradLinear, 10, 20, 110, 60, 0, 0}},
        {4, &wide, {kGradLinear, 110, 20, 10, 60, 0, 0}},
        {5, &wide, {kGradCentred, 10, -10, 110, 90, 0, 0}}, // top' = 40 - 50
        {5, &tall, {kGradCentred, -30, 0, 70, 100, 0, 0}},  // left' = 20 - 50
        {5, &square, {kGradCentred, 0, 0, 50, 50, 0, 0}},
        {6, &wide, {kGradLinear, 10, 20, 10, 60, 2, 1}},
        {7, &wide, {kGradLinear, 10, 20, 110, 20, 2, 1}},
        {8, &wide, {kGradLinear, 10, 20, 110, 60, 2, 1}},
        {9, &wide, {kGradLinear, 110, 20, 10, 60, 2, 1}},
    };
    for (const auto& c : cases) {
        FillGradientPlan p{};
        ASSERT_EQ(FillPlanGradient(c.kind, c.rect, &p), 1) << c.kind;
        EXPECT_EQ(p.gradientKind, c.plan.gradientKind) << c.kind;
        EXPECT_EQ(std::vector<int>({p.x1, p.y1, p.x2, p.y2}),
                  std::vector<int>({c.plan.x1, c.plan.y1, c.plan.x2, c.plan.y2}))
            << c.kind;
        EXPECT_EQ(p.colourMode, c.plan.colourMode) << c.kind;
        EXPECT_EQ(p.rainbow, c.plan.rainbow) << c.kind;
    }
    FillGradientPlan p{};
    // 0 and 10 lie just outside the kinds 1 to 9 and are refused.
    EXPECT_EQ(FillPlanGradient(0, &wide, &p), 0);
    EXPECT_EQ(FillPlanGradient(10, &wide, &p), 0);
}

TEST_F(FillToolTest, TexturesAfterTheFirstLibrary) {
    // Textures are used when index modulo entries is not 0: 4 of 4 wraps to the first library and
    // gives 0, 5 of 4 gives 1. No entries gives 0 whatever the index, so that case has to be
    // settled before any division.
    const struct {
        int32_t entries, index, textures;
    } cases[] = {{0, 0, 0}, {0, 3, 0}, {4, 0, 0}, {4, 1, 1}, {4, 4, 0}, {4, 5, 1}};
    for (const auto& c : cases) {
        FillToolGetState().entryCount = c.entries;
        FillToolGetState().libraryIndex = c.index;
        EXPECT_EQ(FillUsesTextures(), c.textures) << c.entries << " " << c.index;
    }
}

// The block is read in the object's own pixels: a sticker at (100, 100) is read at picture
// points near (100, 100), not near (0, 0).
TEST_F(FillToolTest, UniformBlock) {
    SquarePage();
    ImageFrame* image = FrameCreate(kPixRgb, 10, 10, 75);
    // 30 bytes are one row of ten RGB pixels.
    for (int y = 0; y < 10; ++y) std::memset(FrameGetPixelPtr(image, 0, y, 1), 255, 30);
    // The one black pixel, at picture point (102, 102) once the sticker is placed.
    std::memset(FrameGetPixelPtr(image, 2, 2, 1), 0, 3);
    const InclusiveRect at{100, 100, 109, 109};
    PictureObject* sticker = ObjCreate(0, image, nullptr, &at, 0);
    ASSERT_NE(sticker, nullptr);
    PictureObject* page = DocFirstObject(&doc);
    // The results fit a 3 x 3 block round the point that must lie wholly inside the image. (6, 10)
    // fails because column 5 is black, (18, 18) passes because its block ends at 19, and (19, 18)
    // fails because its block would leave the page. In the same way (103, 103) on the sticker
    // still touches the black pixel, while (106, 106) does not.
    const struct {
        PictureObject* object;
        int32_t x, y, uniform;
    } cases[] = {{page, 5, 10, 0},       {page, 6, 10, 0},       {page, 10, 10, 1},
                 {page, 0, 10, 0},       {page, 18, 18, 1},      {page, 19, 18, 0},
                 {sticker, 102, 102, 0}, {sticker, 103, 103, 0}, {sticker, 106, 106, 1},
                 {sticker, 3, 3, 0},     {sticker, 109, 105, 0}, {nullptr, 10, 10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FillIsUniform(c.object, c.x, c.y), c.uniform) << c.x << "," << c.y;
    // The sticker was never added to the document, so TearDown would not free it.
    ObjFree(sticker);
}

TEST_F(FillToolTest, FloodKindFillsInsideTheOutline) {
    SquarePage();
    FillToolGetState().kind = kFillKindFlood;
    FillAtPointDoc(&doc, 10, 10);
    EXPECT_EQ(At(10, 10), (std::vector<int>{255, 0, 0}));
    // A corner of the inside, which shows that the fill spreads all the way to the outline.
    EXPECT_EQ(At(6, 13), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(At(2, 2), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(At(5, 10), (std::vector<int>{0, 0, 0}));
    // Columns run from 0 to 19, so 20 and -1 are the nearest misses on either side.
    FillAtPointDoc(&doc, 20, 3); // outside the picture
    FillAtPointDoc(&doc, -1, 3);
    EXPECT_EQ(At(19, 3), (std::vector<int>{255, 255, 255}));
}

TEST_F(FillToolTest, LinearKindOutsideTheSquare) {
    SquarePage();
    FillToolGetState().kind = 1;
    FillAtPointDoc(&doc, 2, 2);
    // The gradient is confined to the area round the point, yet no selection may be left on the
    // document afterwards.
    EXPECT_EQ(DocSelectionMask(&doc), nullptr);
    // (0, 0) to (0, 19): the top row red, the bottom row blue, each give or take the dither.
    for (int x = 0; x < 20; ++x) {
        const std::vector<int> top = At(x, 0), bottom = At(x, 19);
        // Four levels of room for the dither: 255 - 4 = 251 at the strong end and 4 at the weak
        // end.
        EXPECT_GE(top[0], 251) << x;
        EXPECT_LE(top[1], 4) << x;
        EXPECT_LE(top[2], 4) << x;
        EXPECT_LE(bottom[0], 4) << x;
        EXPECT_GE(bottom[2], 251) << x;
    }
    // The square's inside is cut off from (2, 2) by the outline, so it stays white although the
    // gradient's span runs across it.
    EXPECT_EQ(At(10, 10), (std::vector<int>{255, 255, 255})); // inside the square
    EXPECT_EQ(At(5, 5), (std::vector<int>{0, 0, 0}));
}

// A rainbow fill gives both colours back and leaves rainbow mode as it was.
TEST_F(FillToolTest, RainbowKindsGiveTheColoursBack) {
    for (int rainbow : {0, 1}) {
        DocDeleteObjects(&doc, nullptr, 0);
        SquarePage();
        // Setting black as the primary colour is what puts rainbow mode on for the second pass. In
        // the first pass the primary is still the red from SetUp.
        if (rainbow) {
            const ColorRecord black = Rgb(0, 0, 0);
            ColorsSetPrimary(&black, kColorModelRgb, 1);
        }
        ColorRecord primary, secondary;
        ColorsGetPrimary(&primary);
        ColorsGetSecondary(&secondary);
        FillToolGetState().kind = 7;
        FillAtPointDoc(&doc, 2, 2);
        ColorRecord after;
        ColorsGetPrimary(&after);
        EXPECT_TRUE(ColorsEqual(&after, &primary)) << rainbow;
        ColorsGetSecondary(&after);
        EXPECT_TRUE(ColorsEqual(&after, &secondary)) << rainbow;
        // Across the page from hue 251 (red) to 0 (red) through blue, cyan and green.
        EXPECT_GE(At(0, 0)[0], 200) << rainbow;
        // Column 10 is about halfway through the hues, near cyan, where the green channel is full.
        EXPECT_GE(At(10, 0)[1], 200) << rainbow;
        bool changes = false;
        // Rainbow mode is told by its effect: up to eight steps are taken, and the first colour
        // that differs from the primary settles it. With the mode off, none of the eight may
        // differ.
        for (int i = 0; i < 8 && !changes; ++i) {
            ColorsNextRainbow();
            ColorsGetPrimary(&after);
            changes = !ColorsEqual(&after, &primary);
        }
        EXPECT_EQ(changes, rainbow != 0);
    }
    const ColorRecord red = Rgb(255, 0, 0);
    // Ends the rainbow mode left on by the second pass. TearDown does not restore the colours, so
    // this has to be done here.
    ColorsSetPrimary(&red, kColorModelRgb, 1);
}

TEST_F(FillToolTest, TextureKindTilesTheArea) {
    SquarePage();
    ImageFrame* texture = make(kPixRgb, 2, 1);
    // The six bytes cover both pixels, then the second one gets a red of 90, so the texture is
    // (40, 40, 40) followed by (90, 40, 40).
    std::memset(FrameGetPixelPtr(texture, 0, 0, 1), 40, 6);
    FrameGetPixelPtr(texture, 1, 0, 1)[0] = 90;
    FillToolState& s = FillToolGetState();
    // Index 1 of 4 entries selects textures, so the fill kind is not set here.
    s.entryCount = 4, s.libraryIndex = 1, s.texture = texture;
    FillAtPointDoc(&doc, 10, 10);
    // The entries and the index stay as they are, so the last fill below still takes the texture
    // path but finds a null texture.
    s.texture = nullptr;
    EXPECT_EQ(At(10, 10), (std::vector<int>{40, 40, 40}));
    EXPECT_EQ(At(11, 10), (std::vector<int>{90, 40, 40}));
    EXPECT_EQ(At(2, 2), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(DocSelectionMask(&doc), nullptr);
    // No texture library loaded and no texture: nothing happens.
    FillAtPointDoc(&doc, 2, 2);
    EXPECT_EQ(At(2, 2), (std::vector<int>{255, 255, 255}));
}

} // namespace
