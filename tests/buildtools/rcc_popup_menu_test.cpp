// TrackPopupMenu over a menu from rcc: keys, submenus, mnemonics, the mouse and the owner's
// messages.
#include <gtest/gtest.h>

#include "module_fixture.h"
#include "win/headless.h"

using namespace modfix;

namespace {

// Runs TrackPopupMenu on a popup loaded from a freshly compiled menu script, then checks its
// return value and the messages its owner window gets. TrackPopupMenu does not return until the
// menu closes, so a test schedules its input on the manual clock first and makes the call
// afterwards. The owner's window procedure appends menu messages to the shared ownerLog, and
// commands() picks the chosen ids out of it. SetUp leaves the log empty, and a test that makes
// several calls clears it where leftovers would matter.
std::vector<std::pair<UINT, WPARAM>> ownerLog;

LRESULT CALLBACK ownerProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_INITMENU || message == WM_INITMENUPOPUP)
        ownerLog.push_back({message, wParam});
    return DefWindowProc(w, message, wParam, lParam);
}

void pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

class PopupMenus : public testing::Test {
protected:
    void SetUp() override {
        winlayer::ClockUseManual(300000);
        module_ = CompileAndLoad("popup", R"(
1 MENU
BEGIN
    POPUP "&Brivora"
    BEGIN
        MENUITEM "&New", 20001
        MENUITEM "&Open...", 20002, GRAYED
        MENUITEM SEPARATOR
        POPUP "&Delete Name"
        BEGIN
            MENUITEM "&1 Anna", 5250
            MENUITEM "&2 Bo", 5251
        END
        MENUITEM "E&xit", 20008
    END
END
)");
        ASSERT_NE(module_, nullptr);
        menu_ = LoadMenu(module_, MAKEINTRESOURCE(1));
        // popup_ belongs to menu_, so TearDown destroys menu_ alone and the popup goes with it.
        popup_ = GetSubMenu(menu_, 0);
        WNDCLASS wc{};
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = "PopupOwner";
        RegisterClass(&wc);
        owner_ = CreateWindowEx(0, "PopupOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
        // Messages from creating the window are dispatched before the log is cleared, so that
        // ownerLog[0] in a test comes from the menu.
        pump();
        ownerLog.clear();
    }
    void TearDown() override {
        DestroyWindow(owner_);
        DestroyMenu(menu_);
        FreeLibrary(module_);
        winlayer::ClockUseReal();
    }
    // Runs the menu with keys pressed once it is up.
    BOOL track(std::vector<UINT> keys, UINT flags = 0) {
        // The lambda runs from inside TrackPopupMenu, once the manual clock has moved 20 past its
        // present value.
        winlayer::HeadlessAt(winlayer::ClockPeek() + 20, [keys] {
            for (UINT k : keys) winlayer::HeadlessKeyPress(k);
        });
        BOOL r = TrackPopupMenu(popup_, flags, 100, 50, 0, owner_, nullptr);
        // Without TPM_RETURNCMD the choice is posted as WM_COMMAND, so it reaches ownerLog only
        // when the queue is pumped.
        pump();
        return r;
    }
    std::vector<WPARAM> commands() {
        std::vector<WPARAM> out;
        // For a menu choice the high word of wParam is 0, so wParam compares equal to the item's
        // id.
        for (auto [m, w] : ownerLog)
            if (m == WM_COMMAND) out.push_back(w);
        return out;
    }
    HMODULE module_ = nullptr;
    HMENU menu_ = nullptr, popup_ = nullptr;
    HWND owner_ = nullptr;
};

} // namespace

TEST_F(PopupMenus, KeysChooseSkippingSeparatorsAndGrayedItems) {
    EXPECT_TRUE(track({VK_DOWN, VK_RETURN}));
    EXPECT_EQ(commands(), (std::vector<WPARAM>{20001}));
    // The owner heard of the menu first.
    ASSERT_GE(ownerLog.size(), 2u);
    EXPECT_EQ(ownerLog[0],
              (std::pair<UINT, WPARAM>{WM_INITMENU, reinterpret_cast<WPARAM>(popup_)}));
    EXPECT_EQ(ownerLog[1].first, static_cast<UINT>(WM_INITMENUPOPUP));
    ownerLog.clear();
    // Enter on the grayed item leaves the menu up, so the final Escape is needed to end the call.
    // The result is still TRUE because, without TPM_RETURNCMD, it does not tell whether an item
    // was chosen.
    EXPECT_TRUE(
        track({VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE})); // Enter on the grayed item does nothing
    EXPECT_TRUE(commands().empty());
    ownerLog.clear();
    EXPECT_TRUE(track({VK_ESCAPE}));
    EXPECT_TRUE(commands().empty());
    // Up from the top wraps to Exit.
    EXPECT_EQ(track({VK_UP, VK_RETURN}, TPM_RETURNCMD), 20008);
    EXPECT_TRUE(commands().empty()); // TPM_RETURNCMD posts nothing
}

TEST_F(PopupMenus, SubmenusOpenAndCloseAndMnemonicsChoose) {
    // Down lands on New, Open, then Delete Name, as the separator is skipped. Right opens the
    // submenu with Anna selected, and one more Down reaches Bo, 5251.
    EXPECT_EQ(track({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, TPM_RETURNCMD),
              5251);
    int popups = 0;
    for (auto [m, w] : ownerLog) popups += m == WM_INITMENUPOPUP;
    EXPECT_EQ(popups, 2);
    // Left closes the submenu and leaves Delete Name selected, so the next Down reaches Exit.
    EXPECT_EQ(
        track({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, TPM_RETURNCMD),
        20008);
    EXPECT_EQ(track({'X'}, TPM_RETURNCMD), 20008);
    EXPECT_EQ(track({'D', '1'}, TPM_RETURNCMD), 5250);
    // The program edits the submenu when it opens; the menu shows what it made.
    HMENU names = GetSubMenu(popup_, 3);
    // The separator counts as a position: New is 0, Open 1, the separator 2 and Delete Name 3.
    // With Anna deleted, Bo is the first name and Enter picks 5251.
    DeleteMenu(names, 0, MF_BYPOSITION);
    EXPECT_EQ(track({'D', VK_RETURN}, TPM_RETURNCMD), 5251);
}

TEST_F(PopupMenus, TheMouseChoosesAndAClickOutsideCancels) {
    // Rows are laid out from the menu's top; the first row is New.
    winlayer::HeadlessAt(winlayer::ClockPeek() + 20, [] {
        // The menu's corner is at (100, 50), so this point is 10 across and 6 down, inside the
        // first row.
        winlayer::HeadlessMouseMove(110, 56);
        winlayer::HeadlessClick(110, 56);
    });
    EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, 100, 50, 0, owner_, nullptr), 20001);
    // This point is inside the 640 x 480 owner but outside the popup.
    winlayer::HeadlessAt(winlayer::ClockPeek() + 20, [] { winlayer::HeadlessClick(500, 400); });
    EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, 100, 50, 0, owner_, nullptr), 0);
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, owner_, nullptr));
}
