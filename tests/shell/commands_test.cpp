// The commands: brush-size keys, copy and cut, the tour guide's option and the ids that are not
// commands.
#include "shell/commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings.h"
#include "core/settings_options.h"
#include "document/undo.h"
#include "picture_room_fixture.h"
#include "resources/resource.h"
#include "toolkit/painting_room_state.h"
#include "tools/tool_services.h"

// Checks the step rule alone, without a window or a brush: from a size, a direction and the even
// flag it gives the new size and whether to beep.
TEST(BrushSizeKeys, StepsAndLimits) {
    struct Case {
        int size, up, even;
        BrushSizeStep expected;
    };
    // With the even flag, 8 steps to 10 or 6, and 7 goes to the even size on either side. At 6 the
    // step up is a single one, to 7. Without the flag the step is 1. The range is 1 to 50, and the
    // beep means the size could not move: 49 up gives 50 silently, 50 up stays and beeps.
    const Case cases[] = {
        {8, 1, 1, {10, 0}},  {8, 0, 1, {6, 0}},   {7, 1, 1, {8, 0}},   {7, 0, 1, {6, 0}},
        {6, 1, 1, {7, 0}},   {8, 1, 0, {9, 0}},   {1, 0, 0, {1, 1}},   {1, 0, 1, {1, 1}},
        {50, 1, 0, {50, 1}}, {50, 1, 1, {50, 1}}, {49, 1, 0, {50, 0}}, {2, 0, 0, {1, 0}},
    };
    for (const Case& c : cases) {
        BrushSizeStep s = AppBrushSizeStep(c.size, c.up, c.even);
        EXPECT_EQ(s.size, c.expected.size)
            << c.size << (c.up ? " up" : " down") << " even " << c.even;
        EXPECT_EQ(s.beep, c.expected.beep) << c.size << (c.up ? " up" : " down");
    }
}

namespace {

// The replacement services are lambdas without captures, so that they fit plain function pointers.
// They reach their record through this function and the tip's shape through Shape().
std::vector<int>& Sizes() {
    static std::vector<int> sizes;
    return sizes;
}

int& Shape() {
    static int shape = 11506;
    return shape;
}

// Puts recorders in place of the brush services, so a test sees which sizes the commands ask for
// without a real stroke engine.
struct Commands : PictureRoomTest {
    void SetUp() override {
        PictureRoomTest::SetUp();
        ToolServices& t = ToolGetServices();
        t.brushSetSize = [](int size) {
            Sizes().push_back(size);
            return 0;
        };
        t.brushShape = [] { return Shape(); };
        // Even stepping is on for the whole fixture, which is why 8 grows to 10 in the test below.
        t.brushEvenSize = [] { return 1; };
        Sizes().clear();
        Shape() = 11506;
    }
    void TearDown() override {
        ToolGetServices() = ToolServices{};
        PaintingRoomBrush = nullptr;
        PictureRoomTest::TearDown();
    }
};

} // namespace

TEST_F(Commands, BrushSizeKeysWorkOnlyOnARealBrushAndBeepAtTheEnds) {
    const WPARAM up = IDM_BRUSH_BIGGER, down = IDM_BRUSH_SMALLER;
    PaintingRoomBrushValues.size = 8;
    // The command answers 1 because its id is known, even though it changes nothing without a
    // brush.
    EXPECT_EQ(AppCommand(room.main(), up, 0), 1);
    EXPECT_TRUE(Sizes().empty()) << "no current brush";
    // Only the pointer's not being null matters here. The variable is static so that the address
    // stays good until TearDown clears it.
    static int record;
    PaintingRoomBrush = reinterpret_cast<BrushSettings*>(&record);
    AppCommand(room.main(), up, 0);
    AppCommand(room.main(), down, 0);
    AppCommand(room.main(), down, 0);
    // The recorder does not store the size, so the command itself must keep it in
    // PaintingRoomBrushValues: 8 goes to 10, back to 8, then to 6.
    EXPECT_EQ(Sizes(), (std::vector<int>{10, 8, 6}));
    PaintingRoomBrushValues.size = 1;
    AppCommand(room.main(), down, 0);
    EXPECT_EQ(PaintingRoomBrushValues.size, 1);
    EXPECT_EQ(winlayer::HeadlessBeeps(), std::vector<UINT>{0});
    Shape() = kPictureTipShape;
    PaintingRoomBrushValues.size = 20;
    AppCommand(room.main(), up, 0);
    EXPECT_EQ(PaintingRoomBrushValues.size, 20) << "the picture tip keeps its size";
    // Still the three earlier calls: neither the step refused at size 1 nor the one on the picture
    // tip reached the brush service.
    EXPECT_EQ(Sizes().size(), 3u);
}

// Plays the three answers of the export in turn: 0 for a failure already reported, -1 for lack of
// memory and 1 for success. Only success may lead to offering the formats and whitening the page.
TEST_F(Commands, CutWhitensOnlyAfterAGoodCopyAsOneUndoStep) {
    PictureDoc* doc = NewPicture();
    ASSERT_NE(doc, nullptr);
    // The page gets a colour other than white, so that whitening shows.
    PaintPage(0, 0, 255);
    ASSERT_EQ(PagePixel(doc, 100, 100), 0x0000FFu);

    // The copy fails writing the clip files, which told why: no second message, no whitening.
    AppServices().clipExportSelection = [](void*) { return 0; };
    int offers = 0;
    // A lambda without captures can't name the local counter but may use a static, so it counts
    // through this pointer.
    static int* offered = &offers;
    AppServices().clipOfferFormats = [](HWND) { ++*offered; };
    EXPECT_EQ(AppCommand(room.main(), IDM_CUT, 0), 1);
    EXPECT_EQ(PagePixel(doc, 100, 100), 0x0000FFu);
    EXPECT_TRUE(winlayer::HeadlessMessageBoxes().empty());
    // Out of memory: the memory message.
    AppServices().clipExportSelection = [](void*) { return -1; };
    AppCommand(room.main(), IDM_CUT, 0);
    EXPECT_EQ(PagePixel(doc, 100, 100), 0x0000FFu);
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes()[0].text,
              "Can't allocate enough memory to complete the operation.");
    EXPECT_EQ(offers, 0);

    AppServices().clipExportSelection = [](void*) { return 1; };
    AppCommand(room.main(), IDM_COPY, 0); // Ctrl+X and Ctrl+C only copy
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(PagePixel(doc, 100, 100), 0x0000FFu);
    AppCommand(room.main(), IDM_CUT, 0);
    EXPECT_EQ(offers, 2);
    EXPECT_EQ(PagePixel(doc, 100, 100), 0xFFFFFFu);
    // A second point far from the first shows that the whitening is not confined to the area
    // around 100, 100.
    EXPECT_EQ(PagePixel(doc, 479, 359), 0xFFFFFFu);
    AppCommand(room.main(), IDM_UNDO, 0);
    EXPECT_EQ(PagePixel(doc, 100, 100), 0x0000FFu) << "the whitening was one undo step";
}

TEST_F(Commands, TheTourGuideIsWrittenAtOnceAndOtherIdsAreNotCommands) {
    CfgOptions().hints = 1;
    EXPECT_EQ(AppCommand(room.main(), IDM_TOUR_GUIDE, 0), 1);
    EXPECT_EQ(CfgOptions().hints, 0);
    // The default passed is the opposite of the value expected, here and below, so a setting that
    // was never written fails the check.
    EXPECT_EQ(CfgGetInt(CfgValueName("Control.Hints"), 1), 0);
    AppCommand(room.main(), IDM_TOUR_GUIDE, 0);
    EXPECT_EQ(CfgGetInt(CfgValueName("Control.Hints"), 0), 1);

    // 0 tells the caller that the id is not a command. A known command answers 1 even when it has
    // nothing to do, as the loop below checks.
    EXPECT_EQ(AppCommand(room.main(), 12345, 0), 0);
    EXPECT_EQ(AppCommand(room.main(), 5004, 0), 0);
    // Commands that need a picture do nothing without one.
    for (WPARAM id : {IDM_UNDO, IDM_PRINT, IDM_FIT_VIEW, IDM_PREVIOUS_VIEW, IDM_CUT, IDM_PASTE})
        EXPECT_EQ(AppCommand(room.main(), id, 0), 1) << id;
    EXPECT_TRUE(winlayer::HeadlessMessageBoxes().empty());
    // Exit asks the main window to close.
    App().mainWindow = room.main();
    AppCommand(room.main(), IDM_EXIT, 0);
    MSG m;
    // PeekMessage finds queued messages, so this also shows that Exit posts WM_CLOSE and returns
    // before the window starts to close.
    EXPECT_TRUE(PeekMessage(&m, room.main(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
}
