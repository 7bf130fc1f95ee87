/*
 * Checks how a picture cursor chosen by number reaches the window that shows the picture.
 * UiSetPictureCursor keeps the cursor for UiPictureCursor and makes it the class cursor of the
 * window that the currentPicture hook reports. The visible cursor changes at once when the mouse
 * is over the view. The three stages share one window and build on each other's class cursor, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include "core/app_hooks.h"
#include "core/picture_cursor.h"
#include "core/string_res.h"
#include "cursor_module.h"
#include "win/win32.h"

namespace {

HWND g_pictureWindow = nullptr;
int CurrentPicture(AppCurrentPicture* out) {
    out->window = g_pictureWindow;
    // The edges are inclusive, so the view covers 50 by 50 pixels of the 100 by 100 window: (10,
    // 10) lies inside it, (80, 80) in the window but outside the view.
    out->view = InclusiveRect{0, 0, 49, 49};
    return 1;
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

} // namespace

TEST(PictureCursor, BecomesTheClassCursorAndShowsOverTheView) {
    HMODULE cursors = CursorModule({505});
    ASSERT_NE(cursors, nullptr);
    ResSetProgramModule(cursors);
    WNDCLASS wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "PictureCursorWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    g_pictureWindow = CreateWindowEx(0, "PictureCursorWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                     100, nullptr, nullptr, nullptr, nullptr);
    AppGetHooks().currentPicture = CurrentPicture;
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);

    SetCursorPos(10, 10); // inside the view
    UiSetPictureCursor(505);
    HCURSOR program = LoadCursor(cursors, MAKEINTRESOURCE(505));
    EXPECT_EQ(UiPictureCursor(), program);
    EXPECT_EQ(GetClassLongPtr(g_pictureWindow, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(program));
    EXPECT_EQ(GetCursor(), program);

    SetCursorPos(80, 80); // outside the view, no capture: only the class cursor changes
    SetCursor(arrow);
    UiSetPictureCursor(32515); // above 600: a system cursor
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    EXPECT_EQ(UiPictureCursor(), cross);
    EXPECT_EQ(GetClassLongPtr(g_pictureWindow, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(cross));
    EXPECT_EQ(GetCursor(), arrow);

    AppGetHooks().currentPicture = nullptr; // no picture window: only the cursor is kept
    UiSetPictureCursor(505);
    EXPECT_EQ(UiPictureCursor(), program);
    // Still the cross from the stage before, which shows that the window was left alone.
    EXPECT_EQ(GetClassLongPtr(g_pictureWindow, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(cross));
    DestroyWindow(g_pictureWindow);
    g_pictureWindow = nullptr;
}
