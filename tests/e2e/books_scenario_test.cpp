// The books on the running program: the jungle coloring book from the Jaunterly hub, its cover
// and page 8 handed to the painting room; and an add-on from the main room's door through the
// add-ons room into its coloring book, a page of it painted, and back. Pages and the add-on the
// data set does not hold yet are written into the test's own copy of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "harness.h"
#include "media/sound.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "rooms/room_background.h"
#include "rooms/room_manager.h"
#include "ui/dialog_registry.h"
#include "ui/hint_balloon.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

namespace fs = std::filesystem;

struct Books : ::testing::Test {
    void SetUp() override {
        // Called for its effect; the result is not needed here. The setup file is written afresh
        // before each test.
        e2e::Data();
        e2e::WriteSetupFile();
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

// Gives the centre of a control's region: x 100 with width 40 gives 120. A missing region records
// a failure but still returns a point, so the scenario runs on and clicks the corner.
POINT Middle(int room, int control) {
    for (const e2e::Region& r : e2e::RegionsOf(room))
        if (r.control == control) return POINT{r.x + r.width / 2, r.y + r.height / 2};
    ADD_FAILURE() << "no region " << control << " in " << room;
    return POINT{0, 0};
}

// The room number only selects the region table. That room must be the open one at this moment, or
// the click lands on whatever lies there.
void Click(int room, int control) {
    POINT p = Middle(room, control);
    winlayer::HeadlessClick(p.x, p.y);
}

// Posted, not sent, so the command is handled after the calling step has returned, and values read
// in that step still show the state before it. Without a room window nothing is posted, and later
// checks fail instead.
void Post(int command) {
    if (HWND room = RoomGetWindow()) PostMessage(room, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// False also for a missing room or control, so a negated result does not prove that the control
// exists.
bool Shown(HWND room, int id) {
    HWND item = room ? GetDlgItem(room, id) : nullptr;
    return item && IsWindowVisible(item);
}

// A page the data set does not hold yet, in the test's own folder.
void EnsurePage(const std::string& path) {
    if (!fs::exists(path)) {
        ASSERT_TRUE(bookfix::WritePage(path, 220, {{{40, 40, 99, 99}, 9, 0}}));
    }
}

} // namespace

TEST_F(Books, TheJungleBookCoverAndItsEighthPageGoToThePaintingRoom) {
    e2e::PresetOption("bNoTheme", 1);
    EnsurePage(e2e::Data().cdFolder + "/jungle08.art");
    // The steps below fill these in by reference while the program runs. They start at values the
    // final checks reject, so a step that never ran cannot pass.
    int room = 0;
    bool decorations = false, paintOnCover = true, pageShown = false, paintShown = false;
    bool paintingShown = false;
    std::string pagePath;
    // This only queues the step; nothing happens until RunProgram. The gaps between the times let
    // each room open before the next step uses it.
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { Click(16033, 5059); });
    winlayer::HeadlessAt(2000, [] { Click(16032, 8008); });
    // Still on the cover: the decorations must show and the paint button must not. The command
    // posted at the end then opens page eight.
    winlayer::HeadlessAt(2600, [&] {
        room = App().currentRoom;
        HWND w = RoomGetWindow();
        decorations = Shown(w, 5090) && Shown(w, 5091) && Shown(w, 5092);
        paintOnCover = Shown(w, 5003);
        Post(5013);
    });
    winlayer::HeadlessAt(2900, [&] {
        HWND w = RoomGetWindow();
        pagePath = RoomPagePath();
        // The page image must appear and the cover's decoration must go; either one alone could be
        // a half-finished change.
        pageShown = Shown(w, kBookPageImage) && !Shown(w, 5090);
        paintShown = Shown(w, 5003);
        Post(5003);
    });
    winlayer::HeadlessAt(3400, [&] {
        HWND painting = DlgFind(4200);
        // A visible window is not enough: at least one image window shows that a picture was
        // opened in it.
        paintingShown = painting && IsWindowVisible(painting) && AppImageWndCount() >= 1;
    });
    // Later than the last step at 3400, so every result is collected before the program ends.
    e2e::CloseAt(3800);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16014);
    EXPECT_TRUE(decorations);
    EXPECT_FALSE(paintOnCover);
    EXPECT_TRUE(pageShown);
    EXPECT_TRUE(paintShown);
    EXPECT_NE(pagePath.find("jungle08.art"), std::string::npos) << pagePath;
    EXPECT_TRUE(paintingShown);
}

TEST_F(Books, AnAddonsButtonOpensItsBookWhosePageIsPaintedAndBackLeadsToTheAddonsRoom) {
    e2e::PresetOption("bNoTheme", 1);
    // An add-on of its own when the data set brings none.
    std::string folder = e2e::Data().programFolder + "/Addons/E2EZOO";
    fs::create_directories(folder);
    // The width of 200 is what the placement check in the add-ons room looks for.
    bmpfix::Write(folder + "/button.bmp",
                  bmpfix::Rgb24(200, 100, [](int, int) { return 0x2266AAu; }));
    bookfix::WriteBackground(folder + "/zooback.bmp", 90);
    // The numbers tie the add-on together: 150 is the button's bitmap, its hint text and the sound
    // asked for, 151 names the book's room 16035, and string 16035 names that room's background.
    // The pattern in 26026 turns page 3 into zoo03.art.
    modfix::Compiled c = modfix::Compile(folder, "E2EZOO", R"(STRINGTABLE
BEGIN
    150 "The zoo."
    151 "16035"
    16035 "zooback.bmp"
    10060 "7001,10,20,30,40"
    26026 "zoo%02u.art"
    5151 "Back."
END
150 BITMAP "button.bmp"
)");
    ASSERT_EQ(c.status, 0) << c.errors;
    // The button is later found by the text E2EZOO, the module's name without its extension. The
    // rename also replaces a module left by an earlier run.
    fs::rename(c.module, folder + "/E2EZOO.DLL");
    EnsurePage(folder + "/zoo03.art");

    e2e::PresetOption("Hints", 1);
    bool door = false, buttonPlaced = false, paintingHidden = false, toys = false;
    int addonsRoom = 0, bookRoom = 0, backRoom = 0, backKind = -1;
    std::string pagePath, balloonText;
    bool spokenByAddon = false, paintingShown = false, bookAgain = false;
    POINT button{};
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [&] {
        // Read before the click, which leaves this room.
        door = Shown(RoomGetWindow(), 5066);
        Click(16033, 5066);
    });
    winlayer::HeadlessAt(2000, [&] {
        addonsRoom = App().currentRoom;
        // Which number the button gets depends on the other add-ons present, so it is looked up by
        // its text. If none matches, buttonPlaced stays false and the point stays at the corner.
        for (int id = 5130; id < 5140; ++id) {
            HWND b = GetDlgItem(RoomGetWindow(), id);
            char text[80] = "";
            if (b) GetWindowText(b, text, sizeof text);
            if (!b || std::string(text) != "E2EZOO") continue;
            RECT r;
            GetWindowRect(b, &r);
            buttonPlaced = IsWindowVisible(b) && r.right - r.left == 200;
            button = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        }
        // Emptied just before the pointer moves, so a request found later was made by hovering
        // over the button.
        SndClearRequests();
        winlayer::HeadlessMouseMove(button.x, button.y);
    });
    winlayer::HeadlessAt(2000 + 900, [&] {
        // Both the balloon and the sound are read before the click, which opens the book and ends
        // the hovering.
        balloonText = HintGetBalloon().shown ? HintGetState().text : "";
        for (const SndRequest& r : SndRequests())
            if (r.number == 150 && r.source && r.source != App().instance) spokenByAddon = true;
        winlayer::HeadlessClick(button.x, button.y);
    });
    winlayer::HeadlessAt(3500, [&] {
        bookRoom = App().currentRoom;
        HWND painting = DlgFind(4220);
        // The painting window must already exist but stay hidden while the book is open; a missing
        // window fails this check.
        paintingHidden = painting && !IsWindowVisible(painting);
        toys = Shown(RoomGetWindow(), 10060);
        Post(5028);
    });
    winlayer::HeadlessAt(3800, [&] {
        pagePath = RoomPagePath();
        Post(5023);
    });
    winlayer::HeadlessAt(4200, [&] {
        HWND painting = DlgFind(4220);
        paintingShown = painting && IsWindowVisible(painting) && AppImageWndCount() >= 1;
        // Sent to the painting window itself, not the room, because this command has to lead from
        // painting back to the book.
        if (painting) PostMessage(painting, WM_COMMAND, 10155, 0);
    });
    winlayer::HeadlessAt(4600, [&] {
        // The room number alone would not show that the background still comes from the add-on's
        // folder, so the folder kind is checked as well.
        bookAgain = App().currentRoom == 16035 && RoomGetWindow() &&
                    RoomGetBackground().folderKind == kRoomFolderAddon;
        Post(5151);
    });
    winlayer::HeadlessAt(5000, [&] {
        backRoom = App().currentRoom;
        // Back in the add-ons room the background must come from the program's folder again, not
        // from the add-on just left.
        backKind = RoomGetBackground().folderKind;
    });
    e2e::CloseAt(5400);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_TRUE(door);
    EXPECT_EQ(balloonText, "The zoo.");
    EXPECT_TRUE(spokenByAddon);
    EXPECT_EQ(addonsRoom, 16031);
    EXPECT_TRUE(buttonPlaced);
    EXPECT_EQ(bookRoom, 16035);
    EXPECT_TRUE(paintingHidden);
    EXPECT_TRUE(toys);
    // The folder was made with forward slashes, but the program reports a Windows path, hence the
    // backslash.
    EXPECT_NE(pagePath.find("E2EZOO\\zoo03.art"), std::string::npos) << pagePath;
    EXPECT_TRUE(paintingShown);
    EXPECT_TRUE(bookAgain);
    EXPECT_EQ(backRoom, 16031);
    EXPECT_EQ(backKind, kRoomFolderProgram);
}

#endif
