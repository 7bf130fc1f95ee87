#include "media/transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "memory_canvas.h"
#include "win/headless.h"
#include "win/win32.h"

using namespace winlayer;

namespace {

// Two pictures with no pixel in common and no simple relation (not shifted copies, not
// inverses), so a band copied from the wrong place or left out shows.
uint32_t OldPixel(int x, int y) {
    return (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ 0x13579Bu) & 0x7F7F7F;
}
uint32_t NewPixel(int x, int y) {
    return (((uint32_t(x) * 97u + 13u) ^ (uint32_t(y) * 2246822519u)) & 0x7F7F7F) | 0x808080;
}

constexpr int kMarginLeft = 5, kMarginTop = 3, kMarginRight = 4, kMarginBottom = 6;

HBITMAP PictureBitmap(int width, int height, uint32_t (*pixel)(int, int)) {
    std::vector<uint32_t> bits(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[size_t(y) * size_t(width) + size_t(x)] = pixel(x, y);
    return CreateBitmap(width, height, 1, 32, bits.data());
}

std::vector<uint32_t> PixelsOf(HBITMAP bitmap) {
    std::vector<BYTE> raw = RawBits(bitmap);
    std::vector<uint32_t> pixels(raw.size() / 4);
    std::memcpy(pixels.data(), raw.data(), pixels.size() * 4);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// A target bitmap holding the old picture, with the transition's rectangle inside it at
// (kMarginLeft, kMarginTop), and a source bitmap holding the new picture at 0, 0 with a border
// of its own to the right and below.
struct Scene {
    int width, height;
    MemoryCanvas target, source;
    Scene(int w, int h)
        : width(w), height(h), target(PictureBitmap(w + kMarginLeft + kMarginRight,
                                                    h + kMarginTop + kMarginBottom, OldPixel)),
          source(PictureBitmap(w + 3, h + 3, NewPixel)) {}

    int TargetWidth() const { return width + kMarginLeft + kMarginRight; }
    std::vector<uint32_t> Pixels() const { return PixelsOf(target.bitmap); }
    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const {
        return pixels[size_t(y + kMarginTop) * size_t(TargetWidth()) + size_t(x + kMarginLeft)];
    }
    bool Inside(int x, int y) const {
        return x >= kMarginLeft && x < kMarginLeft + width && y >= kMarginTop &&
               y < kMarginTop + height;
    }

    // The first pixel (relative to the rectangle) that differs from what is expected there, or
    // an empty string; outside the rectangle the old picture is expected.
    template <typename Expected>
    std::string Mismatch(const std::vector<uint32_t>& pixels, Expected expected) const {
        int tw = TargetWidth(), th = height + kMarginTop + kMarginBottom;
        for (int ty = 0; ty < th; ++ty) {
            for (int tx = 0; tx < tw; ++tx) {
                uint32_t got = pixels[size_t(ty) * size_t(tw) + size_t(tx)];
                int x = tx - kMarginLeft, y = ty - kMarginTop;
                uint32_t want = Inside(tx, ty) ? expected(x, y) : OldPixel(tx, ty);
                if (got != want) {
                    char text[160];
                    std::snprintf(text, sizeof text, "%s pixel %d,%d is %06X, expected %06X",
                                  Inside(tx, ty) ? "inside" : "outside", x, y, got, want);
                    return text;
                }
            }
        }
        return "";
    }
    std::string NotNewPicture() const {
        return Mismatch(Pixels(), [](int x, int y) { return NewPixel(x, y); });
    }
    uint32_t OldAt(int x, int y) const { return OldPixel(x + kMarginLeft, y + kMarginTop); }
};

struct RunResult {
    BOOL result = FALSE;
    uint32_t steps = 0;
    DWORD elapsed = 0;
    bool ranAway = false; // the watchdog had to stop it
};

// Runs code on the scene on the manual clock. stopAt > 0 stops the transition from outside that
// many milliseconds after the start; a watchdog stops any transition still running after a
// two simulated minutes, so that a transition that never ends fails instead of hanging.
RunResult RunOn(Scene& scene, TransitionCode code, TransitionState& state, DWORD stopAt = 0) {
    static int generation = 0;
    static bool ranAway = false;
    int mine = ++generation;
    ranAway = false;
    state = TransitionState{};
    state.targetX = kMarginLeft;
    state.targetY = kMarginTop;
    state.width = scene.width;
    state.height = scene.height;
    DWORD start = GetTickCount();
    HeadlessAt(start + 120000, [mine] {
        if (mine != generation) return;
        ranAway = true;
        TransStop();
    });
    if (stopAt)
        HeadlessAt(start + stopAt, [mine] {
            if (mine == generation) TransStop();
        });
    RunResult r;
    r.result = TransRun(code, scene.target.dc, scene.source.dc, nullptr, &state);
    r.steps = state.steps;
    r.elapsed = GetTickCount() - start;
    r.ranAway = ranAway;
    ++generation;
    return r;
}

RunResult RunOn(Scene& scene, TransitionCode code, DWORD stopAt = 0) {
    TransitionState state;
    return RunOn(scene, code, state, stopAt);
}

DWORD TimerPeriod(uint32_t interval) {
    return std::max<uint32_t>(10, interval); // the shortest period a timer has
}

class Transition : public testing::Test {
protected:
    void SetUp() override { ClockUseManual(1000); }
};

// Every code of the callers' table at 480 x 360 and the middle speed. lastStep is the step that
// reports done (steps that reported not done: lastStep - 1); each step takes one timer period.
// On the manual clock time moves only while the loop waits, so a loop that spun instead of
// waiting for its ticks would never end here.
TEST_F(Transition, EveryCodeOfTheTableEndsShowingTheNewPictureOnItsStep) {
    struct Case {
        TransitionCode code;
        uint32_t lastStep;
    };
    const Case cases[] = {
        {0x0001, 11},  // slat 60, bands of 6: 10 drawing steps
        {0x1302, 24},  // frames of 10 x 8 close after 23
        {0x1402, 24},  // and grow out in the same sizes
        {0x0203, 11},  // slat 90, step 9
        {0x0303, 12},  // slat 120, step 12, from a = 120 down to 0
        {0x0403, 11},  // slat 120, step 12
        {0x0103, 12},  // slat 90, step 9, from a = 90 down to 0
        {0x0204, 26},  // step 15: done once n x 15 > 360
        {0x0304, 34},  // step 15 (from the height too): n x 15 > 480
        {0x0404, 34},  //
        {0x0104, 26},  //
        {0x0604, 32},  // corner walk over 479 points, 15 a step
        {0x0504, 32},  //
        {0x0804, 32},  //
        {0x0704, 32},  //
        {0x0005, 2},   // black, then the picture
        {0x0206, 21},  // tile 8, band 8, depth 160
        {0x0306, 17},  // tile 6, depth 120: p = 0..120
        {0x0406, 16},  // tile 6, depth 120: p = 0..112
        {0x0106, 22},  // tile 8, depth 160: p = 0..160
        {0x0907, 361}, // every row once
        {0x0A07, 481}, // every column once
        {0x0F09, 151}, // tiles of 40 x 30
        {0x1009, 171}, //
        {0x1109, 195}, //
        {0x1209, 171}, //
        {0x0B0A, 63},  // bands of 3 until both are past row 183
        {0x0C0A, 63},  //
        {0x0D0A, 63},  // bands of 4 until both are past column 244
        {0x0E0A, 63},  //
        {0x020C, 31},  // step 12: (n + 1) x 12 > 360
        {0x030C, 29},  // step 17: (n + 1) x 17 > 480
        {0x040C, 29},  //
        {0x010C, 25},  // step 15: (n + 1) x 15 > 360
        {0x060C, 29},  // corner walk over 479 points, 17 a step
        {0x050C, 29},  //
        {0x080C, 29},  //
        {0x070C, 29},  //
        {0x000D, 552}, // period 22, one empty step a pass
        {0x090E, 17},  // teeth of 30 rows, 30 a step: (n + 1) x 30 > 480
        {0x0A0E, 17},  // teeth of 40 columns, 22 a step: (n + 1) x 22 > 360
        {0x020F, 121}, // bands of 3
        {0x030F, 83},  // bands of 6 from 480 until below -6
        {0x040F, 83},  // bands of 6 until past 486
        {0x010F, 123}, // bands of 3 from 360 until below -3
        {0x060F, 80},  // corner walk over 479 points, 6 a step
        {0x050F, 80},  //
        {0x080F, 80},  //
        {0x070F, 80},  //
        {0x0010, 17},  // sixteen drawing steps
    };
    ASSERT_EQ(std::size(cases), kTransCodes.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.code, kTransCodes[i]) << "table entry " << i;
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << (c.code | kTransSpeedMiddle));
        Scene scene(480, 360);
        TransitionState state;
        RunResult r = RunOn(scene, c.code | kTransSpeedMiddle, state);
        EXPECT_EQ(r.result, TRUE);
        ASSERT_FALSE(r.ranAway) << "never ended";
        EXPECT_EQ(r.steps + 1, c.lastStep);
        EXPECT_EQ(r.elapsed, c.lastStep * TimerPeriod(state.interval));
        EXPECT_EQ(scene.NotNewPicture(), "");
    }
}

// Odd, tiny, flat and tall rectangles, and the About box's picture: each code still ends with
// the new picture in place and nothing drawn outside the rectangle, at every speed.
struct SizeCase {
    int width, height;
    std::vector<TransitionCode> speeds;
};

class TransitionOnSize : public testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override { ClockUseManual(1000); }
};

TEST_P(TransitionOnSize, EveryCodeEndsShowingTheNewPicture) {
    const SizeCase& c = GetParam();
    for (TransitionCode speed : c.speeds) {
        for (TransitionCode code : kTransCodes) {
            SCOPED_TRACE(testing::Message()
                         << c.width << "x" << c.height << " code 0x" << std::hex << (speed | code));
            Scene scene(c.width, c.height);
            RunResult r = RunOn(scene, speed | code);
            ASSERT_FALSE(r.ranAway) << "never ended";
            ASSERT_EQ(scene.NotNewPicture(), "");
        }
    }
}

const std::vector<TransitionCode> kAllSpeeds(kTransSpeeds.begin(), kTransSpeeds.end());

INSTANTIATE_TEST_SUITE_P(Sizes, TransitionOnSize,
                         testing::Values(SizeCase{1, 1, kAllSpeeds}, SizeCase{2, 2, kAllSpeeds},
                                         SizeCase{3, 1, kAllSpeeds}, SizeCase{1, 3, kAllSpeeds},
                                         SizeCase{7, 5, kAllSpeeds}, SizeCase{200, 5, kAllSpeeds},
                                         SizeCase{5, 200, kAllSpeeds}, SizeCase{37, 23, kAllSpeeds},
                                         SizeCase{101, 67, kAllSpeeds},
                                         SizeCase{368, 173, {kTransSpeedSlowest, 0}}));

} // namespace
