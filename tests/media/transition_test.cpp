#include "media/transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "memory_canvas.h"
#include "message_log.h"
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
          source(PictureBitmap(w + 8, h + 8, NewPixel)) {}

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
// many milliseconds after the start; a watchdog stops any transition still running after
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

// The family's timer period and band sizes at each speed, slowest first, on 480 x 360; -1 where
// the family has no band size of that name.
TEST_F(Transition, FamiliesTakeTheirPeriodAndSizesFromTheSpeed) {
    using Five = std::array<int, 5>;
    struct Case {
        TransitionCode code;
        Five interval, xStep, yStep;
    };
    const Five none{-1, -1, -1, -1, -1};
    const Case cases[] = {
        {0x0001, {120, 85, 50, 25, 10}, {6, 6, 6, 6, 6}, {6, 6, 6, 6, 6}},
        {0x1302, {40, 20, 10, 5, 1}, {5, 6, 8, 10, 12}, {4, 5, 6, 8, 9}},
        {0x0203, {96, 48, 24, 12, 1}, {5, 6, 7, 9, 11}, {5, 6, 7, 9, 11}},
        {0x0304, {24, 16, 10, 4, 1}, {6, 7, 10, 15, 22}, {6, 7, 10, 15, 22}},
        {0x0005, {150, 100, 50, 10, 1}, none, none},
        {0x0206, {8, 8, 4, 1, 1}, {2, 4, 6, 8, 16}, {2, 4, 6, 8, 16}},
        {0x0907, {16, 12, 8, 4, 1}, none, none},
        {0x0F09, {15, 10, 5, 2, 1}, {40, 40, 40, 40, 40}, {30, 30, 30, 30, 30}},
        {0x0B0A, {20, 14, 10, 5, 2}, {2, 2, 3, 3, 4}, {2, 2, 3, 3, 4}},
        {0x0D0A, {20, 14, 10, 5, 2}, {3, 3, 4, 4, 6}, {3, 3, 4, 4, 6}},
        {0x020B, {15, 10, 5, 2, 1}, {15, 18, 22, 30, 45}, {15, 18, 22, 30, 45}},
        {0x0E0B, {15, 10, 5, 2, 1}, {20, 24, 30, 40, 60}, {20, 24, 30, 40, 60}},
        {0x010C, {24, 16, 10, 4, 1}, {6, 7, 10, 15, 22}, {6, 7, 10, 15, 22}},
        {0x020C, {24, 16, 10, 4, 1}, {5, 6, 9, 12, 18}, {5, 6, 9, 12, 18}},
        {0x070C, {24, 16, 10, 4, 1}, {7, 9, 12, 17, 24}, {7, 9, 12, 17, 24}},
        {0x000D, {6, 4, 3, 2, 0}, {22, 22, 22, 22, 22}, {1, 1, 1, 1, 1}},
        {0x090E, {20, 20, 15, 2, 1}, {10, 13, 17, 30, 48}, {10, 13, 17, 30, 48}},
        {0x0A0E, {20, 20, 15, 2, 1}, {8, 10, 12, 22, 36}, {8, 10, 12, 22, 36}},
        {0x010F, {24, 16, 10, 4, 1}, {3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}},
        {0x020F, {30, 20, 10, 5, 1}, {3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}},
        {0x030F, {40, 30, 15, 5, 1}, {6, 6, 6, 6, 6}, {6, 6, 6, 6, 6}},
        {0x080F, {50, 35, 15, 5, 1}, {6, 6, 6, 6, 6}, {6, 6, 6, 6, 6}},
        {0x0010, {60, 40, 20, 10, 5}, none, none},
    };
    Scene scene(480, 360);
    for (const Case& c : cases) {
        for (size_t speed = 0; speed < kTransSpeeds.size(); ++speed) {
            SCOPED_TRACE(testing::Message()
                         << "code 0x" << std::hex << (kTransSpeeds[speed] | c.code));
            TransitionState state;
            RunOn(scene, kTransSpeeds[speed] | c.code, state, 1); // stopped before its first step
            EXPECT_EQ(int(state.interval), c.interval[speed]);
            if (c.xStep[speed] >= 0) {
                EXPECT_EQ(state.xStep, c.xStep[speed]);
            }
            if (c.yStep[speed] >= 0) {
                EXPECT_EQ(state.yStep, c.yStep[speed]);
            }
        }
    }
}

// Speed bits outside the five speeds run as the middle speed.
TEST_F(Transition, UnknownSpeedsRunAsTheMiddleSpeed) {
    const TransitionCode cases[][2] = {
        {0x0001, 0x4001}, {0xC00F | 0x0200, 0x420F}, {0xE000 | 0x0F09, 0x4F09}, {0x0010, 0x4010}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c[0]);
        Scene odd(101, 67), middle(101, 67);
        RunResult a = RunOn(odd, c[0], 35), b = RunOn(middle, c[1], 35);
        EXPECT_EQ(a.steps, b.steps);
        EXPECT_EQ(odd.Pixels(), middle.Pixels());
    }
}

uint32_t Inverted(uint32_t pixel) {
    return pixel ^ 0xFFFFFF;
}

// Frames part of the way through, at 480 x 360 and the middle speed, as each family's rule draws
// them after a number of steps.
TEST_F(Transition, StepsDrawTheirFamilysBands) {
    const int W = 480, H = 360;
    struct Case {
        TransitionCode code;
        uint32_t steps, period;
        std::function<bool(int x, int y)> isNew; // else old, in place
    };
    const Case cases[] = {
        // Slats of 60, bands of 6: each slat's left half after five steps.
        {0x4001, 5, 25, [](int x, int) { return x % 60 < 30; }},
        // Box in, frames of 10 x 8: the five outer rings.
        {0x5302, 5, 10,
         [=](int x, int y) {
             return std::min({x / 10, (W - 1 - x) / 10, y / 8, (H - 1 - y) / 8}) < 5;
         }},
        // Staggered downward, slat 90 in tiles of 45, bands of 9: after two steps 18 rows of each
        // slat, the odd tiles half a slat behind.
        {0x4203, 2, 12,
         [](int x, int y) {
             int row = (x / 45) % 2 ? (y + 45) % 90 : y % 90;
             return row < 18;
         }},
        // Slide down, 15 rows a step: the first step draws nothing.
        {0x4204, 1, 10, [](int, int) { return false; }},
        // Wipe down, bands of 3.
        {0x420F, 50, 10, [](int, int y) { return y < 150; }},
        // Wipe right, bands of 6.
        {0x440F, 7, 10, [](int x, int) { return x < 42; }},
        // Split rows closing, bands of 3: from the top and, one band later, from the bottom.
        {0x4B0A, 10, 10, [=](int, int y) { return y < 30 || y >= H - 27; }},
        // Split rows opening, bands of 3 from row 180 both ways.
        {0x4C0A, 10, 10, [](int, int y) { return y >= 153 && y < 210; }},
        // Spiral inward clockwise, tiles of 40 x 30: the top row of tiles.
        {0x4F09, 12, 10, [](int, int y) { return y < 30; }},
        // Comb horizontal, teeth of 30 rows: even teeth from the left, odd ones from the right,
        // 30 columns a step (checked below for where the pixels come from).
        {0x490E, 3, 10, [=](int x, int y) { return (y / 30) % 2 ? x >= W - 90 : x < 90; }},
        // Uncover down, 12 rows a step: its 30th step shows the whole new picture.
        {0x420C, 30, 10, [](int, int) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
        Scene scene(W, H);
        TransitionState state;
        RunResult r = RunOn(scene, c.code, state, c.steps * c.period + 1);
        ASSERT_EQ(r.steps, c.steps);
        bool comb = (c.code & 0xFF) == 0x0E;
        EXPECT_EQ(scene.Mismatch(scene.Pixels(),
                                 [&](int x, int y) {
                                     if (!c.isNew(x, y)) return scene.OldAt(x, y);
                                     if (!comb) return NewPixel(x, y);
                                     // A tooth shows the part of its band nearest its far edge.
                                     return (y / 30) % 2 ? NewPixel(x - (W - 90), y)
                                                         : NewPixel(x + W - 90, y);
                                 }),
                  "");
    }
}

// Moving families: the old picture moves on, the new one slides in.
TEST_F(Transition, SlideAndUncoverMoveThePictures) {
    const int W = 480, H = 360;
    {
        // Slide right, 15 columns a step: after ten steps (the last with n = 9) 135 columns of
        // the new picture's right edge, the old picture in place.
        Scene scene(W, H);
        ASSERT_EQ(RunOn(scene, 0x4404, 10 * 10 + 1).steps, 10u);
        EXPECT_EQ(scene.Mismatch(scene.Pixels(),
                                 [&](int x, int y) {
                                     return x < 135 ? NewPixel(W - 135 + x, y) : scene.OldAt(x, y);
                                 }),
                  "");
    }
    {
        // Uncover down, 12 rows a step: after ten steps the old picture has moved down 120 rows.
        Scene scene(W, H);
        ASSERT_EQ(RunOn(scene, 0x420C, 10 * 10 + 1).steps, 10u);
        EXPECT_EQ(scene.Mismatch(scene.Pixels(),
                                 [&](int x, int y) {
                                     return y < 120 ? NewPixel(x, y) : scene.OldAt(x, y - 120);
                                 }),
                  "");
    }
    {
        // Uncover left, 17 columns a step: after four steps the old picture has moved 68 left.
        Scene scene(W, H);
        ASSERT_EQ(RunOn(scene, 0x430C, 4 * 10 + 1).steps, 4u);
        EXPECT_EQ(scene.Mismatch(scene.Pixels(),
                                 [&](int x, int y) {
                                     return x >= W - 68 ? NewPixel(x, y) : scene.OldAt(x + 68, y);
                                 }),
                  "");
    }
}

TEST_F(Transition, FlashesInvertAndShowTheNewPictureHalfWay) {
    struct Case {
        TransitionCode code;
        uint32_t steps;
        uint32_t (*expected)(const Scene&, int x, int y);
    };
    const Case cases[] = {
        {0x4010, 3, [](const Scene& s, int x, int y) { return Inverted(s.OldAt(x, y)); }},
        {0x4010, 7, [](const Scene& s, int x, int y) { return Inverted(s.OldAt(x, y)); }},
        {0x4010, 8, [](const Scene&, int x, int y) { return NewPixel(x, y); }},
        {0x4010, 9, [](const Scene&, int x, int y) { return Inverted(NewPixel(x, y)); }},
        {0x4005, 1, [](const Scene&, int, int) { return 0u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "code 0x" << std::hex << c.code << " after " << std::dec << c.steps);
        Scene scene(64, 48);
        ASSERT_EQ(RunOn(scene, c.code, c.steps * 10 + 1).steps, c.steps);
        EXPECT_EQ(
            scene.Mismatch(scene.Pixels(), [&](int x, int y) { return c.expected(scene, x, y); }),
            "");
    }
}

// The black flash stays black for one timer period, whose length the speed sets.
TEST_F(Transition, BlackFlashShowsBlackForOnePeriod) {
    const DWORD periods[] = {150, 100, 50, 10, 10};
    for (size_t i = 0; i < kTransSpeeds.size(); ++i) {
        Scene scene(20, 10);
        RunResult r = RunOn(scene, kTransSpeeds[i] | 0x0005);
        EXPECT_EQ(r.elapsed, 2 * periods[i]);
        EXPECT_EQ(scene.NotNewPicture(), "");
    }
}

// Ragged wipe downward, tiles of 8, bands of 8, depth 160: the first step draws one band of every
// column of tiles in each strip, displaced by the column's entry of the offset table.
TEST_F(Transition, RaggedWipeDisplacesItsColumnsByTheTable) {
    const int offsets[20] = {6, -7, 7, 2, -1, 5, -6, -3, 0, -10, 1, -5, 4, -8, 3, 8, -4, -9, -2, 9};
    Scene scene(480, 360);
    ASSERT_EQ(RunOn(scene, 0x4206, 11).steps, 1u);
    EXPECT_EQ(scene.Mismatch(scene.Pixels(),
                             [&](int x, int y) {
                                 int row = y - offsets[(x / 8) % 20] * 8; // inside its strip
                                 bool isNew = ((row % 160) + 160) % 160 < 8;
                                 return isNew ? NewPixel(x, y) : scene.OldAt(x, y);
                             }),
              "");
}

// Random lines copy whole lines in an order seeded from the tick count.
TEST_F(Transition, RandomLinesCopyWholeLinesInAnOrderSeededByTheClock) {
    auto newRows = [](DWORD start) {
        ClockUseManual(start);
        Scene scene(40, 200);
        EXPECT_EQ(RunOn(scene, 0x4907, 20 * 10 + 1).steps, 20u);
        std::set<int> rows;
        std::vector<uint32_t> pixels = scene.Pixels();
        for (int y = 0; y < 200; ++y) {
            int fresh = 0;
            for (int x = 0; x < 40; ++x) fresh += scene.At(pixels, x, y) == NewPixel(x, y);
            EXPECT_TRUE(fresh == 0 || fresh == 40) << "row " << y << " copied in part";
            if (fresh) rows.insert(y);
        }
        EXPECT_EQ(rows.size(), 20u);
        return rows;
    };
    std::set<int> first = newRows(5000);
    EXPECT_EQ(newRows(5000), first);
    EXPECT_NE(newRows(5000 + 777), first);
}

TEST_F(Transition, RandomLinesFreeTheirBufferAndEndWithoutOne) {
    {
        // The buffer is gone once the transition has ended, completed or stopped.
        for (DWORD stopAt : {0u, 31u}) {
            Scene scene(30, 20);
            TransitionState state;
            HGLOBAL held = nullptr;
            HeadlessAt(GetTickCount() + 5, [&] { held = state.memory; });
            RunOn(scene, 0x4A07, state, stopAt);
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(GlobalFlags(held), UINT(GMEM_INVALID_HANDLE));
        }
    }
    {
        // Without memory for the buffer the first step ends it without drawing.
        Scene scene(30, 20);
        SetMemoryLimit(1);
        RunResult r = RunOn(scene, 0x4907);
        SetMemoryLimit(0);
        EXPECT_EQ(r.steps, 0u);
        EXPECT_EQ(scene.Mismatch(scene.Pixels(), [&](int x, int y) { return scene.OldAt(x, y); }),
                  "");
    }
}

// Stretches (not in the callers' table): the whole new picture squeezed into a growing part of
// the rectangle; each ends with the picture 1:1 and never draws outside the rectangle.
TEST_F(Transition, StretchesEndWithThePictureInsideTheRectangle) {
    struct Case {
        TransitionCode code;
        int width, height;
        uint32_t lastStep;
    };
    const Case cases[] = {
        {0x420B, 480, 360, 12}, // 30 rows a step
        {0x410B, 480, 360, 12}, //
        {0x440B, 480, 360, 12}, // 40 columns a step
        {0x430B, 480, 360, 12}, //
        {0x4C0B, 480, 360, 6},  // 30 rows a step each way from row 180
        {0x4E0B, 480, 360, 6},  // 40 columns each way from column 240
        {0x4C0B, 40, 361, 6},   // an odd number of rows
        {0x4E0B, 41, 30, 7},    // (20 / 6) = 3 columns a step from column 20
        {0xA20B, 20, 10, 10},   // (5 / 12) = 0: one row a step
        {0xA30B, 3, 1, 3},      //
        {0x4C0B, 9, 1, 1},      //
        {0x4C0B, 9, 2, 1},      //
        {0x4E0B, 2, 9, 1},      //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " code 0x" << std::hex << c.code);
        Scene scene(c.width, c.height);
        RunResult r = RunOn(scene, c.code);
        ASSERT_FALSE(r.ranAway);
        EXPECT_EQ(r.steps + 1, c.lastStep);
        EXPECT_EQ(scene.NotNewPicture(), "");
    }
}

// Corner walks on a single pixel reach the far corner on their first step.
TEST_F(Transition, CornerWalksOnOnePixelEndAtOnce) {
    for (TransitionCode family : {0x04u, 0x0Cu, 0x0Fu}) {
        for (TransitionCode variant = 5; variant <= 8; ++variant) {
            TransitionCode code = kTransSpeedMiddle | variant << 8 | family;
            SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
            Scene scene(1, 1);
            EXPECT_EQ(RunOn(scene, code).steps, 0u);
            EXPECT_EQ(scene.NotNewPicture(), "");
        }
    }
}

// Codes of no family or variant end on the first tick without drawing.
TEST_F(Transition, CodesOfNoTransitionEndAtTheFirstTickWithoutDrawing) {
    for (TransitionCode code : {0x0000u, 0x4008u, 0x4011u, 0x40FFu, 0x4502u, 0x4003u, 0x5F04u,
                                0x4B0Bu, 0x4009u, 0x4107u, 0x4B0Eu, 0x4906u}) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
        Scene scene(30, 20);
        RunResult r = RunOn(scene, code);
        EXPECT_EQ(r.result, TRUE);
        EXPECT_EQ(r.steps, 0u);
        EXPECT_EQ(r.elapsed, 10u);
        EXPECT_EQ(scene.Mismatch(scene.Pixels(), [&](int x, int y) { return scene.OldAt(x, y); }),
                  "");
    }
}

// The clipped copy: only the part inside the state's rectangle is copied, from the matching part
// of the source.
TEST_F(Transition, BlitCopiesOnlyWhatLiesInsideTheRectangle) {
    const int X = kMarginLeft, Y = kMarginTop, W = 30, H = 20;
    struct Case {
        RECT copy; // absolute left, top, width, height
        POINT from;
    };
    const Case cases[] = {
        {{X + 4, Y + 5, 10, 6}, {1, 2}},          // inside
        {{X - 3, Y + 2, 10, 4}, {0, 0}},          // over the left edge: the source moves too
        {{X + 3, Y - 4, 5, 9}, {2, 0}},           // over the top edge
        {{X + 25, Y + 15, 20, 20}, {0, 1}},       // over the right and bottom edges
        {{X - 5, Y - 5, W + 10, H + 10}, {0, 0}}, // over every edge
        {{X + W, Y, 4, 4}, {0, 0}},               // just outside
        {{X - 4, Y - 4, 4, 30}, {0, 0}},          //
        {{X + 2, Y + 2, 0, 5}, {0, 0}},           // empty
        {{X + 2, Y + 2, -5, 5}, {0, 0}},          //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copy.left << "," << c.copy.top << " " << c.copy.right
                                        << "x" << c.copy.bottom);
        Scene scene(W, H);
        TransitionState state{};
        state.target = scene.target.dc;
        state.source = scene.source.dc;
        state.targetX = X;
        state.targetY = Y;
        state.width = W;
        state.height = H;
        const RECT& r = c.copy;
        TransBlit(r.left, r.top, r.right, r.bottom, c.from.x, c.from.y, &state);
        EXPECT_EQ(scene.Mismatch(scene.Pixels(),
                                 [&](int x, int y) {
                                     int ax = x + X, ay = y + Y;
                                     bool in = ax >= r.left && ax < r.left + r.right &&
                                               ay >= r.top && ay < r.top + r.bottom;
                                     return in ? NewPixel(c.from.x + ax - r.left,
                                                          c.from.y + ay - r.top)
                                               : scene.OldAt(x, y);
                                 }),
                  "");
    }
}

// A quit request during a transition ends it and stays in the queue for the caller's loop.
TEST_F(Transition, AQuitRequestEndsTheTransitionAndIsKept) {
    Scene scene(480, 360);
    HeadlessAt(GetTickCount() + 60, [] { PostQuitMessage(7); });
    RunResult r = RunOn(scene, 0x4001); // a step every 25 ms
    EXPECT_EQ(r.result, TRUE);
    EXPECT_EQ(r.steps, 2u);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

// Messages reach the caller's windows while the transition runs. A command that would close the
// caller while the busy mark is set stops the transition and is posted again, to be handled
// once TransRun has returned.
int closes = 0, postponed = 0;

LRESULT CloseOrPostpone(HWND window, UINT message, WPARAM wParam, LPARAM, bool& handled) {
    if (message != WM_COMMAND) return 0;
    handled = true;
    if (TransIsBusy()) {
        ++postponed;
        TransStop();
        PostMessage(window, WM_COMMAND, wParam, 0);
    } else {
        ++closes;
    }
    return 0;
}

class TransitionInWindow : public usertest::UserTest {};

TEST_F(TransitionInWindow, ACommandDuringTheTransitionStopsItAndWaitsForItsEnd) {
    ClockUseManual(1000);
    HWND window = usertest::MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    usertest::SetHandler(CloseOrPostpone);
    HeadlessDispatchAll();
    Scene scene(480, 360);
    HeadlessAt(GetTickCount() + 60, [window] { PostMessage(window, WM_COMMAND, IDCANCEL, 0); });
    TransSetBusy();
    RunResult r = RunOn(scene, 0x4001); // a step every 25 ms
    TransClearBusy();
    EXPECT_EQ(r.steps, 2u);
    EXPECT_EQ(postponed, 1);
    EXPECT_EQ(closes, 0);
    HeadlessDispatchAll();
    EXPECT_EQ(closes, 1);
    DestroyWindow(window);
}

// Odd, tiny, flat, tall and empty rectangles, and the About box's picture: each code still ends
// with the new picture in place and nothing drawn outside the rectangle, at every speed.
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
                                         SizeCase{368, 173, {kTransSpeedSlowest, 0}},
                                         // Empty: nothing to draw, and nothing drawn outside.
                                         SizeCase{0, 5, kAllSpeeds}, SizeCase{5, 0, kAllSpeeds}));

} // namespace
