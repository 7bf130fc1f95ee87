// The move and size loop that a press on a child's caption or sizing edge starts.
#include "message_log.h"

using namespace usertest;
using namespace winlayer;

namespace {

// The child answers its hit test with hit anywhere and caps its tracking width at 70.
LONG_PTR& Hit() {
    // Returned by reference, so a test sets the answer by assigning to Hit(). It lives on between
    // tests, which is why they put HTCLIENT back.
    static LONG_PTR hit = HTCLIENT;
    return hit;
}

LRESULT Sizable(HWND, UINT message, WPARAM, LPARAM lParam, bool& handled) {
    if (message == WM_NCHITTEST) {
        handled = true;
        return Hit();
    }
    // Only the limits are filled in and handled is left as it was. The minimum of 20 by 20 is what
    // stops the HTLEFT and HTTOP cases.
    if (message == WM_GETMINMAXINFO) {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        mmi->ptMinTrackSize = POINT{20, 20};
        mmi->ptMaxTrackSize = POINT{70, 200};
    }
    return 0;
}

RECT InParent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // GetWindowRect gives screen coordinates. The rectangle is mapped as two points, so with the
    // parent at (100, 100) a corner at (120, 120) becomes (20, 20).
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

TEST_F(UserTest, APressOnAnEdgeOrCaptionMovesAndSizesTheChild) {
    HeadlessSetApplicationActive(true);
    struct Case {
        LONG_PTR hit;
        int dx, dy;
        RECT expected; // the parent at (100, 100), the child at (20, 20) 40 x 40
    };
    // An edge moves alone and ignores the other direction. HTRIGHT by 100 would make the width
    // 140; capped at 70, the right edge stops at 20 + 70 = 90. HTLEFT by 35 would leave a width of
    // 5, so the left edge stops at 60 - 20 = 40 while the right one stays.
    const Case cases[] = {
        {HTCAPTION, 15, -5, {35, 15, 75, 55}},   {HTRIGHT, 10, 30, {20, 20, 70, 60}},
        {HTRIGHT, 100, 0, {20, 20, 90, 60}}, // no wider than the tracking maximum
        {HTLEFT, 35, 0, {40, 20, 60, 60}},   // no narrower than the minimum
        {HTBOTTOMRIGHT, 5, 7, {20, 20, 65, 67}}, {HTTOPLEFT, -4, -6, {16, 14, 60, 60}},
        {HTTOP, 3, 100, {20, 40, 60, 60}},
    };
    SetHandler(Sizable);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hit) + " " + std::to_string(c.dx));
        HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 300, 300);
        HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 20, 40, 40, parent, 7);
        HeadlessDispatchAll();
        Hit() = c.hit;
        Log().clear();
        // In the parent's coordinates this is (30, 30), inside the child, which covers 20 to 60
        // both ways.
        const int x = 130, y = 130;
        const DWORD start = GetTickCount();
        // The press starts a loop that ends only with the release, so the moves and the release
        // are scripted before it. The lambdas hold references to the row and the point, which
        // outlive the dispatch below.
        HeadlessAt(start + 20, [&] { HeadlessMouseMove(x + c.dx / 2, y + c.dy / 2); });
        HeadlessAt(start + 40, [&] { HeadlessMouseMove(x + c.dx, y + c.dy); });
        HeadlessAt(start + 60, [&] { HeadlessMouseUp(x + c.dx, y + c.dy); });
        HeadlessMouseDown(x, y);
        HeadlessDispatchAll();
        const RECT r = InParent(child);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(GetCapture(), nullptr);
        // The loop asks the sizes once, then every step goes through WM_WINDOWPOSCHANGING.
        const std::vector<UINT> order =
            Messages({WM_ENTERSIZEMOVE, WM_GETMINMAXINFO, WM_EXITSIZEMOVE}, child);
        EXPECT_EQ(order, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_GETMINMAXINFO, WM_EXITSIZEMOVE}));
        // One for each of the two scripted moves at the least.
        EXPECT_GE(Entries(WM_WINDOWPOSCHANGING, child).size(), 2u);
        DestroyWindow(parent);
        // Back to a plain client answer before the next row makes its windows.
        Hit() = HTCLIENT;
    }
    SetHandler(nullptr);
}

TEST_F(UserTest, EscapePutsTheChildBackAndAClientPressStartsNoLoop) {
    HeadlessSetApplicationActive(true);
    SetHandler(Sizable);
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 300, 300);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 20, 40, 40, parent, 7);
    HeadlessDispatchAll();
    Hit() = HTCAPTION;
    const DWORD start = GetTickCount();
    // This drags the child by (20, 30) to (40, 50), so that Escape has something to undo.
    HeadlessAt(start + 20, [] { HeadlessMouseMove(150, 160); });
    HeadlessAt(start + 40, [] { HeadlessKeyPress(VK_ESCAPE); });
    HeadlessMouseDown(130, 130);
    HeadlessDispatchAll();
    RECT r = InParent(child);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(GetCapture(), nullptr);
    // Escape ended the loop with the button still down; it is released here so that the second
    // half starts with a fresh press.
    HeadlessMouseUp(150, 160);
    HeadlessDispatchAll();

    // The same kind of drag, but on the client area: the press goes to the child as an ordinary
    // click and the child stays at 20.
    Hit() = HTCLIENT;
    Log().clear();
    HeadlessMouseDown(130, 130);
    HeadlessMouseMove(150, 150);
    HeadlessMouseUp(150, 150);
    HeadlessDispatchAll();
    EXPECT_TRUE(Messages({WM_ENTERSIZEMOVE}, child).empty());
    r = InParent(child);
    EXPECT_EQ(r.left, 20);
    DestroyWindow(parent);
    SetHandler(nullptr);
}
