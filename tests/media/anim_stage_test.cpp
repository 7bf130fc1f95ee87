// The stage: attaching, backgrounds, ids, ticks and removal, regions, notification, and what
// the screen shows after the sprites and the stage are gone.
#include "media/anim_stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage_fixture.h"

using namespace stagetest;

namespace {

// The stage is driven through its public calls and judged by return values, by its own fields and
// by the pixels of a headless screen. Most tests add sprites to the fixture's stage, place them
// with a jump or a script, and call Tick, since the move takes effect there. A test that destroys
// the stage itself then clears the pointer so that the freed stage is not used again. The callback
// is a plain function without a context argument, so it records its calls in this shared list,
// which a test must clear first.
std::vector<std::string> notified;
// Joins the arguments into one string, such as "1:name:7:-8", so that a single comparison covers
// all four.
void recordNotify(int id, const char* name, int value1, int value2) {
    notified.push_back(std::to_string(id) + ":" + name + ":" + std::to_string(value1) + ":" +
                       std::to_string(value2));
}

using AnimStageTest = StageTest;

TEST(AnimStageNull, ANullStageAndUnknownIdsDoNothing) {
    HBITMAP b = CreateBitmap(4, 4, 1, 24, nullptr);
    EXPECT_EQ(AnimAttachWindow(nullptr, nullptr), 0);
    EXPECT_EQ(AnimSetBackground(nullptr, nullptr, b, 0), 0);
    EXPECT_EQ(AnimAddSprite(nullptr, b, nullptr), 0);
    EXPECT_EQ(AnimAddChildSprite(nullptr, 1, b, nullptr), 0);
    EXPECT_EQ(AnimAddFrame(nullptr, 1, b, nullptr), 0);
    EXPECT_EQ(AnimIsBusy(nullptr, 1), 0);
    EXPECT_EQ(AnimRunScript(nullptr, 1, "JUMP 1,1", nullptr, 0), 0);
    // Starts null and must still be null afterwards: a refused call hands out no device context.
    HDC out = nullptr;
    EXPECT_EQ(AnimSaveRegion(nullptr, &out, 0, 0, 0, 0, 0, 0, 4, 4, 1), nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(AnimRestoreRegion(nullptr, b, 0, 0, 0, 0, 0, 0, 4, 4, 1), nullptr);
    AnimTick(nullptr);
    AnimRemoveAll(nullptr);
    AnimJump(nullptr, 1, 0, 0);
    AnimResetTimers(nullptr);
    AnimNotifyAll(nullptr);
    AnimRepaint(nullptr);
    AnimStageDestroy(nullptr);

    AnimStage* stage = AnimStageCreate();
    ASSERT_NE(stage, nullptr);
    EXPECT_NE(stage->memoryDC, nullptr);
    // A new stage has issued no ids yet, so 7 is unknown.
    EXPECT_EQ(AnimAddChildSprite(stage, 7, b, nullptr), 0);
    EXPECT_EQ(AnimAddFrame(stage, 7, b, nullptr), 0);
    // Filled beforehand so that the check can tell that an unknown id leaves the rectangle
    // unwritten.
    RECT r{1, 2, 3, 4};
    EXPECT_EQ(AnimIsBusy(stage, 7, &r), 0);
    EXPECT_EQ(r.left, 1);
    AnimStageDestroy(stage);
    DeleteObject(b);
}

TEST_F(AnimStageTest, IdsCountFromOneAndGoOnFrom100After32000SkippingIdsInUse) {
    EXPECT_EQ(AddInk(4, 4), 1);
    int parent = AddInk(4, 4);
    EXPECT_EQ(parent, 2);
    HBITMAP b = InkBitmap(4, 4);
    EXPECT_EQ(AnimAddChildSprite(stage, parent, b, nullptr), 3); // children share the count
    // Setting the counter by hand reaches the limit without adding thousands of sprites.
    stage->lastId = 32000;
    EXPECT_EQ(AddInk(4, 4), 100);
    stage->lastId = 32000; // 100 is still in use: the next free id
    EXPECT_EQ(AddInk(4, 4), 101);
    stage->lastId = 31999;
    EXPECT_EQ(AddInk(4, 4), 32000);
    // The counter stands at 32000 again, so the search restarts at 100; 100 and 101 are taken,
    // which leaves 102.
    EXPECT_EQ(AnimAddChildSprite(stage, 32000, b, nullptr), 102);
    DeleteObject(b);
}

TEST_F(AnimStageTest, TheFirstSpriteAddedLiesOnTopAndRemovalShowsTheBackground) {
    // The squares cover 10 to 19 and 14 to 23, so 16,16 lies in both and 22,22 only in the second.
    POINT a{10, 10}, b{14, 14};
    int top = AddInk(10, 10, kInk, &a);
    int below = AddInk(10, 10, kInk2, &b);
    AnimJump(stage, top, 0, 0);
    AnimJump(stage, below, 0, 0);
    Tick(1);
    EXPECT_EQ(winlayer::HeadlessPixel(16, 16), Rgb(kInk));  // the overlap
    EXPECT_EQ(winlayer::HeadlessPixel(22, 22), Rgb(kInk2)); // only the later one
    AnimRemoveAll(stage);
    EXPECT_EQ(stage->firstSprite, nullptr);
    EXPECT_EQ(InkBounds(kInk).right, 0);
    EXPECT_EQ(InkBounds(kInk2).right, 0);
    EXPECT_EQ(winlayer::HeadlessPixel(16, 16), Rgb(kBack));
}

TEST_F(AnimStageTest, OnlyTheFirstKilledSpriteOfATickIsRemoved) {
    int first = AddInk(4, 4);
    int second = AddInk(4, 4); // at the head of the list: ticks first
    // Both kills are queued before any tick, so they fall due together.
    AnimRunScript(stage, first, "KILL", nullptr, 0);
    AnimRunScript(stage, second, "KILL", nullptr, 0);
    Tick(1);
    EXPECT_EQ(Find(second), nullptr);
    EXPECT_NE(Find(first), nullptr);
    Tick(1);
    EXPECT_EQ(Find(first), nullptr);
}

TEST_F(AnimStageTest, ResettingTimersGoesOnFromWhereTheSpriteStands) {
    POINT origin{0, 40};
    int id = AddInk(4, 4, kInk, &origin);
    AnimRunScript(stage, id, "JUMP 0,0\rMOVE 100,0", nullptr, 0);
    // The first tick carries out the jump, the next starts the move's timing, and the five ticks
    // of 20 then give one step each.
    Tick(20);
    Tick(1);
    for (int i = 0; i < 5; ++i) Tick(20);
    EXPECT_EQ(InkBounds(kInk).left, 5);
    AnimResetTimers(stage);
    EXPECT_EQ(Find(id)->timerStart, 0u);
    EXPECT_EQ(Find(id)->stepsDone, 0);
    // On the old timing these 100 units would owe five more steps and put the sprite at 10; after
    // the reset they only set a new start.
    Tick(100); // the timing starts afresh: no step owed for the time before
    EXPECT_EQ(InkBounds(kInk).left, 5);
    Tick(20);
    EXPECT_EQ(InkBounds(kInk).left, 6);
}

TEST_F(AnimStageTest, APopupStageCoversTheRectangleAndLeavesTheScreenCleanWhenDestroyed) {
    // Right and bottom are inclusive for AnimAttachWindow: 10 to 109 gives a width of 100 and 20
    // to 69 a height of 50.
    RECT rect{10, 20, 109, 69};
    ASSERT_EQ(AnimAttachWindow(stage, host, &rect), 1);
    HWND popup = stage->window;
    ASSERT_NE(popup, host);
    EXPECT_EQ(stage->ownsPopup, 1);
    RECT w{};
    GetWindowRect(popup, &w);
    EXPECT_EQ(w.left, 10);
    EXPECT_EQ(w.top, 20);
    EXPECT_EQ(w.right - w.left, 100);
    EXPECT_EQ(w.bottom - w.top, 50);
    EXPECT_TRUE(GetWindowLong(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
    char cls[16] = "";
    GetClassName(popup, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "static");

    // Sprites are drawn in the popup's coordinates over the copy of what lay beneath.
    int id = AddInk(6, 6);
    AnimJump(stage, id, 5, 5);
    Tick(1);
    // The popup's corner is at 10,20 on the screen, so its point 5,5 appears at 15,25.
    EXPECT_EQ(InkBounds(kInk).left, 15);
    EXPECT_EQ(InkBounds(kInk).top, 25);
    AnimRemoveAll(stage);
    // This point lay inside the 6 x 6 sprite, so it shows whether the copied background came back.
    EXPECT_EQ(winlayer::HeadlessPixel(17, 27), Rgb(kBack));

    ASSERT_EQ(AnimAttachWindow(stage, host, &rect), 1); // the old popup goes first
    EXPECT_FALSE(IsWindow(popup));
    popup = stage->window;
    AnimStageDestroy(stage);
    stage = nullptr;
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(winlayer::HeadlessPixel(17, 27), Rgb(kBack));
    EXPECT_EQ(winlayer::HeadlessPixel(60, 40), Rgb(kBack));
}

TEST_F(AnimStageTest, AWindowGivenWithABackgroundReplacesTheStagesOwnPopup) {
    RECT rect{10, 20, 109, 69};
    ASSERT_EQ(AnimAttachWindow(stage, host, &rect), 1);
    HWND popup = stage->window;
    HBITMAP b = CreateCompatibleBitmap(stage->memoryDC, 50, 50);
    EXPECT_EQ(AnimSetBackground(stage, host, b, 0), 1);
    // The popup goes as soon as the new window is set, not when the stage is destroyed.
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(stage->ownsPopup, 0);
    EXPECT_EQ(stage->window, host);
    EXPECT_TRUE(IsWindow(host)); // destroying the stage leaves the host alone
    AnimStageDestroy(stage);
    stage = nullptr;
    EXPECT_TRUE(IsWindow(host));
}

TEST_F(AnimStageTest, TilingCoversTheStageClippedAtItsEdges) {
    HDC screen = GetDC(nullptr);
    HBITMAP back = CreateCompatibleBitmap(screen, 100, 100);
    HBITMAP tile = CreateCompatibleBitmap(screen, 64, 64);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, tile);
    Fill(dc, RECT{0, 0, 64, 64}, kInk2);
    // One marked pixel in the tile's corner shows where each copy begins: at 0 and 64 in both
    // directions, with the second copies cut off at 100.
    Fill(dc, RECT{0, 0, 1, 1}, kInk);
    // GDI lets a bitmap be selected into only one device context at a time, so the tile must leave
    // this one before the stage receives it.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The untiled bitmap comes first because it sets the stage's size of 100 x 100; the tile is
    // then repeated within it.
    ASSERT_EQ(AnimSetBackground(stage, host, back, 0), 1);
    ASSERT_EQ(AnimSetBackground(stage, host, tile, 1), 1);
    EXPECT_EQ(GetObjectType(tile), 0u); // the tile is deleted
    HDC mem = nullptr;
    // A call with an empty region and no copy wanted returns null but still hands out the memory
    // device context.
    EXPECT_EQ(AnimSaveRegion(stage, &mem, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
    ASSERT_EQ(mem, stage->memoryDC);
    for (POINT p : {POINT{0, 0}, POINT{64, 0}, POINT{0, 64}, POINT{64, 64}})
        EXPECT_EQ(GetPixel(mem, p.x, p.y), kInk) << p.x << "," << p.y;
    for (POINT p : {POINT{63, 63}, POINT{65, 64}, POINT{99, 99}, POINT{99, 0}})
        EXPECT_EQ(GetPixel(mem, p.x, p.y), kInk2) << p.x << "," << p.y;
    AnimRepaint(stage);
    EXPECT_EQ(winlayer::HeadlessPixel(64, 64), Rgb(kInk));
    EXPECT_EQ(winlayer::HeadlessPixel(99, 99), Rgb(kInk2));
    EXPECT_EQ(winlayer::HeadlessPixel(100, 100), Rgb(kBack)); // beyond the stage bitmap
    HBITMAP none = nullptr;
    EXPECT_EQ(AnimSetBackground(stage, host, none, 1), 0);
}

TEST_F(AnimStageTest, SavedRegionsHandOutTheBackgroundAndPutItBack) {
    HDC mem = nullptr;
    // The right and bottom edges are exclusive here, so 10 to 30 saves 20 pixels each way.
    HBITMAP saved = AnimSaveRegion(stage, &mem, 10, 10, 0, 0, 10, 10, 30, 30, 1);
    ASSERT_NE(saved, nullptr);
    BITMAP bm{};
    GetObject(saved, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 20);
    ASSERT_EQ(mem, stage->memoryDC);
    Fill(mem, RECT{10, 10, 30, 30}, kInk); // the caller paints into the background
    POINT origin{5, 5};
    int id = AddInk(4, 4, kInk2, &origin);
    AnimJump(stage, id, 0, 0);
    // A tick redraws only around the sprite, which covers 5 to 8. The paint at 10,10 therefore
    // stays unseen until AnimRepaint shows the whole stage.
    Tick(1); // composing shows the painted background around the sprite
    EXPECT_EQ(winlayer::HeadlessPixel(10, 10), Rgb(kBack)); // outside the sprite's rectangle
    EXPECT_EQ(winlayer::HeadlessPixel(8, 8), Rgb(kInk2));
    AnimRepaint(stage);
    EXPECT_EQ(winlayer::HeadlessPixel(20, 20), Rgb(kInk));

    // Putting the saved pixels back, keeping a copy of what was there.
    HBITMAP painted = AnimRestoreRegion(stage, saved, 0, 0, 0, 0, 10, 10, 30, 30, 1);
    ASSERT_NE(painted, nullptr);
    AnimRepaint(stage);
    EXPECT_EQ(winlayer::HeadlessPixel(20, 20), Rgb(kBack));
    // With the last argument 0 no copy of the old pixels is made, so null is the expected result
    // and not a failure.
    EXPECT_EQ(AnimRestoreRegion(stage, painted, 0, 0, 0, 0, 10, 10, 30, 30, 0), nullptr);
    AnimRepaint(stage);
    EXPECT_EQ(winlayer::HeadlessPixel(20, 20), Rgb(kInk));
    // Restoring does not take over the bitmaps, so the test deletes both.
    DeleteObject(saved);
    DeleteObject(painted);
}

TEST_F(AnimStageTest, NotifyDataIsCutToTheNameFieldAndGoesToTopLevelCallbacks) {
    notified.clear();
    int a = AddInk(4, 4), b = AddInk(4, 4);
    HBITMAP bits = InkBitmap(4, 4);
    int child = AnimAddChildSprite(stage, a, bits, nullptr);
    DeleteObject(bits);
    std::string longName(255, 'n');
    AnimSetNotify(stage, a, recordNotify);
    AnimSetNotify(stage, child, recordNotify);
    AnimSetNotifyData(stage, a, longName.c_str(), 7, -8);
    AnimSetNotifyData(stage, child, "child", 1, 1);
    // This sprite has data but no callback, and the child has both but is not top-level, so only
    // the first sprite is heard.
    AnimSetNotifyData(stage, b, "unheard", 0, 0);
    AnimNotifyAll(stage);
    ASSERT_EQ(notified.size(), 1u);
    // The name of 255 letters is cut to 29.
    EXPECT_EQ(notified[0], std::to_string(a) + ":" + std::string(29, 'n') + ":7:-8");
}

TEST_F(AnimStageTest, BusyWhileMovingOrCyclingFrames) {
    POINT origin{30, 30};
    int mover = AddInk(4, 4, kInk, &origin);
    AnimRunScript(stage, mover, "JUMP 0,0\rMOVE 3,0", nullptr, 0);
    int cycler = AddInk(4, 4, kInk2);
    HBITMAP b = InkBitmap(4, 4, kInk2);
    AnimAddFrame(stage, cycler, b, nullptr);
    DeleteObject(b);
    // More ticks than the jump and the three steps need, so the mover has certainly finished.
    for (int i = 0; i < 10; ++i) Tick(20);
    RECT r{};
    EXPECT_EQ(AnimIsBusy(stage, mover, &r), 0);
    // Positions count from the sprite's origin: 30 plus 3 gives 33, and the width of 4 puts the
    // exclusive right edge at 37.
    EXPECT_EQ(r.left, 33);
    EXPECT_EQ(r.right, 37);
    EXPECT_EQ(AnimIsBusy(stage, cycler), 1); // two frames and the default interval
    // An interval of 0 stops the cycling, so having two frames no longer makes the sprite busy.
    AnimRunScript(stage, cycler, "CS 0", nullptr, 0);
    Tick(20);
    Tick(20); // the queue runs out
    EXPECT_EQ(AnimIsBusy(stage, cycler), 0);
}

} // namespace
