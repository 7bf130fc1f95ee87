// The WM_SETCURSOR routine asks the hint balloons for the text under the mouse.
#include <gtest/gtest.h>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "program_module.h"
#include "shell/cursor_hint.h"
#include "shell/services.h"
#include "startup_fixture.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The windows need no behaviour of their own, because the tests call AppSetCursorHint directly
// instead of sending WM_SETCURSOR.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// The static's initialiser runs once in the process, however many tests call this. Registering the
// same class name again would fail.
void RegisterClasses() {
    static bool done = [] {
        WNDCLASS wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "CursorHintWindow";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClass(&wc);
        wc.lpszClassName = "CursorHintNoHints";
        // One extra class byte is what marks a class whose windows want no hints. Apart from its
        // name, the second class is otherwise the same as the first.
        wc.cbClsExtra = 1;
        RegisterClass(&wc);
        return true;
    }();
    (void)done;
}

// Gives each test a fresh parent window and no pending hint, so an id found pending was set by the
// test itself.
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
    // For a child window the menu parameter carries the control's id. It is widened through
    // INT_PTR first because a handle is as wide as a pointer.
    HWND Child(const char* cls, int id) {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

} // namespace

// Follows the order in which the text is chosen: the control's own id, then the caller's fallback,
// then none. A class that opts out gets none even with a usable id.
TEST_F(CursorHint, CursorHintAsksForTheControlsText) {
    HWND control = Child("CursorHintWindow", 30003); // a control whose id names a text
    EXPECT_EQ(AppSetCursorHint(control, HTCLIENT, 0), 0);
    EXPECT_EQ(HintGetState().pendingId, 30003u);
    EXPECT_STREQ(HintGetState().pendingText, "Untitled");
    // The text is held as pending with a timer running, so the balloon waits and does not appear
    // at once.
    EXPECT_NE(HintGetState().timer, 0u);
    HintHide();

    HWND plain = Child("CursorHintWindow", 0);
    AppSetCursorHint(plain, HTCLIENT, 30000); // no id of its own: the fallback
    EXPECT_EQ(HintGetState().pendingId, 30000u);
    AppSetCursorHint(plain, HTCLIENT, 0); // no id at all: hidden
    // 30000 was pending from the call before, so 0 shows that the old hint was withdrawn and not
    // just left alone.
    EXPECT_EQ(HintGetState().pendingId, 0u);

    HWND optedOut = Child("CursorHintNoHints", 30003);
    AppSetCursorHint(optedOut, HTCLIENT, 0);
    EXPECT_EQ(HintGetState().pendingId, 0u);
}

namespace {

// These stand outside the tests because the replacement services are lambdas without captures and
// can't reach a test's locals.
int swatchIndex = -1;
int outlineHides = 0;
HWND listedPicture = nullptr;
InclusiveRect pictureView{0, 0, 0, 0};

} // namespace

// The swatch's index becomes a text id that depends on the painting mode. The fallback 10271 is
// passed each time and must not be the id that ends up pending.
TEST_F(CursorHint, AColourGridsHintIsTheSwatchUnderTheMouse) {
    // Hint texts for the swatches' ids.
    ASSERT_TRUE(startupfix::UseProgramScript(
        "STRINGTABLE\nBEGIN\n    5 \"five\"\n    10295 \"left five\"\n    10325 \"right five\"\n"
        "END\n"));
    ResSetProgramModule(GetModuleHandle(nullptr));
    ResUseProgramStrings();
    AppServices().swatchHitTest = [](HWND, int) { return swatchIndex; };
    HWND grid = Child("CursorHintWindow", 0);
    struct Row {
        int mode, index;
        UINT hint;
    };
    // For index 5, mode 2 adds 10320 and gives 10325, mode 1 adds 10290 and gives 10295, and mode
    // 0 uses 5 itself. An index of -1, no swatch under the mouse, gives no hint.
    const Row rows[] = {{2, 5, 10325}, {1, 5, 10295}, {0, 5, 5}, {2, -1, 0}};
    for (const Row& row : rows) {
        // Names the failing row by one number: mode 2 with index 5 is 205, and mode 2 with index
        // -1 is 199.
        SCOPED_TRACE(row.mode * 100 + row.index);
        HintHide();
        App().paintingMode = row.mode;
        swatchIndex = row.index;
        EXPECT_EQ(AppSetCursorHint(grid, HTCLIENT, 10271), 0);
        EXPECT_EQ(HintGetState().pendingId, row.hint);
    }
    App().paintingMode = 0;
    AppServices() = ShellServices{};
}

// The return value tells who sets the cursor: 1 means it was set here, 0 leaves it to the window
// or the system. The replaced services make one test window the current picture.
TEST_F(CursorHint, OverAPictureTheViewDecidesTheCursor) {
    HWND picture = Child("CursorHintWindow", 0);
    listedPicture = picture;
    pictureView = InclusiveRect{5, 5, 40, 20};
    ShellServices& s = AppServices();
    s.docIsCurrent = [] { return 1; };
    s.imageWndIsListed = [](HWND w) { return w == listedPicture ? 1 : 0; };
    // Adds 1 for a hide and 0 for a show, so the counter ignores calls that show the outline.
    s.brushOutlineShow = [](int show, int, int, int) { outlineHides += show == 0; };
    AppGetHooks().currentPicture = [](AppCurrentPicture* out) {
        out->window = listedPicture;
        out->view = pictureView;
        return 1;
    };
    // Not the client area: no outline, no hint, the default handling.
    HintShow(30003, 0);
    // Zeroed just before the call, so the 1 expected below belongs to it.
    outlineHides = 0;
    EXPECT_EQ(AppSetCursorHint(picture, HTCAPTION, 0), 0);
    EXPECT_EQ(HintGetState().pendingId, 0u);
    EXPECT_EQ(outlineHides, 1);
    // The program inactive: the system's arrow, set here.
    App().active = 0;
    EXPECT_EQ(AppSetCursorHint(picture, HTCLIENT, 0), 1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    // Active: inside the view (edges included) the picture window sets its own cursor.
    App().active = 1;
    RECT r;
    GetWindowRect(picture, &r);
    // The child has no border, so its window corner is also the origin of its view. The view spans
    // columns 5 to 40 and rows 5 to 20: 40, 20 is the last point inside and 41, 20 the first
    // outside.
    SetCursorPos(r.left + 40, r.top + 20);
    EXPECT_EQ(AppSetCursorHint(picture, HTCLIENT, 0), 0);
    SetCursorPos(r.left + 41, r.top + 20);
    EXPECT_EQ(AppSetCursorHint(picture, HTCLIENT, 0), 1);
    App().active = 0;
    // The hook record and the shell's table are shared with other tests, so the replacements are
    // taken out again.
    AppGetHooks().currentPicture = nullptr;
    AppServices() = ShellServices{};
}
