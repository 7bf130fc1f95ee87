#include "tools/gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/settings_options.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/undo_command.h"
#include "frame_fixture.h"
#include "image/pixel_types.h"
#include "program_module.h"
#include "toolkit/colors.h"
#include "toolkit/protect_black.h"

namespace {

// Sets the colours without the primary's rules (black would start rainbow mode).
void SetColours(const ColorRecord& primary, const ColorRecord& secondary, int32_t model) {
    ColorsSetSecondary(&primary, model, 1);
    ColorsSwap();
    ColorsSetSecondary(&secondary, model, 1);
}

ColorRecord Gray(int level) {
    ColorRecord c{};
    c.gray = level;
    ColorsConvert(&c, &c, kColorModelGray);
    return c;
}

ColorRecord Hsl(int hue, int saturation, int lightness) {
    ColorRecord c{};
    c.hue = uint8_t(hue), c.saturation = uint8_t(saturation), c.lightness = uint8_t(lightness);
    ColorsConvert(&c, &c, kColorModelHsl);
    return c;
}

class GradientTest : public FrameTest {
protected:
    PictureDoc doc{};
    GradSettings saved;

    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        CfgOptions().noUndo = 0;
        DocGetServices() = DocServices{};
        PaintSetProtectBlack(0);
        saved = GradGetSettings();
        GradDitherRegister() = kGradDitherStart;
    }
    void TearDown() override {
        DocDeleteObjects(&doc, nullptr, 0);
        GradGetSettings() = saved;
        PaintSetProtectBlack(1);
        FrameTest::TearDown();
    }
    ImageFrame* Page(int32_t type, int w, int h, uint8_t fill) {
        ImageFrame* f = FrameCreate(type, w, h, 75);
        for (int y = 0; y < h; ++y)
            std::memset(FrameGetPixelPtr(f, 0, y, 1), fill, size_t(w) * PixUnpackedBytes(type));
        PictureObject* page = DocAddPageObject(&doc, f, nullptr, nullptr);
        doc.width = w, doc.height = h;
        page->selected = 1;
        return f;
    }
    const uint8_t* At(int x, int y) { return FrameGetPixelPtr(DocPageImage(&doc), x, y, 0); }
};

TEST_F(GradientTest, DitherRegisterSequence) {
    uint32_t reg = kGradDitherStart;
    const int expected[] = {1, 4, -2, -1, 0, -2};
    for (int value : expected) EXPECT_EQ(GradDitherNext(&reg), value);
}

TEST_F(GradientTest, GrayRampEntries) {
    SetColours(Gray(0), Gray(255), kColorModelGray);
    uint8_t* ramp = GradBuildRamp(0, kPixGray);
    ASSERT_NE(ramp, nullptr);
    // entry i below the midpoint: i x 255 / 4096; above: 127 + (i - 2048) x 255 / 4096
    const struct {
        int entry, value;
    } cases[] = {{0, 0}, {1, 0}, {1024, 63}, {2047, 127}, {2048, 127}, {3072, 190}, {4095, 255}};
    for (const auto& c : cases) EXPECT_EQ(ramp[c.entry], c.value) << c.entry;
    MemFree(ramp);
    EXPECT_EQ(GradBuildRamp(0, kPixPalette), nullptr);
}

// From (0, 0) to (0, 100): row y has position y over the range 100; rows past 100 are clamped
// to the last entry without dither, rows above A to entry 0 without dither.
TEST_F(GradientTest, LinearRowsFollowTheDistance) {
    SetColours(Gray(40), Gray(200), kColorModelGray);
    Page(kPixGray, 200, 160, 255);
    ASSERT_EQ(GradFill(&doc, 0, 20, 0, 120), 1);
    // (row, ramp value): row 20 is A, row 70 sits at entry 2047 = 40 + 2047 x 160 / 4096
    const struct {
        int row, value;
        bool dithered;
    } rows[] = {{0, 40, false},  {19, 40, false},   {20, 40, true},
                {70, 119, true}, {121, 200, false}, {159, 200, false}};
    for (const auto& r : rows)
        for (int x = 0; x < 200; ++x) {
            const int v = At(x, r.row)[0];
            if (r.dithered) {
                EXPECT_GE(v, r.value - 3) << r.row << "," << x;
                EXPECT_LE(v, r.value + 4) << r.row << "," << x;
            } else {
                ASSERT_EQ(v, r.value) << r.row << "," << x;
            }
        }
    UndoExecute(&doc);
    EXPECT_EQ(At(100, 100)[0], 255);
}

TEST_F(GradientTest, HueRunsDownThroughEverySector) {
    SetColours(Hsl(251, 255, 128), Hsl(0, 255, 128), kColorModelHsl);
    Page(kPixRgb, 301, 2, 255);
    GradGetSettings().colourMode = 2;
    ASSERT_EQ(GradFill(&doc, 0, 0, 300, 0), 1);
    // Hue h lies near x = (251 - h) x 300 / 251; check the dominant channels there.
    const struct {
        int hue;
        bool red, green, blue;
    } sectors[] = {{210, true, false, true}, {168, false, false, true}, {126, false, true, true},
                   {84, false, true, false}, {42, true, true, false},   {0, true, false, false}};
    for (const auto& s : sectors) {
        const int x = (251 - s.hue) * 300 / 251;
        const uint8_t* p = At(x, 1);
        EXPECT_EQ(p[0] > 200, s.red) << s.hue;
        EXPECT_EQ(p[1] > 200, s.green) << s.hue;
        EXPECT_EQ(p[2] > 200, s.blue) << s.hue;
        EXPECT_TRUE(p[0] < 60 || p[0] > 200) << s.hue;
        EXPECT_TRUE(p[1] < 60 || p[1] > 200) << s.hue;
        EXPECT_TRUE(p[2] < 60 || p[2] > 200) << s.hue;
    }
}

TEST_F(GradientTest, GrayPageIgnoresColourMode) {
    SetColours(Gray(30), Gray(220), kColorModelGray);
    std::vector<uint8_t> first;
    for (int mode : {0, 2}) {
        DocDeleteObjects(&doc, nullptr, 0);
        ImageFrame* f = Page(kPixGray, 64, 8, 0);
        GradDitherRegister() = kGradDitherStart;
        GradGetSettings().colourMode = mode;
        ASSERT_EQ(GradFill(&doc, 0, 0, 63, 0), 1);
        std::vector<uint8_t> row(FrameGetPixelPtr(f, 0, 3, 0), FrameGetPixelPtr(f, 0, 3, 0) + 64);
        if (mode == 0)
            first = row;
        else
            EXPECT_EQ(row, first);
    }
    EXPECT_LE(first[0], 34);
    EXPECT_GE(first[63], 216);
}

TEST_F(GradientTest, TooSmallGradientsDrawNothing) {
    SetColours(Gray(0), Gray(255), kColorModelGray);
    const struct {
        int32_t kind, dx, dy, drawn;
    } cases[] = {{kGradLinear, 3, 3, 0},    {kGradLinear, 4, 0, 1},  {kGradLinear, 0, -4, 1},
                 {kGradCentred, 4, 3, 0},   {kGradCentred, 3, 4, 0}, {kGradCentred, 4, 4, 1},
                 {kGradCentred, -4, -4, 1}, {13002, 40, 40, 0}};
    for (const auto& c : cases) {
        DocDeleteObjects(&doc, nullptr, 0);
        Page(kPixGray, 20, 20, 128);
        GradGetSettings().kind = c.kind;
        EXPECT_EQ(GradFill(&doc, 8, 8, 8 + c.dx, 8 + c.dy), c.drawn) << c.kind << " " << c.dx;
        bool changed = false;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) changed |= At(x, y)[0] != 128;
        EXPECT_EQ(changed, c.drawn != 0) << c.kind << " " << c.dx;
    }
}

// Every radius of a circle is its semi-axis; a walk past an odd width's semi-axis would set the
// last entry to more than the semi-axis.
TEST_F(GradientTest, RadiusTable) {
    int32_t* square = GradBuildRadiusTable(0, 0, 100, 100);
    ASSERT_NE(square, nullptr);
    for (int k = 0; k < kGradRadiusEntries; ++k) {
        EXPECT_GE(square[k], 49) << k;
        EXPECT_LE(square[k], 51) << k;
    }
    MemFree(square);
    int32_t* wide = GradBuildRadiusTable(0, 0, 101, 61);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[1000], 50); // along the x axis: the semi-axis 101 / 2
    for (int k = 0; k < kGradRadiusEntries; ++k) {
        EXPECT_GE(wide[k], 30) << k;
        EXPECT_LE(wide[k], 50) << k;
    }
    MemFree(wide);
    EXPECT_EQ(GradBuildRadiusTable(0, 0, 1, 100), nullptr);
}

TEST_F(GradientTest, CentredCircle) {
    SetColours(Gray(0), Gray(250), kColorModelGray);
    Page(kPixGray, 101, 101, 128);
    GradGetSettings().kind = kGradCentred;
    ASSERT_EQ(GradFill(&doc, 0, 0, 100, 100), 1);
    EXPECT_LE(At(50, 50)[0], 4); // the centre: entry 0
    EXPECT_EQ(At(0, 0)[0], 250); // outside the circle of radius 50
    EXPECT_EQ(At(100, 100)[0], 250);
    const int half = At(75, 50)[0]; // radius 25 of 50: entry 2047
    EXPECT_GE(half, 124 - 3);
    EXPECT_LE(half, 124 + 4);
    EXPECT_NEAR(At(50, 75)[0], half, 7);
}

TEST_F(GradientTest, PalettePageIsRefused) {
    SetColours(Gray(0), Gray(255), kColorModelGray);
    Page(kPixPalette, 30, 30, 7);
    EXPECT_EQ(GradFill(&doc, 0, 0, 29, 29), 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(At(x, y)[0], 7);
}

// Every entry of the ramp from the two halves' formulas, for colours going up, down and not at
// all and midpoints at both ends: below the middle entry m, from + i x delta / (2 m); from there
// to the last, from + delta / 2 + (i - m) x delta / (2 (4096 - m)); the last is the secondary.
TEST_F(GradientTest, RampEntriesFollowBothHalves) {
    const struct {
        int from, to, midpoint;
    } cases[] = {{0, 255, 128}, {255, 0, 128}, {200, 3, 1},   {3, 200, 255},
                 {90, 91, 64},  {91, 90, 200}, {77, 77, 128}, {255, 0, 0}};
    for (const auto& c : cases) {
        SetColours(Gray(c.from), Gray(c.to), kColorModelGray);
        GradGetSettings().midpoint = c.midpoint;
        uint8_t* ramp = GradBuildRamp(0, kPixGray);
        ASSERT_NE(ramp, nullptr);
        const int m = std::clamp(c.midpoint * 4096 >> 8, 1, 4095), delta = c.to - c.from;
        for (int i = 0; i < kGradRampEntries; ++i) {
            const int expected = i == kGradRampEntries - 1 ? c.to
                                 : i < m                   ? c.from + i * delta / (2 * m)
                                         : c.from + delta / 2 + (i - m) * delta / (2 * (4096 - m));
            ASSERT_EQ(int(ramp[i]), expected)
                << c.from << " to " << c.to << " midpoint " << c.midpoint << " entry " << i;
        }
        MemFree(ramp);
    }
}

// Straight down, every row has one entry: with both colours alike every entry is that colour,
// so each pixel inside the gradient is the colour stepped through the dither rule in reading
// order (the first channel's dither, and when it is not 0 one per further channel, clamped to
// 0..255), and rows outside it are the colour as it is, leaving the register. Widths of a few
// pixels and odd sizes check the ends of rows.
TEST_F(GradientTest, StraightDownRowsStepTheDitherPixelByPixel) {
    ColorRecord colour{};
    colour.red = 1, colour.green = 254, colour.blue = 128;
    ColorsConvert(&colour, &colour, kColorModelRgb);
    SetColours(colour, colour, kColorModelRgb);
    for (int32_t type : {kPixGray, kPixRgb, kPixCmyk})
        for (int width : {1, 2, 3, 4, 5, 8, 9, 17, 50}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " width " << width);
            DocDeleteObjects(&doc, nullptr, 0);
            Page(type, width, 30, 9);
            const int b = PixUnpackedBytes(type);
            uint8_t* ramp = GradBuildRamp(0, type);
            ASSERT_NE(ramp, nullptr);
            const std::vector<uint8_t> entry(ramp, ramp + b);
            MemFree(ramp);
            const uint32_t start = 0x12345678u ^ uint32_t(width * 977 + type);
            GradDitherRegister() = start;
            ASSERT_EQ(GradFill(&doc, 0, 5, 0, 20), 1);
            uint32_t reg = start;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < width; ++x) {
                    std::vector<int> expected(entry.begin(), entry.end());
                    if (y >= 5 && y <= 20) {
                        const int d = GradDitherNext(&reg);
                        if (d != 0) {
                            expected[0] += d;
                            for (int c = 1; c < b; ++c) expected[size_t(c)] += GradDitherNext(&reg);
                        }
                    }
                    for (int c = 0; c < b; ++c)
                        ASSERT_EQ(int(At(x, y)[c]), std::clamp(expected[size_t(c)], 0, 255))
                            << "pixel " << x << "," << y << " channel " << c;
                }
            EXPECT_EQ(GradDitherRegister(), reg);
        }
}

TEST_F(GradientTest, RowWriterThreeChannels) {
    std::vector<uint8_t> ramp(size_t(kGradRampEntries) * 3, 100);
    ramp[0] = 10, ramp[1] = 20, ramp[2] = 30;
    const int32_t positions[] = {-5, 0, 0, 9};
    const int32_t ranges[] = {8, 8, 8, 8};
    uint8_t out[12] = {};
    GradDitherRegister() = kGradDitherStart;
    GradWriteRow(ramp.data(), 3, positions, ranges, 4, out);
    // -5: entry 0 plain; 0: d = +1, then +4 and -2 for the other channels; 0: d = -1, 0, -2;
    // 9 > 8: the last entry plain.
    const uint8_t expected[12] = {10, 20, 30, 11, 24, 28, 9, 20, 28, 100, 100, 100};
    EXPECT_EQ(std::vector<uint8_t>(out, out + 12), std::vector<uint8_t>(expected, expected + 12));
}

} // namespace
