// The sign-in room driven by scripted keys and clicks over a fresh artists store, on both back
// ends of the settings store.
#include "rooms/sign_in_room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artists_fixture.h"
#include "bmp_fixture.h"
#include "core/app_hooks.h"
#include "core/files.h"
#include "core/warnings.h"
#include "media/sound.h"
#include "rooms/artists_store.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "rooms/show_slot_store.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The four name rows have consecutive ids from kLabel, 5204 to 5207, so the tests reach row k as
// kLabel + k.
constexpr int kField = 5209, kGo = 5200, kUp = 5202, kDown = 5203, kLabel = 5204;

// The main window hands typed characters to the sign-in room, as the program's does.
LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        HWND room = DlgFind(kSignInRoom);
        // An absent or hidden room gets nothing. The character is consumed either way, because the
        // return below skips DefWindowProc.
        if (room && IsWindowVisible(room)) ArtistSignInDlgProc(room, message, wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// SetUp installs this as the roomProcedure hook. Rooms other than sign-in get the common
// procedure, so a successful sign-in can arrive in room 16033 without that room's own behaviour
// taking part.
DLGPROC Procedure(int id) {
    return id == kSignInRoom ? ArtistSignInDlgProc : RoomCommonDlgProc;
}

// Runs each test once per settings back end and builds the main window, the CD folder and the
// hooks around it. App() and the hooks are global, so SetUp resets what it relies on and TearDown
// takes it down again.
class SignIn : public artistsfix::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        winlayer::ClockUseManual(100000);
        CtlRegisterClasses(App().instance);
        ASSERT_TRUE(RoomMakeBackgroundHeader());
        // The lambda runs in the first SetUp of the process, and later tests reuse the same
        // folder.
        static std::string cd = [] {
            std::string host = testsupport::MakeTempFolder("sign_in_cd");
            // Paints a diagonal pattern of 32-pixel squares. The pixel (64, 32) gets 20 + (2 + 1)
            // = 23, and the far corner (639, 479) gets 20 + (19 + 14) = 53, so the modulo does not
            // wrap at this size.
            auto index = [](int x, int y) { return uint8_t(20 + (x / 32 + y / 32) % 100); };
            bmpfix::Write(host + "/whoareu.bmp", bmpfix::Indexed8(640, 480, index));
            bmpfix::Write(host + "/root.bmp", bmpfix::Indexed8(640, 480, index));
            // The trailing backslash lets a file name be appended to the folder as it is.
            return winlayer::WinPathFromHost(host) + "\\";
        }();
        // The copy is bounded by the field's size, terminator included, so a long temporary path
        // would be cut instead of overrunning cdFolder.
        lstrcpyn(App().cdFolder, cd.c_str(), sizeof App().cdFolder);
        WNDCLASS wc{};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = App().instance;
        wc.lpszClassName = "SignInMain";
        RegisterClass(&wc);
        // The window must come after RegisterClass, and its 640 by 480 client area matches the two
        // background pictures written above.
        App().mainWindow = CreateWindowEx(0, "SignInMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                                          480, nullptr, nullptr, App().instance, nullptr);
        App().currentRoom = App().previousRoom = App().paintingMode = 0;
        AppGetHooks().roomProcedure = Procedure;
        MsgEnableWarnings(1);
        MsgClearShownBoxes();
        winlayer::HeadlessClearRecords();
    }
    // The order matters: dialogs go first and the queue is drained while the main window still
    // exists, and that window goes before its class, because UnregisterClass fails while a window
    // of the class is alive.
    void TearDown() override {
        DlgDestroyAll();
        Pump();
        DestroyWindow(App().mainWindow);
        App().mainWindow = nullptr;
        App().currentRoom = 0;
        UnregisterClass("SignInMain", App().instance);
        AppGetHooks().roomProcedure = nullptr;
        CtlUnregisterClasses(App().instance);
        RoomFreeBackgroundObject();
        winlayer::ClockUseReal();
        StoreTest::TearDown();
    }
    // Empties the message queue without waiting, so a test can check the outcome as soon as its
    // input has been handled.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // DefWindowProc answers WM_CLOSE by destroying the window. Dropping the message keeps
            // the main window alive for the rest of the test and for TearDown.
            if (m.hwnd == App().mainWindow && m.message == WM_CLOSE) continue;
            // A message the dialog layer has taken must not be translated and dispatched a second
            // time.
            if (DlgIsDialogMessage(&m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Artists listed before the room opens, each with its folder on disk.
    void Listed(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            // A failed assertion here leaves this helper but not the test that called it.
            ASSERT_EQ(ArtistAdd(n.c_str(), n.c_str()), 1);
            // The .keep file puts something in the folder. The deletion test has to remove it
            // again before it can expect an empty folder to vanish.
            File(n + "/.keep", true);
        }
    }
    // Opens the room and lets its entry messages finish, then forgets the sounds of the entry, so
    // that Sounds() counts what the test itself caused. A test about the entry sounds has to call
    // RoomGoTo directly.
    HWND Enter() {
        RoomGoTo(App().instance, kSignInRoom, kRoomFolderCd);
        Pump();
        SndClearRequests();
        return DlgFind(kSignInRoom);
    }
    // Feeds the text one key at a time, with '\n' as the Return key. Pumping after each key lets
    // the room react, for example by showing the field, before the next one arrives.
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c) {
            if (*c == '\n')
                winlayer::HeadlessKeyPress(VK_RETURN);
            else
                winlayer::HeadlessTypeText(std::string(1, *c).c_str());
            Pump();
        }
    }
    // Clicks the middle of the control in screen coordinates, so the input takes the mouse's route
    // and not that of a command sent straight to the room.
    static void Click(HWND room, int id) {
        RECT r;
        GetWindowRect(GetDlgItem(room, id), &r);
        winlayer::HeadlessClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
    }
    static bool Visible(HWND room, int id) { return IsWindowVisible(GetDlgItem(room, id)); }
    static std::string Text(HWND room, int id) {
        char text[128] = {};
        GetWindowText(GetDlgItem(room, id), text, sizeof text);
        return text;
    }
    // The field's top edge in the room's client coordinates. The RECT is passed as two POINTs, so
    // both corners are converted from the screen in one call.
    static int FieldTop(HWND room) {
        RECT r;
        GetWindowRect(GetDlgItem(room, kField), &r);
        MapWindowPoints(nullptr, room, reinterpret_cast<POINT*>(&r), 2);
        return r.top;
    }
    static std::string FolderOf(const char* name) {
        // The zeroed buffer reads as an empty string if the call writes nothing, which is how a
        // deleted artist shows in the tests.
        char folder[MAX_PATH] = {};
        ArtistGetFolder(folder, sizeof folder, name);
        return folder;
    }
    static int Sounds(const char* name) {
        int n = 0;
        // The comparison adds 1 for each request with exactly this name since the requests were
        // last cleared.
        for (const SndRequest& r : SndRequests()) n += std::string(r.name) == name;
        return n;
    }
};

INSTANTIATE_TEST_SUITE_P(BackEnds, SignIn, ::testing::Values(0, 1), artistsfix::BackEndName);

} // namespace

// Accepted rows end in room 16033 with the artist current; refused rows stay in the room with one
// wrong-answer sound. A first letter is capitalised, but a leading space is dropped and leaves
// "bob" as typed. The folder keeps letters and digits up to eight: "Al Bo 12345" becomes AlBo12345
// and is cut to AlBo1234. "ann" is refused because names are compared without regard to case.
TEST_P(SignIn, TypedNamesBecomeArtistsWithFoldersOfTheirLettersAndDigits) {
    struct Row {
        std::vector<std::string> before;
        const char* typed;
        const char* name;   // stored display name, "" when refused
        const char* folder; // its folder
    } rows[] = {
        {{}, "bob\n", "Bob", "bob"},
        {{"Ann"}, "bob\n", "Bob", "BOB"},
        {{}, " bob\n", "bob", "bob"},
        {{}, "Al Bo 12345\n", "Al Bo 12345", "AlBo1234"},
        {{"Alexander1"}, "Alexander2\n", "", ""},
        {{"Ann"}, "ann\n", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        artistsfix::WipeStore();
        Listed(row.before);
        // Listed stored the full name as the folder, so the entry is overwritten with the
        // eight-letter form. "Alexander2" also shortens to those eight letters, and the clash of
        // folders is what gets it refused.
        if (row.before.size() == 1 && row.before[0] == "Alexander1")
            CfgSetSectionString("Artists", "Alexander1", "ALEXANDE");
        HWND room = Enter();
        ASSERT_TRUE(room);
        Type(row.typed);
        SCOPED_TRACE(Text(room, kField));
        // An accepted name adds one artist to those listed before; a refused one leaves the count
        // alone.
        int expected = static_cast<int>(row.before.size()) + (row.name[0] ? 1 : 0);
        EXPECT_EQ(ArtistCount(nullptr), expected);
        if (row.name[0]) {
            EXPECT_EQ(FolderOf(row.name), row.folder);
            EXPECT_EQ(FileExists(File(row.folder, false).c_str()), 1);
            EXPECT_STREQ(App().artistName, row.name);
            EXPECT_STREQ(App().artistFolder, row.folder);
            EXPECT_EQ(App().currentRoom, 16033);
            EXPECT_EQ(Sounds("WrongAnswer2"), 0);
        } else {
            EXPECT_EQ(App().currentRoom, kSignInRoom);
            EXPECT_EQ(Sounds("WrongAnswer2"), 1);
        }
        // The rows share one test, so the windows of this one are removed before the next row
        // enters the room.
        DlgDestroyAll();
        Pump();
    }
}

// The first two names leave nothing for a folder name. A backslash separates nested sections, as
// in Artists\Bob\Thumbs, and an equals sign separates a name from its value in a profile file. The
// store is not wiped between names, so a count of 0 also shows that no earlier name slipped in.
TEST_P(SignIn, ANameWithoutLettersOrDigitsOrThatTheStoreCannotHoldIsRefused) {
    for (const char* pasted : {"!!!", "   ", "Bob\\Thumbs", "Bo=b"}) {
        SCOPED_TRACE(pasted);
        HWND room = Enter();
        // The text is set on the control, so Return is the one key that passes through the room.
        SetWindowText(GetDlgItem(room, kField), pasted);
        Type("\n");
        EXPECT_EQ(ArtistCount(nullptr), 0);
        EXPECT_EQ(Sounds("WrongAnswer2"), 1);
        EXPECT_EQ(App().currentRoom, kSignInRoom);
        DlgDestroyAll();
        Pump();
    }
}

// The field starts at 154 and moves down 50 for each name shown: two names give 254 and four give
// 354. Six names also give 354, because four rows are the limit and the rest are reached by
// scrolling. With artists present the field stays hidden until something is typed.
TEST_P(SignIn, EntryShowsTheFieldUnderTheLastNameAndFocusesIt) {
    struct Row {
        int artists, fieldTop;
        bool field, go, down;
    } rows[] = {{0, 154, true, false, false},
                {2, 254, false, true, false},
                {4, 354, false, true, false},
                {6, 354, false, true, true}};
    const char* names[] = {"Ann", "Bob", "Carl", "Dora", "Eve", "Fay"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.artists);
        artistsfix::WipeStore();
        for (int i = 0; i < row.artists; ++i) Listed({names[i]});
        HWND room = Enter();
        EXPECT_EQ(FieldTop(room), row.fieldTop);
        EXPECT_EQ(Visible(room, kField), row.field);
        // Both sides are booleans: the field must have the focus when it is shown and must not
        // have it when it is hidden.
        EXPECT_EQ(GetFocus() == GetDlgItem(room, kField), row.field);
        EXPECT_EQ(Visible(room, kGo), row.go);
        EXPECT_FALSE(Visible(room, kUp));
        EXPECT_EQ(Visible(room, kDown), row.down);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Visible(room, kLabel + k), k < row.artists);
        // Entering makes the first listed artist current, and an empty store leaves the name
        // empty.
        EXPECT_STREQ(App().artistName, row.artists ? "Ann" : "");
        DlgDestroyAll();
        Pump();
    }
    // The welcome is spoken at entry.
    SndClearRequests();
    // Enter() would clear the requests before they could be looked at, so the room is opened
    // directly.
    RoomGoTo(App().instance, kSignInRoom, kRoomFolderCd);
    bool spoken = false;
    for (const SndRequest& r : SndRequests()) spoken |= r.number == 110;
    EXPECT_TRUE(spoken);
}

// Six names in four rows leave three scroll positions. Two clicks down move the top row from Ann
// to Carl and hide the down arrow; one click up brings it to Bob. The go toy still signs in Ann,
// the first of the list and not the first on screen.
TEST_P(SignIn, SixArtistsScrollAndTheGoToySignsInTheFirst) {
    Listed({"Ann", "Bob", "Carl", "Dora", "Eve", "Fay"});
    HWND room = Enter();
    Click(room, kDown);
    EXPECT_TRUE(Visible(room, kUp));
    EXPECT_TRUE(Visible(room, kDown));
    Click(room, kDown);
    EXPECT_FALSE(Visible(room, kDown));
    std::vector<std::string> shown;
    for (int k = 0; k < 4; ++k) shown.push_back(Text(room, kLabel + k));
    EXPECT_EQ(shown, (std::vector<std::string>{"Carl", "Dora", "Eve", "Fay"}));
    Click(room, kUp);
    EXPECT_EQ(Text(room, kLabel), "Bob");
    Click(room, kGo);
    EXPECT_STREQ(App().artistName, "Ann");
    EXPECT_EQ(App().currentRoom, 16033);
}

TEST_P(SignIn, AClickedNameSignsInThatArtist) {
    Listed({"Ann", "Bob", "Carl"});
    HWND room = Enter();
    DWORD before = GetTickCount();
    Click(room, kLabel + 2);
    EXPECT_STREQ(App().artistName, "Carl");
    EXPECT_STREQ(App().artistFolder, "Carl");
    // The clock is set by hand, so the difference measures the waiting the room asked for and not
    // the speed of the machine.
    EXPECT_GE(GetTickCount() - before, 300u); // the name blinked
    EXPECT_EQ(App().currentRoom, 16033);
}

TEST_P(SignIn, TheTwentySixthNameCannotBeTyped) {
    for (int i = 0; i < kSignInMaxArtists; ++i) {
        std::string name = "Kid" + std::to_string(i);
        // The entries are written straight into the section, without ArtistAdd and without folders
        // on disk, because the limit depends on the number of entries alone.
        CfgSetSectionString("Artists", name.c_str(), name.c_str());
    }
    HWND room = Enter();
    // One key is enough: the box appears before the field is shown, and the character is not kept.
    Type("x");
    ASSERT_EQ(MsgShownBoxes().size(), 1u);
    EXPECT_EQ(MsgShownBoxes()[0].text,
              "Whoa! There's already 25 people in here. Take somebody out first!");
    EXPECT_FALSE(Visible(room, kField));
    EXPECT_EQ(Text(room, kField), "");
    EXPECT_EQ(ArtistCount(nullptr), kSignInMaxArtists);
}

TEST_P(SignIn, AMissingFolderIsMadeAgainOnceAndAnUnusableOneFails) {
    CfgSetSectionString("Artists", "Ann", "ANN"); // no folder on disk
    HWND room = Enter();
    Click(room, kLabel);
    EXPECT_STREQ(App().artistName, "Ann");
    EXPECT_EQ(FileExists(File("ANN", false).c_str()), 1);
    EXPECT_EQ(ArtistCount(nullptr), 1);
    EXPECT_EQ(App().currentRoom, 16033);

    // A file stands where the folder should be: one warning, no artist, and the room stays.
    artistsfix::WipeStore();
    CfgSetSectionString("Artists", "Bob", "BOB");
    // With no slash after it, BOB is created as a plain file on the very path the folder needs.
    File("BOB", true);
    room = Enter();
    Click(room, kLabel);
    // The list of boxes was not cleared after the first half, so a total of one also shows that
    // remaking Ann's folder raised none.
    EXPECT_EQ(MsgShownBoxes().size(), 1u);
    EXPECT_STREQ(App().artistName, "");
    // The entry that could not be given a folder is taken out of the store.
    EXPECT_EQ(ArtistCount(nullptr), 0);
    EXPECT_EQ(App().currentRoom, kSignInRoom);
}

TEST_P(SignIn, DeletingAnArtistAnsweredYesTakesPicturesFolderAndEntries) {
    Listed({"Ann", "Bob"});
    // Bob is made current so that the picture and thumbnail are recorded under his sections, and
    // no artist is current again before the room opens.
    SetArtist("Bob", "Bob");
    std::string pic = File("Bob/PIC0.ART", true), thumb = File("Bob/PIC0.TIF", true);
    std::string kept = File("Ann/PIC0.ART", true);
    ArtistAddPicture(pic.data(), nullptr);
    ShowSetThumb(pic.c_str(), thumb.c_str(), 0);
    SetArtist("", "");
    // With the .keep files gone, the pictures and the thumbnail are all that can hold a folder in
    // place.
    FileDelete(File("Ann/.keep", false).c_str());
    FileDelete(File("Bob/.keep", false).c_str());
    HWND room = Enter();
    winlayer::HeadlessSetMessageBoxAnswers({IDNO});
    // The command id is the first delete id plus the artist's place in the list, so + 1 means Bob.
    // The queued No must leave both artists.
    SendMessage(room, WM_COMMAND, kDeleteArtistFirst + 1, 0);
    EXPECT_EQ(ArtistCount(nullptr), 2);
    winlayer::HeadlessSetMessageBoxAnswers({IDYES});
    SendMessage(room, WM_COMMAND, kDeleteArtistFirst + 1, 0);
    EXPECT_EQ(ArtistCount(nullptr), 1);
    EXPECT_EQ(FolderOf("Bob"), "");
    // With a section name ArtistCount counts that section's entries; with null it counts the
    // artists.
    EXPECT_EQ(ArtistCount("Artists\\Bob"), 0);
    EXPECT_EQ(ArtistCount("Artists\\Bob\\Thumbs"), 0);
    EXPECT_EQ(FileCheckExists(pic.c_str()), 0);
    EXPECT_EQ(FileCheckExists(thumb.c_str()), 1); // the thumbnail and so the folder stay
    EXPECT_EQ(FileCheckExists(kept.c_str()), 1);
    // One box for the No and one for the Yes. The assertion stops the test here if the second,
    // read next, is absent.
    ASSERT_EQ(MsgShownBoxes().size(), 2u);
    EXPECT_EQ(MsgShownBoxes()[1].text,
              "Are you sure you want to delete Bob\nand all associated files?");
    // An artist without thumbnails leaves no folder.
    FileDelete(kept.c_str());
    winlayer::HeadlessSetMessageBoxAnswers({IDYES});
    // Ann is now first in the list. Her picture is gone from disk already, so her folder is empty
    // and can be removed.
    SendMessage(room, WM_COMMAND, kDeleteArtistFirst, 0);
    EXPECT_EQ(ArtistCount(nullptr), 0);
    EXPECT_EQ(FileExists(File("Ann", false).c_str()), 0);
    EXPECT_TRUE(Visible(room, kField));
}

TEST_P(SignIn, TheDeleteNamePopupListsTheArtistsOnlyInTheRoom) {
    Listed({"Ann", "Bob"});
    HMENU menu = LoadMenu(App().instance, MAKEINTRESOURCE(104));
    ASSERT_TRUE(menu);
    HMENU program = GetSubMenu(menu, 0);
    // An item that opens a popup reports no id of its own, so the search is for its neighbour
    // 20110 and the popup is taken from the position after it.
    int at = 0;
    while (GetMenuItemID(program, at) != 20110) ++at;
    HMENU popup = GetSubMenu(program, at + 1);
    // Outside the room: grayed, items untouched.
    App().currentRoom = 16033;
    ArtistDeleteMenuUpdate(menu);
    EXPECT_TRUE(GetMenuState(program, at + 1, MF_BYPOSITION) & MF_GRAYED);
    // The single item is the one the menu resource came with, since an update outside the room
    // does not rebuild the list.
    EXPECT_EQ(GetMenuItemCount(popup), 1);
    Enter();
    ArtistDeleteMenuUpdate(menu);
    ASSERT_EQ(GetMenuItemCount(popup), 2);
    char text[64];
    GetMenuString(popup, 0, text, sizeof text, MF_BYPOSITION);
    // The ampersand makes the digit the item's access key.
    EXPECT_STREQ(text, "&1 Ann");
    GetMenuString(popup, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&2 Bob");
    EXPECT_EQ(GetMenuItemID(popup, 1), 5251u);
    EXPECT_FALSE(GetMenuState(program, at + 1, MF_BYPOSITION) & MF_GRAYED);
    // The room is still current here, so it is the empty list alone that grays the popup.
    artistsfix::WipeStore();
    ArtistDeleteMenuUpdate(menu);
    EXPECT_EQ(GetMenuItemCount(popup), 0);
    EXPECT_TRUE(GetMenuState(program, at + 1, MF_BYPOSITION) & MF_GRAYED);
    // A loaded menu that belongs to no window is not freed by the system until the program ends.
    DestroyMenu(menu);
}
