// Painting on the shared screen: clipping of window DCs, invalidation, erase and paint order.
#include "message_log.h"

using namespace usertest;
using namespace winlayer;

namespace {

class UserPaint : public UserTest {};

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Draws through GetDC, outside WM_PAINT, so the update area plays no part: what changes on the
// screen is the window's visible area and nothing else.
void fill(HWND window, COLORREF colour) {
    HDC dc = GetDC(window);
    RECT r;
    GetClientRect(window, &r);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

// Delivers what is pending, first paints included, so that a test starts from erased windows with
// no update area left.
void drain() {
    HeadlessDispatchAll();
}

// Fills its whole client area black while painting: only the update area may change.
LRESULT paintBlack(HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
    if (message != WM_PAINT) return 0;
    handled = true;
    // BeginPaint clips the DC to the update area and validates it. Without the pair of BeginPaint
    // and EndPaint the area would stay invalid and WM_PAINT would come again and again.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(window, &ps);
    return 0;
}

// Claims WM_ERASEBKGND but answers 0, which means that the background is still to be erased. Other
// messages keep their default handling.
LRESULT noErase(HWND, UINT message, WPARAM, LPARAM, bool& handled) {
    handled = message == WM_ERASEBKGND;
    return 0;
}

} // namespace

TEST_F(UserPaint, WindowDCsClipToVisibleAreas) {
    // On the screen a covers 10 to 50 and b covers 30 to 80 both ways, so (35, 35) lies in both
    // and (70, 70) in b alone. Of two siblings the one made first lies on top. The child outside
    // runs from 180 to 230, past its parent's edge at 200.
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 40, 40, top, 1);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 30, 50, 50, top, 2);
    HWND outside = MakeWindow(WS_CHILD | WS_VISIBLE, 180, 180, 50, 50, top, 3);
    HWND above = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 0, 50, 50);
    ASSERT_TRUE(a && b && outside && above);
    drain();

    fill(b, RGB(255, 0, 0));
    EXPECT_EQ(HeadlessPixel(35, 35), kWhite) << "a lies above b, which clips siblings";
    EXPECT_EQ(HeadlessPixel(70, 70), kRed);

    // The point (20, 20) belongs to a, and (120, 20) to the popup above, which covers 100 to 150
    // across and 0 to 50 down. Another top-level window clips the DC whatever the style.
    fill(top, RGB(0, 0, 255)); // no WS_CLIPCHILDREN: the parent paints over its children
    EXPECT_EQ(HeadlessPixel(20, 20), kBlue);
    EXPECT_EQ(HeadlessPixel(120, 20), kWhite) << "the popup above clips the window below";
    EXPECT_EQ(HeadlessPixel(199, 199), kBlue);

    // Both points lie in the child's own rectangle, but (205, 205) is beyond the parent, where the
    // bare screen stays black.
    fill(outside, RGB(255, 0, 0));
    EXPECT_EQ(HeadlessPixel(185, 185), kRed);
    EXPECT_EQ(HeadlessPixel(205, 205), kBlack) << "a child is clipped to its parent";

    // The next fill gets a new DC, so the changed style counts at once. The blue at (20, 20) is
    // left over from the fill before.
    SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) | WS_CLIPCHILDREN);
    fill(top, RGB(0, 0, 0));
    EXPECT_EQ(HeadlessPixel(20, 20), kBlue) << "WS_CLIPCHILDREN keeps the children";
    EXPECT_EQ(HeadlessPixel(5, 5), kBlack);
    // The popup above has no parent here and must be destroyed by itself; the three children go
    // with top.
    DestroyWindow(above);
    DestroyWindow(top);
}

TEST_F(UserPaint, ParentsPaintBeforeChildrenAndOnlyWhenTheQueueIsEmpty) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, 1);
    drain();
    Log().clear();
    // Without WS_CLIPCHILDREN on top, this invalidates the child as well. The message posted
    // afterwards is still fetched first, because WM_PAINT is made only when nothing else is
    // waiting.
    InvalidateRect(top, nullptr, TRUE);
    PostMessage(top, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    DispatchMessage(&msg);
    drain();
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : Log())
        if (l.message == WM_PAINT || l.message == WM_ERASEBKGND)
            order.push_back({l.window, l.message});
    // The erase follows each WM_PAINT because BeginPaint sends it from inside the paint handling.
    EXPECT_EQ(
        order,
        (std::vector<std::pair<HWND, UINT>>{
            {top, WM_PAINT}, {top, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}}));
    // Painting has validated the window; otherwise the peek below would find another WM_PAINT.
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    DestroyWindow(top);
}

TEST_F(UserPaint, UpdateWindowPaintsAtOnceWithinTheUpdateArea) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    drain();
    SetHandler(paintBlack);
    RECT r1{10, 10, 20, 20}, r2{50, 50, 60, 70};
    // The two rectangles add up to one update area. GetUpdateRect gives their bounding box, 10 to
    // 60 across and 10 to 70 down, but painting is clipped to the rectangles themselves: (30, 30)
    // is inside the box and stays white.
    InvalidateRect(w, &r1, FALSE);
    InvalidateRect(w, &r2, FALSE);
    RECT bounds;
    EXPECT_TRUE(GetUpdateRect(w, &bounds, FALSE));
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.bottom, 70);
    Log().clear();
    // Sends WM_PAINT straight to the window, past the queue. Both areas were invalidated with
    // FALSE, so BeginPaint sends no WM_ERASEBKGND.
    UpdateWindow(w);
    EXPECT_EQ(Messages({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT}));
    EXPECT_EQ(HeadlessPixel(15, 15), kBlack);
    EXPECT_EQ(HeadlessPixel(55, 65), kBlack);
    EXPECT_EQ(HeadlessPixel(30, 30), kWhite) << "outside the update area nothing changes";
    Log().clear();
    UpdateWindow(w); // nothing to paint
    EXPECT_TRUE(Messages({WM_PAINT}).empty());
    InvalidateRect(w, nullptr, TRUE);
    // Validating the whole window drops the update area before any paint was made for it.
    ValidateRect(w, nullptr);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    DestroyWindow(w);
}

TEST_F(UserPaint, EraseUsesTheClassBrushIncludingSystemColours) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    drain();
    EXPECT_EQ(HeadlessPixel(5, 5), kWhite);
    // A class background may be a system colour index plus one instead of a brush; the one is
    // added so that index 0 is not taken for no brush at all.
    SetClassLong(w, GCL_HBRBACKGROUND, COLOR_BTNSHADOW + 1);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The same turn from COLORREF order to the 0xRRGGBB of HeadlessPixel: red moves up from the
    // low byte.
    uint32_t expected = (GetRValue(shadow) << 16) | (GetGValue(shadow) << 8) | GetBValue(shadow);
    EXPECT_EQ(HeadlessPixel(5, 5), expected);
    SetClassLong(w, GCL_HBRBACKGROUND,
                 static_cast<LONG>(reinterpret_cast<uintptr_t>(GetStockObject(WHITE_BRUSH))));

    SetHandler(noErase); // the background was not erased: BeginPaint says so
    InvalidateRect(w, nullptr, TRUE);
    PAINTSTRUCT ps;
    // Called directly, without a WM_PAINT. BeginPaint sends WM_ERASEBKGND, noErase answers 0, and
    // so fErase tells the painter that the background is still its job.
    BeginPaint(w, &ps);
    EXPECT_TRUE(ps.fErase);
    EXPECT_EQ(ps.rcPaint.right, 50);
    EndPaint(w, &ps);
    // With FALSE no erase is asked for, so fErase is clear although noErase is still the handler.
    InvalidateRect(w, nullptr, FALSE);
    BeginPaint(w, &ps);
    EXPECT_FALSE(ps.fErase);
    EndPaint(w, &ps);
    // The background belongs to the window class, not to this window, so it is put back while
    // there is still a window to reach the class through.
    SetClassLong(w, GCL_HBRBACKGROUND, COLOR_WINDOW + 1);
    DestroyWindow(w);
}

TEST_F(UserPaint, HidingRepaintsWhatWasUncoveredUnlessNoRedraw) {
    HWND below = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND over = MakeWindow(WS_POPUP | WS_VISIBLE, 20, 20, 30, 30);
    drain();
    fill(over, RGB(255, 0, 0));
    // The position, the size and the null window are ignored because of the SWP_NO flags; the call
    // only hides. SWP_NOREDRAW keeps the window below from being invalidated, so its pixels are
    // not restored by the next drain.
    SetWindowPos(over, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     SWP_NOACTIVATE);
    EXPECT_FALSE(GetUpdateRect(below, nullptr, FALSE));
    drain();
    EXPECT_EQ(HeadlessPixel(25, 25), kRed) << "the last pixels stay";
    DestroyWindow(over); // destroying a hidden window invalidates nothing
    EXPECT_FALSE(GetUpdateRect(below, nullptr, FALSE));

    HWND second = MakeWindow(WS_POPUP | WS_VISIBLE, 60, 60, 20, 20);
    drain();
    fill(second, RGB(255, 0, 0));
    // Hidden without SWP_NOREDRAW. The window below starts at (0, 0), so the uncovered 60 to 80 is
    // the same in its client coordinates as on the screen.
    ShowWindow(second, SW_HIDE);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(below, &r, FALSE));
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right, 80);
    drain();
    EXPECT_EQ(HeadlessPixel(65, 65), kWhite);
    DestroyWindow(second);
    DestroyWindow(below);
}

TEST_F(UserPaint, ANewPopupShowsThePixelsBeneathUntilItPaints) {
    HWND below = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    drain();
    fill(below, RGB(0, 0, 255));
    // There is no drain between making the popup and reading from it: its first paint is still
    // pending, and so the blue from below shows through.
    HWND popup = MakeWindow(WS_POPUP | WS_VISIBLE | WS_DISABLED, 10, 10, 30, 30, nullptr, 0,
                            "LogWindow", WS_EX_TOPMOST);
    HDC dc = GetDC(popup);
    // Client point (5, 5) of the popup is (15, 15) on the screen, the pixel that is checked again
    // after the drain.
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255)); // reading the popup's DC reads the screen
    ReleaseDC(popup, dc);
    // The animation stage's own window: the system class, never registered by the program.
    HWND stage = CreateWindowEx(WS_EX_TOPMOST, "static", "", WS_POPUP | WS_VISIBLE | WS_DISABLED,
                                50, 50, 20, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(stage, nullptr);
    dc = GetDC(stage);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
    ReleaseDC(stage, dc);
    // Now the popup gets its paint, and its class brush turns the blue into white.
    drain();
    EXPECT_EQ(HeadlessPixel(15, 15), kWhite);
    DestroyWindow(stage);
    DestroyWindow(popup);
    DestroyWindow(below);
}

TEST_F(UserPaint, InvalidateAllAndScrollWindow) {
    HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    drain();
    // A null window stands for all windows, so both popups get an update area from one call.
    InvalidateRect(nullptr, nullptr, FALSE);
    EXPECT_TRUE(GetUpdateRect(a, nullptr, FALSE));
    EXPECT_TRUE(GetUpdateRect(b, nullptr, FALSE));
    drain();

    HDC dc = GetDC(a);
    // The mark fills rows 0 to 9. Scrolled down by 20 it fills rows 20 to 29, where row 25 is
    // checked, and rows 0 to 19 have no pixels to take over.
    RECT mark{0, 0, 100, 10};
    FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(a, dc);
    EXPECT_TRUE(ScrollWindow(a, 0, 20, nullptr, nullptr));
    EXPECT_EQ(HeadlessPixel(50, 25), kBlack) << "the pixels moved down";
    RECT r;
    // The earlier drain left no update area, so what is found here comes from the scroll alone.
    ASSERT_TRUE(GetUpdateRect(a, &r, FALSE));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 20) << "only the exposed strip is invalid";
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(UserPaint, RedrawWindowPaintsEverythingAtOnce) {
    HWND a = MakeWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, a, 1);
    HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    drain();
    Log().clear();
    // A null window means the desktop, and so every window on it. RDW_UPDATENOW has the paints
    // done before the call returns, which is why the log is read without a drain.
    RedrawWindow(nullptr, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(Entries(WM_PAINT, a).size(), 1u);
    EXPECT_EQ(Entries(WM_PAINT, child).size(), 1u)
        << "RDW_ALLCHILDREN reaches past WS_CLIPCHILDREN";
    EXPECT_EQ(Entries(WM_PAINT, b).size(), 1u);
    EXPECT_EQ(Entries(WM_ERASEBKGND, b).size(), 1u);

    Log().clear();
    InvalidateRect(a, nullptr, TRUE); // WS_CLIPCHILDREN: the child keeps its pixels
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    // Takes back the update area and the pending erase of the InvalidateRect above; the count of
    // one paint below relies on that.
    RedrawWindow(a, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE);
    EXPECT_FALSE(GetUpdateRect(a, nullptr, FALSE));
    // Asks for a WM_PAINT with no update area behind it; the message arrives with the next drain.
    RedrawWindow(a, nullptr, nullptr, RDW_INTERNALPAINT);
    drain();
    EXPECT_EQ(Entries(WM_PAINT, a).size(), 1u) << "an internal paint without an update area";
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(UserPaint, AMovedWindowTakesItsPixelsAlongAndPaintsOnlyWhatWasHidden) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 60, 40);
    drain();
    HDC dc = GetDC(w);
    // The mark is in client coordinates. Its point (10, 10) is (110, 110) on the screen before the
    // move and (160, 130) after it.
    RECT mark{5, 5, 15, 15};
    FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(w, dc);
    MoveWindow(w, 150, 120, 60, 40, TRUE);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE)) << "everything was on screen: no paint";
    EXPECT_EQ(HeadlessPixel(160, 130), kBlack) << "the mark moved with the window";
    EXPECT_EQ(HeadlessPixel(150 + 20, 120 + 20), kWhite);
    drain();
    // The mark was at this point before the move, so a black pixel here would mean that the old
    // image had been left behind.
    EXPECT_NE(HeadlessPixel(110, 110), kBlack) << "the old place was repainted";

    // Partly off the screen, then back: only the part that was off screen is painted.
    MoveWindow(w, -30, 120, 60, 40, TRUE);
    drain();
    // At x = -30 the client columns 0 to 29 were off the screen and had no pixels to copy. They
    // make up the whole update area: 0 to 30 across and the full height of 40.
    MoveWindow(w, 100, 120, 60, 40, TRUE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.bottom, 40);
    drain();

    // Without copying, or with a new size, the window paints again.
    SetWindowPos(w, nullptr, 120, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS);
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE));
    drain();
    // One more pixel of width is enough to leave an update area, even with the position given in
    // the same call.
    MoveWindow(w, 130, 120, 61, 40, TRUE);
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE));
    DestroyWindow(w);
}
