// Input: raw events from the back end, routed to windows when retrieved (capture, hit test,
// double clicks, WM_MOUSEACTIVATE, WM_SETCURSOR), key state, focus, activation, capture and
// the cursor.
#include <algorithm>
#include <cstdlib>
#include <deque>

#include "internal/backend.h"
#include "internal/screen.h"
#include "keyboard.h"
#include "queue.h"
#include "win/errors.h"
#include "win/time.h"

namespace winlayer::wm {
namespace {

// Turns back-end events into window messages in two stages. The Input functions update the live
// key state and queue a Raw record; InputFetch later chooses the target window, and on a removing
// read applies the side effects: the synced key state, activation, the cursor and double-click
// tracking. Activation, focus and capture share one InputState with this path. Sending a message
// runs window procedures that may destroy windows or change that state, so handles are looked up
// again after sends before the work goes on.
enum class RawKind { Move, Button, Wheel, Key, Char };

struct Raw {
    RawKind kind;
    POINT pt;
    int button; // 0 left, 1 right, 2 middle
    bool down;
    int delta;
    UINT key; // virtual key, or the character for Char
    LPARAM keyBits;
    WPARAM mk; // MK_ flags after the event
    bool alt;
    DWORD time;
    int text = -1; // the character the back end says the key typed; -1: the layout decides
};

// The key press TranslateMessage is asked about and what it typed.
struct KeyText {
    WPARAM key = 0;
    LPARAM bits = 0;
    DWORD time = 0;
    int text = -1;
};

struct InputState {
    std::deque<Raw> raw;
    POINT pointer{0, 0};
    // Changes as events arrive, so it can be ahead of the messages the program has read; synced
    // below changes when they are retrieved.
    BYTE live[256]{};    // 0x80 down
    BYTE pressed[256]{}; // pressed since GetAsyncKeyState last asked
    BYTE synced[256]{};  // as of the last message retrieved: 0x80 down, 0x01 toggled
    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;
    // The window to activate again when the application regains the focus.
    HWND lastActive = nullptr;
    bool appActive = true;  // the back end's window has the focus (headless: until the test says)
    bool activated = false; // WM_ACTIVATEAPP(TRUE) went out and no FALSE since
    HCURSOR cursor = nullptr;
    // The cursor is visible while this is 0 or more.
    int cursorCount = 0;
    bool clipping = false;
    RECT clip{};
    UINT doubleClickTime = 500;
    KeyText lastKey;
    // The last button press, for double clicks.
    HWND clickWindow = nullptr;
    int clickButton = -1;
    DWORD clickTime = 0;
    POINT clickPoint{0, 0};
    bool clickWasDouble = false;
};

InputState& state() {
    // Allocated and never freed, so it stays usable while other static objects are being
    // destroyed.
    static auto* s = new InputState;
    return *s;
}

const UINT kButtonKeys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
// Indexed by Raw::button like kButtonKeys. routeMouse relies on the release being the press
// message + 1 and the double click + 2.
const UINT kDownMessages[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};

WPARAM mkFlags(const BYTE* keys) {
    WPARAM mk = 0;
    if (keys[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
    return mk;
}

POINT clampToScreen(int x, int y) {
    InputState& s = state();
    const ScreenFormat& f = ScreenGetFormat();
    RECT area{0, 0, f.width, f.height};
    if (s.clipping) area = RectIntersect(area, s.clip);
    // The clip rectangle may lie wholly off the screen; clamping to an empty range would be
    // undefined.
    if (RectEmpty(area)) return POINT{0, 0};
    // Right and bottom are exclusive: on a screen 640 wide the largest x is 639.
    return POINT{std::clamp<LONG>(x, area.left, area.right - 1),
                 std::clamp<LONG>(y, area.top, area.bottom - 1)};
}

void push(Raw r) {
    InputState& s = state();
    r.time = ClockPeek();
    // Taken when the event arrives, not when it is read. Callers update the live keys first, so a
    // left press already carries MK_LBUTTON.
    r.mk = mkFlags(s.live);
    // Successive moves collapse into the latest. A move after a button or key is kept apart, so
    // the order around clicks holds.
    if (r.kind == RawKind::Move && !s.raw.empty() && s.raw.back().kind == RawKind::Move)
        s.raw.back() = r;
    else
        s.raw.push_back(r);
    Wake();
}

void setLiveKey(UINT key, bool down) {
    InputState& s = state();
    key &= 0xFF;
    if (down) {
        s.live[key] |= 0x80;
        // Outlasts the release, so a press and release between two GetAsyncKeyState calls is still
        // reported.
        s.pressed[key] = 1;
    } else {
        s.live[key] &= static_cast<BYTE>(~0x80);
    }
}

// Applies an event to the state GetKeyState reports.
void syncKey(UINT key, bool down) {
    InputState& s = state();
    key &= 0xFF;
    if (down) {
        // Flips the toggle on the change from up to down only; auto-repeat of a held key leaves it
        // alone.
        if (!(s.synced[key] & 0x80)) s.synced[key] ^= 0x01;
        s.synced[key] |= 0x80;
    } else {
        s.synced[key] &= static_cast<BYTE>(~0x80);
    }
}

// Where a mouse event goes, without side effects.
struct MouseRoute {
    HWND target = nullptr;
    int hit = HTNOWHERE;
    bool disabledTop = false;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool doubleClick = false;
};

bool routeMouse(const Raw& r, MouseRoute& route) {
    InputState& s = state();
    Window* w = nullptr;
    // A captured mouse skips the hit test and counts as over the client area. If the capturing
    // window no longer exists, the window under the pointer is used.
    if (s.capture) {
        w = FindQuiet(s.capture);
        route.hit = HTCLIENT;
    }
    if (!w) {
        w = FindQuiet(WindowFromPoint(r.pt));
        if (!w) return false;
        // A disabled top-level window is not asked for a hit test; the mark tells InputFetch and
        // takeMouse that the event produces no message.
        if (IsTopLevel(w) && (w->style & WS_DISABLED)) {
            route.disabledTop = true;
            route.hit = HTERROR;
        } else {
            route.hit = static_cast<int>(static_cast<LONG>(
                Send(w, WM_NCHITTEST, 0,
                     MAKELPARAM(static_cast<WORD>(r.pt.x), static_cast<WORD>(r.pt.y)))));
            if (!(w = FindQuiet(route.target = w->handle))) return false;
        }
    }
    route.target = w->handle;
    if (r.kind == RawKind::Wheel) {
        // The wheel follows the keyboard focus, then the active window, and goes to the window
        // found by the mouse only when there is neither.
        HWND focus = s.focus ? s.focus : s.active;
        if (focus) route.target = focus;
        route.message = WM_MOUSEWHEEL;
        route.wParam = MAKEWPARAM(static_cast<WORD>(r.mk), static_cast<WORD>(r.delta));
        route.lParam = MAKELPARAM(static_cast<WORD>(r.pt.x), static_cast<WORD>(r.pt.y));
        return true;
    }
    bool client = route.hit == HTCLIENT;
    if (r.kind == RawKind::Move) {
        route.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else {
        UINT base = kDownMessages[r.button];
        UINT m = r.down ? base : base + 1;
        // A double click needs the same window and button, the time limit and a small distance.
        // With the default of 500, presses at 1000 and 1400 qualify. The unsigned difference stays
        // right when the clock wraps.
        if (r.down && w->cls && (w->cls->style & CS_DBLCLKS) && s.clickWindow == w->handle &&
            s.clickButton == r.button && !s.clickWasDouble &&
            r.time - s.clickTime <= s.doubleClickTime &&
            std::abs(r.pt.x - s.clickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(r.pt.y - s.clickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
            m = base + 2;
            route.doubleClick = true;
        }
        // Both message ranges have the same order, so the offset carries over: WM_LBUTTONDOWN,
        // 0x201 - 0x200 + 0xA0, becomes 0xA1, WM_NCLBUTTONDOWN.
        route.message = client ? m : m - WM_MOUSEFIRST + WM_NCMOUSEMOVE;
    }
    if (client) {
        // Under capture the pointer can be left of or above the window; the 16-bit halves then
        // hold negative coordinates.
        POINT o = ClientOrigin(w);
        route.wParam = r.mk;
        route.lParam = MAKELPARAM(static_cast<WORD>(r.pt.x - o.x), static_cast<WORD>(r.pt.y - o.y));
    } else {
        // Outside the client area the message carries the hit code instead of the MK_ flags, and
        // screen coordinates.
        route.wParam = static_cast<WPARAM>(route.hit);
        route.lParam = MAKELPARAM(static_cast<WORD>(r.pt.x), static_cast<WORD>(r.pt.y));
    }
    return true;
}

bool routeKey(const Raw& r, HWND& target, UINT& message, WPARAM& wParam, LPARAM& lParam) {
    InputState& s = state();
    // Without a focus window the active window gets the keys, as system keys (see sys below).
    target = s.focus ? s.focus : s.active;
    if (!target || !FindQuiet(target)) return false;
    if (r.kind == RawKind::Char) {
        message = WM_CHAR;
        wParam = r.key;
        lParam = 1;
        return true;
    }
    // Alt together with Ctrl stays an ordinary key; F10 is a system key even without Alt.
    bool sys = (r.alt && !(s.live[VK_CONTROL] & 0x80)) || r.key == VK_F10 || !s.focus;
    message = r.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    wParam = r.key;
    // Bit 29 tells the receiver that Alt was held when the key event arrived.
    lParam = r.keyBits | (r.alt ? (1 << 29) : 0);
    return true;
}

void activateApplication(HWND top, int how);

// WM_MOUSEACTIVATE and WM_SETCURSOR name the mouse message in its client-area form.
UINT clientMessage(UINT message) {
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK)
        return message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    return message;
}

// The side effects of taking a mouse event off the queue; false when the event is eaten.
bool takeMouse(const Raw& r, MouseRoute& route) {
    InputState& s = state();
    // The synced button state is updated before anything is sent, so handlers calling GetKeyState
    // see this press or release even if the event is then eaten.
    bool press = r.kind == RawKind::Button && r.down;
    if (press) {
        syncKey(kButtonKeys[r.button], true);
    } else if (r.kind == RawKind::Button) {
        syncKey(kButtonKeys[r.button], false);
    }
    // The window gets WM_SETCURSOR with HTERROR and the mouse message, which lets it react to a
    // click while disabled; the event itself goes no further.
    if (route.disabledTop) {
        SendTo(route.target, WM_SETCURSOR, reinterpret_cast<WPARAM>(route.target),
               MAKELPARAM(HTERROR, clientMessage(route.message)));
        return false;
    }
    // With the mouse captured, a press activates nothing.
    if (press && !s.capture) {
        Window* w = FindQuiet(route.target);
        Window* top = w ? TopLevelOf(w) : nullptr;
        if (top && top != Desktop() &&
            (!s.appActive || s.active != top->handle || MdiChildIsInactive(route.target))) {
            LRESULT how = Send(w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                               MAKELPARAM(route.hit, clientMessage(route.message)));
            // A reply of 0 is treated like MA_ACTIVATE.
            if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT || how == 0)
                activateApplication(top->handle, WA_CLICKACTIVE);
            // Returns before the click is remembered, so an eaten press cannot be the first half
            // of a double click.
            if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return false;
        }
    }
    if (!s.capture && FindQuiet(route.target) && r.kind != RawKind::Wheel)
        SendTo(route.target, WM_SETCURSOR, reinterpret_cast<WPARAM>(route.target),
               MAKELPARAM(route.hit, clientMessage(route.message)));
    if (press) {
        if (route.doubleClick) {
            // The next press is then a plain one and starts a new pair: four quick presses give
            // single, double, single, double.
            s.clickWasDouble = true;
        } else {
            s.clickWindow = route.target;
            s.clickButton = r.button;
            s.clickTime = r.time;
            s.clickPoint = r.pt;
            s.clickWasDouble = false;
        }
    }
    // The handlers above may have destroyed the target; its message is then dropped.
    return FindQuiet(route.target) != nullptr;
}

void sendToTopLevels(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handles are copied first because a handler may create, destroy or reorder windows while the
    // messages go out.
    std::vector<HWND> tops;
    for (Window* c : Desktop()->children) tops.push_back(c->handle);
    for (HWND t : tops) SendTo(t, message, wParam, lParam);
}

void activateApplication(HWND top, int how) {
    // Must come before SetActive, which merely remembers the window while the application is
    // inactive.
    state().appActive = true;
    if (Window* w = FindQuiet(top)) SetActive(w, how);
}

HWND candidateToActivate(HWND exclude) {
    for (Window* c : Desktop()->children)
        if (c->handle != exclude && Visible(c) && !(c->style & WS_DISABLED)) return c->handle;
    return nullptr;
}

} // namespace

bool InputPending() {
    return !state().raw.empty();
}

bool InputFetch(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
    InputState& s = state();
    for (size_t i = 0; i < s.raw.size(); ++i) {
        // A copy, because the queue's entry is erased below while the event is still being used.
        Raw r = s.raw[i];
        HWND target = nullptr;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        MouseRoute route;
        bool mouse =
            r.kind == RawKind::Move || r.kind == RawKind::Button || r.kind == RawKind::Wheel;
        bool routed = mouse ? routeMouse(r, route) : routeKey(r, target, message, wParam, lParam);
        if (mouse) {
            target = route.target;
            message = route.message;
            wParam = route.wParam;
            lParam = route.lParam;
        }
        if (!routed) {
            if (remove) {
                // A key that has no window to go to still updates the synced state, so GetKeyState
                // does not report it as held after its release.
                if (r.kind == RawKind::Key) syncKey(r.key, r.down);
                s.raw.erase(s.raw.begin() + static_cast<long>(i));
                // At index 0 this wraps around, and the loop's increment brings it back to 0, the
                // event that moved into the gap.
                --i;
            }
            continue;
        }
        // Events that do not match stay queued in their place, so a filtered read can take a later
        // event first.
        if (!route.disabledTop && !FilterMatches(filter, target, first, last, message)) continue;
        // The message range is not checked here because the event yields no message; only the
        // window filter can hold it back.
        if (route.disabledTop && filter && filter != target) continue;
        if (!remove) {
            // A peek has no side effects to apply, so a blocked event is left for the next
            // removing read.
            if (route.disabledTop) continue;
            msg = MSG{target, message, wParam, lParam, r.time, r.pt};
            return true;
        }
        // Removed before takeMouse sends anything; otherwise a message loop run by a handler would
        // fetch the same event again.
        s.raw.erase(s.raw.begin() + static_cast<long>(i));
        --i;
        if (mouse) {
            if (!takeMouse(r, route)) continue;
        } else if (r.kind == RawKind::Key) {
            syncKey(r.key, r.down);
            if (r.down) s.lastKey = KeyText{wParam, lParam, r.time, r.text};
        }
        msg = MSG{target, message, wParam, lParam, r.time, r.pt};
        return true;
    }
    return false;
}

// Forgets the handle wherever it is held, without sending messages, so later input is not routed
// to a destroyed window.
void WindowGone(Window* w) {
    InputState& s = state();
    HWND h = w->handle;
    if (s.capture == h) s.capture = nullptr;
    if (s.focus == h) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    if (s.lastActive == h) s.lastActive = nullptr;
    if (s.clickWindow == h) s.clickWindow = nullptr;
}

int KeyTypedText(const MSG& msg) {
    const KeyText& k = state().lastKey;
    // All three must match the last key press retrieved; a message the program made up or kept
    // from earlier gives -1, and the layout decides.
    if (k.key != msg.wParam || k.bits != msg.lParam || k.time != msg.time) return -1;
    return k.text;
}

HWND ActiveWindow() {
    return state().active;
}
HWND FocusWindow() {
    return state().focus;
}
void SetActive(Window* w, int how) {
    InputState& s = state();
    HWND next = w ? w->handle : nullptr;
    // No messages go out while another application is in front; the window is activated when the
    // focus returns.
    if (!s.appActive) {
        s.lastActive = next;
        return;
    }
    if (next == s.active) return;
    HWND old = s.active;
    if (next && !s.activated) {
        // The application's first active window: it becomes the active application.
        s.activated = true;
        sendToTopLevels(WM_ACTIVATEAPP, TRUE, 0);
        // A handler of WM_ACTIVATEAPP may have destroyed the window or activated another one,
        // which then stands.
        if (!FindQuiet(next) || s.active != old) return;
    }
    // With no active window left, the next activation announces WM_ACTIVATEAPP again.
    if (!next) s.activated = false;
    // The old window is told while it is still recorded as active, so its handlers see themselves
    // in ActiveWindow.
    if (old && FindQuiet(old)) {
        SendTo(old, WM_NCACTIVATE, FALSE, 0);
        SendTo(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
               reinterpret_cast<LPARAM>(next));
    }
    s.active = next;
    s.lastActive = next;
    if (next && FindQuiet(next)) {
        if (Window* nw = FindQuiet(next)) RaiseToTop(nw);
        // The window that comes to the front may realise its own palette.
        SendTo(next, WM_QUERYNEWPALETTE, 0, 0);
        // If the palette handler activated another window, that nested call has already sent its
        // messages, and continuing would announce the wrong window.
        if (!FindQuiet(next) || s.active != next) return;
        SendTo(next, WM_NCACTIVATE, TRUE, 0);
        SendTo(next, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(next) ? 1 : 0),
               reinterpret_cast<LPARAM>(old));
    } else if (s.focus) {
        // With no window active, the focus is dropped too, and its holder gets WM_KILLFOCUS.
        SetFocus(nullptr);
    }
}

// Prefers the owner, so closing a dialog returns to the window behind it. Otherwise the first
// visible, enabled top-level window is taken, or none.
void ActivateAfterHide(Window* w) {
    Window* owner = FindQuiet(w->owner);
    if (owner && Visible(owner) && !(owner->style & WS_DISABLED)) {
        SetActive(owner, WA_ACTIVE);
        return;
    }
    SetActive(FindQuiet(candidateToActivate(w->handle)), WA_ACTIVE);
}

} // namespace winlayer::wm

using namespace winlayer;
using namespace winlayer::wm;

namespace winlayer {

void InputMouseMove(int x, int y) {
    InputState& s = state();
    s.pointer = clampToScreen(x, y);
    // The zeros for the flags and time are filled in by push.
    push(Raw{RawKind::Move, s.pointer, 0, false, 0, 0, 0, 0, false, 0});
}

void InputMouseButton(MouseButton button, bool down, int x, int y) {
    InputState& s = state();
    int b = static_cast<int>(button);
    // Other buttons are ignored, since the key and message tables have three entries.
    if (b < 0 || b > 2) return;
    s.pointer = clampToScreen(x, y);
    setLiveKey(kButtonKeys[b], down);
    push(Raw{RawKind::Button, s.pointer, b, down, 0, 0, 0, 0, false, 0});
}

void InputMouseWheel(int delta, int x, int y) {
    InputState& s = state();
    s.pointer = clampToScreen(x, y);
    push(Raw{RawKind::Wheel, s.pointer, 0, false, delta, 0, 0, 0, false, 0});
}

void InputKey(UINT key, bool down) {
    InputState& s = state();
    key &= 0xFF;
    bool wasDown = (s.live[key] & 0x80) != 0;
    // A release without a known press is dropped, so no stray key-up message appears.
    if (!down && !wasDown) return;
    setLiveKey(key, down);
    bool extended = false;
    UINT scan = KeyScanCode(key, extended);
    // Builds the message's lParam: repeat count 1, scan code from bit 16, extended key in bit 24,
    // previously down in bit 30, release in bit 31. For scan code 0x1E the press is 0x001E0001, a
    // repeat 0x401E0001 and the release 0xC01E0001.
    LPARAM bits = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? (1 << 24) : 0);
    if (wasDown) bits |= 1 << 30;
    if (!down) bits |= static_cast<LPARAM>(1u << 31);
    // Read after the key is applied, so pressing Alt itself counts as Alt held.
    bool alt = (s.live[VK_MENU] & 0x80) != 0;
    push(Raw{RawKind::Key, s.pointer, 0, down, 0, key, bits, 0, alt, 0});
}

void InputKeyText(BYTE ch) {
    InputState& s = state();
    // Joins the character to the key press just queued, so it has to follow its InputKey directly.
    // If that press already has a character, or something else came last, it is queued as an event
    // of its own.
    if (!s.raw.empty() && s.raw.back().kind == RawKind::Key && s.raw.back().down &&
        s.raw.back().text < 0) {
        s.raw.back().text = ch;
        return;
    }
    InputChar(ch);
}

void InputChar(BYTE ch) {
    InputState& s = state();
    push(Raw{RawKind::Char, s.pointer, 0, true, 0, ch, 1, 0, false, 0});
}

void InputSetApplicationActive(bool active) {
    EnsureStarted();
    InputState& s = state();
    if (active == s.appActive) return;
    if (active) {
        HWND restore = s.lastActive;
        // The remembered window may have been destroyed or hidden meanwhile; the first suitable
        // top-level window then takes its place.
        Window* w = FindQuiet(restore);
        if (!w || !Visible(w)) w = FindQuiet(candidateToActivate(nullptr));
        activateApplication(w ? w->handle : nullptr, WA_ACTIVE);
        return;
    }
    HWND old = s.active;
    if (old) {
        SendTo(old, WM_NCACTIVATE, FALSE, 0);
        SendTo(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), 0);
    }
    // Set after the deactivation messages, so the handlers still find the window active.
    s.appActive = false;
    s.active = nullptr;
    s.lastActive = old;
    // Sent only to balance an earlier WM_ACTIVATEAPP(TRUE).
    if (s.activated) sendToTopLevels(WM_ACTIVATEAPP, FALSE, 0);
    s.activated = false;
    if (s.focus) {
        HWND f = s.focus;
        // Cleared before the message, so GetFocus inside the handler returns null.
        s.focus = nullptr;
        SendTo(f, WM_KILLFOCUS, 0, 0);
    }
}

void InputCloseRequested() {
    InputState& s = state();
    HWND target = s.active ? s.active : s.lastActive;
    // The close button belongs to the program's own window, not to a dialog it owns.
    while (target && FindQuiet(target) && GetWindow(target, GW_OWNER))
        target = GetWindow(target, GW_OWNER);
    // With no window to ask, the quit message lets the program's message loop end.
    if (target && FindQuiet(target))
        PostMessage(target, WM_CLOSE, 0, 0);
    else
        PostQuitMessage(0);
}

} // namespace winlayer

SHORT GetKeyState(int key) {
    // Reflects the messages read so far, not the key's state at this moment; GetAsyncKeyState
    // gives that.
    BYTE v = state().synced[key & 0xFF];
    return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 1));
}

SHORT GetAsyncKeyState(int key) {
    EnsureStarted();
    // Lets a program that polls keys without reading messages see new input.
    BackendPump();
    InputState& s = state();
    key &= 0xFF;
    SHORT r = static_cast<SHORT>(((s.live[key] & 0x80) ? 0x8000 : 0) | (s.pressed[key] ? 1 : 0));
    s.pressed[key] = 0;
    return r;
}

BOOL GetKeyboardState(BYTE* keys) {
    if (!keys) return FALSE;
    // Copies 256 bytes, so the caller's buffer must be at least that long.
    std::copy(std::begin(state().synced), std::end(state().synced), keys);
    return TRUE;
}

HWND SetFocus(HWND window) {
    InputState& s = state();
    Window* w = nullptr;
    if (window && !(w = Find(window))) return nullptr;
    HWND old = s.focus;
    if (window == old) return old;
    if (w) {
        Window* top = TopLevelOf(w);
        // The top-level window is activated before focus moves into it, but not while the
        // application is inactive.
        if (top && top != Desktop() && s.active != top->handle && s.appActive) {
            SetActive(top, WA_ACTIVE);
            // A handler of the activation may already have set this focus or destroyed the window;
            // nothing is left to do then.
            if (s.focus == window || !FindQuiet(window)) return old;
            old = s.focus;
        }
    }
    if (old && FindQuiet(old)) SendTo(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The old window's handler may have destroyed the new one, and the recorded focus is then left
    // as it stands.
    if (window && !FindQuiet(window)) return old;
    s.focus = window;
    if (window) SendTo(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    return state().focus;
}

HWND SetCapture(HWND window) {
    InputState& s = state();
    if (!Find(window)) return nullptr;
    HWND old = s.capture;
    s.capture = window;
    // Capturing again with the same window sends no message.
    if (old && old != window) SendTo(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL ReleaseCapture() {
    InputState& s = state();
    HWND old = s.capture;
    // Released before the message goes out, so a handler calling GetCapture sees null.
    s.capture = nullptr;
    if (old) SendTo(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return state().capture;
}

HWND GetActiveWindow() {
    return state().appActive ? state().active : nullptr;
}

HWND SetActiveWindow(HWND window) {
    Window* w = Find(window);
    if (!w) return nullptr;
    HWND old = state().active;
    Window* top = TopLevelOf(w);
    // A child is never made active itself; its top-level window is.
    if (top && top != Desktop()) SetActive(top, WA_ACTIVE);
    return old;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND window) {
    if (!Find(window)) return FALSE;
    SetActiveWindow(window);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    InputState& s = state();
    HCURSOR old = s.cursor;
    s.cursor = cursor;
    if (old != cursor)
        if (const Backend* b = BackendActive(); b && b->showCursor)
            b->showCursor(cursor, s.cursorCount >= 0);
    return old;
}

HCURSOR GetCursor() {
    return state().cursor;
}

int ShowCursor(BOOL show) {
    InputState& s = state();
    bool wasShown = s.cursorCount >= 0;
    s.cursorCount += show ? 1 : -1;
    // The back end is told only when the count crosses between 0 and -1. Hiding twice takes it to
    // -2, so one call to show is not enough.
    if (wasShown != (s.cursorCount >= 0))
        if (const Backend* b = BackendActive(); b && b->showCursor)
            b->showCursor(s.cursor, s.cursorCount >= 0);
    return s.cursorCount;
}

BOOL SetCursorPos(int x, int y) {
    EnsureStarted();
    // Putting the pointer where it already is moves nothing, so no mouse message follows.
    const POINT target = clampToScreen(x, y);
    const POINT now = state().pointer;
    if (target.x != now.x || target.y != now.y) InputMouseMove(x, y);
    POINT p = state().pointer;
    // The real pointer is moved to the clamped position even when no move was queued.
    if (const Backend* b = BackendActive(); b && b->warpPointer) b->warpPointer(p.x, p.y);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    EnsureStarted();
    BackendPump();
    *point = state().pointer;
    return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
    InputState& s = state();
    s.clipping = rect != nullptr;
    if (rect) {
        s.clip = *rect;
        // A pointer outside the new rectangle is moved into it at once, which queues a mouse move.
        POINT p = clampToScreen(s.pointer.x, s.pointer.y);
        if (p.x != s.pointer.x || p.y != s.pointer.y) SetCursorPos(p.x, p.y);
    }
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
    if (!rect) return FALSE;
    InputState& s = state();
    const ScreenFormat& f = ScreenGetFormat();
    *rect = s.clipping ? s.clip : RECT{0, 0, f.width, f.height};
    return TRUE;
}

UINT GetDoubleClickTime() {
    return state().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds) {
    // Zero restores the default of 500.
    state().doubleClickTime = milliseconds ? milliseconds : 500;
    return TRUE;
}
