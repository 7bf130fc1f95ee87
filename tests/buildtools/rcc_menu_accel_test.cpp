// Menus and accelerator tables compiled by rcc, loaded, and edited as the program does.
#include <gtest/gtest.h>

#include "module_fixture.h"
#include "win/headless.h"

using namespace modfix;

namespace {

// Used by two tests that rely on its positions: Artists is at index 1 of the bar, and its "Delete"
// popup directly follows item 20110.
const char* kMenuScript = R"(
#define IDM_MAIN 100
IDM_MAIN MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New", 20001
        MENUITEM "&Open...", 20002, GRAYED
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 20007
    END
    POPUP "&Artists"
    BEGIN
        MENUITEM "&Delete artist", 20110, CHECKED
        POPUP "Delete"
        BEGIN
            MENUITEM "&1 Anna", 5250
            MENUITEM "&2 Bo", 5251
        END
    END
    MENUITEM "&Help", 20200, HELP
END
)";

// Text longer than 63 characters would be cut by the buffer. A result of zero or less gives an
// empty string, since a negative count turned into size_t would be enormous.
std::string menuString(HMENU m, UINT id, UINT flags) {
    char b[64];
    int n = GetMenuString(m, id, b, sizeof b, flags);
    return std::string(b, static_cast<size_t>(std::max(n, 0)));
}

} // namespace

TEST(RccMenus, LoadedMenuHasItsItemsAndStates) {
    HMODULE module = CompileAndLoad("menu", kMenuScript);
    ASSERT_NE(module, nullptr);
    HMENU menu = LoadMenu(module, MAKEINTRESOURCE(100));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), 20001u);
    // A popup has no command id, so it gives the same -1 as position 9, which is past the end.
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1)); // a popup
    EXPECT_EQ(GetMenuItemID(menu, 9), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // A lookup by command also searches the popups below, so the menu bar can be asked about an
    // item inside File.
    EXPECT_EQ(GetMenuState(menu, 20002, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 20110, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    // For a popup the low byte holds the flags and the next byte the number of items: two entries
    // under Artists make 2 << 8.
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (2 << 8)));
    EXPECT_EQ(GetMenuState(menu, 20200, MF_BYCOMMAND), static_cast<UINT>(MF_HELP));
    EXPECT_EQ(GetMenuState(menu, 4242, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(menuString(menu, 20007, MF_BYCOMMAND), "E&xit");
    EXPECT_EQ(menuString(menu, 5251, MF_BYCOMMAND), "&2 Bo"); // two levels down
    EXPECT_EQ(menuString(menu, 1, MF_BYPOSITION), "&Artists");
    // Without a buffer the call returns the length, and the ampersand counts: "E&xit" is 5.
    EXPECT_EQ(GetMenuString(menu, 20007, nullptr, 0, MF_BYCOMMAND), 5);
    char small[3];
    // The size includes the closing zero, so three bytes hold two characters and the result is 2.
    EXPECT_EQ(GetMenuString(menu, 20007, small, 3, MF_BYCOMMAND), 2);
    EXPECT_STREQ(small, "E&");
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(file)); // popups go with their menu
    FreeLibrary(module);
}

// Runs one popup through the whole cycle of emptying, refilling, changing states, detaching and
// destroying. The steps build on each other, so the positions in later checks depend on the
// earlier edits.
TEST(RccMenus, ArtistPopupIsRebuiltAsTheProgramDoes) {
    HMODULE module = CompileAndLoad("menu_edit", kMenuScript);
    ASSERT_NE(module, nullptr);
    HMENU menu = LoadMenu(module, MAKEINTRESOURCE(100));
    HMENU artists = GetSubMenu(menu, 1);
    // Find item 20110, take the popup right after it, empty it and fill it again.
    int at = -1;
    for (int i = 0; i < GetMenuItemCount(artists); ++i)
        if (GetMenuItemID(artists, i) == 20110) at = i;
    ASSERT_EQ(at, 0);
    HMENU names = GetSubMenu(artists, at + 1);
    ASSERT_NE(names, nullptr);
    // The items move up after each removal, so position 0 is used again for the second one. The
    // third call finds the popup empty and fails.
    EXPECT_TRUE(DeleteMenu(names, 0, MF_BYPOSITION));
    EXPECT_TRUE(RemoveMenu(names, 0, MF_BYPOSITION));
    EXPECT_FALSE(DeleteMenu(names, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(names), 0);
    EXPECT_TRUE(AppendMenu(names, MF_STRING, 5250, "&1 Cleo"));
    EXPECT_TRUE(AppendMenu(names, MF_STRING, 5252, "&3 Dan"));
    // By command, the new item goes in front of 5252, between 5250 and 5252. The separator then
    // put at position 0 shifts everything by one, which is why 5251 is expected at index 2.
    EXPECT_TRUE(InsertMenu(names, 5252, MF_BYCOMMAND | MF_STRING, 5251, "&2 Eve"));
    EXPECT_TRUE(InsertMenu(names, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuItemCount(names), 4);
    EXPECT_EQ(GetMenuItemID(names, 2), 5251u);
    // The return value is the state before the call, so graying reports enabled and the next call
    // reports grayed.
    EXPECT_EQ(EnableMenuItem(artists, at + 1, MF_BYPOSITION | MF_GRAYED),
              static_cast<UINT>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(artists, at + 1, MF_BYPOSITION | MF_ENABLED),
              static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 77, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
    // Here too the former state comes back, and the item is found from the menu bar two popups
    // down.
    EXPECT_EQ(CheckMenuItem(menu, 5252, MF_BYCOMMAND | MF_CHECKED),
              static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 5252, MF_BYCOMMAND | MF_UNCHECKED),
              static_cast<DWORD>(MF_CHECKED));
    // Modifying replaces the id along with the text: position 3 answers to 5253 afterwards.
    EXPECT_TRUE(ModifyMenu(menu, 5252, MF_BYCOMMAND | MF_STRING, 5253, "&3 Fay"));
    EXPECT_EQ(menuString(names, 3, MF_BYPOSITION), "&3 Fay");
    EXPECT_EQ(GetMenuItemID(names, 3), 5253u);
    // Removing the popup item keeps the popup; deleting destroys it.
    EXPECT_TRUE(RemoveMenu(artists, at + 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(names));
    // After the removal only item 20110 is left, so the popup comes back at position 1, where the
    // next line deletes it. This time its handle goes with it.
    EXPECT_TRUE(AppendMenu(artists, MF_POPUP, reinterpret_cast<UINT_PTR>(names), "Delete"));
    EXPECT_TRUE(DeleteMenu(artists, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(names));
    EXPECT_FALSE(AppendMenu(artists, MF_POPUP, reinterpret_cast<UINT_PTR>(names), "stale"));
    // The error code has to be read directly after the refused call, before another call can
    // replace it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    DestroyMenu(menu);
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    FreeLibrary(module);
}

TEST(RccMenus, BrokenTemplatesGiveNoMenu) {
    // Type 4 is RT_MENU: a popup whose items run past the resource's end, and a bad version.
    HMODULE module = CompileAndLoad("menu_cut", R"(
1 MENU BEGIN MENUITEM "abc", 1 END
2 4 { 0, 0, 0x10, L"P\0", 0, 7, L"a" }
3 4 { 5, 0, 0x80, 1, L"a\0" }
)");
    ASSERT_NE(module, nullptr);
    HMENU good = LoadMenu(module, MAKEINTRESOURCE(1));
    EXPECT_EQ(GetMenuItemCount(good), 1);
    DestroyMenu(good);
    // In menu 2 the inner text has no closing zero and no item carries the end flag 0x80, so
    // reading on would leave the resource. Menu 3 is complete apart from its version, 5 instead of
    // 0, and menu 4 does not exist.
    EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(2)), nullptr);
    EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(3)), nullptr);
    EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(4)), nullptr);
    // Two header words, then a single item: 0x80 marks it as the last, 9 is its id, and the text
    // follows with its closing zero.
    const uint16_t inMemory[] = {0, 0, 0x80, 9, 'O', 'K', 0};
    HMENU indirect = LoadMenuIndirect(inMemory);
    EXPECT_EQ(GetMenuItemID(indirect, 0), 9u);
    DestroyMenu(indirect);
    FreeLibrary(module);
}

TEST(RccAccelerators, TableEntriesRoundTrip) {
    HMODULE module = CompileAndLoad("accel", R"(
101 ACCELERATORS
BEGIN
    "^Z", 20101
    "a", 20102
    "b", 20103, VIRTKEY, CONTROL, SHIFT
    VK_F1, 20104, VIRTKEY, NOINVERT
    VK_DELETE, 20105, VIRTKEY, ALT
    65, 20106, ASCII, ALT
END
)");
    ASSERT_NE(module, nullptr);
    HACCEL table = LoadAccelerators(module, MAKEINTRESOURCE(101));
    ASSERT_NE(table, nullptr);
    // Without a destination the call returns the number of entries, the way to learn how large an
    // array is needed.
    ASSERT_EQ(CopyAcceleratorTable(table, nullptr, 0), 6);
    ACCEL e[6];
    ASSERT_EQ(CopyAcceleratorTable(table, e, 6), 6);
    // "^Z" becomes the control character 'Z' - 64 = 26. A plain "a" keeps its case, whereas "b" as
    // a virtual key is stored as 'B', because virtual key codes for letters are the capitals.
    struct Expect {
        BYTE flags;
        WORD key;
        WORD cmd;
    } expected[] = {
        {0, 26, 20101},
        {0, 'a', 20102},
        {FVIRTKEY | FCONTROL | FSHIFT, 'B', 20103},
        {FVIRTKEY | FNOINVERT, 0x70, 20104},
        {FVIRTKEY | FALT, 0x2E, 20105},
        {FALT, 'A', 20106},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e[i].fVirt, expected[i].flags) << i;
        EXPECT_EQ(e[i].key, expected[i].key) << i;
        EXPECT_EQ(e[i].cmd, expected[i].cmd) << i;
    }
    // A smaller limit copies just that many entries. The first two are written again with the same
    // values, so the array still holds what CreateAcceleratorTable takes below.
    EXPECT_EQ(CopyAcceleratorTable(table, e, 2), 2);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    EXPECT_EQ(LoadAccelerators(module, MAKEINTRESOURCE(102)), nullptr);
    HACCEL made = CreateAcceleratorTable(e, 3);
    EXPECT_EQ(CopyAcceleratorTable(made, nullptr, 0), 3);
    DestroyAcceleratorTable(made);
    FreeLibrary(module);
}

namespace {

std::vector<std::pair<UINT, WPARAM>> commands; // WM_COMMAND and WM_CHAR that reached the window

// Records the message before passing it on. The list is global because a window procedure gets no
// test object; each case clears it before its keys.
LRESULT CALLBACK commandProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_CHAR) commands.push_back({message, wParam});
    return DefWindowProc(w, message, wParam, lParam);
}

} // namespace

TEST(RccAccelerators, TranslateAcceleratorTurnsInjectedKeysIntoCommands) {
    HMODULE module = CompileAndLoad("accel_keys", R"(
101 ACCELERATORS
BEGIN
    "^Z", 20101
    "q", 20102
    VK_F1, 20103, VIRTKEY
    VK_F1, 20104, VIRTKEY, SHIFT
    "S", 20105, VIRTKEY, CONTROL
    VK_DELETE, 20106, VIRTKEY, ALT
END
)");
    ASSERT_NE(module, nullptr);
    HACCEL table = LoadAccelerators(module, MAKEINTRESOURCE(101));
    ASSERT_NE(table, nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = commandProc;
    wc.lpszClassName = "AccelTarget";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "AccelTarget", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // Injected keys go to the window with the focus, so without this the recorder would not see
    // them.
    SetFocus(w);
    // Accelerators get the first look, and a message they use up is neither translated nor
    // dispatched. Otherwise TranslateMessage posts a WM_CHAR, which comes round the loop again,
    // where a character entry such as "q" can match it.
    auto pump = [&] {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAccelerator(w, table, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    };
    // Clears out what creating and focusing the window left in the queue.
    pump();
    // The keys held down, the key pressed, and exactly what should reach the window. A high word
    // of 1 in wParam marks a command that came from an accelerator and not from a menu.
    struct Case {
        std::vector<UINT> held;
        UINT key;
        std::vector<std::pair<UINT, WPARAM>> expected;
    } cases[] = {
        {{VK_CONTROL}, 'Z', {{WM_COMMAND, MAKEWPARAM(20101, 1)}}},
        {{}, 'Q', {{WM_COMMAND, MAKEWPARAM(20102, 1)}}},
        {{VK_SHIFT}, 'Q', {{WM_CHAR, 'Q'}}}, // 'q' only, not 'Q'
        {{}, VK_F1, {{WM_COMMAND, MAKEWPARAM(20103, 1)}}},
        {{VK_SHIFT}, VK_F1, {{WM_COMMAND, MAKEWPARAM(20104, 1)}}},
        {{VK_CONTROL, VK_SHIFT}, VK_F1, {}}, // modifiers must match exactly
        {{VK_CONTROL}, 'S', {{WM_COMMAND, MAKEWPARAM(20105, 1)}}},
        {{VK_MENU}, VK_DELETE, {{WM_COMMAND, MAKEWPARAM(20106, 1)}}},
        {{}, VK_DELETE, {}},
        {{}, 'A', {{WM_CHAR, 'a'}}},
    };
    for (const Case& c : cases) {
        commands.clear();
        for (UINT k : c.held) winlayer::HeadlessKeyDown(k);
        winlayer::HeadlessKeyPress(c.key);
        // The held keys are up again before pump() runs, so a match has to use the key state that
        // belongs to each message and not the state at the time of the call.
        for (UINT k : c.held) winlayer::HeadlessKeyUp(k);
        pump();
        EXPECT_EQ(commands, c.expected) << c.key;
    }
    // The wParam of 'Q' looks like a key, but the message is a command, so it must not be
    // translated. A null window gives 0 as well.
    MSG notKey{w, WM_COMMAND, 'Q', 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAccelerator(w, table, &notKey), 0);
    EXPECT_EQ(TranslateAccelerator(nullptr, table, &notKey), 0);
    DestroyWindow(w);
    DestroyAcceleratorTable(table);
    FreeLibrary(module);
}
