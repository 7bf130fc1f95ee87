/*
 * Tests the helpers that effects share, using a context whose callbacks count their calls. Pixel
 * helpers are checked by the bytes they leave in the destination, and the reader, row loop,
 * progress mapping and dispatch also by which callbacks they reach. The counters and the selected
 * effect number live outside the context, so tests clear the counts or compare with a saved one
 * before judging a call.
 */
#include "effects/effect_framework.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect_fixture.h"
#include "effects/effect_table.h"
#include "image/pixel_types.h"

namespace {

using namespace fxtest;

class EffectFrameworkTest : public ContextFixture {};

TEST_F(EffectFrameworkTest, LuminanceTables) {
    const FxLumaTables& t = FxLuma();
    // The entries correspond to weights 38, 76 and 14, which add up to 128, so white gives exactly
    // 255. For (200, 100, 50) the sum is 15900, and 15900 / 128 truncates to 124.
    EXPECT_EQ(t.red[255], 38 * 255);
    EXPECT_EQ(t.green[10], 760);
    EXPECT_EQ(t.blue[3], 42);
    EXPECT_EQ(FxLumaOf(t, 255, 255, 255), 255);
    EXPECT_EQ(FxLumaOf(t, 200, 100, 50), 124);
}

TEST_F(EffectFrameworkTest, GrayCopyOfCmykFoldsBlackIn) {
    struct Case {
        std::vector<uint8_t> cmyk;
        int gray;
    } cases[] = {
        {{0, 0, 0, 0}, 255},
        {{255, 255, 255, 0}, 0},
        // 255 - ((255 x 128) >> 8) = 128 in every channel.
        {{0, 0, 0, 128}, 128},
    };
    for (const Case& k : cases) {
        ImageFrame* image = make(kPixCmyk, 3, 2);
        std::memcpy(FrameGetPixelPtr(image, 2, 1, 1), k.cmyk.data(), 4);
        // The copy starts at the rectangle's corner, so image pixel (2, 1) is found at (1, 0) in
        // the gray frame.
        const InclusiveRect r{1, 1, 2, 1};
        ImageFrame* gray = keep(FxGrayCopy(image, &r));
        ASSERT_NE(gray, nullptr);
        EXPECT_EQ(FrameGetType(gray), kPixGray);
        EXPECT_EQ(FrameGetWidth(gray), 2);
        EXPECT_EQ(FrameGetHeight(gray), 1);
        EXPECT_EQ(FrameGetPixelPtr(gray, 1, 0, 0)[0], k.gray);
    }
    EXPECT_EQ(FxGrayCopy(make(kPix1Bit, 8, 1), nullptr), nullptr);
}

TEST_F(EffectFrameworkTest, GrayMaskGivesTheGrayLightnessTheSourceColour) {
    struct Case {
        int32_t type;
        std::vector<uint8_t> source;
        uint8_t g;
        // Channels are scaled by g over the source's luminance, here 200 / 124: 100 becomes 161,
        // 50 becomes 80, and 200 would become 322 and is limited to 255. A black source has
        // luminance 0 and no colour to scale, so it takes the gray value itself.
        std::vector<uint8_t> out;
    } cases[] = {
        {kPixRgb, {200, 100, 50}, 200, {255, 161, 80}},
        {kPixRgb, {0, 0, 0}, 77, {77, 77, 77}},
        // The same colour as inks: its light values are scaled, K folded in.
        {kPixCmyk, {55, 155, 205, 0}, 200, {0, 94, 175, 0}},
        {kPixGray, {10}, 99, {99}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.type));
        Images(k.type, 4, 2, k.source);
        ImageFrame* gray = make(kPixGray, 4, 2);
        for (int y = 0; y < 2; ++y) std::memset(FrameGetPixelPtr(gray, 0, y, 1), k.g, 4);
        EXPECT_EQ(FxGrayMaskApply(gray, nullptr), 1);
        EXPECT_EQ(Out(3, 1), k.out);
    }
    EXPECT_EQ(FxGrayMaskApply(make(kPixRgb, 4, 2), nullptr), 0);
    // The gray frame below is of the accepted type, so the missing row buffer is what causes the
    // refusal.
    c.rowBuffer = nullptr;
    EXPECT_EQ(FxGrayMaskApply(make(kPixGray, 4, 2), nullptr), 0);
}

TEST_F(EffectFrameworkTest, GrayMaskWithARectangleAddressesTheGrayFromItsOrigin) {
    Images(kPixGray, 6, 4, {10});
    c.area = {1, 0, 5, 3};
    ImageFrame* gray = make(kPixGray, 2, 2);
    FrameGetPixelPtr(gray, 0, 0, 1)[0] = 50;
    FrameGetPixelPtr(gray, 1, 1, 1)[0] = 60;
    const InclusiveRect r{0, 1, 1, 2}; // limited to the area: column 1 only
    EXPECT_EQ(FxGrayMaskApply(gray, &r), 1);
    // Gray (1, 1) belongs to image (1, 2), counted from the rectangle's own corner (0, 1) and not
    // from the part left after limiting.
    EXPECT_EQ(Out(1, 2)[0], 60);
    EXPECT_EQ(Out(0, 1)[0], 0); // left of the area: not written
    const InclusiveRect beside{0, 0, 0, 0};
    calls.writeRow = 0;
    // A rectangle that misses the area altogether counts as success, with no row written.
    EXPECT_EQ(FxGrayMaskApply(gray, &beside), 1);
    EXPECT_EQ(calls.writeRow, 0);
}

TEST_F(EffectFrameworkTest, BoundedReaderAnswersTheBackgroundOutsideAndKeepsItsRow) {
    ImageFrame* image = make(kPixRgb, 8, 2);
    uint8_t* row = FrameGetPixelPtr(image, 0, 0, 1);
    for (int i = 0; i < 24; ++i) row[i] = uint8_t(i);
    // The row callback reads from the current frame, so this has to come before the reader is set
    // up.
    FrameSelectCurrent(image);
    ColorRecord background{};
    background.red = 200;
    background.green = 10;
    background.blue = 20;
    // The bounds are columns 2 to 5 and rows 0 to 1. Column 1 exists in the image but still
    // answers with the background.
    FxReaderSetup(3, 2, 0, 5, 1, &background);
    background.red = 0; // the reader keeps its own copy
    // Taken after the setup, which already holds row 0: reads in that row, or outside the bounds,
    // fetch nothing more, and moving to row 1 costs one fetch.
    const int fetched = calls.getRow;
    uint8_t out[3] = {};
    EXPECT_EQ(FxReadPixel3(1, 0, out), 0);
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(out[2], 20);
    EXPECT_EQ(FxReadPixel3(3, 0, out), 1);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(FxReadPixel3(3, 2, out), 0); // below the bounds
    EXPECT_EQ(calls.getRow, fetched);
    EXPECT_EQ(FxReadPixel3(5, 0, out), 1);
    EXPECT_EQ(out[2], 17);
    EXPECT_EQ(calls.getRow, fetched);
    FxReadPixel3(5, 1, out);
    EXPECT_EQ(calls.getRow, fetched + 1);
}

TEST_F(EffectFrameworkTest, RowLoopOverOneRow) {
    Images(kPixGray, 5, 3, {7});
    c.area = {1, 2, 3, 2};
    // Static, so the lambda can use it without a capture and remain a plain function; it therefore
    // needs resetting at the start.
    static int rows;
    rows = 0;
    auto fn = [](int32_t x, int32_t y, int32_t n, const uint8_t* src, uint8_t* out, int32_t bpp,
                 const ColorRecord*) -> int32_t {
        ++rows;
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 2);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(bpp, 1);
        for (int i = 0; i < n; ++i) out[i] = uint8_t(src[i] + 1);
        return 1;
    };
    EXPECT_EQ(FxRowLoop(&c, fn), 1);
    EXPECT_EQ(rows, 1);
    ASSERT_EQ(calls.progress.size(), 1u);
    EXPECT_EQ(calls.progress[0], std::make_pair(0, 1));
    EXPECT_EQ(Out(3, 2)[0], 8);
    EXPECT_EQ(Out(4, 2)[0], 0);
    EXPECT_EQ(FxRowLoop(&c, nullptr), 0);
    // A row that can't be had fails the loop.
    calls.failRows = true;
    EXPECT_EQ(FxRowLoop(&c, fn), 0);
    // The count is unchanged because the callback is not called for a row that could not be
    // fetched.
    EXPECT_EQ(rows, 1);
}

TEST_F(EffectFrameworkTest, ProgressMapperReportsIntoSlicesOfTheRange) {
    FxProgressSetRange(250, 500, 1000);
    FxProgressPush(&c);
    // A report lands at 250 + 250 x done / total, truncated: 1 of 3 gives 333. The total passed on
    // stays 1000.
    struct Case {
        int done, total, mapped;
    } cases[] = {{0, 10, 250}, {1, 2, 375}, {10, 10, 500}, {1, 3, 333}};
    for (const Case& k : cases) FxProgress(k.done, k.total, 1);
    FxProgressPop(&c);
    // The pop must leave the context with the callback it had before the push.
    EXPECT_EQ(c.progress, Progress);
    ASSERT_EQ(calls.progress.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls.progress[i].first, cases[i].mapped);
        EXPECT_EQ(calls.progress[i].second, 1000);
    }
}

TEST_F(EffectFrameworkTest, DispatchOutsideTheTableCallsNothing) {
    for (int32_t n : {0, 17}) {
        EXPECT_EQ(FxSetEffectNumber(n), n);
        // Cleared after the number is set, so the counts cover just the three dispatch calls.
        calls = Calls{};
        EXPECT_EQ(FxEffectInit(&c), 0);
        EXPECT_EQ(FxEffectApply(&c), 0);
        EXPECT_EQ(FxEffectTerm(&c), 0);
        EXPECT_EQ(calls.getRow + calls.writeRow + calls.other, 0);
        EXPECT_TRUE(calls.progress.empty());
    }
}

TEST_F(EffectFrameworkTest, AmountMapsTheToolRangeOntoTheEffectRange) {
    struct Case {
        int amount, low, high, mapped;
    } cases[] = {{100, 0, 100, 0},
                 {1000, 0, 100, 100},
                 {550, 28, 105, 66},
                 {50, 10, 90, 10},
                 {5000, 10, 90, 90}};
    for (const Case& k : cases) EXPECT_EQ(FxAmountMap(k.amount, k.low, k.high), k.mapped);
}

} // namespace
