// The add-ons room: buttons laid out in rows and pages with equal gaps, paging, the warnings for
// add-ons that can't be shown, the hints from each add-on's own module, and entering an add-on.
#include "rooms/addons_room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"
#include "rooms/addon_books.h"
#include "rooms/addons.h"
#include "rooms/room_manager.h"

// Lets a failed comparison print the places as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const AddonPlace& p) {
    return o << "{" << p.page << "," << p.row << "," << p.x << "," << p.y << "," << p.width << ","
             << p.height << "}";
}

namespace {

// The rows are 409 and 459 wide and both 143 high, so the second can hold a button that the first
// can't.
constexpr RECT kRows[] = {{160, 69, 569, 212}, {95, 222, 554, 365}};

// The output has to hold one place for each size, as the layout fills it by index and returns only
// the page count.
std::vector<AddonPlace> LayOut(const std::vector<SIZE>& sizes, int* pages) {
    std::vector<AddonPlace> out(sizes.size());
    *pages = AddonLayOutButtons(kRows, 2, sizes.data(), static_cast<int>(sizes.size()), out.data());
    return out;
}

// The number 150 is used twice without a clash, because strings and bitmaps are separate resource
// types. Both background ids are given, so the same script serves either room number.
std::string ButtonScript(const std::string& hint, const std::string& room) {
    return "STRINGTABLE\nBEGIN\n    150 \"" + hint + "\"\n    151 \"" + room +
           "\"\n    16035 \"back.bmp\"\n    16036 \"back.bmp\"\nEND\n150 BITMAP \"button.bmp\"\n";
}

} // namespace

// Spare width is shared equally between the buttons and the two row edges, rounded down, and each
// button is centred in the row's height. With three of 200 the gap is 3, so x is 160 + 3 = 163 and
// then 163 + 200 + 3 = 366; y is 69 + (143 - 100) / 2 = 90.
TEST(AddonsRoomLayout, RowsFillThenSpreadAndOverflowStartsANewPage) {
    // In the last case 500 is wider than the first row and starts at its left edge, 160. The 200
    // goes to the second row at 95 + 129 = 224. The 600 can't join it, so it opens page 2, at y 69
    // + (143 - 10) / 2 = 135.
    struct Case {
        const char* what;
        std::vector<SIZE> sizes;
        int pages;
        std::vector<AddonPlace> places;
    } cases[] = {
        // (409 - 400) / 3 = 3 in the first row, (459 - 200) / 2 = 129 in the second.
        {"three of 200",
         {{200, 100}, {200, 100}, {200, 100}},
         1,
         {{1, 1, 163, 90, 200, 100}, {1, 1, 366, 90, 200, 100}, {1, 2, 224, 243, 200, 100}}},
        // Two rows of two ((459 - 400) / 3 = 19 in the second), then the fifth starts page 2.
        {"five of 200",
         {{200, 100}, {200, 100}, {200, 100}, {200, 100}, {200, 100}},
         2,
         {{1, 1, 163, 90, 200, 100},
          {1, 1, 366, 90, 200, 100},
          {1, 2, 114, 243, 200, 100},
          {1, 2, 333, 243, 200, 100},
          {2, 1, 264, 90, 200, 100}}},
        // Wider than any row: alone on a row, from the row's left edge, and the layout ends.
        {"over-wide",
         {{500, 143}, {200, 50}, {600, 10}},
         2,
         {{1, 1, 160, 69, 500, 143}, {1, 2, 224, 268, 200, 50}, {2, 1, 160, 135, 600, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int pages = 0;
        std::vector<AddonPlace> got = LayOut(c.sizes, &pages);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(got, c.places);
    }
}

namespace {

// Runs the real room over add-ons made on the fly. Each test first makes its add-ons, then calls
// Enter, because the buttons are made from what is listed when the room opens.
struct AddonsRoom : bookfix::BookWorld {
    void SetUp() override {
        BookWorld::SetUp();
        AppGetHooks().roomProcedure = [](int id) -> DLGPROC {
            if (id == kAddonsRoom) return AddonRoomDlgProc;
            if (id == kAddonColoringRoom) return AddonColoringBookDlgProc;
            return nullptr;
        };
        // Code that asks for an add-on through the program's hook gets the real loader, and so a
        // real module.
        AppGetHooks().addonLoad = AddonLoad;
    }
    // An add-on with a button picture of w x h.
    void Addon(const std::string& name, int w, int h, const std::string& room = "16035") {
        std::string folder = addons + "/" + name;
        std::filesystem::create_directories(folder);
        // The picture is written before AddAddon because the script takes it in as a bitmap
        // resource.
        bmpfix::Write(folder + "/button.bmp",
                      bmpfix::Rgb24(w, h, [](int, int) { return 0x336699u; }));
        bookfix::WriteBackground(folder + "/back.bmp", 77);
        AddAddon(name, ButtonScript(name + " hint", room));
        // Listing the add-on under its name is a step of its own: the GONE case below has this
        // entry and nothing else.
        CfgSetSectionString("Addons", name.c_str(), room.c_str());
    }
    HWND Enter() {
        RoomGoTo(program, kAddonsRoom, kRoomFolderProgram);
        Pump();
        return RoomGetWindow();
    }
    // Gives the item's rectangle in the room's own coordinates, or an empty one if there is no
    // such item. MapWindowPoints is told of two points because a RECT is laid out as two POINTs.
    static RECT Place(HWND room, int id) {
        RECT r{};
        HWND item = GetDlgItem(room, id);
        if (!item) return r;
        GetWindowRect(item, &r);
        MapWindowPoints(nullptr, room, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

} // namespace

TEST_F(AddonsRoom, ButtonsStandInTheRowsAndBadAddonsAreNamedOnce) {
    Addon("ALPHA", 200, 100);
    Addon("BETA", 200, 100);
    Addon("GAMMA", 200, 100);
    // NOBMP loads, but has no bitmap 150 to put on a button.
    AddAddon("NOBMP", "STRINGTABLE\nBEGIN\n    151 \"16035\"\nEND\n");
    CfgSetSectionString("Addons", "NOBMP", "16035");
    // HUGE has a picture, yet at 700 wide it is turned away with the same warning as a missing
    // one.
    Addon("HUGE", 700, 20);
    // An entry with no folder or module behind it, which makes the load itself fail.
    CfgSetSectionString("Addons", "GONE", "16035");
    const std::string longName(kAddonNameChars + 1, 'L'); // longer than the current add-on holds
    Addon(longName, 200, 100);
    HWND room = Enter();
    ASSERT_TRUE(room);
    EXPECT_EQ(App().currentRoom, kAddonsRoom);
    EXPECT_EQ(RoomGetBackground().folderKind, kRoomFolderProgram);
    EXPECT_EQ(AddonRoomPageCount(), 1);
    std::vector<std::string> names;
    std::vector<RECT> places;
    // Walks up from the first button id until no window answers, so an extra button made for a bad
    // add-on would turn up in the names.
    for (int id = kAddonFirstButton; GetDlgItem(room, id); ++id) {
        char text[80];
        GetWindowText(GetDlgItem(room, id), text, sizeof text);
        names.push_back(text);
        places.push_back(Place(room, id));
        EXPECT_TRUE(Visible(room, id));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "BETA", "GAMMA"}));
    ASSERT_EQ(places.size(), 3u);
    // The same numbers as the layout case with three buttons of 200, now read from real windows.
    EXPECT_EQ(places[0].left, 163);
    EXPECT_EQ(places[0].top, 90);
    EXPECT_EQ(places[1].left, 366);
    EXPECT_EQ(places[2].left, 224);
    EXPECT_EQ(places[2].top, 243);
    EXPECT_EQ(places[2].right - places[2].left, 200);
    // With a single page there is nowhere to turn to, so both paging toys stay hidden.
    EXPECT_FALSE(Visible(room, kAddonPreviousPage));
    EXPECT_FALSE(Visible(room, kAddonNextPage));
    std::vector<std::pair<UINT, std::string>> boxes;
    for (const MsgRecord& m : MsgShownBoxes()) boxes.push_back({m.id, m.text});
    // Builds the expected box: 5196 is for a picture that can't be had, 5197 for a module that
    // can't be loaded, and the rest of the text is shared.
    auto warning = [](UINT id, const char* name) {
        std::string t =
            std::string(id == 5196 ? "Unable to get bitmap" : "Unable to load library") +
            " for add-on " + name +
            " because your system is low on resources. Please shut down other "
            "applications and reenter this room.";
        return std::pair<UINT, std::string>{id, t};
    };
    // Comparing the whole list checks the order and also that no add-on is warned about twice.
    EXPECT_EQ(boxes, (std::vector<std::pair<UINT, std::string>>{
                         warning(5196, "NOBMP"), warning(5196, "HUGE"), warning(5197, "GONE"),
                         warning(5197, longName.c_str())}));
}

TEST_F(AddonsRoom, PagingShowsExactlyOnePagesButtons) {
    // Five buttons of 200 lay out as two rows of two on page 1 and one button on page 2, as in the
    // layout test.
    for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) Addon(name, 200, 100);
    HWND room = Enter();
    ASSERT_TRUE(room);
    EXPECT_EQ(AddonRoomPageCount(), 2);
    // Collects the visible ones among the five button ids, so a button left over from the other
    // page would show up as an extra id.
    auto shown = [&]() {
        std::vector<int> ids;
        for (int id = kAddonFirstButton; id < kAddonFirstButton + 5; ++id)
            if (Visible(room, id)) ids.push_back(id);
        return ids;
    };
    EXPECT_EQ(shown(), (std::vector<int>{5130, 5131, 5132, 5133}));
    EXPECT_FALSE(Visible(room, kAddonPreviousPage));
    EXPECT_TRUE(Visible(room, kAddonNextPage));
    Command(room, kAddonNextPage);
    EXPECT_EQ(shown(), (std::vector<int>{5134}));
    EXPECT_TRUE(Visible(room, kAddonPreviousPage));
    EXPECT_FALSE(Visible(room, kAddonNextPage));
    Command(room, kAddonNextPage); // not beyond the last page
    EXPECT_EQ(AddonRoomPage(), 2);
    Command(room, kAddonPreviousPage);
    EXPECT_EQ(shown(), (std::vector<int>{5130, 5131, 5132, 5133}));
    EXPECT_FALSE(Visible(room, kAddonPreviousPage));
    EXPECT_TRUE(Visible(room, kAddonNextPage));
}

TEST_F(AddonsRoom, HintsComeFromTheProgramOrTheButtonsOwnAddon) {
    Addon("ZOO", 200, 100);
    HWND room = Enter();
    ASSERT_TRUE(room);
    // The result is the length written: 1 for a marker byte that tells where the text comes from,
    // 3 for the name ZOO. The text id of an add-on's button is 150 in its own module, not the
    // button's id.
    struct Row {
        UINT id;
        int result;
        unsigned char from;
        const char* name;
        UINT text;
    } rows[] = {
        {5036, 1, kHintFromStrings, "", 5036},
        {5110, 1, kHintFromProgram, "", 5110},
        {5111, 1, kHintFromProgram, "", 5111},
        {5130, 3, 'Z', "ZOO", 150},
    };
    // A name that the buffer can't hold whole gives no hint rather than another add-on's.
    char small[3] = {};
    UINT smallText = 0;
    // Three bytes can't hold ZOO and its closing null, so the result is 0 instead of a cut name.
    EXPECT_EQ(AddonRoomHint(5130, small, 3, &smallText), 0);
    for (const Row& r : rows) {
        char buffer[40] = {};
        UINT text = 0;
        EXPECT_EQ(AddonRoomHint(r.id, buffer, 39, &text), r.result) << r.id;
        EXPECT_EQ(static_cast<unsigned char>(buffer[0]), r.from) << r.id;
        // Only the row with a name is compared as a string; in the others the first byte alone
        // matters.
        if (r.from == 'Z') {
            EXPECT_STREQ(buffer, r.name);
        }
        EXPECT_EQ(text, r.text) << r.id;
    }
    // The button's balloon holds the add-on's own text.
    App().active = 1;
    // Follows the whole path: the room's hook answers with ZOO and 150, and string 150 of that
    // module is "ZOO hint".
    HintShow(kAddonFirstButton, kHintNow | kHintAlways);
    EXPECT_STREQ(HintGetState().text, "ZOO hint");
}

// Both add-ons list the same room, 16035, so the room number alone can't tell them apart. The name
// checked after the click shows that the button's own add-on was made current.
TEST_F(AddonsRoom, AButtonEntersItsAddonsRoomOverItsOwnBackground) {
    Addon("ZOO", 200, 100);
    Addon("ODD", 200, 100, "16035");
    HWND room = Enter();
    ASSERT_TRUE(room);
    Command(room, kAddonFirstButton);
    Pump();
    EXPECT_EQ(App().currentRoom, kAddonColoringRoom);
    char name[80];
    EXPECT_EQ(AddonGetCurrentName(name, sizeof name), 3);
    EXPECT_STREQ(name, "ZOO");
    // The background has the book's id but comes from the add-on's folder, unlike that of the
    // add-ons room, which is the program's.
    EXPECT_EQ(RoomGetBackground().loadedId, kAddonColoringRoom);
    EXPECT_EQ(RoomGetBackground().folderKind, kRoomFolderAddon);
    EXPECT_EQ(HintGetState().roomHook, AddonBookHint);
}
