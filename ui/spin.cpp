/*
 * Runs a two-part button that raises or lowers the number in the field just before it, which has
 * the same control id. A press sets shared state and starts a timer; timer ticks and the button
 * release call CtlSpinStep. That works out the new number and passes it to CtlSpinSetInt or
 * CtlSpinSetFixed, which hold it to the spin's limits, beep if it was outside, and write the text.
 * Dialog code can call the same setters directly.
 */
#include "ui/spin.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/ui_units.h"
#include "ui/face_drawing.h"
#include "win/win32.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kLightGray = RGB(192, 192, 192);
constexpr double kMillimetresPerInch = 25.4;
constexpr double kInchesPerMillimetre = 0.03937007874015748;

// One press at a time across every spin.
struct SpinPress {
    bool captured = false;
    bool upper = false;
    bool lower = false;
};

SpinPress& Press() {
    static SpinPress press;
    return press;
}

// Field and spin share an id and GetDlgItem returns the first match, so the field must come before
// the spin in Z order.
HWND BoundField(HWND spin) {
    return GetDlgItem(GetParent(spin), GetDlgCtrlID(spin));
}

// The spin right after the field with the id, or null.
HWND SpinOfField(HWND dialog, int id, HWND* field) {
    *field = GetDlgItem(dialog, id);
    if (!*field) return nullptr;
    HWND next = GetWindow(*field, GW_HWNDNEXT);
    if (!next || GetDlgCtrlID(next) != id) return nullptr;
    char name[8];
    // The buffer has room for 7 characters; a longer class name is cut off there and still differs
    // from "spin".
    if (!GetClassName(next, name, sizeof name) || std::strcmp(name, "spin") != 0) return nullptr;
    return next;
}

// Window words come back unsigned, so the cast restores negative limits: 0xFFFF is -1.
int IntLimit(HWND spin, int index) {
    return static_cast<int16_t>(GetWindowWord(spin, index));
}

void Repaint(HWND spin) {
    InvalidateRect(spin, nullptr, FALSE);
    UpdateWindow(spin);
}

struct Halves {
    RECT upper;
    RECT lower;
};

Halves HalvesOf(HWND spin) {
    RECT client;
    GetClientRect(spin, &client);
    int middle = (client.bottom + 1) / 2;
    // Moves the split to the next even row below the middle: heights 20 and 21 both give 12. In a
    // very low window it is held to the bottom, which leaves the lower half empty.
    int split = middle % 2 ? middle + 1 : middle + 2;
    if (split > client.bottom) split = client.bottom;
    return {{0, 0, client.right, split}, {0, split, client.right, client.bottom}};
}

// Skips empty rectangles, which narrow spins can produce. It hides the Win32 function of the same
// name here, hence the :: in the call below.
void FillRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    if (right <= left || bottom <= top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{left, top, right, bottom};
    ::FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A bar with a gray outline, a black shadow along its bottom and right, and a white middle line.
void DrawBar(HDC dc, const RECT& bar, bool horizontal) {
    FillRect(dc, bar.left, bar.top, bar.right, bar.bottom, kGray);
    FillRect(dc, bar.left, bar.bottom - 1, bar.right, bar.bottom, RGB(0, 0, 0));
    FillRect(dc, bar.right - 1, bar.top, bar.right, bar.bottom, RGB(0, 0, 0));
    if (horizontal) {
        int middle = (bar.top + bar.bottom) / 2;
        FillRect(dc, bar.left + 1, middle, bar.right - 1, middle + 1, RGB(255, 255, 255));
    } else {
        int middle = (bar.left + bar.right) / 2;
        FillRect(dc, middle, bar.top + 1, middle + 1, bar.bottom - 1, RGB(255, 255, 255));
    }
}

void DrawHalf(HDC dc, const RECT& half, bool isUpper, bool pressed) {
    FillRect(dc, half.left, half.top, half.right, half.bottom, pressed ? kGray : kLightGray);
    FillRect(dc, half.left, half.top, half.left + 1, half.bottom, RGB(0, 0, 0));
    FillRect(dc, half.right - 1, half.top, half.right, half.bottom, RGB(0, 0, 0));
    if (isUpper)
        FillRect(dc, half.left, half.top, half.right, half.top + 1, RGB(0, 0, 0));
    else
        FillRect(dc, half.left, half.bottom - 1, half.right, half.bottom, RGB(0, 0, 0));

    // A pressed half moves its sign one pixel right and down. The horizontal bar alone makes a
    // minus; the upper half adds an upright bar to make a plus.
    int shift = pressed ? 1 : 0;
    int middleRow = (half.top + half.bottom) / 2 + shift;
    RECT bar{half.left + 2 + shift, middleRow - 1, half.right - 2 + shift, middleRow + 2};
    DrawBar(dc, bar, true);
    if (isUpper) {
        int middleColumn = (bar.left + bar.right) / 2;
        RECT upright{middleColumn - 1, half.top + 1 + shift, middleColumn + 2,
                     half.bottom - 2 + shift};
        DrawBar(dc, upright, false);
    }
}

void Paint(HWND spin) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(spin, &ps);
    if (dc) {
        Halves h = HalvesOf(spin);
        const SpinPress& p = Press();
        // The half flags keep their last values after a release, so they count only while a press
        // is captured.
        DrawHalf(dc, h.upper, true, p.captured && p.upper);
        DrawHalf(dc, h.lower, false, p.captured && p.lower);
    }
    EndPaint(spin, &ps);
}

// Nothing is stepped yet: a short click steps once on release. A held press steps after 500 ms,
// then every 100 ms, and once more on release, so 720 ms gives four steps. The press is refused
// when the field is disabled or has style bit 0x1, or while another press is active. Focus goes to
// the field, not to the spin.
void PressAt(HWND spin, POINT point) {
    HWND field = BoundField(spin);
    if (!field) return;
    LONG style = GetWindowLong(field, GWL_STYLE);
    SpinPress& p = Press();
    if ((style & (WS_DISABLED | 0x1)) || p.captured) return;
    SetCapture(spin);
    p.captured = true;
    SetFocus(field);
    RECT client;
    GetClientRect(spin, &client);
    p.upper = point.y < (client.top + client.bottom + 1) / 2;
    p.lower = !p.upper;
    Repaint(spin);
    SetTimer(spin, kRepeatTimer, kFirstRepeatMs, nullptr);
}

// Dragging across the middle changes direction. Outside the spin both flags are off, so timer
// ticks continue with direction 0 until the pointer returns.
void TrackAt(HWND spin, POINT point) {
    SpinPress& p = Press();
    if (!p.captured) return;
    RECT client;
    GetClientRect(spin, &client);
    int middle = (client.top + client.bottom) / 2;
    bool inColumns = point.x >= client.left && point.x < client.right;
    bool upper = inColumns && point.y >= client.top && point.y < middle;
    bool lower = inColumns && point.y >= middle && point.y < client.bottom;
    bool changed = upper != p.upper || lower != p.lower;
    p.upper = upper;
    p.lower = lower;
    if (changed) Repaint(spin);
}

// The flags outlive the press and choose the final step. If the pointer was outside both halves
// the direction is 0, yet the number is still checked against the limits and written again.
void Release(HWND spin) {
    SpinPress& p = Press();
    if (!p.captured) return;
    KillTimer(spin, kRepeatTimer);
    p.captured = false;
    ReleaseCapture();
    Repaint(spin);
    CtlSpinStep(spin, p.upper, p.lower);
}

POINT PointOf(LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

// The field's number: a signed integer, else its leading decimal digits, else 0.
int FieldNumber(HWND dialog, int id) {
    BOOL ok = FALSE;
    int value = static_cast<int>(GetDlgItemInt(dialog, id, &ok, TRUE));
    if (ok) return value;
    char text[32];
    GetDlgItemText(dialog, id, text, sizeof text);
    return std::atoi(text);
}

// Rounds to the nearest tenth, then moves by one. 2.5 has tenth 5, which becomes 6, and (6 * 65536
// + 9) / 10 = 39322 is 0.6 rounded up. Going up from 2.9 gives tenth 10, a full 65536 that carries
// into the whole part.
Fixed StepTenths(Fixed value, int direction) {
    int32_t whole = value & ~0xFFFF;
    int32_t tenth = ((value & 0xFFFF) * 10 + 0x8000) >> 16;
    tenth += direction > 0 ? 1 : -1;
    // Borrows from the whole part: 2.0 going down has tenth -1, which becomes 9 with whole 1, so
    // 1.9.
    if (tenth < 0) {
        tenth += 10;
        whole -= kFixedOne;
    }
    return whole + (tenth * 65536 + 9) / 10;
}

Fixed StepMillimetres(Fixed value, int direction) {
    double millimetres = value * kMillimetresPerInch / 65536.0;
    millimetres += direction > 0 ? 1.0 : -1.0;
    return static_cast<Fixed>(std::trunc(millimetres * 65536.0 * kInchesPerMillimetre));
}

} // namespace

// With limits 1 and 99, 120 is written and returned as 99. If the field has no spin or is
// disabled, the value comes back unchecked and the text stays as it was.
int CtlSpinSetInt(HWND dialog, int id, int value, int asSigned) {
    HWND field = nullptr;
    HWND spin = SpinOfField(dialog, id, &field);
    if (spin && IsWindowEnabled(field)) {
        int low = IntLimit(spin, kSpinIntMinWord), high = IntLimit(spin, kSpinIntMaxWord);
        if (value < low || value > high) {
            value = value < low ? low : high;
            MessageBeep(MB_OK);
        }
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), asSigned);
    }
    return value;
}

Fixed CtlSpinSetFixed(HWND dialog, int id, Fixed value, int asLength) {
    HWND field = nullptr;
    HWND spin = SpinOfField(dialog, id, &field);
    if (!spin || !IsWindowEnabled(field)) return value;
    Fixed low = GetWindowLong(spin, kSpinFixedMinLong);
    Fixed high = GetWindowLong(spin, kSpinFixedMaxLong);
    if (value < low || value > high) {
        value = value < low ? low : high;
        MessageBeep(MB_OK);
    }
    // The exact value is kept in the spin, and later steps start from it rather than from the
    // rounded text.
    SetWindowLong(spin, kSpinValueLong, value);
    char text[32];
    if (asLength)
        UiFormatMeasure(value, text);
    else
        FixFormat(value, text, -1);
    SetDlgItemText(dialog, id, text);
    return value;
}

Fixed CtlSpinStepFixed(Fixed value, int direction, int plain) {
    if (!direction) return value;
    // Only lengths shown in millimetres move by a whole millimetre; plain numbers and other units
    // move by a tenth.
    if (plain || UiMeasureUnit() != kUnitMillimetres) return StepTenths(value, direction);
    return StepMillimetres(value, direction);
}

// Mode 0 reads the number from the field's text, so typed digits count. Other modes start from the
// value stored in the spin and do not read the text. kSpinStepLong also changes meaning: in mode 0
// it is the step size, with 0 taken as 1, and otherwise non-zero marks a plain number instead of a
// length.
void CtlSpinStep(HWND spin, int upper, int lower) {
    HWND dialog = GetParent(spin);
    int id = GetDlgCtrlID(spin);
    int direction = upper ? 1 : lower ? -1 : 0;
    if (GetWindowWord(spin, kSpinModeWord) == 0) {
        int step = GetWindowLong(spin, kSpinStepLong);
        if (!step) step = 1;
        CtlSpinSetInt(dialog, id, FieldNumber(dialog, id) + direction * step, 1);
        return;
    }
    int plain = GetWindowLong(spin, kSpinStepLong) != 0;
    Fixed value = CtlSpinStepFixed(GetWindowLong(spin, kSpinValueLong), direction, plain);
    CtlSpinSetFixed(dialog, id, value, !plain);
}

LRESULT CALLBACK CtlSpinWndProc(HWND spin, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: PressAt(spin, PointOf(lParam)); return 1;
    case WM_MOUSEMOVE: TrackAt(spin, PointOf(lParam)); return 1;
    case WM_TIMER:
        if (Press().captured) {
            // Setting the same timer id again replaces the first long delay with the short one.
            SetTimer(spin, kRepeatTimer, kRepeatMs, nullptr);
            CtlSpinStep(spin, Press().upper, Press().lower);
        }
        return 1;
    case WM_LBUTTONUP: Release(spin); return 1;
    case WM_DESTROY:
        // The press state is shared, so if the spin holding it vanished without clearing it,
        // PressAt would refuse presses on all spins.
        if (Press().captured && GetCapture() == spin) {
            Press().captured = false;
            ReleaseCapture();
        }
        return 1;
    case WM_ENABLE:
    case WM_SETTEXT: return CtlDefaultThenRepaint(spin, message, wParam, lParam);
    case WM_PAINT: Paint(spin); return 1;
    case WM_ERASEBKGND:
    case WM_GETDLGCODE:
    case WM_LBUTTONDBLCLK: return 1;
    default: return DefWindowProc(spin, message, wParam, lParam);
    }
}
