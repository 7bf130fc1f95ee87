// Sprites on the manual clock: lines step by step, jumps, pauses, frames, flips, children and
// the instruction queue's loops.
#include "media/sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "stage_fixture.h"

using namespace stagetest;

namespace {

// Drives sprites with short scripts and timed ticks and checks them in two ways: Find(id) gives
// the sprite's own state, InkBounds the extent of a colour on the headless screen. AnimRunScript
// queues the instructions, which a carriage return separates, and the ticks carry them out as time
// becomes due; on an empty queue an instruction can run at once. This counter is shared by the
// tests that install countNotify, so they reset it first.
int notifications = 0;
void countNotify(int, const char*, int, int) {
    ++notifications;
}

// Reads the sprite's own rectangle, which also gives the passing positions of a line that
// overshoots its target.
POINT at(const Sprite* s) {
    return POINT{s->currentRect.left, s->currentRect.top};
}

std::vector<int> frameOrder(const Sprite* s) {
    std::vector<int> out;
    // A frame keeps the number it got when it was added while the links give the order, so after a
    // move the two differ.
    for (const SpriteFrame* f = s->firstFrame; f; f = f->next) out.push_back(f->number);
    return out;
}

class SpriteTest : public StageTest {
protected:
    // A sprite with frames of the given inks (all 6 x 6, the top-left pixel transparent).
    int AddFrames(std::vector<COLORREF> inks, POINT origin = POINT{0, 0}) {
        // The first ink makes the sprite together with frame 1, so inks must not be empty; the
        // others become frames 2, 3 and so on.
        int id = AddInk(6, 6, inks[0], &origin);
        for (size_t i = 1; i < inks.size(); ++i) {
            HBITMAP b = InkBitmap(6, 6, inks[i]);
            // EXPECT, as ASSERT cannot be used in a function that returns a value. The bitmap may
            // be deleted straight afterwards: the sprite does not depend on it.
            EXPECT_EQ(AnimAddFrame(stage, id, b, nullptr), 1);
            DeleteObject(b);
        }
        return id;
    }
    void Run(int id, const char* script) {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(AnimRunScript(stage, id, script, nullptr, 0), 1);
    }
};

TEST_F(SpriteTest, ALineStepsOnePixelPerIntervalAndTheFirstStepMovesBothAxes) {
    POINT origin{20, 30};
    int id = AddInk(4, 4, kInk, &origin);
    Run(id, "JUMP 0,0\rMOVE 10,2\r");
    Tick(20); // the jump onto the origin
    EXPECT_EQ(InkBounds(kInk).left, 20);
    Tick(5); // the line's timer starts
    // Speed 20: one step every 20 ms along x; y steps at line steps 0 and 5 (slope 10 / 2).
    for (int k = 1; k <= 10; ++k) {
        Tick(20);
        RECT ink = InkBounds(kInk);
        EXPECT_EQ(ink.left, 20 + k) << "step " << k;
        // k counts from 1 but line steps from 0, so line step 5 is k = 6: y is 31 from the first
        // step and 32 from the sixth.
        EXPECT_EQ(ink.top, k <= 5 ? 31 : 32) << "step " << k;
        EXPECT_EQ(ink.right - ink.left, 4);
    }
    EXPECT_EQ(AnimIsBusy(stage, id), 1);
    Tick(20); // the jump queued behind the move puts it on the target; the queue ends
    EXPECT_EQ(at(Find(id)).x, 30);
    EXPECT_EQ(at(Find(id)).y, 32);
    EXPECT_EQ(AnimIsBusy(stage, id), 0);
}

TEST_F(SpriteTest, ATickMakesAtMost48StepsAndLaterTicksCatchUp) {
    POINT origin{0, 10};
    int id = AddInk(4, 4, kInk, &origin);
    // Speed 40 gives a 1 ms step, so the 200 ms tick makes 200 steps due. The ticks after it add
    // no time and still work off 48 each.
    Run(id, "JUMP 0,0\rSS 40\rMOVE 100,0");
    Tick(1);
    Tick(1); // timer start
    Tick(200);
    EXPECT_EQ(at(Find(id)).x, 48);
    Tick(0);
    EXPECT_EQ(at(Find(id)).x, 96);
    Tick(0); // 48 more pass the target: the line ends, the jump corrects the overshoot
    EXPECT_EQ(at(Find(id)).x, 144);
    Tick(0);
    EXPECT_EQ(at(Find(id)).x, 100);
    EXPECT_EQ(InkBounds(kInk).left, 100);
}

TEST_F(SpriteTest, SpeedsAreClampedAndGiveTheStepInterval) {
    // The interval is 40 minus the speed, but at least 1: speed 20 gives 20 ms, 39 and 40 both
    // give 1 ms. Speeds above 40 become 40, while a negative one becomes 1, not 0.
    struct Case {
        int set, speed, interval;
    } cases[] = {{45, 40, 1}, {40, 40, 1}, {39, 39, 1}, {20, 20, 20}, {0, 0, 40}, {-3, 1, 39}};
    Sprite* s = Find(AddInk(4, 4));
    for (const Case& c : cases) {
        SpriteSetSpeed(s, c.set);
        EXPECT_EQ(s->speed, c.speed) << c.set;
        EXPECT_EQ(s->stepInterval, c.interval) << c.set;
    }
    SpriteSetSpeed(s, 0);
    SpriteClearQueue(s);
    SpriteQueue(s, kSpriteSlower, 0, 0, 0); // runs at once on the empty queue
    EXPECT_EQ(s->speed, 1);
}

TEST_F(SpriteTest, FrameRateGivesTheFrameInterval) {
    // The interval is 1000 divided by the rate, rounded down: 1000 / 7 gives 142. A rate of 0 or
    // less gives 0, which other tests use to keep the frames still.
    struct Case {
        const char* script;
        int interval;
    } cases[] = {{"CS 3", 333}, {"CYCLESPEED 7", 142}, {"CS 0", 0}, {"CS -4", 0}};
    for (const Case& c : cases) {
        int id = AddInk(4, 4);
        Run(id, c.script);
        EXPECT_EQ(Find(id)->frameInterval, c.interval) << c.script;
    }
}

TEST_F(SpriteTest, FramesCycleOnScreenAndStopOnTheLastWithoutRepeatCycle) {
    int id = AddFrames({kInk, kInk, kInk2}, POINT{10, 10});
    Run(id, "JUMP 0,0\rCS 10\rRC 0");
    std::vector<int> seen;
    for (DWORD ms : {1, 1, 100, 100, 100, 100}) {
        Tick(ms);
        seen.push_back(Find(id)->currentFrame->number);
    }
    // The first tick makes the jump; the next finds the last change long ago; then one change
    // per 100 ms up to frame 3.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(InkBounds(kInk2).left, 10); // the frame change is drawn
    // A right edge of 0 means that no pixel of the colour is on screen; frames 1 and 2 must leave
    // nothing behind.
    EXPECT_EQ(InkBounds(kInk).right, 0);
}

TEST_F(SpriteTest, InactiveFramesAreSkippedWhenCycling) {
    // DF 2 3 leaves frame 1 alone, so nothing changes; DF 2 2 makes cycling alternate between 1
    // and 3. The CS 0 in front keeps the frames still until the range is switched off.
    struct Case {
        const char* script;
        std::vector<int> seen;
    } cases[] = {
        {"CS 0\rDF 2 3\rRC 0\rCS 10", {1, 1, 1}},
        {"CS 0\rDF 2 2\rCS 10", {3, 1, 3}},
    };
    for (const Case& c : cases) {
        int id = AddFrames({kInk, kInk2, kInk});
        Run(id, c.script);
        Tick(20); // the timer starts
        Tick(20); // one step due: the rest of the queue runs
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) {
            Tick(100);
            seen.push_back(Find(id)->currentFrame->number);
        }
        EXPECT_EQ(seen, c.seen) << c.script;
    }
}

TEST_F(SpriteTest, JumpsNearAndFarLeaveTheSpriteOnlyAtItsNewPlace) {
    for (int distance : {30, 60}) {
        POINT origin{10, 10};
        int id = AddInk(8, 8, kInk, &origin);
        Run(id, "JUMP 0,0");
        Tick(1);
        AnimJump(stage, id, distance, 0);
        Tick(1);
        // The bounds cover the whole colour, so a remnant at the old place would pull left back to
        // 10.
        RECT ink = InkBounds(kInk);
        EXPECT_EQ(ink.left, 10 + distance) << distance;
        EXPECT_EQ(ink.right, 18 + distance) << distance;
        AnimRemoveAll(stage);
        EXPECT_EQ(InkBounds(kInk).right, 0);
    }
}

TEST_F(SpriteTest, ARepeatedLoopRunsForeverAndNotifiesAtEachRepeat) {
    notifications = 0;
    POINT origin{10, 10};
    int id = AddInk(4, 4, kInk, &origin);
    AnimSetNotify(stage, id, countNotify);
    Run(id, "JUMP 0,0\rBEGIN\rMOVE 10,0\rJUMP 0,0\rREPEAT");
    int farthest = 0;
    for (int i = 0; i < 200; ++i) {
        Tick(10);
        // Without the farthest point the range checks would also pass for a sprite that never
        // moved.
        farthest = std::max<int>(farthest, at(Find(id)).x);
        ASSERT_GE(at(Find(id)).x, 10);
        ASSERT_LE(at(Find(id)).x, 20);
    }
    EXPECT_EQ(farthest, 20);
    EXPECT_GE(notifications, 5);
    EXPECT_EQ(AnimIsBusy(stage, id), 1);
}

TEST_F(SpriteTest, LoopsThatNeverWaitGoOnOneRoundPerTick) {
    // None of these scripts holds an instruction that takes time. A tick that followed such a loop
    // to its end would never return, so it has to break off and go on at the next tick.
    struct Case {
        const char* script;
        int restart;
    } cases[] = {{"BEGIN\rSS 5\rREPEAT", 0},
                 {"BEGIN\rREPEAT\rREPEAT", 0},
                 {"REPEAT", 1},
                 {"BEGIN\rREPEAT", 1}};
    for (const Case& c : cases) {
        notifications = 0;
        int id = AddInk(4, 4);
        AnimSetNotify(stage, id, countNotify);
        AnimSetRestart(stage, id, c.restart);
        Run(id, c.script);
        for (int i = 0; i < 10; ++i) Tick(50);
        // Ten ticks and the first run make 11 rounds, with room for two notifications in each.
        EXPECT_LE(notifications, 2 * 11) << c.script;
        AnimRemoveAll(stage);
    }
}

TEST_F(SpriteTest, FrameOffsetsAreNormalisedSoThatNoneIsNegative) {
    int id = AddFrames({kInk, kInk2});
    // Pairs are x, y by frame: -5, 0 for frame 1 and 3, -2 for frame 2. Both are shifted together,
    // by 10 in x and 2 in y, so frame 2 still lies 8 right of and 2 above frame 1.
    const int16_t pairs[] = {-5, 0, 3, -2};
    AnimSetFrameOffsets(stage, id, pairs, 2);
    const SpriteFrame* f1 = SpriteFrameByNumber(Find(id), 1);
    const SpriteFrame* f2 = SpriteFrameByNumber(Find(id), 2);
    EXPECT_EQ(f1->xOffset, 5);
    EXPECT_EQ(f1->yOffset, 2);
    EXPECT_EQ(f2->xOffset, 13);
    EXPECT_EQ(f2->yOffset, 0);
}

TEST_F(SpriteTest, FrameOrderMovesAFrameBeforeAPositionOrToTheEnd) {
    // The first number is the frame, the second the position it goes in front of. Position 0 or
    // one past the list puts it at the end, and an unknown frame such as 7 changes nothing.
    struct Case {
        const char* script;
        std::vector<int> order;
    } cases[] = {{"FRAMEORDER 3 1", {3, 1, 2}}, {"FRAMEORDER 1 9", {2, 3, 1}},
                 {"FRAMEORDER 1 0", {2, 3, 1}}, {"FRAMEORDER 3 2", {1, 3, 2}},
                 {"FRAMEORDER 2 2", {1, 2, 3}}, {"FRAMEORDER 7 1", {1, 2, 3}}};
    for (const Case& c : cases) {
        int id = AddFrames({kInk, kInk2, kInk});
        Run(id, c.script);
        EXPECT_EQ(frameOrder(Find(id)), c.order) << c.script;
        EXPECT_EQ(Find(id)->currentFrame->number, 1);
    }
}

TEST_F(SpriteTest, SetFrameShowsTheFrameAtAPosition) {
    int id = AddFrames({kInk, kInk2}, POINT{10, 10});
    // CS 0 stops cycling from changing the frame. There is no position 5, so SF 5 leaves frame 2
    // showing.
    Run(id, "JUMP 0,0\rCS 0\rSF 2\rSF 5");
    Tick(1);
    Tick(1);
    EXPECT_EQ(Find(id)->currentFrame->number, 2);
    EXPECT_EQ(InkBounds(kInk2).left, 10);
    int single = AddInk(4, 4);
    Run(single, "SF 2");
    EXPECT_EQ(Find(single)->currentFrame->number, 1);
}

TEST_F(SpriteTest, APauseWaitsItsTenthsOfASecond) {
    // PAUSE 3 is 300 ms, six ticks of 50 ms, and two more pass before the jump shows: 8. By the
    // same sum PAUSE 0 takes two ticks, so it still waits about 100 ms.
    struct Case {
        const char* script;
        int ticksBefore; // 50 ms ticks after the pause began before the jump shows
    } cases[] = {{"JUMP 0,0\rPAUSE 3\rJUMP 10,0", 8}, {"JUMP 0,0\rPAUSE 0\rJUMP 10,0", 4}};
    for (const Case& c : cases) {
        int id = AddInk(4, 4);
        Run(id, c.script);
        Tick(50); // first jump; the pause starts
        // A sprite in a pause does not count as busy, though instructions are still queued.
        EXPECT_EQ(AnimIsBusy(stage, id), 0);
        for (int i = 1; i < c.ticksBefore; ++i) {
            Tick(50);
            ASSERT_EQ(at(Find(id)).x, 0) << c.script << " tick " << i;
        }
        Tick(50);
        EXPECT_EQ(at(Find(id)).x, 10) << c.script;
        AnimRemoveAll(stage);
    }
}

TEST_F(SpriteTest, ChildrenRideOnTheirParentFrameByFrame) {
    POINT parentOrigin{0, 0}, childOrigin{5, 5};
    int parent = AddInk(10, 10, kInk, &parentOrigin);
    HBITMAP b = InkBitmap(4, 4, kInk2);
    int child = AnimAddChildSprite(stage, parent, b, nullptr, &childOrigin);
    DeleteObject(b);
    ASSERT_NE(child, 0);
    // The child's origin 5,5 moves by the parent's jump of 20,20 to 25,25, then follows the
    // parent's line without a script of its own.
    Run(parent, "JUMP 20,20\rMOVE 30,20");
    Tick(20);
    EXPECT_EQ(InkBounds(kInk2).left, 25);
    EXPECT_EQ(InkBounds(kInk2).top, 25);
    Tick(1);
    for (int k = 1; k <= 10; ++k) {
        Tick(20);
        EXPECT_EQ(InkBounds(kInk).left, 20 + k);
        EXPECT_EQ(InkBounds(kInk2).left, 25 + k) << "step " << k; // drawn over the parent
        EXPECT_EQ(InkBounds(kInk2).top, 25);
    }
}

TEST_F(SpriteTest, HideAndShowActOnTheWholeTree) {
    POINT origin{10, 10};
    int parent = AddInk(10, 10, kInk, &origin);
    HBITMAP b = InkBitmap(4, 4, kInk2);
    // Parent and child share the origin 10,10 and both show at 10, so a child's origin is not
    // measured from its parent's.
    AnimAddChildSprite(stage, parent, b, nullptr, &origin);
    DeleteObject(b);
    Run(parent, "JUMP 0,0\rHIDE\rPAUSE 1\rSHOW");
    Tick(20);
    EXPECT_EQ(InkBounds(kInk2).left, 10);
    Tick(20);
    EXPECT_EQ(InkBounds(kInk).right, 0);
    EXPECT_EQ(InkBounds(kInk2).right, 0);
    for (int i = 0; i < 8; ++i) Tick(50);
    EXPECT_EQ(InkBounds(kInk).left, 10);
    EXPECT_EQ(InkBounds(kInk2).left, 10);
}

TEST_F(SpriteTest, ARestartAtTheEndRunsTheQueueAgainFromItsHead) {
    notifications = 0;
    int id = AddInk(4, 4);
    AnimSetNotify(stage, id, countNotify);
    AnimSetRestart(stage, id, 1);
    Run(id, "JUMP 0,0\rJUMP 40,0");
    std::vector<int> xs;
    for (int i = 0; i < 6; ++i) {
        Tick(20);
        xs.push_back(at(Find(id)).x);
    }
    // A round takes two ticks, one for each jump; the restart costs none in between.
    EXPECT_EQ(xs, (std::vector<int>{0, 40, 0, 40, 0, 40}));
    EXPECT_GE(notifications, 2);
}

TEST_F(SpriteTest, AQueueThatRanOutKeepingItsInstructionsStartsTheNextAtOnce) {
    int id = AddInk(4, 4);
    Run(id, "JUMP 0,0\rBEGIN\rJUMP 10,0");
    for (int i = 0; i < 4; ++i) Tick(20);
    // After a BEGIN the instructions are kept for a possible REPEAT, so an ended queue shows as a
    // null current with the head still set. A new jump must then be started itself, as there is no
    // running instruction to lead to it.
    ASSERT_EQ(Find(id)->current, nullptr);
    ASSERT_NE(Find(id)->queueHead, nullptr); // kept after the BEGIN
    AnimJump(stage, id, 30, 0);
    Tick(20);
    EXPECT_EQ(at(Find(id)).x, 30);
}

TEST_F(SpriteTest, AKilledSpriteIsRemovedAfterItsTick) {
    POINT origin{10, 10};
    int id = AddInk(4, 4, kInk, &origin);
    Run(id, "JUMP 0,0\rKILL");
    Tick(20);
    // Pointers to the sprite are invalid after this tick, so it is looked up by id; an id that is
    // gone counts as not busy.
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(InkBounds(kInk).right, 0);
    EXPECT_EQ(AnimIsBusy(stage, id), 0);
}

TEST_F(SpriteTest, CoordinatesFromScriptsStayWithinGdisRange) {
    int id = AddFrames({kInk, kInk2}, POINT{20, 20});
    // The numbers are the ends of the int range, where adding an origin or an offset would
    // overflow unless they are limited first.
    Run(id, "JUMP 0,0\rFRAMEOFF 2 2147483647 -2147483648\rJUMP 2147483647,-2147483648\r"
            "MOVE -2147483648,2147483647\rFRAMEOFF 1 -2147483648 5");
    for (int i = 0; i < 20; ++i) Tick(30);
    const Sprite* s = Find(id);
    // 2^27 - 1 = 134217727, the largest coordinate GDI handles.
    constexpr int limit = (1 << 27) - 1;
    EXPECT_LE(std::abs(s->targetX), limit);
    EXPECT_LE(std::abs(s->targetY), limit);
    for (const SpriteFrame* f = s->firstFrame; f; f = f->next) {
        EXPECT_LE(std::abs(f->xOffset), limit);
        EXPECT_LE(std::abs(f->yOffset), limit);
    }
    EXPECT_EQ(InkBounds(kInk).right, 0); // far outside the window
    EXPECT_EQ(InkBounds(kInk2).right, 0);
}

// The mask comes from the mask source's top-left colour, at every depth that has one; sprites
// of 32-bit bitmaps work like 24-bit ones.
TEST_F(SpriteTest, MaskSourcesOfEveryColourDepthButOneBitMakeASprite) {
    struct Case {
        int depth;
        bool made;
    } cases[] = {{4, true}, {8, true}, {16, true}, {24, true}, {32, true}, {1, false}};
    for (const Case& c : cases) {
        HBITMAP image = InkBitmap(4, 4);
        HBITMAP mask = CreateBitmap(4, 4, 1, UINT(c.depth), nullptr);
        EXPECT_EQ(AnimAddSprite(stage, image, mask) != 0, c.made) << c.depth;
        DeleteObject(mask);
        DeleteObject(image);
    }
}

class SpriteDepthTest : public StageDepthTest {};

TEST_P(SpriteDepthTest, TransparentPixelsShowTheBackground) {
    POINT origin{30, 30};
    HBITMAP b = SpriteBitmap(10, 10, {{RECT{2, 2, 8, 8}, kInk}});
    int id = AnimAddSprite(stage, b, nullptr, &origin);
    DeleteObject(b);
    ASSERT_NE(id, 0);
    AnimJump(stage, id, 0, 0);
    Tick(1);
    // The ink starts 2 pixels inside the 10 x 10 bitmap at 30,30, so it spans 32 to 38. The points
    // 30,30 and 39,35 lie within the bitmap but outside the ink.
    RECT ink = InkBounds(kInk);
    EXPECT_EQ(ink.left, 32);
    EXPECT_EQ(ink.top, 32);
    EXPECT_EQ(ink.right, 38);
    EXPECT_EQ(ink.bottom, 38);
    EXPECT_EQ(winlayer::HeadlessPixel(30, 30), Rgb(kBack));
    EXPECT_EQ(winlayer::HeadlessPixel(39, 35), Rgb(kBack));
    AnimRemoveAll(stage);
    EXPECT_EQ(winlayer::HeadlessPixel(35, 35), Rgb(kBack));
}

TEST_P(SpriteDepthTest, FlipsMirrorTheFramesOnScreen) {
    struct Case {
        const char* flip;
        // With the origin at 20,10, FLIPH moves the red left half to x 24 to 27 and FLIPV the red
        // top half to y 14 to 17. The key pixel at 0,0 goes to 7,0 or 0,7, on screen 27,10 or
        // 20,17.
        POINT red, green; // where the two halves show after the flip
    } cases[] = {{"FLIPH", {24, 10}, {20, 10}}, {"FLIPV", {20, 14}, {20, 10}}};
    for (const Case& c : cases) {
        POINT origin{20, 10};
        // Red on the left (or top) half, green on the other; the top-left pixel is the key.
        bool h = std::string(c.flip) == "FLIPH";
        HBITMAP b = SpriteBitmap(8, 8,
                                 {{h ? RECT{0, 0, 4, 8} : RECT{0, 0, 8, 4}, kInk},
                                  {h ? RECT{4, 0, 8, 8} : RECT{0, 4, 8, 8}, kInk2},
                                  {RECT{0, 0, 1, 1}, kKey}});
        int id = AnimAddSprite(stage, b, nullptr, &origin);
        DeleteObject(b);
        std::string script = std::string("JUMP 0,0\r") + c.flip + "\rJUMP 0,0";
        AnimRunScript(stage, id, script.c_str(), nullptr, 0);
        for (int i = 0; i < 3; ++i) Tick(20);
        EXPECT_EQ(winlayer::HeadlessPixel(c.red.x + 1, c.red.y + 1), Rgb(kInk)) << c.flip;
        EXPECT_EQ(winlayer::HeadlessPixel(c.green.x + 1, c.green.y + 1), Rgb(kInk2)) << c.flip;
        // The transparent corner moved with the image.
        EXPECT_EQ(winlayer::HeadlessPixel(h ? 27 : 20, h ? 10 : 17), Rgb(kBack)) << c.flip;
        AnimRemoveAll(stage);
    }
}

// Runs the TEST_P cases at both colour depths; without an instantiation they would not run at all.
INSTANTIATE_TEST_SUITE_P(BothDepths, SpriteDepthTest, testing::Values(24, 8));

} // namespace

TEST_F(SpriteTest, SpritesAddedBeforeTheStageIsAttachedKeepTheirColours) {
    AnimStage* fresh = AnimStageCreate();
    HBITMAP b = InkBitmap(6, 4, kInk2);
    const int id = AnimAddSprite(fresh, b, nullptr);
    DeleteObject(b);
    Sprite* s = AnimFindSprite(fresh, id);
    ASSERT_NE(s, nullptr);
    BITMAP bm{};
    // No window is attached yet, so there is no display format to follow. An image made compatible
    // with a bare memory DC would have 1 bit a pixel and lose its colours.
    GetObject(s->firstFrame->image, sizeof bm, &bm);
    EXPECT_GT(bm.bmBitsPixel, 1);
    ASSERT_TRUE(AnimAttachWindow(fresh, host));
    AnimRunScript(fresh, id, "JUMP 30,20", nullptr, 0);
    // This stage is not the fixture's, so the clock and the tick are worked by hand.
    winlayer::ClockAdvance(10);
    AnimTick(fresh);
    EXPECT_EQ(InkBounds(kInk2).left, 30);
    EXPECT_EQ(winlayer::HeadlessPixel(32, 22), Rgb(kInk2));
    AnimRemoveAll(fresh);
    AnimStageDestroy(fresh);
}
