/*
 * Keeps a value and a thumb position in step for each slider window and tells the parent about
 * user changes. WM_CREATE allocates the state and stores a token for it in the window; the other
 * messages look it up there. Mouse and keys change the value through the Ctl functions, which
 * convert between values and track points, then notify the parent and repaint. Painting needs the
 * shared back buffer, which WM_SIZE creates or enlarges.
 */
#include "ui/slider.h"

#include <algorithm>
#include <new>

#include "ui/control_protocol.h"
#include "win/win32.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatMs = 150;
constexpr int kVerticalInset = 4;

// One back buffer for every slider, as large as the widest and the highest seen.
struct SliderClass {
    HBITMAP backBuffer;
    int width, height;
    // Living slider windows, including those whose state could not be allocated; Destroy frees the
    // bitmap when it reaches zero.
    int count;
};

SliderClass& Sliders() {
    static SliderClass state{};
    return state;
}

bool Horizontal(const SliderState* s) {
    return (s->style & kSliderHorizontal) != 0;
}

// Steps in the range and the track's length; at least one each, so that a range below one step
// or a track of no length never divides by zero.
int32_t StepCount(const SliderState* s) {
    // A range of 0 to 100 with step 30 has 3 steps; the remainder of 10 gets no stop of its own.
    const int32_t step = std::max(s->step, 1);
    return std::max<int32_t>((s->maximum - s->minimum) / step, 1);
}

// The minimum is applied last, so it wins if the limits are crossed.
int32_t Clamped(const SliderState* s, int32_t v) {
    return std::max(std::min(v, s->maximum), s->minimum);
}

// SendMessage returns only after the parent has handled the command, so the value must already be
// stored when this is called.
void Notify(HWND slider, WORD code) {
    SendMessage(GetParent(slider), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(slider), code),
                reinterpret_cast<LPARAM>(slider));
}

void Repaint(HWND slider) {
    InvalidateRect(slider, nullptr, FALSE);
    UpdateWindow(slider);
}

void Layout(HWND slider, SliderState* s) {
    RECT c;
    GetClientRect(slider, &c);
    CtlSliderLayout(s, c.right, c.bottom, GetWindowLong(slider, GWL_STYLE));
}

// The words are sign-extended because captured mouse moves can lie left of or above the client
// area: 0xFFFB is -5, not 65531.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

// The thumb follows the value (snap always) or the clamped point; true when that changed what
// is shown.
bool Drag(SliderState* s, POINT p) {
    const int32_t before = s->value, x = s->thumbX, y = s->thumbY;
    s->value = CtlSliderPointToValue(s, p.x, p.y);
    if (s->style & kSliderSnapAlways) {
        CtlSliderValueToPoint(s);
        return s->value != before;
    }
    int cx = p.x, cy = p.y;
    CtlSliderClampPoint(s, &cx, &cy);
    if (Horizontal(s))
        s->thumbX = cx;
    else
        s->thumbY = cy;
    return s->thumbX != x || s->thumbY != y;
}

// One step toward the value at the point; true when the value changed.
bool StepToward(SliderState* s, POINT p) {
    const int32_t before = s->value, target = CtlSliderPointToValue(s, p.x, p.y);
    if (target < s->value)
        CtlSliderStepDown(s);
    else if (target > s->value)
        CtlSliderStepUp(s);
    CtlSliderValueToPoint(s);
    return s->value != before;
}

void StopRepeat(HWND slider, SliderState* s) {
    if (s->autoRepeat) KillTimer(slider, kRepeatTimer);
    s->autoRepeat = 0;
}

// Capture keeps moves and the button release coming when the pointer leaves the window. In page
// mode a press beside the thumb steps at once and then on each timer tick; any other press moves
// the thumb to the point. The timer starts even if the first step changed nothing, as the pointer
// may move while the button is held.
void Press(HWND slider, SliderState* s, POINT p) {
    SetCapture(slider);
    s->dragging = 1;
    if (!(GetWindowLong(slider, GWL_STYLE) & kSliderNoFocus)) SetFocus(slider);
    bool changed;
    if (!CtlSliderHitThumb(s, p.x, p.y) && (s->style & kSliderPageMode)) {
        s->autoRepeat = 1;
        changed = StepToward(s, p);
        SetTimer(slider, kRepeatTimer, kRepeatMs, nullptr);
    } else {
        changed = Drag(s, p);
    }
    if (!changed) return;
    Notify(slider, 0);
    Repaint(slider);
}

// Ends a press in one of three ways: paging only stops its timer, a snapping slider settles on the
// nearest step, and a free one keeps the thumb at the pixel. The parent is notified in each case,
// even with an unchanged value, so it can tell that the press is over. A button release without a
// press is ignored.
void Release(HWND slider, SliderState* s, POINT p) {
    if (!s->dragging) return;
    s->dragging = 0;
    ReleaseCapture();
    if (s->autoRepeat) {
        StopRepeat(slider, s);
    } else if (s->style & (kSliderSnapOnRelease | kSliderSnapAlways)) {
        s->value = CtlSliderPointToValue(s, p.x, p.y);
        CtlSliderValueToPoint(s);
        Repaint(slider);
    } else if (Drag(s, p)) {
        Repaint(slider);
    }
    Notify(slider, 0);
}

void Repeat(HWND slider, SliderState* s) {
    POINT p;
    // WM_TIMER carries no client point, so the current cursor position is fetched and converted.
    GetCursorPos(&p);
    ScreenToClient(slider, &p);
    if (!StepToward(s, p)) return;
    Notify(slider, 0);
    Repaint(slider);
}

// The arrows of the slider's orientation: the one that steps down first.
void ArrowsOf(const SliderState* s, UINT* down, UINT* up) {
    *down = Horizontal(s) ? VK_LEFT : VK_UP;
    *up = Horizontal(s) ? VK_RIGHT : VK_DOWN;
    // Reversing puts the minimum at the right or bottom end, so swapping the keys keeps the thumb
    // moving the way the arrow points.
    if (s->style & kSliderReversed) std::swap(*down, *up);
}

// Page Down and Page Up move by one step like the arrows, but keep their direction on a reversed
// slider. Home and End jump to the limits themselves, even where the maximum is not a whole number
// of steps from the minimum.
void KeyDown(HWND slider, SliderState* s, UINT key) {
    UINT down, up;
    ArrowsOf(s, &down, &up);
    const int32_t before = s->value;
    if (key == down || key == VK_NEXT)
        CtlSliderStepDown(s);
    else if (key == up || key == VK_PRIOR)
        CtlSliderStepUp(s);
    else if (key == VK_END)
        s->value = s->maximum;
    else if (key == VK_HOME)
        s->value = s->minimum;
    CtlSliderValueToPoint(s);
    if (s->value == before) return;
    Notify(slider, 0);
    Repaint(slider);
}

// Sends a closing notice when a movement key is released, whether or not the value changed, much
// as Release does for the mouse.
void KeyUp(HWND slider, SliderState* s, UINT key) {
    UINT down, up;
    ArrowsOf(s, &down, &up);
    if (key == down || key == up || key == VK_NEXT || key == VK_PRIOR || key == VK_END ||
        key == VK_HOME)
        Notify(slider, 0);
}

void Create(HWND slider) {
    // -1 selects the default colour when drawing. A plain 0 would mean black.
    SetWindowLong(slider, kSliderTrackColorLong, -1);
    SetWindowLong(slider, kSliderTickColorLong, -1);
    auto* s = new (std::nothrow) SliderState{};
    // Counted before the allocation is checked, because Destroy lowers the count for a window
    // without state too.
    ++Sliders().count;
    if (!s) return;
    s->maximum = 100;
    s->step = 1;
    s->majorTick = 5;
    s->thumbWidth = 8;
    s->thumbHeight = 16;
    s->defaultThumb = 1;
    s->groove = 2;
    SetWindowLong(slider, kSliderStateLong, WinPtrToToken(s, slider));
    Layout(slider, s);
}

// The count and shared bitmap are handled before the state is looked up, so a window without state
// still gives up its share. The token is released while the window still holds it, then cleared so
// that later messages find no state, and only then is the memory freed.
void Destroy(HWND slider) {
    SliderClass& c = Sliders();
    if (--c.count <= 0) {
        c.count = 0;
        if (c.backBuffer) DeleteObject(c.backBuffer);
        c.backBuffer = nullptr;
        c.width = c.height = 0;
    }
    SliderState* s = CtlSliderStateOf(slider);
    if (!s) return;
    if (s->autoRepeat) KillTimer(slider, kRepeatTimer);
    WinTokenRelease(GetWindowLong(slider, kSliderStateLong));
    SetWindowLong(slider, kSliderStateLong, 0);
    delete s;
}

// Grows the shared back buffer to the slider's size; true when it was replaced.
bool GrowBackBuffer(HWND slider, int width, int height) {
    SliderClass& c = Sliders();
    if (c.backBuffer && width <= c.width && height <= c.height) return false;
    // Each side keeps its largest size: a 200 x 20 buffer and a 30 x 150 slider give 200 x 150.
    const int w = std::max(width, c.width), h = std::max(height, c.height);
    HDC dc = GetDC(slider);
    HBITMAP grown = dc && w > 0 && h > 0 ? CreateCompatibleBitmap(dc, w, h) : nullptr;
    if (dc) ReleaseDC(slider, dc);
    // On failure the old bitmap stays in use, which is why it is deleted only after the new one
    // exists.
    if (!grown) return false;
    if (c.backBuffer) DeleteObject(c.backBuffer);
    c.backBuffer = grown;
    c.width = w;
    c.height = h;
    return true;
}

// BeginPaint and EndPaint run even when nothing can be drawn, since otherwise the area would stay
// invalid and WM_PAINT would keep coming.
void Paint(HWND slider, const SliderState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(slider, &ps);
    SliderClass& c = Sliders();
    if (dc && c.backBuffer && IsWindowVisible(slider)) {
        RECT client;
        GetClientRect(slider, &client);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, c.backBuffer);
        CtlSliderDraw(slider, s, memory, client.right, client.bottom);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        // The shared bitmap must leave this DC before the next slider selects it, as a bitmap can
        // be in only one DC at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(slider, &ps);
}

} // namespace

SliderState* CtlSliderStateOf(HWND slider) {
    return static_cast<SliderState*>(WinTokenToPtr(GetWindowLong(slider, kSliderStateLong)));
}

void CtlSliderLayout(SliderState* s, int width, int height, long style) {
    s->groove = 2;
    // Stored first, because the orientation test and the thumb placement below read the style from
    // the state.
    s->style = static_cast<int32_t>(style);
    if (Horizontal(s)) {
        if (s->defaultThumb) s->thumbWidth = 8, s->thumbHeight = 16;
        s->trackStartY = s->trackEndY = height / 2;
        // Half a thumb is kept free at both ends so that the thumb stays inside the client area:
        // width 100 and thumb 8 give a track from 4 to 96.
        s->trackStartX = (s->thumbWidth + 1) / 2;
        s->trackEndX = width - (s->thumbWidth + 1) / 2;
    } else {
        s->thumbWidth = 16;
        s->thumbHeight = 8;
        s->trackStartX = s->trackEndX = width / 2;
        s->trackStartY = kVerticalInset;
        s->trackEndY = height - kVerticalInset;
    }
    CtlSliderValueToPoint(s);
}

// Maps the value to a step index, then to a pixel, rounding to the nearest by adding n / 2. For 0
// to 100 in steps of 1 on a track from 4 to 96, value 25 gives (50 + 25 * 92) / 100 = 23, so the
// thumb is at 27, or at 100 - 27 = 73 when reversed. The stored value is left alone, and 64-bit
// products avoid overflow with large ranges.
void CtlSliderValueToPoint(SliderState* s) {
    const int32_t n = StepCount(s), step = std::max(s->step, 1);
    const int64_t k = (int64_t(Clamped(s, s->value)) - s->minimum) / step;
    const bool across = Horizontal(s);
    const int32_t start = across ? s->trackStartX : s->trackStartY;
    const int32_t end = across ? s->trackEndX : s->trackEndY;
    int32_t position = start + static_cast<int32_t>((n / 2 + k * (end - start)) / n);
    if (s->style & kSliderReversed) position = start + end - position;
    if (across) {
        s->thumbX = position;
        s->thumbY = s->trackStartY;
    } else {
        s->thumbY = position;
        s->thumbX = s->trackStartX;
    }
}

void CtlSliderClampPoint(const SliderState* s, int* x, int* y) {
    *x = std::max(std::min(*x, std::max(s->trackStartX, s->trackEndX)),
                  std::min(s->trackStartX, s->trackEndX));
    *y = std::max(std::min(*y, std::max(s->trackStartY, s->trackEndY)),
                  std::min(s->trackStartY, s->trackEndY));
}

// The inverse of CtlSliderValueToPoint, rounded to the nearest step. On a track from 4 to 96 with
// values 0 to 100, x = 50 gives (46 * 100 + 46) / 92 = 50. Steps count from the minimum, or from
// the maximum when reversed, so with step 30 the far end gives 90 rather than 100.
int32_t CtlSliderPointToValue(const SliderState* s, int x, int y) {
    CtlSliderClampPoint(s, &x, &y);
    const bool across = Horizontal(s);
    const int64_t d = across ? x - s->trackStartX : y - s->trackStartY;
    const int64_t length =
        std::max(across ? s->trackEndX - s->trackStartX : s->trackEndY - s->trackStartY, 1);
    const int64_t k = (d * StepCount(s) + length / 2) / length;
    const int64_t step = std::max(s->step, 1);
    const int64_t value =
        (s->style & kSliderReversed) ? s->maximum - k * step : s->minimum + k * step;
    return static_cast<int32_t>(value);
}

// Takes whole steps only: at value 5 with minimum 0 and step 10 nothing happens. The sum is 64-bit
// so that it cannot overflow near the ends of int32_t.
void CtlSliderStepDown(SliderState* s) {
    if (int64_t(s->value) >= int64_t(s->minimum) + s->step) s->value -= s->step;
}

void CtlSliderStepUp(SliderState* s) {
    if (int64_t(s->value) <= int64_t(s->maximum) - s->step) s->value += s->step;
}

// The right and bottom edges are excluded: a thumb 8 wide centred on 50 covers x from 46 to 53.
int CtlSliderHitThumb(const SliderState* s, int x, int y) {
    const int left = s->thumbX - (s->thumbWidth + 1) / 2,
              top = s->thumbY - (s->thumbHeight + 1) / 2;
    return x >= left && x < left + s->thumbWidth && y >= top && y < top + s->thumbHeight;
}

void CtlSliderSetup(HWND dialog, int id, int value, int minimum, int maximum) {
    HWND slider = GetDlgItem(dialog, id);
    // Both limits travel as 16-bit words and are read back unsigned, so they must lie within 0 to
    // 65535. The value has a whole WPARAM to itself.
    SendMessage(slider, kSliderSetRange, 0,
                MAKELPARAM(static_cast<WORD>(minimum), static_cast<WORD>(maximum)));
    SendMessage(slider, kSliderSetPos, static_cast<WPARAM>(value), 0);
}

void CtlSliderSetPos(HWND dialog, int id, int value) {
    SendMessage(GetDlgItem(dialog, id), kSliderSetPos, static_cast<WPARAM>(value), 0);
}

int CtlSliderGetPos(HWND dialog, int id) {
    return static_cast<int>(SendMessage(GetDlgItem(dialog, id), kSliderGetPos, 0, 0));
}

LRESULT CALLBACK CtlSliderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Creation and destruction come before the state lookup: the first has no state yet, and the
    // second must run even without one.
    if (message == WM_CREATE) {
        Create(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        Destroy(window);
        return 0;
    }
    SliderState* s = CtlSliderStateOf(window);
    // WM_NCCREATE arrives before WM_CREATE has made a state, and answering it with 0 would cancel
    // the window.
    if (!s) return message == WM_NCCREATE ? DefWindowProc(window, message, wParam, lParam) : 0;
    switch (message) {
    case kSliderGetRange:
        return MAKELONG(static_cast<WORD>(s->minimum), static_cast<WORD>(s->maximum));
    case kSliderGetPos: return s->value;
    case kSliderGetThumb:
        return MAKELONG(static_cast<WORD>(s->thumbWidth), static_cast<WORD>(s->thumbHeight));
    case kSliderGetTicks:
        return MAKELONG(static_cast<WORD>(s->majorTick), static_cast<WORD>(s->minorTick));
    case kSliderSetRange:
        s->minimum = LOWORD(lParam);
        s->maximum = HIWORD(lParam);
        // Only the thumb is held to the new range; a value outside it remains and is what
        // kSliderGetPos returns.
        CtlSliderValueToPoint(s);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case kSliderSetPos:
        s->value = static_cast<int32_t>(wParam);
        CtlSliderValueToPoint(s);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case kSliderSetStep:
        // A step of 0 would never move the value; it is ignored.
        if (static_cast<int32_t>(wParam) > 0) s->step = static_cast<int32_t>(wParam);
        CtlSliderValueToPoint(s);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case kSliderSetThumb:
        // Zero goes back to the default thumb. Layout then resets the size as the orientation
        // requires and moves the track ends to suit a new width.
        if (lParam) {
            s->thumbWidth = LOWORD(lParam);
            s->thumbHeight = HIWORD(lParam);
            s->defaultThumb = 0;
        } else {
            s->defaultThumb = 1;
        }
        Layout(window, s);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case kSliderSetTicks:
        s->majorTick = LOWORD(lParam);
        s->minorTick = HIWORD(lParam);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_SIZE:
        // Paint draws nothing without a back buffer, so it is made as soon as the size is known.
        if (GrowBackBuffer(window, LOWORD(lParam), HIWORD(lParam))) Repaint(window);
        Layout(window, s);
        DefWindowProc(window, message, wParam, lParam);
        return 0;
    case WM_PAINT: Paint(window, s); return 0;
    case WM_SETFOCUS:
        s->focus = 1;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        // Losing focus ends the press without a notice. Capture is released only if this window
        // still holds it, so another window's capture is not broken.
        if (s->dragging) {
            s->dragging = 0;
            if (GetCapture() == window) ReleaseCapture();
        }
        StopRepeat(window, s);
        s->focus = 0;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN: KeyDown(window, s, static_cast<UINT>(wParam)); return 0;
    case WM_KEYUP: KeyUp(window, s, static_cast<UINT>(wParam)); return 0;
    case WM_LBUTTONDOWN: Press(window, s, PointOf(lParam)); return 0;
    case WM_MOUSEMOVE:
        // While paging, moves are ignored; the timer reads the cursor for itself.
        if (s->dragging && !s->autoRepeat && Drag(s, PointOf(lParam))) {
            Notify(window, 0);
            Repaint(window);
        }
        return 0;
    case WM_LBUTTONUP: Release(window, s, PointOf(lParam)); return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer && s->autoRepeat) Repeat(window, s);
        return 0;
    case WM_LBUTTONDBLCLK: Notify(window, kSliderDoubleClick); return 0;
    // The drawing fills the whole client in the back buffer, so erasing on screen would only
    // flicker.
    case WM_ERASEBKGND: return 1;
    // Without this the dialog manager would use the arrow keys to move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}
