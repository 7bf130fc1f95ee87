// The LISTBOX control: strings, sorting, finding, selection by program, keys and mouse, and
// the notifications of LBS_NOTIFY, and the scroll bar of WS_VSCROLL.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// Fills LISTBOX controls by message and checks what they hold, then works them with keys and
// clicks and counts the notifications the parent gets. List 10 sorts, notifies and can scroll,
// while list 11 does neither sorting nor notifying and serves as the contrast. Clicks are aimed
// from the item height and client size read at run time, so no font size is assumed. The directory
// test also changes the process's current folder and puts it back at the end.
const char* kLists = R"(
1 DIALOG 0, 0, 200, 100
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    LISTBOX 10, 5, 5, 80, 60, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_TABSTOP
    LISTBOX 11, 100, 5, 80, 60, NOT LBS_NOTIFY
    LTEXT "", 16, 5, 70, 190, 10
END
)";

// LB_GETTEXT copies the string and returns its length, or LB_ERR for a bad index, which becomes
// "<err>". The message takes no buffer size, so items must stay under 64 characters.
std::string itemText(HWND list, int i) {
    char b[64];
    LRESULT n = SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(b));
    return n == LB_ERR ? "<err>" : std::string(b, static_cast<size_t>(n));
}

} // namespace

TEST_F(DialogTest, ListBoxStringsSortingAndFinding) {
    HMODULE m = Module(kLists);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    HWND sorted = GetDlgItem(d, 10), plain = GetDlgItem(d, 11);
    ASSERT_NE(sorted, nullptr);
    for (const char* s : {"PIC3.ART", "pic1.art", "PIC2.ART"}) {
        SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessage(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    EXPECT_EQ(SendMessage(sorted, LB_GETCOUNT, 0, 0), 3);
    // Sorting ignores case; by plain byte order both upper-case names would come before
    // "pic1.art".
    EXPECT_EQ(itemText(sorted, 0), "pic1.art");
    EXPECT_EQ(itemText(sorted, 2), "PIC3.ART");
    // Without LBS_SORT the items keep the order in which they were added.
    EXPECT_EQ(itemText(plain, 0), "PIC3.ART");
    EXPECT_EQ(itemText(plain, 3), "<err>");
    EXPECT_EQ(SendMessage(sorted, LB_GETTEXTLEN, 1, 0), 8);
    // A start of -1 searches from the top.
    EXPECT_EQ(SendMessage(sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("pic2.ART")),
              1);
    // The exact search wants the whole string; a prefix is not enough.
    EXPECT_EQ(SendMessage(sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("pic2")),
              LB_ERR);
    // The search begins after the given index, so item 1 is passed over although it matches too.
    EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("pic")), 2);
    EXPECT_EQ(SendMessage(sorted, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(sorted, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(sorted, LB_GETCURSEL, 0, 0), 2);
    // The result is the number of items left, not the index deleted.
    EXPECT_EQ(SendMessage(sorted, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessage(sorted, LB_GETCURSEL, 0, 0), 1); // follows its item
    EXPECT_EQ(SendMessage(sorted, LB_SETITEMDATA, 0, 99), LB_OKAY);
    EXPECT_EQ(SendMessage(sorted, LB_GETITEMDATA, 0, 0), 99);
    // A bad index is an error and also clears the selection.
    EXPECT_EQ(SendMessage(sorted, LB_SETCURSEL, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessage(sorted, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessage(sorted, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(sorted, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Notifications(10, LBN_SELCHANGE), 0); // nothing the user did
    EXPECT_EQ(Notifications(10, LBN_SETFOCUS), 1);  // the first tab stop
    DestroyWindow(d);
}

TEST_F(DialogTest, ListBoxUserSelectionNotifies) {
    HMODULE m = Module(kLists);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    // At the screen's origin and on top, no other window takes the clicks.
    SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    HWND list = GetDlgItem(d, 10), quiet = GetDlgItem(d, 11);
    for (const char* s : {"apple", "banana", "cherry", "date"}) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessage(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    UpdateWindow(d);
    Pump(d);
    SetFocus(list);
    Records().clear();
    // With nothing selected, the first Down picks item 0.
    Press(d, VK_DOWN);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    Press(d, VK_DOWN);
    Press(d, VK_END);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    Press(d, VK_DOWN); // already last: no change, no notification
    // A letter jumps to the item that starts with it, here "banana" at 1.
    winlayer::HeadlessTypeText("b");
    Pump(d);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // Two Downs, End and the letter make four; the Down on the last item adds none.
    EXPECT_EQ(Notifications(10, LBN_SELCHANGE), 4);
    // A double click on the third row selects it and tells the parent.
    Records().clear();
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // The middle of the third row: with 16-pixel rows, y is 2 * 16 + 8 = 40.
    POINT p{10, 2 * h + h / 2};
    ClientToScreen(list, &p);
    winlayer::HeadlessClick(p.x, p.y);
    winlayer::HeadlessClick(p.x, p.y);
    Pump(d);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // The first click changes the selection; the second finds the row already selected and adds
    // only LBN_DBLCLK.
    EXPECT_EQ(Notifications(10, LBN_SELCHANGE), 1);
    EXPECT_EQ(Notifications(10, LBN_DBLCLK), 1);
    // Without LBS_NOTIFY the parent hears nothing.
    Records().clear();
    POINT q{10, h / 2};
    ClientToScreen(quiet, &q);
    winlayer::HeadlessClick(q.x, q.y);
    Pump(d);
    // The selection still moves; only the notification is missing.
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Notifications(11, LBN_SELCHANGE), 0);
    DestroyWindow(d);
}

TEST_F(DialogTest, DlgDirListFillsWithWritableFilesAndMovesTheCurrentFolder) {
    HMODULE m = Module(kLists);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    std::string folder = testsupport::MakeTempFolder("dirlist");
    for (const char* name : {"PIC1.ART", "pic2.art", "locked.art", "notes.txt", ".hidden.art"})
        modfix::WriteText(folder + "/" + name, "x");
    // A folder whose name fits the pattern, to show that folders are listed only when asked for.
    std::filesystem::create_directories(folder + "/old.art");
    std::string win = winlayer::WinPathFromHost(folder);
    ASSERT_TRUE(SetFileAttributes((win + "\\locked.art").c_str(), FILE_ATTRIBUTE_READONLY));
    char saved[MAX_PATH];
    // DlgDirList moves the process's current folder, so the old one is kept to be restored at the
    // end.
    GetCurrentDirectory(sizeof saved, saved);
    char spec[MAX_PATH];
    // The path must be in a writable buffer, because DlgDirList cuts it down to the bare pattern.
    std::snprintf(spec, sizeof spec, "%s\\*.art", win.c_str());
    HWND list = GetDlgItem(d, 10);
    ASSERT_EQ(DlgDirList(d, spec, 10, 0, DDL_READWRITE), 1);
    EXPECT_STREQ(spec, "*.art");
    std::vector<std::string> names;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i)
        names.push_back(itemText(list, i));
    // The read-only file, the dot file, the folder and the name that does not fit the pattern are
    // all left out.
    EXPECT_EQ(names, (std::vector<std::string>{"PIC1.ART", "pic2.art"}));
    char current[MAX_PATH];
    GetCurrentDirectory(sizeof current, current);
    EXPECT_STRCASEEQ(current, win.c_str());
    // A hidden list box still gets the list; a pattern alone stays in the current folder.
    ShowWindow(list, SW_HIDE);
    std::strcpy(spec, "*.art");
    // Item 16, the static text, receives the folder's path; the 0 in the first call meant no such
    // item.
    ASSERT_EQ(DlgDirList(d, spec, 10, 16, DDL_READWRITE | DDL_READONLY | DDL_DIRECTORY), 1);
    EXPECT_NE(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("LOCKED.ART")),
              LB_ERR); // read-only now asked for; found without regard to case
    EXPECT_NE(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("[old.art]")),
              LB_ERR);
    // The two writable files, the read-only one and the folder in brackets; the dot file stays out
    // even now.
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    std::string shown = TextOf(GetDlgItem(d, 16));
    EXPECT_STRCASEEQ(shown.c_str(), win.c_str());
    std::snprintf(spec, sizeof spec, "%s\\nowhere\\*.art", win.c_str());
    // A folder that does not exist makes the call fail.
    EXPECT_EQ(DlgDirList(d, spec, 10, 0, DDL_READWRITE), 0);
    SetCurrentDirectory(saved);
    DestroyWindow(d);
}

TEST_F(DialogTest, ListBoxScrollBarShowsWhenItemsOverflowAndScrolls) {
    HMODULE m = Module(kLists);
    HWND dialog = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    HWND list = GetDlgItem(dialog, 10);
    RECT c;
    GetClientRect(list, &c);
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Whole rows only: a client height of 100 with 16-pixel items gives 6.
    int rows = c.bottom / h, bar = GetSystemMetrics(SM_CXVSCROLL);
    for (int i = 0; i < rows; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
    UpdateWindow(dialog);
    // Pixels are read from the screen, so the painting must be finished first.
    Pump(dialog);
    // As many items as rows: no bar.
    EXPECT_EQ(ClientPixel(list, c.right - bar, 2), SysColourPixel(COLOR_WINDOW));
    const int count = 20;
    for (int i = rows; i < count; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
    UpdateWindow(dialog);
    Pump(dialog);
    // The highest top index that still fills the page: with 6 rows, 20 - 6 = 14. The rectangle was
    // read before the bar appeared, so the bar is expected inside it.
    int mid = c.right - bar / 2, maxTop = count - rows;
    EXPECT_EQ(ClientPixel(list, c.right - bar, 2),
              SysColourPixel(COLOR_BTNSHADOW)); // the up arrow's edge
    EXPECT_EQ(ClientPixel(list, c.right - 3, 3), SysColourPixel(COLOR_BTNFACE));
    EXPECT_EQ(ClientPixel(list, mid, bar / 2), SysColourPixel(COLOR_BTNTEXT)); // its triangle
    EXPECT_EQ(ClientPixel(list, mid, c.bottom - bar / 2), SysColourPixel(COLOR_BTNTEXT));
    // The same spot is read again at the end of the scroll range, when the thumb should have
    // reached it.
    uint32_t aboveDownArrow = ClientPixel(list, mid, c.bottom - bar - 1);
    EXPECT_EQ(aboveDownArrow,
              SysColourPixel(COLOR_SCROLLBAR)); // the track, the thumb being at the top
    struct Click {
        int y;
        int top;
    };
    // Two arrow clicks bring the top to 2 and a page adds the visible rows, stopping at the last
    // page: with 6 rows, min(8, 14) = 8.
    const int paged = std::min(2 + rows, maxTop);
    // The clicks build on each other, so their order matters. With 6 rows the top goes 1, 2, 8, 7,
    // 1.
    const Click clicks[] = {
        {c.bottom - 2, 1},                        // the down arrow
        {c.bottom - 2, 2},                        // again
        {c.bottom - bar - 2, paged},              // the track below the thumb: a page
        {2, paged - 1},                           // the up arrow
        {bar + 1, std::max(0, paged - 1 - rows)}, // the track above the thumb
    };
    Records().clear();
    for (const Click& k : clicks) {
        ClickClient(dialog, list, mid, k.y);
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), k.top) << k.y;
    }
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR); // the bar selects nothing
    EXPECT_EQ(Notifications(10, LBN_SELCHANGE), 0);
    // LB_SETTOPINDEX scrolls as far as the last page; the thumb then meets the down arrow.
    EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, count - 1, 0), LB_OKAY);
    // Item 19 cannot be on top without blank rows below it, so the position stops at maxTop; an
    // index equal to the count is refused instead.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), maxTop);
    EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, count, 0), LB_ERR);
    ClickClient(dialog, list, mid, c.bottom - 2); // the down arrow at the end
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), maxTop);
    UpdateWindow(list);
    // The thumb's shadowed edge now stands where the track was seen before.
    EXPECT_EQ(ClientPixel(list, mid, c.bottom - bar - 1), SysColourPixel(COLOR_BTNSHADOW));
    // A click left of the bar picks the row under it, counted from the top item.
    ClickClient(dialog, list, 10, h + h / 2);
    // The click falls in the second visible row, one below the top item.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), maxTop + 1);
    EXPECT_EQ(Notifications(10, LBN_SELCHANGE), 1);
    DestroyWindow(dialog);
}
