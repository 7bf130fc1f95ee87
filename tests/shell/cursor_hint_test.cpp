// The WM_SETCURSOR routine asks the hint balloons for the text under the mouse.
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "shell/cursor_hint.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

void RegisterClasses() {
    static bool done = [] {
        WNDCLASS wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "CursorHintWindow";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClass(&wc);
        wc.lpszClassName = "CursorHintNoHints";
        wc.cbClsExtra = 1;
        RegisterClass(&wc);
        return true;
    }();
    (void)done;
}

struct CursorHint : ::testing::Test {
    HWND dialog = nullptr;
    void SetUp() override {
        UseProgramModule();
        RegisterClasses();
        dialog = CreateWindowEx(0, "CursorHintWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
        App().mainWindow = nullptr;
        HintHide();
    }
    void TearDown() override { DestroyWindow(dialog); }
    HWND Child(const char* cls, int id) {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

} // namespace

TEST_F(CursorHint, CursorHintAsksForTheControlsText) {
    HWND control = Child("CursorHintWindow", 30003); // a control whose id names a text
    EXPECT_EQ(AppSetCursorHint(control, HTCLIENT, 0), 0);
    EXPECT_EQ(HintGetState().pendingId, 30003u);
    EXPECT_STREQ(HintGetState().pendingText, "Untitled");
    EXPECT_NE(HintGetState().timer, 0u);
    HintHide();

    HWND plain = Child("CursorHintWindow", 0);
    AppSetCursorHint(plain, HTCLIENT, 30000); // no id of its own: the fallback
    EXPECT_EQ(HintGetState().pendingId, 30000u);
    AppSetCursorHint(plain, HTCLIENT, 0); // no id at all: hidden
    EXPECT_EQ(HintGetState().pendingId, 0u);

    HWND optedOut = Child("CursorHintNoHints", 30003);
    AppSetCursorHint(optedOut, HTCLIENT, 0);
    EXPECT_EQ(HintGetState().pendingId, 0u);
}

TEST_F(CursorHint, OverTheActivePictureWindowTheToolCursorShowsAndTheHintGoes) {
    PaintingRoomStandIn room;
    HINSTANCE instance = GetModuleHandle(nullptr);
    PicWndRegisterClass(instance);
    ASSERT_TRUE(room.Open(instance));
    ImageFrame* page = FrameCreate(kPixRgb, 480, 360, 75);
    ASSERT_EQ(PicWndOpen(nullptr, nullptr, page, kFileTypeArt, 10719, 1), 1);
    HWND picture = AppImageWndAt(0);
    ASSERT_TRUE(picture);
    ASSERT_EQ(PicWndActiveWindow(), picture);
    UiSetPictureCursor(32515); // a system cursor as the tool's
    HWND control = Child("CursorHintWindow", 30003);
    AppSetCursorHint(control, HTCLIENT, 0);
    ASSERT_EQ(HintGetState().pendingId, 30003u);

    EXPECT_EQ(AppSetCursorHint(picture, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 0), 1);
    EXPECT_EQ(HintGetState().pendingId, 0u) << "no hint over the picture";
    EXPECT_EQ(winlayer::HeadlessShownCursor(), UiPictureCursor());
    EXPECT_EQ(AppSetCursorHint(picture, MAKELPARAM(HTBORDER, WM_MOUSEMOVE), 0), 1);
    EXPECT_EQ(winlayer::HeadlessShownCursor(), LoadCursor(nullptr, IDC_ARROW));
    // A picture window that is not active is any other window.
    PicWndActivate(nullptr);
    EXPECT_EQ(AppSetCursorHint(picture, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 0), 0);
    DestroyWindow(picture);
    room.Close();
}
