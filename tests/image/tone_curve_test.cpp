/*
 * Builds 256-entry tone tables from curve settings and compares them with simple formulas.
 * ToneReset gives evenly spaced points and neutral settings, a test changes some fields, and
 * ToneBuild works them all into the table; until then a changed field has no effect on it. The
 * last two tests cover the routines that apply tables to rows and the separate gamma table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "image/tone_curve.h"

namespace {

ToneCurve ResetCurve() {
    ToneCurve curve{};
    ToneReset(&curve, 11, 0);
    return curve;
}

} // namespace

TEST(ToneCurve, ResetGivesIdentityAndClearsChanged) {
    ToneCurve curve = ResetCurve();
    EXPECT_EQ(curve.changed, 0);
    EXPECT_EQ(curve.pointCount, 11);
    EXPECT_EQ(curve.points[10][0], 255);
    EXPECT_EQ(curve.points[1][0], 26); // 25.5 rounded
    for (int i = 0; i < 256; ++i) ASSERT_EQ(curve.table[i], i);
    ToneBuild(&curve);
    // The flag tells that a build has run, not that the table differs from identity.
    EXPECT_EQ(curve.changed, 1);
}

TEST(ToneCurve, BrightnessPosterizeThresholdNegative) {
    // Plain function pointers, so the lambdas below can't capture.
    struct Case {
        const char* name;
        void (*set)(ToneCurve&);
        int (*expected)(int);
    };
    // Positive brightness darkens: 50 percent subtracts 128, so 200 gives 72. Contrast turns the
    // line about 128: 50 makes the slope 2, so 160 gives 2 x 160 - 128 = 192. Posterize 4 cuts the
    // inputs into four ranges of 64, so 130 falls in range 2 and gives 171. Mirroring reverses the
    // sign of brightness, so -50 acts as 50 does without it.
    const Case cases[] = {
        {"brightness 50", [](ToneCurve& c) { c.brightness[0] = 50; },
         [](int i) { return i < 128 ? 0 : i - 128; }},
        {"brightness -100", [](ToneCurve& c) { c.brightness[0] = -100; }, [](int) { return 255; }},
        {"posterize 2", [](ToneCurve& c) { c.posterize = 2; },
         [](int i) { return i < 128 ? 0 : 255; }},
        {"posterize 4", [](ToneCurve& c) { c.posterize = 4; },
         [](int i) {
             static const int levels[] = {0, 85, 171, 255};
             return levels[i / 64];
         }},
        {"posterize 1", [](ToneCurve& c) { c.posterize = 1; }, [](int) { return 128; }},
        {"threshold 50", [](ToneCurve& c) { c.threshold = 50; },
         [](int i) { return i < 128 ? 0 : 255; }},
        {"negative", [](ToneCurve& c) { c.negative = 1; }, [](int i) { return 255 - i; }},
        {"contrast -100", [](ToneCurve& c) { c.contrast = -100; }, [](int) { return 128; }},
        {"contrast 50", [](ToneCurve& c) { c.contrast = 50; },
         [](int i) { return std::clamp(2 * i - 128, 0, 255); }},
        {"contrast 100", [](ToneCurve& c) { c.contrast = 100; },
         [](int i) { return std::clamp((i - 128) * 255 + 128, 0, 255); }},
        {"mirrored brightness 50", [](ToneCurve& c) { c.mirror = 1, c.brightness[0] = -50; },
         [](int i) { return i < 128 ? 0 : i - 128; }},
    };
    for (const Case& c : cases) {
        // Starting from a reset curve keeps one case's settings out of the next.
        ToneCurve curve = ResetCurve();
        c.set(curve);
        ToneBuild(&curve);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(curve.table[i], c.expected(i)) << c.name << " " << i;
    }
}

TEST(ToneCurve, MirrorIsRestoredAfterBuild) {
    ToneCurve curve = ResetCurve();
    curve.mirror = 1;
    curve.points[3][1] = 40;
    curve.brightness[0] = 7;
    // ToneBuild gets a pointer to the curve itself, so the comparison needs a copy from before the
    // build.
    ToneCurve before = curve;
    ToneBuild(&curve);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(curve.points[i][0], before.points[i][0]);
        EXPECT_EQ(curve.points[i][1], before.points[i][1]);
    }
    EXPECT_EQ(curve.brightness[0], 7);
}

TEST(ToneCurve, CurvePointsMakeSegmentsAndSteps) {
    ToneCurve curve{};
    ToneReset(&curve, 13, 0);
    // Points 6 and 7 share input 128: a vertical step from 64 to 192 there.
    for (int i = 0; i < 13; ++i) curve.points[i][0] = i < 7 ? i * 128 / 6 : 128 + (i - 7) * 127 / 5;
    for (int i = 0; i < 13; ++i) curve.points[i][1] = i < 7 ? i * 64 / 6 : 192 + (i - 7) * 63 / 5;
    ToneBuild(&curve);
    EXPECT_EQ(curve.table[0], 0);
    EXPECT_NEAR(curve.table[127], 64, 1);
    // At the shared input the later point wins: 128 gives 192, while 127 is still near 64.
    EXPECT_EQ(curve.table[128], 192);
    EXPECT_NEAR(curve.table[200], 192 + (200 - 128) * 63 / 127, 1);
    EXPECT_EQ(curve.table[255], 255);
    for (int i = 1; i < 256; ++i) ASSERT_GE(curve.table[i], curve.table[i - 1]) << i;
}

TEST(ToneCurve, DarkeningWithGammaStaysDefined) {
    // Brightness pushes values below 0 before gamma; they must come out 0, not NaN.
    ToneCurve curve = ResetCurve();
    curve.gamma = 0.45;
    curve.brightness[0] = 60;
    ToneBuild(&curve);
    // Brightness 60 subtracts 60 percent of 255, or 153, so inputs up to 153 end at or below 0.
    for (int i = 0; i <= 153; ++i) ASSERT_EQ(curve.table[i], 0) << i;
    // The top input keeps 255 - 153 = 102. Gamma comes after brightness and is used directly as
    // the exponent, giving 169.
    EXPECT_EQ(curve.table[255], static_cast<int>(std::pow(102 / 255.0, 0.45) * 255 + 0.5));
}

TEST(ToneCurve, StretchedOrContrastMovedEndsStayInsideTheTable) {
    // Stretching 11 points whose inputs reach only 200 moves the end at 255 beyond the table.
    ToneCurve curve = ResetCurve();
    curve.mode = 1;
    curve.gamma = 0.9;
    for (int i = 0; i < 11; ++i) curve.points[i][0] = i * 20;
    ToneBuild(&curve);
    EXPECT_EQ(curve.table[255], 255);

    // Contrast moves the last input to 191: the inputs above it keep the last output.
    ToneCurve contrast = ResetCurve();
    contrast.contrast = 50;
    // A middle point off the straight line makes the curve bend, unlike in the plain contrast
    // cases.
    contrast.points[5][1] = 100;
    ToneBuild(&contrast);
    for (int i = 192; i < 256; ++i) ASSERT_EQ(contrast.table[i], 255) << i;
    // Slope 2 about 128 moves the first input from 0 to 64, and inputs below it keep the first
    // output.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(contrast.table[i], 0) << i;
}

TEST(ToneCurve, RowMappings) {
    uint8_t identity[256], inverse[256];
    for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i), inverse[i] = uint8_t(255 - i);
    const uint8_t cmyk[8] = {1, 2, 3, 4, 250, 128, 0, 255};
    uint8_t out[8];
    // Inks are mapped as light: 255 minus the ink goes through the table, and the result is turned
    // back. Black has no table and is expected back unchanged.
    ToneMapRowCmyk(identity, identity, identity, cmyk, out, 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], cmyk[i]);
    ToneMapRowCmyk(inverse, identity, identity, cmyk, out, 2);
    EXPECT_EQ(out[0], 254); // 255 - inverse[254]
    EXPECT_EQ(out[1], 2);

    const uint8_t rgb[3] = {10, 20, 30};
    ToneMapRowRgb(inverse, identity, inverse, rgb, out, 1);
    EXPECT_EQ(out[0], 245);
    EXPECT_EQ(out[1], 20);
    EXPECT_EQ(out[2], 225);
    ToneMapRow8(inverse, inverse, identity, rgb, out, 3); // green table only
    EXPECT_EQ(out[2], 225);
    uint8_t row[2] = {0, 200};
    // This one works in place, while the mappers above take separate source and target rows.
    ToneApplyRow(inverse, row, 2);
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[1], 55);
}

TEST(ToneCurve, GammaTables) {
    uint8_t table[256];
    ToneGammaTable(kFixedOne, table);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i);
    // A gamma of 0 gives the identity table too, although it has no reciprocal.
    ToneGammaTable(0, table);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i);
    // Here gamma is inverted to get the exponent, unlike the curve's gamma field: 256 x sqrt(64 /
    // 256) = 128.
    ToneGammaTable(2 * kFixedOne, table); // exponent 0.5
    EXPECT_EQ(table[64], 128);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255], 255); // 256 x sqrt(255 / 256) rounds to 256, clamped
}
