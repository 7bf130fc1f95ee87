// Classes and windows: creation and destruction order, window data, the tree, positions.
#include "message_log.h"

using namespace usertest;

namespace {

class UserWindows : public UserTest {};

// The return value counts only where handled is set, so the -1 refuses WM_CREATE and each other
// message gets its normal processing.
LRESULT failCreate(HWND, UINT message, WPARAM, LPARAM, bool& handled) {
    handled = message == WM_CREATE;
    return -1;
}

// Edits the WINDOWPOS in place and leaves the message unhandled, so default processing goes on
// with the corrected size.
LRESULT shrinkOnChanging(HWND, UINT message, WPARAM, LPARAM lParam, bool& handled) {
    if (message == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // With SWP_NOSIZE the two size fields carry no meaning and are left as they are.
        if (!(pos->flags & SWP_NOSIZE)) {
            pos->cx = 50; // the handler's correction is what the window gets
            pos->cy = 40;
        }
    }
    handled = false;
    return 0;
}

LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A window long has 32 bits and may not hold a pointer, so the old procedure is kept as a token.
// It is a global because a window procedure has no parameter through which to pass it.
LONG previousProcToken = 0;

// Answers one private message itself and hands the others to the procedure it replaced, turning
// the token back into a pointer for each call.
LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) return 77;
    auto previous = reinterpret_cast<WNDPROC>(WinTokenToPtr(previousProcToken));
    return CallWindowProc(previous, window, message, wParam, lParam);
}

// Returning TRUE keeps the enumeration going; FALSE would stop it after the first window.
BOOL CALLBACK collect(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

} // namespace

TEST_F(UserWindows, CreationSendsWindowsMessagesInOrder) {
    HWND popup = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, popup, 7);
    ASSERT_TRUE(popup && child);
    // This is a filter and not an order: Messages reports matching entries in the sequence in
    // which they were logged.
    const std::vector<UINT> interesting{
        WM_GETMINMAXINFO, WM_NCCREATE,   WM_NCCALCSIZE,        WM_CREATE,          WM_SIZE,
        WM_MOVE,          WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};
    EXPECT_EQ(
        Messages(interesting, popup),
        (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                           WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    // The plain child is not asked for WM_GETMINMAXINFO, which is the one difference from the
    // popup's sequence.
    EXPECT_EQ(Messages(interesting, child),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                 WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    auto sizes = Entries(WM_SIZE, child);
    ASSERT_EQ(sizes.size(), 1u);
    // Without a border the client area is the whole window, so WM_SIZE carries the full 50 by 50.
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(50, 50));
    auto moves = Entries(WM_MOVE, child);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(5, 5)); // in the parent's client coordinates
    auto notes = Entries(WM_PARENTNOTIFY, popup);
    ASSERT_EQ(notes.size(), 1u);
    // The low word says what happened and the high word carries the child's identifier.
    EXPECT_EQ(notes[0].wParam, MAKEWPARAM(WM_CREATE, 7));
    // Showing the child, though it came last, takes neither activation nor focus away from the
    // popup.
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(GetFocus(), popup);
    // The first window activated makes the application active.
    EXPECT_EQ(Messages({WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                        WM_SETFOCUS, WM_WINDOWPOSCHANGED},
                       popup),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                                 WM_SETFOCUS, WM_WINDOWPOSCHANGED}));
    // Activation is nested in the positioning that shows the window, hence its messages come
    // between WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
    EXPECT_EQ(Entries(WM_ACTIVATEAPP, popup)[0].wParam, static_cast<WPARAM>(TRUE));
    DestroyWindow(popup);
}

TEST_F(UserWindows, CreateReturningMinusOneFailsAndCleansUp) {
    SetHandler(failCreate);
    EXPECT_EQ(MakeWindow(WS_POPUP, 0, 0, 10, 10), nullptr);
    // A refused creation still sends both destruction messages, so a procedure can free in
    // WM_NCDESTROY what it allocated in WM_NCCREATE.
    EXPECT_EQ(Messages({WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_TRUE(UnregisterClass("LogWindow", nullptr)); // no window of the class is left
}

TEST_F(UserWindows, DestroySendsDestroyParentsFirstAndNcDestroyChildrenFirst) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND a = MakeWindow(WS_CHILD, 0, 0, 10, 10, top, 1);
    HWND a1 = MakeWindow(WS_CHILD, 0, 0, 5, 5, a, 11);
    HWND b = MakeWindow(WS_CHILD, 0, 0, 10, 10, top, 2);
    // The owner passed in is a child, and ownership goes to the top-level window above it.
    HWND owned = MakeWindow(WS_POPUP, 0, 0, 10, 10, a); // owned by top
    int data = 5;
    // The token is tied to the window given with it. It resolves while that window lives and gives
    // null once it is destroyed, as checked below.
    LONG token = WinPtrToToken(&data, top);
    ASSERT_EQ(WinTokenToPtr(token), &data);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : Log())
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY)
            order.push_back({l.window, l.message});
    // The owned popup is finished completely before its owner starts. WM_DESTROY then runs from
    // parent to child (top, a, a1, b), and WM_NCDESTROY comes back with the children before their
    // parent (a1, a, b, top).
    std::vector<std::pair<HWND, UINT>> expected{
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},  {a, WM_DESTROY},
        {a1, WM_DESTROY},    {b, WM_DESTROY},       {a1, WM_NCDESTROY}, {a, WM_NCDESTROY},
        {b, WM_NCDESTROY},   {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {top, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(WinTokenToPtr(token), nullptr);
    // A handle is dead after the first call, so destroying it again fails with an error and does
    // no harm.
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(UserWindows, WindowLongsAndWordsAtByteOffsets) {
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10); // 24 extra bytes
    struct Case {
        int offset;
        int bytes;
        bool ok;
    };
    // A value has to fit in the 24 extra bytes: a long at 20 ends exactly at 24, while one at 21
    // would need byte 25. For a word the last good offset is 22. The negative offset is none of
    // the known GWL indices.
    const Case cases[] = {{0, 4, true},  {8, 4, true},   {10, 4, true},   {18, 4, true},
                          {20, 4, true}, {21, 4, false}, {-30, 4, false}, {16, 2, true},
                          {22, 2, true}, {23, 2, false}};
    for (const Case& c : cases) {
        // Clearing the error first makes sure a value left by an earlier case cannot satisfy the
        // check below.
        SetLastError(0);
        if (c.bytes == 4) {
            SetWindowLong(w, c.offset, 0x11223344);
            EXPECT_EQ(GetWindowLong(w, c.offset), c.ok ? 0x11223344 : 0) << c.offset;
        } else {
            SetWindowWord(w, c.offset, 0xBEEF);
            EXPECT_EQ(GetWindowWord(w, c.offset), c.ok ? 0xBEEF : 0) << c.offset;
        }
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << c.offset;
        }
    }
    // Unaligned values overlap as bytes do.
    SetWindowLong(w, 8, 0x04030201);
    // Bytes 8 to 15 now hold 1 to 8, lowest first. A long at 10 reads 3, 4, 5, 6 and gives
    // 0x06050403; a word at 11 reads 4, 5 and gives 0x0504.
    SetWindowLong(w, 12, 0x08070605);
    EXPECT_EQ(GetWindowLong(w, 10), 0x06050403);
    EXPECT_EQ(GetWindowWord(w, 11), 0x0504);

    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_POPUP, WS_POPUP);
    // The bit is ORed into the style just read, since writing it alone would wipe the others.
    SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | 0x10);
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & 0x10, 0x10);
    SetWindowLong(w, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLong(w, GWL_USERDATA), 1234);

    // subclassProc is in place before the returned token is stored, so no message may reach the
    // window until this assignment is complete.
    previousProcToken =
        SetWindowLong(w, GWL_WNDPROC, WinPtrToToken(reinterpret_cast<void*>(subclassProc), w));
    ASSERT_NE(previousProcToken, 0);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 77);
    // Setting and getting the text travel as messages, so a correct result shows that subclassProc
    // forwards them.
    SetWindowText(w, "through the old procedure");
    char text[64];
    EXPECT_EQ(GetWindowText(w, text, sizeof text), 25);
    EXPECT_STREQ(text, "through the old procedure");
    // A buffer of 8 takes 7 characters and the terminating zero, and the count returned leaves the
    // zero out.
    EXPECT_EQ(GetWindowText(w, text, 8), 7); // truncated to the buffer
    EXPECT_STREQ(text, "through");
    EXPECT_EQ(GetWindowTextLength(w), 25);
    DestroyWindow(w);
}

TEST_F(UserWindows, ClassesAndClassLongs) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, "logwindow", &wc)); // names ignore case
    EXPECT_EQ(wc.cbWndExtra, 24);
    // Only the spelling of the name changes, and since case is ignored it is still the same class.
    WNDCLASS again = wc;
    again.lpszClassName = "LogWindow";
    EXPECT_EQ(RegisterClass(&again), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    // A system colour stands in for a brush as its index plus one, so that colour 0 is not
    // mistaken for no brush.
    SetClassLong(w, GCL_HBRBACKGROUND, COLOR_WINDOW + 1);
    EXPECT_EQ(GetClassLong(w, GCL_HBRBACKGROUND), static_cast<DWORD>(COLOR_WINDOW + 1));
    SetClassLong(w, GCL_HCURSOR, 0x400100);
    EXPECT_EQ(GetClassLong(w, GCL_HCURSOR), 0x400100u);
    EXPECT_EQ(GetClassLong(w, GCL_CBWNDEXTRA), 24u);
    // A class cannot go while one of its windows exists. The same call succeeds once the window is
    // destroyed.
    EXPECT_FALSE(UnregisterClass("LogWindow", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("LogWindow", nullptr));
    EXPECT_EQ(MakeWindow(WS_POPUP, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(UserWindows, TreeQueries) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND first = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 100);
    // This window has the same identifier as its parent, and twin below shares one with second.
    // Identifiers need not be unique.
    HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, first, 100);
    HWND second = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, 200);
    HWND twin = MakeWindow(WS_CHILD | WS_VISIBLE, 40, 0, 10, 10, top, 200);
    HWND owned = MakeWindow(WS_POPUP, 0, 0, 10, 10, second);
    SetWindowText(twin, "Twin");

    EXPECT_EQ(GetParent(first), top);
    EXPECT_EQ(GetParent(owned), top); // an owned popup's parent is its owner
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(top), nullptr);
    // Children lie in creation order, first on top.
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(twin, GW_HWNDPREV), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDLAST), twin);
    // GetDlgItem looks through the direct children from the top and stops at the first match, so
    // second hides twin.
    EXPECT_EQ(GetDlgItem(top, 200), second);
    EXPECT_EQ(GetDlgItem(top, 999), nullptr);
    EXPECT_EQ(GetDlgCtrlID(twin), 200);
    std::vector<HWND> all;
    EnumChildWindows(top, collect, reinterpret_cast<LPARAM>(&all));
    // The walk goes down before it goes on: inner follows first directly. The owned popup is
    // missing because an owner is not a parent in the tree.
    EXPECT_EQ(all, (std::vector<HWND>{first, inner, second, twin}));
    EXPECT_TRUE(IsChild(top, inner));
    EXPECT_FALSE(IsChild(top, owned));
    EXPECT_EQ(FindWindowEx(top, nullptr, "LogWindow", "Twin"), twin);
    // The owned popup was created after top and so lies above it. It is found although it was
    // never shown.
    EXPECT_EQ(FindWindow("LOGWINDOW", nullptr), owned); // the topmost top-level of the class

    EXPECT_TRUE(SetProp(twin, "Spin", reinterpret_cast<HANDLE>(0x1234)));
    // Property names ignore case, like class names.
    EXPECT_EQ(GetProp(twin, "spin"), reinterpret_cast<HANDLE>(0x1234));
    EXPECT_EQ(RemoveProp(twin, "Spin"), reinterpret_cast<HANDLE>(0x1234));
    EXPECT_EQ(GetProp(twin, "Spin"), nullptr);

    // SetParent returns the former parent, not the new one.
    EXPECT_EQ(SetParent(inner, top), first);
    EXPECT_EQ(GetParent(inner), top);
    DestroyWindow(top);
}

TEST_F(UserWindows, CoordinatesWithBorders) {
    HWND top = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 50, 200, 100);
    HWND child = MakeWindow(WS_CHILD | WS_BORDER | WS_VISIBLE, 10, 20, 30, 40, top, 1);
    RECT r;
    GetClientRect(top, &r);
    // A border of 1 on each side takes 2 from both dimensions.
    EXPECT_EQ(r.right, 198);
    EXPECT_EQ(r.bottom, 98);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 111); // 100 + border 1 + 10
    EXPECT_EQ(r.top, 71);
    POINT p{0, 0};
    // The child's client area begins inside its own border, one pixel further than its window
    // corner at (111, 71).
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 112);
    EXPECT_EQ(p.y, 72);
    ScreenToClient(top, &p);
    // The client origin of top is at 101, so 112 becomes 11.
    EXPECT_EQ(p.x, 11);
    POINT pts[2] = {{0, 0}, {-5, 5}};
    MapWindowPoints(child, top, pts, 2);
    // The child's client origin lies at (11, 21) in top's client area, hence -5 + 11 = 6 and 5 +
    // 21 = 26.
    EXPECT_EQ(pts[1].x, 6);
    EXPECT_EQ(pts[1].y, 26);
    EXPECT_EQ(WindowFromPoint(POINT{115, 75}), child);
    EXPECT_EQ(WindowFromPoint(POINT{105, 55}), top);
    EnableWindow(child, FALSE); // a disabled child passes points to its parent
    EXPECT_EQ(WindowFromPoint(POINT{115, 75}), top);
    // ChildWindowFromPoint takes client coordinates of the parent and, unlike WindowFromPoint,
    // does not pass over disabled children.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), child);
    DestroyWindow(top);
}

TEST_F(UserWindows, SetWindowPosHonoursTheChangingHandler) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Installed after creation, so the handler acts on the SetWindowPos below and not on the
    // initial size.
    SetHandler(shrinkOnChanging);
    Log().clear();
    SetWindowPos(w, nullptr, 10, 20, 300, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(r.bottom - r.top, 40);
    // WM_SIZE and WM_MOVE follow from default processing of WM_WINDOWPOSCHANGED and so come after
    // it, size first.
    EXPECT_EQ(Messages({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(Entries(WM_SIZE)[0].lParam, MAKELPARAM(50, 40));
    Log().clear();
    MoveWindow(w, 10, 20, 50, 40, TRUE); // nothing changes: no WM_MOVE or WM_SIZE
    EXPECT_TRUE(Messages({WM_MOVE, WM_SIZE}).empty());
    DestroyWindow(w);
}

TEST_F(UserWindows, ZOrderBandsAndVisibility) {
    HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND topmost =
        MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, "LogWindow", WS_EX_TOPMOST);
    HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    EXPECT_EQ(GetTopWindow(nullptr), topmost); // b is created later but stays under topmost
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), b);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), topmost);
    // The order is now topmost, a, b.
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), a);
    // Leaving the topmost band puts the window at the top of the ordinary ones, and only then can
    // b be raised above it.
    SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    BringWindowToTop(b);
    EXPECT_EQ(GetTopWindow(nullptr), b);
    EXPECT_EQ(GetActiveWindow(), b);

    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, a, 1);
    // ShowWindow returns whether the window was visible before, so hiding gives TRUE and showing
    // again gives FALSE.
    EXPECT_TRUE(ShowWindow(a, SW_HIDE));
    // The child keeps its own visible style throughout, which is why it reappears together with
    // its parent.
    EXPECT_FALSE(IsWindowVisible(child)); // a hidden parent hides its children
    EXPECT_FALSE(ShowWindow(a, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(child));
    Log().clear();
    // EnableWindow returns whether the window was disabled before the call: no the first time, yes
    // the second.
    EXPECT_TRUE(EnableWindow(child, FALSE) == FALSE);
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_EQ(Messages({WM_ENABLE}, child), (std::vector<UINT>{WM_ENABLE, WM_ENABLE}));
    ShowWindow(a, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(a));
    ShowWindow(a, SW_RESTORE);
    EXPECT_FALSE(IsIconic(a));
    for (HWND h : {a, topmost, b}) DestroyWindow(h);
}

TEST_F(UserWindows, DefWindowProcDefaults) {
    HWND w = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100, 50, 50);
    struct Hit {
        int x, y;
        LRESULT code;
    };
    // The window covers 100 to 149. Column 149 is therefore still border and 150 is already
    // outside.
    const Hit hits[] = {
        {120, 120, HTCLIENT}, {100, 100, HTBORDER}, {149, 130, HTBORDER}, {150, 130, HTNOWHERE}};
    for (const Hit& h : hits)
        EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(h.x, h.y)), h.code)
            << h.x << "," << h.y;
    EXPECT_EQ(SendMessage(w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(w), 0), MA_ACTIVATE);

    HDC dc = GetDC(w);
    const struct {
        UINT message;
        int background;
    } colours[] = {{WM_CTLCOLOREDIT, COLOR_WINDOW},
                   {WM_CTLCOLORLISTBOX, COLOR_WINDOW},
                   {WM_CTLCOLORSTATIC, COLOR_3DFACE},
                   {WM_CTLCOLORBTN, COLOR_3DFACE},
                   {WM_CTLCOLORDLG, COLOR_3DFACE}};
    for (const auto& c : colours) {
        // The default procedure sets the colours in the DC it is passed and returns a shared
        // system brush, which the caller must not delete.
        LRESULT brush = SendMessage(w, c.message, reinterpret_cast<WPARAM>(dc), 0);
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(c.background)) << c.message;
        EXPECT_EQ(GetBkColor(dc), GetSysColor(c.background)) << c.message;
        EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    }
    ReleaseDC(w, dc);

    SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w)) << "WM_CLOSE destroys by default";
}

TEST_F(UserWindows, HostileCoordinatesAreKeptInRange) {
    // Sizes from templates and callers may be anything; nothing may overflow.
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFFF, -5);
    ASSERT_NE(w, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    // Positions are held to the signed 16-bit range, the size to 32767, and a negative height
    // becomes 0, so bottom equals top.
    EXPECT_EQ(r.left, 32767);
    EXPECT_EQ(r.top, -32768);
    EXPECT_EQ(r.right - r.left, 32767);
    EXPECT_EQ(r.bottom, r.top);
    SetWindowPos(w, nullptr, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, SWP_NOZORDER);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, -32768);
    EXPECT_EQ(r.bottom - r.top, 32767);
    // From here on no result is compared; the calls only have to return without overflowing or
    // hanging.
    POINT p{0x7FFFFFFF, 0x7FFFFFFF};
    ClientToScreen(w, &p); // wraps as 32-bit Windows does
    RECT big{0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    OffsetRect(&big, 10, 10);
    InflateRect(&big, 0x7FFFFFFF, 1);
    InvalidateRect(w, &big, TRUE);
    ScrollWindow(w, 0x7FFFFFFF, -0x7FFFFFFF, nullptr, nullptr);
    // Runs the painting caused by the huge invalid rectangle while the window still exists.
    winlayer::HeadlessDispatchAll();
    DestroyWindow(w);
}

TEST_F(UserWindows, ActivationAsksTheNewWindowToRealiseItsPalette) {
    HWND first = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND second = MakeWindow(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(GetActiveWindow(), second);
    // WM_ACTIVATEAPP is in the filter but not in the expected result: the first window had already
    // made the application active when the second one came up.
    const std::vector<UINT> order{WM_ACTIVATEAPP, WM_QUERYNEWPALETTE, WM_NCACTIVATE, WM_ACTIVATE};
    EXPECT_EQ(Messages(order, second),
              (std::vector<UINT>{WM_QUERYNEWPALETTE, WM_NCACTIVATE, WM_ACTIVATE}));
    // Only the window that comes to the front is asked, not the one that goes back.
    size_t before = Entries(WM_QUERYNEWPALETTE, second).size();
    SetActiveWindow(first);
    // One request came at creation, when this window was first activated, and the other comes from
    // the call above.
    EXPECT_EQ(Entries(WM_QUERYNEWPALETTE, first).size(), 2u);
    EXPECT_EQ(Entries(WM_QUERYNEWPALETTE, second).size(), before);
    DestroyWindow(second);
    DestroyWindow(first);
}
