/*
 * Counts background erases to check that one of two item invalidation routines repaints with
 * erasing and the other without, and that an absent item or a null dialog gives 0.
 */
#include <gtest/gtest.h>

#include "ui/dialog_items.h"
#include "win/win32.h"

namespace {

int g_erases = 0;

LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ERASEBKGND) ++g_erases;
    return DefWindowProc(w, m, wp, lp);
}

} // namespace

TEST(DialogItems, InvalidateItemWithAndWithoutErasing) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "DialogItemsWindow";
    // With a brush DefWindowProc completes the erase. Without one the erase would stay pending and
    // upset the count of the next paint.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND dialog = CreateWindowEx(0, "DialogItemsWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND item = CreateWindowEx(0, "DialogItemsWindow", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30,
                               dialog, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    UpdateWindow(item);
    // The first paint has already erased, so counting restarts here.
    g_erases = 0;
    EXPECT_EQ(DlgInvalidateItemNoErase(dialog, 7), 1);
    UpdateWindow(item);
    EXPECT_EQ(g_erases, 0);
    EXPECT_EQ(DlgInvalidateItem(dialog, 7), 1);
    UpdateWindow(item);
    EXPECT_EQ(g_erases, 1);
    EXPECT_EQ(DlgInvalidateItemNoErase(dialog, 8), 0);
    EXPECT_EQ(DlgInvalidateItem(nullptr, 7), 0);
    DestroyWindow(dialog);
}
