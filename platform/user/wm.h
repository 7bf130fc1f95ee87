// The window manager's records and the calls its files share.
#pragma once

#include <string>
#include <vector>

#include "win/handles.h"
#include "win/user.h"

namespace winlayer::wm {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    bool system = false; // seen by every instance
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr; // an id (MAKEINTRESOURCE) or a pointer into menuNameText
    std::string menuNameText;
    std::vector<BYTE> extra;
    int wndExtra = 0;
    int windows = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    Window* parent = nullptr; // the desktop for top-level windows; null for the desktop
    HWND owner = nullptr;
    std::vector<Window*> children; // z-order, top first
    RECT rect{};                   // in the parent's client coordinates
    RECT restoreRect{};            // the rectangle before minimise or maximise
    std::string text;
    std::vector<BYTE> extra;
    std::vector<std::pair<std::string, HANDLE>> props;
    std::vector<RECT> update; // client coordinates, disjoint
    bool erase = false;
    bool frame = false; // the border needs painting
    bool internalPaint = false;
    bool destroying = false;
    HDC ownDC = nullptr;
};

// ---- classes (classes.cpp) ----
WindowClass* FindClass(LPCSTR name, HINSTANCE instance);

// ---- state (windows.cpp) ----
Window* Find(HWND handle);      // null (and ERROR_INVALID_WINDOW_HANDLE) for others
Window* FindQuiet(HWND handle); // null, last error untouched
Window* Desktop();
bool IsTopLevel(const Window* w); // parent is the desktop
Window* TopLevelOf(Window* w);
bool Visible(const Window* w); // it and its ancestors have WS_VISIBLE, none minimised
void EnsureStarted();          // back end, GDI provider, desktop
void BumpGeometry();           // any window's visible area may have changed

// ---- coordinates (geometry.cpp) ----
RECT ClientRectOf(const Window* w);   // in the window's own client coordinates (0, 0, w, h)
RECT ClientInParent(const Window* w); // the client area in the parent's client coordinates
POINT ClientOrigin(const Window* w);  // screen position of the client's (0, 0)
RECT WindowRectScreen(const Window* w);
RECT ClientRectScreen(const Window* w);
int BorderWidth(const Window* w);

// ---- rectangle lists (rects.cpp) ----
bool RectEmpty(const RECT& r);
RECT RectIntersect(const RECT& a, const RECT& b);
// Coordinates from callers may be anything: sums wrap as 32-bit Windows arithmetic does.
LONG WrapAdd(LONG a, LONG b);
RECT RectOffset(RECT r, int dx, int dy);
// Window positions and sizes are kept within 16 bits, as Windows keeps them.
int ClampCoordinate(int v);
int ClampExtent(int v);
void RectListAdd(std::vector<RECT>& list, const RECT& r); // keeps the list disjoint
void RectListSubtract(std::vector<RECT>& list, const RECT& r);
void RectListClip(std::vector<RECT>& list, const RECT& r);
RECT RectListBounds(const std::vector<RECT>& list);

// The visible parts of a window in screen coordinates (geometry provider).
std::vector<RECT> VisibleArea(const Window* w, bool wholeWindow);

// ---- painting (paint.cpp) ----
// Invalidates rect (client coordinates; null: all) of w and, where w does not clip its
// children, of the children it covers.
void Invalidate(Window* w, const RECT* rect, bool erase, bool allChildren);
// Repaints what a window uncovered: area in screen coordinates, for the windows under it.
void InvalidateExposed(Window* parent, const RECT& screenArea);
void ValidateAll(Window* w);
// The next window needing WM_PAINT (parents before children), or null.
Window* NextToPaint(HWND filter);
void ReleaseOwnDC(Window* w);

// ---- positions (position.cpp) ----
void LinkChild(Window* parent, Window* child, bool atTop);
void UnlinkChild(Window* child);
// Brings a window to the top of its band (and its owned windows above it), without messages.
void RaiseToTop(Window* w);

// ---- queue and input (queue.cpp, input.cpp) ----
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RemoveWindowMessages(HWND window);
void WindowGone(Window* w); // capture, focus, activation, timers forget the window
void KillWindowTimers(HWND window);
// ---- clipboard (clipboard.cpp) ----
void ClipboardWindowDestroying(HWND window); // before its WM_DESTROY
void ActivateAfterHide(Window* w);
// The modal loop of SC_MOVE and SC_SIZE (edge in the low four bits): the window follows the
// pointer until the button is released (Escape puts it back), within its tracking sizes.
void SizeMoveLoop(HWND window, WPARAM command);
void SetActive(Window* w, int how);
// The character the back end reported for the key press msg was made from, or -1 when the
// keyboard layout decides.
int KeyTypedText(const MSG& msg);
HWND ActiveWindow();
HWND FocusWindow();
void Wake();

// ---- system classes (messagebox.cpp, mdi.cpp) ----
void RegisterMessageBoxClass();
void RegisterMdiClientClass();
// Whether CreateWindowEx with WS_EX_MDICHILD under parent goes through WM_MDICREATE.
bool MdiCreatesThroughClient(HWND parent);
// Whether the window is, or lies in, an MDI child that is not its client's active child (a
// click there activates it through WM_MOUSEACTIVATE).
bool MdiChildIsInactive(HWND window);

} // namespace winlayer::wm
