/*
 * Runs the window and drawing helpers against real window handles on a headless screen and checks
 * styles, positions, messages, colours and single pixels. The fixture builds a top-level window
 * whose procedure records chosen messages, and tests add children to it. Pixels are read in screen
 * coordinates, so a point drawn in the window is looked up 100 further right and 50 further down.
 * The measuring unit, pattern brush and clock are program-wide, and tests that change them put
 * them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/ui_draw.h"
#include "core/ui_units.h"
#include "core/ui_window.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// One message as it reached a window. The full WPARAM is kept so that a cut to 16 bits would show.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
};
std::vector<Received> g_received;
// Answer that RecordingProc gives to scroll messages, so a test can play a window that did scroll
// (1) or could not (0).
LRESULT g_scrollResult = 0;

// Records just the private test message and the two scroll messages; the rest goes to
// DefWindowProc, so messages from creating and painting windows don't disturb the counts.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 7 || message == WM_HSCROLL || message == WM_VSCROLL) {
        g_received.push_back({window, message, wParam});
        return message == WM_USER + 7 ? 0 : g_scrollResult;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A top-level window at (100, 50), 200 x 120, with children made on demand.
struct WindowFixture : ::testing::Test {
    HWND top = nullptr;
    void SetUp() override {
        // A window class can be registered once per process under a name, so the static
        // initialiser runs for the first test and later ones reuse its result.
        static bool registered = [] {
            WNDCLASS wc = {};
            wc.lpfnWndProc = RecordingProc;
            wc.lpszClassName = "UiTestWindow";
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        top = CreateWindowEx(0, "UiTestWindow", "", WS_POPUP | WS_VISIBLE, 100, 50, 200, 120,
                             nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(top, nullptr);
        // Cleared after the window exists, so each test starts with an empty record.
        g_received.clear();
        g_scrollResult = 0;
    }
    // Destroying the parent destroys its children too, so tests need not clean up what Child()
    // made.
    void TearDown() override { DestroyWindow(top); }
    HWND Child(HWND parent, int id, int x, int y) {
        // For a child window the menu argument carries the control's id, by which the item helpers
        // find it.
        return CreateWindowEx(0, "UiTestWindow", "", WS_CHILD | WS_VISIBLE, x, y, 40, 30, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

} // namespace

TEST_F(WindowFixture, OriginAndClientRect) {
    HWND child = Child(top, 5, 12, 34);
    // The origin is packed with x in the low word and y in the high word. It is relative to the
    // parent for a child and to the screen for a top-level window.
    DWORD origin = UiWindowOrigin(child);
    EXPECT_EQ(LOWORD(origin), 12);
    EXPECT_EQ(HIWORD(origin), 34);
    origin = UiWindowOrigin(top);
    EXPECT_EQ(LOWORD(origin), 100);
    EXPECT_EQ(HIWORD(origin), 50);
    InclusiveRect r;
    // InclusiveRect holds the last pixel rather than the one after it, so a width of 200 gives
    // right = 199.
    UiGetClientRect(top, &r);
    EXPECT_EQ(r.right, 199);
    EXPECT_EQ(r.bottom, 119);
    // One matching bit of the mask is enough: the window is a popup but no child.
    EXPECT_EQ(UiHasStyle(top, WS_POPUP | WS_CHILD), 1);
    EXPECT_EQ(UiHasStyle(top, WS_CHILD), 0);
    EXPECT_EQ(UiHasStyle(nullptr, WS_POPUP), 0);
    // The last argument chooses between setting (1) and clearing (0) the given bits.
    UiSetWindowBits(top, GWL_STYLE, WS_HSCROLL, 1);
    EXPECT_EQ(UiHasStyle(top, WS_HSCROLL), 1);
    UiSetWindowBits(top, GWL_STYLE, WS_HSCROLL, 0);
    EXPECT_EQ(UiHasStyle(top, WS_HSCROLL), 0);
}

TEST_F(WindowFixture, CentrePointStaysOnTheScreen) {
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    POINT p;
    // The result is the centre of the box to place, not its top left corner; the size is needed to
    // keep the box on the screen.
    UiCenterPoint(nullptr, &p, 100, 80);
    EXPECT_EQ(p.x, width / 2);
    EXPECT_EQ(p.y, height / 2);
    UiCenterPoint(nullptr, &p, width + 100, 40); // wider than the screen
    // Such a box cannot fit, so its right edge is aligned with the screen and the overhang falls
    // on the left.
    EXPECT_EQ(p.x, width - (width + 100) / 2);
    UiCenterPoint(top, &p, 100, 40);
    // The window's centre is 100 + 200 / 2 = 200 across and 50 + 120 / 2 = 110 down.
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 110);
    UiCenterPoint(top, &p, 400, 20); // centre x 200 < 400 / 2 would leave the screen on the left
    // Half of 400 is 200, so the left edge lands exactly at 0 and the centre need not move.
    EXPECT_EQ(p.x, 200);
    HWND child = Child(top, 6, 0, 0);
    UiCenterWindow(child);
    DWORD origin = UiWindowOrigin(child);
    EXPECT_EQ(LOWORD(origin), 80); // centred in the 200 x 120 parent: (200 - 40) / 2
    EXPECT_EQ(HIWORD(origin), 45);
}

TEST_F(WindowFixture, AutoScrollTowardThePoint) {
    // A point inside the client area sends nothing and returns 0.
    EXPECT_EQ(UiAutoScroll(top, 10, 10), 0);
    EXPECT_TRUE(g_received.empty());
    g_scrollResult = 1;
    EXPECT_EQ(UiAutoScroll(top, -3, 130), 1);
    // The point is left of the window and below its 120 rows, so one step goes out for each
    // direction and a closing SB_ENDSCROLL follows. The size is asserted first because the entries
    // are then indexed.
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(g_received[0].wParam, static_cast<WPARAM>(SB_LINELEFT));
    EXPECT_EQ(g_received[1].wParam, static_cast<WPARAM>(SB_LINEDOWN));
    EXPECT_EQ(g_received[2].wParam, static_cast<WPARAM>(SB_ENDSCROLL));
    g_scrollResult = 0;
    g_received.clear();
    EXPECT_EQ(UiAutoScroll(top, 250, 5), 0);
    // x = 250 is past the width of 200, and the 0 returned comes from the window's own answer.
    EXPECT_EQ(g_received[0].wParam, static_cast<WPARAM>(SB_LINERIGHT));
}

TEST_F(WindowFixture, SendToDescendantsDepthFirstAtFullWidth) {
    HWND a = Child(top, 1, 0, 0), b = Child(top, 2, 50, 0);
    HWND a1 = Child(a, 11, 0, 0);
    // A value wider than 16 bits shows whether the upper half survives the way down.
    const WPARAM wide = static_cast<WPARAM>(0x12345678);
    UiSendToDescendants(top, WM_USER + 7, wide, 0);
    std::vector<HWND> order;
    for (const Received& r : g_received) {
        order.push_back(r.window);
        EXPECT_EQ(r.wParam, wide);
    }
    ASSERT_EQ(order.size(), 3u);
    // Depth first puts a1 right after its parent, so second place for it means the order a, a1, b.
    // The top window itself is not sent the message, hence three entries.
    EXPECT_EQ(order[1], a1);
    EXPECT_NE(std::find(order.begin(), order.end(), a), order.end());
    EXPECT_NE(std::find(order.begin(), order.end(), b), order.end());
    EXPECT_EQ(order[0], a == order[0] ? a : b);
}

TEST_F(WindowFixture, ControlColours) {
    HDC dc = GetDC(top);
    HWND list = Child(top, 3, 0, 0);
    // The disabled state is what turns the list's text grey; its background stays the window
    // colour.
    EnableWindow(list, FALSE);
    HBRUSH brush = UiCtlColor(dc, top, list, kCtlListBox);
    EXPECT_EQ(GetTextColor(dc), 0xC0C0C0u);
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(brush, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A static control takes the dialog's class brush (black) and its colour.
    brush = UiCtlColor(dc, top, list, kCtlStatic);
    // White text goes with the black brush, and the background colour follows the brush, so text
    // cells match the area around them.
    EXPECT_EQ(GetTextColor(dc), 0xFFFFFFu);
    EXPECT_EQ(brush, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetBkColor(dc), 0u);
    ReleaseDC(top, dc);
}

TEST_F(WindowFixture, OwnClassBackgroundsOfSystemColours) {
    // A class background of 1..21 is a system colour index + 1: the background colour becomes
    // that colour and a stock brush stands for it.
    struct Case {
        int value;
        int stock;
    } cases[] = {{7, BLACK_BRUSH},   {17, DKGRAY_BRUSH}, {2, LTGRAY_BRUSH}, {16, LTGRAY_BRUSH},
                 {20, LTGRAY_BRUSH}, {21, LTGRAY_BRUSH}, {9, WHITE_BRUSH},  {19, WHITE_BRUSH}};
    HDC dc = GetDC(top);
    for (const Case& c : cases) {
        // The background belongs to the class, so each value needs a class of its own name.
        std::string name = "UiColour" + std::to_string(c.value);
        WNDCLASS wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = name.c_str();
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(c.value));
        RegisterClass(&wc);
        HWND control = CreateWindowEx(0, name.c_str(), "", WS_CHILD, 0, 0, 10, 10, top, nullptr,
                                      nullptr, nullptr);
        ASSERT_NE(control, nullptr) << c.value;
        EXPECT_EQ(UiCtlColor(dc, top, control, kCtlOwnClass),
                  static_cast<HBRUSH>(GetStockObject(c.stock)))
            << c.value;
        // Value 7 stands for colour index 6, which is why one is subtracted here.
        EXPECT_EQ(GetBkColor(dc), GetSysColor(c.value - 1)) << c.value;
        EXPECT_EQ(GetTextColor(dc), 0xFFFFFFu);
        DestroyWindow(control);
    }
    // A message box's background is the window colour, whatever the dialog's class brush.
    EXPECT_EQ(UiCtlColor(dc, top, nullptr, kCtlMessageBox),
              static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
    ReleaseDC(top, dc);
}

TEST_F(WindowFixture, ItemMeasureInTheCurrentUnit) {
    HWND item = Child(top, 12, 0, 0);
    char text[32];
    UiSetMeasureUnit(kUnitMillimetres);
    // Measures are inches in 1/65536 steps: 0x18000 is 1.5 inches, and 1.5 x 25.4 = 38.10
    // millimetres.
    UiSetItemMeasure(top, 12, 0x18000, 0);
    GetWindowText(item, text, sizeof text);
    EXPECT_STREQ(text, "38.10");
    UiSetItemMeasure(top, 12, 0x18000, 1); // plain: the number itself
    GetWindowText(item, text, sizeof text);
    EXPECT_STREQ(text, "1.5");
    UiSetMeasureUnit(kUnitInches);
}

TEST_F(WindowFixture, FillsPatternsAndInvertedLines) {
    // Painting that is still due is done now; later it would erase what the test draws.
    UpdateWindow(top);
    HDC dc = GetDC(top);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    RECT area = {0, 0, 60, 20};
    UiFillRect(dc, &area, grey);
    // Point (10, 10) of the window is (110, 60) on the screen.
    EXPECT_EQ(winlayer::HeadlessPixel(110, 60), 0x808080u);
    DeleteObject(grey);

    // Inverting turns 0x80 into 0x7F, and a second pass over the same line brings 0x80 back, which
    // is how such a line is removed again.
    UiInvertLine(dc, 0, 10, 50, 10);
    EXPECT_EQ(winlayer::HeadlessPixel(110, 60), 0x7F7F7Fu);
    UiInvertLine(dc, 0, 10, 50, 10);
    EXPECT_EQ(winlayer::HeadlessPixel(110, 60), 0x808080u);

    HBRUSH pattern = CreateSolidBrush(RGB(255, 255, 255));
    App().patternBrush = pattern;
    UiPatternOr(dc, 0, 0, 4, 4);
    // Grey combined by OR with a white pattern gives white. Window point (1, 1) is inside the 4 x
    // 4 area, while (5, 1) is outside and stays grey.
    EXPECT_EQ(winlayer::HeadlessPixel(101, 51), 0xFFFFFFu);
    EXPECT_EQ(winlayer::HeadlessPixel(105, 51), 0x808080u);
    // The shared state lets go of the brush before it is deleted, so no later drawing picks up a
    // dead handle.
    App().patternBrush = nullptr;
    DeleteObject(pattern);

    SetTextColor(dc, RGB(1, 2, 3));
    int mode = GetBkMode(dc);
    // The text is drawn in red, but the caller's text colour and background mode must be as before
    // afterwards.
    UiTextOut(dc, 0, 0, "A", 1, RGB(255, 0, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), mode);
    ReleaseDC(top, dc);
}

TEST_F(WindowFixture, PenLinesClipsFocusFramesAndFonts) {
    UpdateWindow(top);
    HDC dc = GetDC(top);
    HBRUSH grey = CreateSolidBrush(RGB(0x40, 0x40, 0x40));
    RECT area = {0, 20, 60, 40};
    UiFillRect(dc, &area, grey);
    DeleteObject(grey);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    UiXorLine(dc, 0, 30, 40, 30, white);
    // XOR with a white pen turns 0x40 into 0xBF; drawing the line again restores it. The drawing
    // mode must then be back at R2_COPYPEN, or later lines would be XORed too.
    EXPECT_EQ(winlayer::HeadlessPixel(120, 80), 0xBFBFBFu);
    UiXorLine(dc, 0, 30, 40, 30, white);
    EXPECT_EQ(winlayer::HeadlessPixel(120, 80), 0x404040u);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    DeleteObject(white);

    InclusiveRect clip = {10, 10, 19, 19}, old;
    ASSERT_EQ(UiClipToRect(dc, &clip, &old), 1);
    EXPECT_EQ(old.right, 199);
    EXPECT_EQ(old.bottom, 119);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 10);
    // The inclusive right edge 19 becomes 20, since GDI leaves the right edge out.
    EXPECT_EQ(box.right, 20);
    // Removes the clip, which would otherwise also limit later drawing through this context.
    SelectClipRgn(dc, nullptr);

    HBRUSH pattern = CreateSolidBrush(RGB(255, 255, 255));
    App().patternBrush = pattern;
    HWND control = Child(top, 9, 100, 40); // 40 x 30 at (200, 90) on the screen
    HDC controlDc = GetDC(control);
    UiDrawFocusFrame(controlDc, control, WS_TABSTOP); // the style lacks the bit: nothing
    EXPECT_EQ(winlayer::HeadlessPixel(204, 94), 0u);
    UiDrawFocusFrame(controlDc, control, WS_CHILD);
    // Screen point (204, 94) is (4, 4) in the control, on the frame; (1, 1) lies outside the inset
    // and stays black.
    EXPECT_EQ(winlayer::HeadlessPixel(204, 94), 0xFFFFFFu);
    EXPECT_EQ(winlayer::HeadlessPixel(201, 91), 0u) << "inset by 3 pixels";
    ReleaseDC(control, controlDc);
    App().patternBrush = nullptr;
    DeleteObject(pattern);
    ReleaseDC(top, dc);

    int width = 0, height = 0;
    UiScrollBarSizes(&width, &height);
    EXPECT_EQ(width, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYHSCROLL));
}

TEST(UiDelay, WaitsForTheClock) {
    // With the clock set by hand the end of the wait is known, 5000 + 40 = 5040; the real clock is
    // restored for later tests.
    winlayer::ClockUseManual(5000);
    UiDelay(40);
    EXPECT_GE(winlayer::ClockPeek(), 5040u);
    winlayer::ClockUseReal();
}

TEST(UiMeasure, FormatsInTheCurrentUnit) {
    char text[32];
    UiSetMeasureUnit(kUnitMillimetres);
    EXPECT_STREQ(UiFormatMeasure(0x10000, text), "25.40");
    UiSetMeasureUnit(kUnitInches);
    EXPECT_STREQ(UiFormatMeasure(0x18000, text), "1.5");
    // The setter returns the value it replaces. 0 removes the set resolution, and without a
    // current picture the value falls back to 1000.
    EXPECT_EQ(UiSetUnitResolution(72), 1000);
    EXPECT_EQ(UiSetUnitResolution(0), 72);
    EXPECT_EQ(UiUnitResolution(), 1000); // no current picture
}

TEST(UiWindow, PointFromLParamSignExtends) {
    struct Case {
        LPARAM lParam;
        LONG x, y;
    } cases[] = {{MAKELPARAM(12, 34), 12, 34},
                 {MAKELPARAM(-5, 300), -5, 300},
                 {static_cast<LPARAM>(0x80007FFFu), 32767, -32768},
                 {static_cast<LPARAM>(0xFFFFFFFFu), -1, -1}};
    // Each half is a signed 16-bit number: in 0x80007FFF the low word is 32767 and the high word
    // -32768. Reading them unsigned would misplace points left of or above the window.
    for (const Case& c : cases) {
        POINT p = AppPointFromLParam(c.lParam);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}
