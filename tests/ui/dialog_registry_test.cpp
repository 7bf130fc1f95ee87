// The dialog registry: one window per open id, closing by result bits, the full table, and the
// keyboard routing that leaves the current side's painting room alone.
#include "ui/dialog_registry.h"

#include <gtest/gtest.h>

#include "core/app_state.h"
#include "module_fixture.h"
#include "win/win32.h"

namespace {

// Template 100 is a child, so its windows take part in the owner's z-order, which the tests read
// with GetTopWindow. Template 200 is a popup for the modal runs.
const char kScript[] = R"(
100 DIALOG 0, 0, 100, 50
STYLE WS_CHILD | WS_VISIBLE
BEGIN
    EDITTEXT 300, 5, 5, 50, 12
END
200 DIALOG 0, 0, 100, 50
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    EDITTEXT 300, 5, 5, 50, 12
END
)";

// Counts the dialogs really created. Reopening an id that is still open must not raise it.
int initCount = 0;
int modalCloseResult = -1; // -1: the dialog does not close itself

INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        ++initCount;
        // Posted, so that the close comes after WM_INITDIALOG has returned and not in the middle
        // of creation.
        if (modalCloseResult >= 0) PostMessage(dialog, WM_USER, 0, 0);
        return TRUE;
    }
    if (message == WM_USER) {
        DlgClose(dialog, modalCloseResult);
        return TRUE;
    }
    return FALSE;
}

struct Registry : ::testing::Test {
    HMODULE module = nullptr;
    HWND owner = nullptr;
    void SetUp() override {
        module = modfix::CompileAndLoad("registry", kScript);
        ASSERT_TRUE(module);
        owner = CreateWindowEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        initCount = 0;
        modalCloseResult = -1;
        App().paintingMode = 0;
    }
    void TearDown() override {
        DlgDestroyAll();
        DestroyWindow(owner);
    }
    // A modeless child dialog registered under id (its template is always 100).
    HWND Open(int32_t id) {
        // Creates the window directly and only then registers it, so a full table shows up as a
        // null result with no window left behind.
        HWND w = CreateDialogParam(module, MAKEINTRESOURCE(100), owner, Proc, 0);
        if (w && !DlgRegister(id, w)) {
            DestroyWindow(w);
            return nullptr;
        }
        return w;
    }
    HWND OpenById(int flags = 3) {
        // 100 serves both as the template and as the registered id. The result is an integer that
        // holds the window handle for a modeless dialog.
        return reinterpret_cast<HWND>(DlgOpen(flags, module, owner, 100, Proc));
    }
};

} // namespace

TEST_F(Registry, ReopeningAnOpenIdShowsAndRaisesTheSameWindow) {
    HWND first = OpenById();
    ASSERT_TRUE(first);
    HWND other = Open(16001);
    ASSERT_EQ(DlgBringForward(16001), other);
    ASSERT_EQ(GetTopWindow(owner), other);
    ShowWindow(first, SW_HIDE);
    EXPECT_EQ(OpenById(-1), first); // whatever the flags
    // One for each of the two windows; the second OpenById created nothing.
    EXPECT_EQ(initCount, 2);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(GetTopWindow(owner), first);
    EXPECT_EQ(DlgFind(100), first);
}

TEST_F(Registry, NewDialogsGoToTheTopOrTheBottom) {
    HWND top = OpenById(3);
    HWND bottom = reinterpret_cast<HWND>(DlgOpen(-1, module, owner, 100, Proc));
    EXPECT_EQ(bottom, top); // same id: raised instead
    // Result 1 destroys the window and frees its id, so the next DlgOpen makes a new one. The
    // dialog opened in between gives the bottom place a meaning.
    DlgClose(top, 1);
    Open(16001);
    HWND low = reinterpret_cast<HWND>(DlgOpen(-1, module, owner, 100, Proc));
    EXPECT_EQ(GetWindow(GetTopWindow(owner), GW_HWNDLAST), low);
}

TEST_F(Registry, CloseResultsHideOrDestroyAndReturnBitZero) {
    struct Row {
        int result;
        bool destroyed;
    };
    // Bit 0 decides: 1 and 3 destroy the window, while 0 and 2 only hide it and leave it
    // registered. The return value is the same bit, so 2 gives 0.
    const Row rows[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        HWND w = OpenById();
        ASSERT_TRUE(w);
        EXPECT_EQ(DlgClose(w, row.result), row.result & 1);
        EXPECT_EQ(!IsWindow(w), row.destroyed);
        EXPECT_EQ(DlgIsRegistered(w), row.destroyed ? 0 : 1);
        if (!row.destroyed) {
            EXPECT_FALSE(IsWindowVisible(w));
        }
        // A hidden dialog still holds id 100, and the next row would get that window back instead
        // of a new one.
        DlgDestroyAll();
    }
    // With no window to close the result bit still comes back: 3 & 1 is 1.
    EXPECT_EQ(DlgClose(nullptr, 3), 1);
}

TEST_F(Registry, AModalDialogEndsWithBitZeroOfTheResult) {
    for (int result : {0, 1, 2, 3}) {
        SCOPED_TRACE(result);
        // Must be set before DlgOpen, which does not return until the dialog has closed itself
        // with this value.
        modalCloseResult = result;
        EXPECT_EQ(DlgOpen(2, module, owner, 200, Proc), result & 1);
        EXPECT_EQ(DlgGetRegistry().modalId, 0);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(Registry, TheThirtyFirstDialogIsUnregisteredYetClosesAndGoes) {
    HWND windows[kDlgSlots];
    // Ids from 16000 up fill every slot and leave 100 and 17000 unused for the attempts below.
    for (int i = 0; i < kDlgSlots; ++i) ASSERT_TRUE(windows[i] = Open(16000 + i));
    HWND extra = CreateDialogParam(module, MAKEINTRESOURCE(100), owner, Proc, 0);
    EXPECT_EQ(DlgRegister(17000, extra), 0);
    // A refused registration leaves the window alive, so its creator has to destroy it.
    DestroyWindow(extra);

    // Through DlgOpen the 31st is made but not registered.
    HWND last = reinterpret_cast<HWND>(DlgOpen(3, module, owner, 100, Proc));
    ASSERT_TRUE(last);
    EXPECT_FALSE(DlgIsRegistered(last));
    EXPECT_EQ(DlgFind(100), nullptr);
    // Closing it for good destroys it, as for any modeless dialog.
    EXPECT_EQ(DlgClose(last, 3), 1);
    EXPECT_FALSE(IsWindow(last));
    // And the final clean-up reaches one that was only hidden.
    HWND hidden = reinterpret_cast<HWND>(DlgOpen(3, module, owner, 100, Proc));
    // Bit 0 of 2 is clear, so the window is only hidden and still exists, though the table has no
    // entry for it.
    DlgClose(hidden, 2);
    EXPECT_TRUE(IsWindow(hidden));
    DlgDestroyAll();
    EXPECT_FALSE(IsWindow(hidden));
    for (HWND w : windows) EXPECT_FALSE(IsWindow(w));
}

TEST_F(Registry, KeysSkipOnlyTheCurrentSidesPaintingRoom) {
    HWND daubel = Open(4200), pixel = Open(4220), room = Open(16000);
    struct Row {
        int mode;
        HWND target;
        int consumed;
    };
    // Mode 1 leaves out the dialog with id 4200 and mode 2 the one with 4220. Mode 0 leaves out
    // neither, and id 16000 is still served in mode 2.
    const Row rows[] = {{0, daubel, 1}, {0, pixel, 1}, {1, daubel, 0}, {1, pixel, 1},
                        {2, daubel, 1}, {2, pixel, 0}, {2, room, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        App().paintingMode = row.mode;
        // Tab is a key that dialog handling consumes. It is addressed to the edit inside, so the
        // dialog has to be found from its child.
        MSG key{GetDlgItem(row.target, 300), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
        EXPECT_EQ(DlgIsDialogMessage(&key), row.consumed);
    }
}
