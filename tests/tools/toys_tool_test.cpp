/*
 * Starts and stops the toys of a picture against temporary toy folders, a hand-driven clock and a
 * renderer that costs time. The tests stack toys and stickers, call the start function directly or
 * through the panel, and then read the marks on the objects and the player's state. A toy that has
 * been started carries a mark, and stopping takes the marks away again. The clock is moved only by
 * the renderer, so the time limit can be met to the millisecond.
 */
#include "tools/toys_tool.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/app_state.h"
#include "document/toy_player.h"
#include "tools/object_fixture.h"
#include "ui/control_classes.h"
#include "win/time.h"

namespace {

constexpr DWORD kClockStart = 50000;
// Milliseconds that rendering one object takes on the manual clock; 0 makes rendering free.
DWORD renderStep = 0;

// Replaces the document's renderer. The bitmap's contents don't matter, only its size, and since
// rectangles include their right and bottom edges, one is added to both differences.
HBITMAP RenderAndWait(PictureObject* object) {
    winlayer::ClockAdvance(renderStep);
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, object->rect.right - object->rect.left + 1,
                                       object->rect.bottom - object->rect.top + 1);
    ReleaseDC(nullptr, screen);
    return b;
}

// Gives each test empty toy folders of its own with toy 101 in the first one. The folders are
// written into the app state with a closing backslash.
class ToysTool : public ObjectWindowTest {
protected:
    std::string cd, addon;
    void SetUp() override {
        ObjectWindowTest::SetUp();
        winlayer::ClockUseManual(kClockStart);
        cd = testsupport::MakeTempFolder("toys_cd");
        addon = testsupport::MakeTempFolder("toys_addon");
        std::strcpy(App().cdFolder, (winlayer::WinPathFromHost(cd) + "\\").c_str());
        std::strcpy(App().addonFolder, (winlayer::WinPathFromHost(addon) + "\\").c_str());
        ASSERT_FALSE(ToyModule(cd, 101).empty());
        renderStep = 0;
        DocGetServices().renderObject = RenderAndWait;
    }
    void TearDown() override {
        // The toys are stopped and the player discarded while the window still exists; the base
        // class takes the room down afterwards.
        ToolStopToys();
        ToyPlayerDiscard(window);
        App().cdFolder[0] = App().addonFolder[0] = 0;
        winlayer::ClockUseReal();
        ObjectWindowTest::TearDown();
    }
    // Adds the marks up, which counts the objects as long as a mark is 0 or 1.
    int Marked() const {
        int n = 0;
        for (PictureObject* o : Stack()) n += o->marked;
        return n;
    }
};

// Toys are taken from the top of the stack down and at most 30 start, so with 31 the bottom one is
// left over. It sits at index 1 because the stack already holds one object before the first toy.
TEST_F(ToysTool, ThirtyOfThirtyOneStartAndStopGivesThemBack) {
    for (int i = 0; i < 31; ++i) Toy({10 * i, 10, 10 * i + 11, 17}, 101);
    EXPECT_EQ(ToolStartToys(nullptr), 30);
    EXPECT_TRUE(ToyPlayerIsRunning());
    EXPECT_EQ(Marked(), 30);
    EXPECT_FALSE(Stack()[1]->marked) << "the bottom toy is left at rest";
    ToolStopToys();
    EXPECT_FALSE(ToyPlayerIsRunning());
    EXPECT_EQ(Marked(), 0);
    EXPECT_EQ(ToyPlayerGetState().stage, nullptr);
}

TEST_F(ToysTool, AddingStopsFifteenSecondsAfterStarting) {
    // From the top down: toy, object, toy, object, toy; each object takes 8 seconds to render.
    PictureObject* last = Toy({10, 10, 21, 17}, 101);
    Sticker({30, 30, 40, 40});
    PictureObject* second = Toy({50, 10, 61, 17}, 101);
    Sticker({70, 30, 80, 40});
    PictureObject* first = Toy({90, 10, 101, 17}, 101);
    // The first toy starts at 0 seconds and the second at 8, after one sticker. The next sticker
    // brings the clock to 16, past the limit of 15, so the last toy isn't taken.
    renderStep = 8000;
    ToyAnimateOthers(1);
    EXPECT_EQ(ToolStartToys(nullptr), 2);
    // The setting outlasts the call, so it is switched back before the checks.
    ToyAnimateOthers(0);
    EXPECT_TRUE(first->marked && second->marked);
    EXPECT_FALSE(last->marked);
}

// The same mark serves a room that hides objects and the toys that play. Starting must leave a
// mark it finds, while stopping doesn't tell the two apart.
TEST_F(ToysTool, ObjectsARoomHidesStayHiddenWhetherToysStartOrNot) {
    PictureObject* hidden = Sticker({30, 30, 40, 40});
    hidden->marked = 1;
    EXPECT_EQ(ToolStartToys(nullptr), 0) << "no toys";
    EXPECT_TRUE(hidden->marked);
    Toy({10, 10, 21, 17}, 101);
    EXPECT_EQ(ToolStartToys(nullptr), 1);
    EXPECT_TRUE(hidden->marked);
    ToolStopToys();
    EXPECT_FALSE(hidden->marked) << "stopping clears every mark";
}

TEST_F(ToysTool, AddonToysComeFromTheAddonFolder) {
    // The module is placed in the addon folder only, so the toy can't start from the other one.
    ASSERT_FALSE(ToyModule(addon, 7001).empty());
    PictureObject* toy = Toy({10, 10, 21, 17}, 7001);
    EXPECT_EQ(ToolStartToys(nullptr), 1);
    EXPECT_TRUE(toy->marked);
}

// Going down from the top, toy 101 starts and the sticker becomes a clip before toy 102 fails for
// want of a module. The whole start is then taken back: no marks, no stage and a result of 0.
TEST_F(ToysTool, AClipThatCannotBeAddedLeavesEveryToyAtRest) {
    Toy({10, 10, 21, 17}, 102); // no such module
    Sticker({200, 200, 220, 220});
    Toy({100, 100, 111, 107}, 101);
    ToyAnimateOthers(1);
    EXPECT_EQ(ToolStartToys(nullptr), 0);
    ToyAnimateOthers(0);
    EXPECT_EQ(Marked(), 0);
    EXPECT_FALSE(ToyPlayerIsRunning());
    EXPECT_EQ(ToyPlayerGetState().stage, nullptr);
    // Lets the pending paint messages run, as the pixels are read from the window.
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(At(105, 104), 0xFF0000u) << "the toy that had started shows at rest";
    EXPECT_EQ(At(210, 210), 0xFF0000u);
}

TEST_F(ToysTool, PanelAddsToysReplacesAnUnmovedOneAndStartsAndStops) {
    // The panel's template uses these control classes, so they must exist before the dialog is
    // created.
    ASSERT_EQ(CtlRegisterClasses(instance), 1);
    ASSERT_FALSE(ToyModule(cd, 1).empty());
    ASSERT_FALSE(ToyModule(cd, 2).empty());
    App().paintingMode = 1;
    HWND panel = CreateDialogParam(instance, MAKEINTRESOURCE(kToysPanel[0]), room.main(),
                                   reinterpret_cast<DLGPROC>(ToolToysPanelProc), 0);
    ASSERT_NE(panel, nullptr);
    SendMessage(panel, WM_COMMAND, kToysFirstIcon, 0);
    ASSERT_EQ(Stack().size(), 2u);
    PictureObject* pending = Stack().back();
    EXPECT_EQ(pending->toyNumber, 1u);
    EXPECT_EQ(Selected(), std::vector<PictureObject*>{pending});
    // The first toy hasn't been moved since it was added, so a second choice replaces it. It is
    // hidden rather than taken off the stack, which keeps the pointer usable here.
    SendMessage(panel, WM_COMMAND, kToysFirstIcon + 1, 0);
    EXPECT_TRUE(pending->hidden) << "the unmoved toy goes";
    EXPECT_EQ(Stack().back()->toyNumber, 2u);
    // One button both starts and stops; its check word follows the player, 1 while toys run and 0
    // after.
    SendMessage(panel, WM_COMMAND, kToysStartStop[0], 0);
    EXPECT_TRUE(ToyPlayerIsRunning());
    EXPECT_EQ(GetWindowWord(GetDlgItem(panel, kToysStartStop[0]), kIconCheckWord), 1);
    SendMessage(panel, WM_COMMAND, kToysStartStop[0], 0);
    EXPECT_FALSE(ToyPlayerIsRunning());
    EXPECT_EQ(GetWindowWord(GetDlgItem(panel, kToysStartStop[0]), kIconCheckWord), 0);
    // The window goes first, since Windows won't unregister a class that still has windows.
    DestroyWindow(panel);
    CtlUnregisterClasses(instance);
}

} // namespace
