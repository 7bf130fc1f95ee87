// The joytoy control: painting, dragging and the shared drawing objects, which exist while at
// least one control does.
#include "ui/joytoy.h"

#include <algorithm>

#include "core/fixed.h"
#include "ui/face_drawing.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/user.h"
#include "win/user_input.h"

namespace {

constexpr int kHandleRadius = 7;

// One state for all joytoys: the drawing objects live while users is above 0, and there is one
// drag at a time, owned by dragWindow. A last.x of -1 means that no drawn position is known.
struct JoyToyShared {
    int users = 0;
    HBRUSH shadowBrush = nullptr, faceBrush = nullptr;
    HBRUSH colour[3] = {nullptr, nullptr, nullptr}; // red, green, blue
    HPEN shadowPen = nullptr, facePen = nullptr;
    bool dragging = false;
    HWND dragWindow = nullptr;
    HDC dragDC = nullptr;
    POINT last{-1, -1}; // where the selected handle was drawn last
};

JoyToyShared& Shared() {
    static JoyToyShared state;
    return state;
}

void AddUser() {
    JoyToyShared& s = Shared();
    // Only the first control gets past this line, since the test sees the count before the
    // increment. The system colours are read at that moment and serve every later control.
    if (s.users++) return;
    s.shadowBrush = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    s.faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    s.colour[0] = CreateSolidBrush(RGB(255, 0, 0));
    s.colour[1] = CreateSolidBrush(RGB(0, 255, 0));
    s.colour[2] = CreateSolidBrush(RGB(0, 0, 255));
    s.shadowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    s.facePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
}

void DropUser() {
    JoyToyShared& s = Shared();
    // Returns while other controls remain; a call at 0 changes nothing.
    if (s.users == 0 || --s.users) return;
    for (HGDIOBJ o :
         {HGDIOBJ(s.shadowBrush), HGDIOBJ(s.faceBrush), HGDIOBJ(s.colour[0]), HGDIOBJ(s.colour[1]),
          HGDIOBJ(s.colour[2]), HGDIOBJ(s.shadowPen), HGDIOBJ(s.facePen)})
        if (o) DeleteObject(o);
    // Clears the deleted handles and puts last back to -1, so that the next AddUser starts afresh.
    s = JoyToyShared{};
}

// The handle the selector picks: 0 red, 1 green, 2 blue.
int Selected(HWND window) {
    const int selector = GetWindowWord(window, kJoyToySelectorWord);
    return selector == kJoyToySelectRed ? 0 : selector == kJoyToySelectGreen ? 1 : 2;
}

int LongOf(int handle) {
    return handle == 0 ? kJoyToyRedLong : handle == 1 ? kJoyToyGreenLong : kJoyToyBlueLong;
}

RECT FieldOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return JoyToyField(client.right - client.left, client.bottom - client.top);
}

// Leaves the current position at the end point; Paint goes on from there with bare LineTo calls to
// close its frames.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

POINT HandleOf(HWND window, const RECT& field, int handle) {
    const LONG v = GetWindowLong(window, LongOf(handle));
    // The int16_t casts restore the signs: 0xFFCE0019 gives x 25 and y -50. Clamping keeps a value
    // set from outside the range within the field.
    const int x = std::clamp(int(int16_t(v & 0xFFFF)), -100, 100);
    const int y = std::clamp(int(int16_t((uint32_t(v) >> 16) & 0xFFFF)), -100, 100);
    return JoyToyHandlePoint(field, x, y);
}

void Ellipse7(HDC dc, POINT p) {
    // The box is 14 pixels each way, and GDI leaves out its right and bottom edges.
    Ellipse(dc, p.x - kHandleRadius, p.y - kHandleRadius, p.x + kHandleRadius, p.y + kHandleRadius);
}

void Cross(HDC dc, const RECT& field, POINT p) {
    Line(dc, p.x, field.top, p.x, field.bottom);
    Line(dc, field.left, p.y, field.right, p.y);
}

// Erases the selected handle where it was, then draws the other two and the selected one with its
// cross lines.
void DrawHandles(HWND window, HDC dc) {
    JoyToyShared& s = Shared();
    const RECT field = FieldOf(window);
    const int selected = Selected(window);
    const POINT now = HandleOf(window, field, selected);
    // The white cross can cut through the other two handles, which is why both are drawn again
    // below even though they did not move.
    if (s.last.x != -1 && (s.last.x != now.x || s.last.y != now.y)) {
        HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
        HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Cross(dc, field, s.last);
        Ellipse7(dc, s.last);
        SelectObject(dc, brush);
        SelectObject(dc, pen);
    }
    s.last = now;
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // With handle 0 selected the order is 2, 1, the cross lines, then 0, so the selected handle
    // ends on top. Only this first SelectObject result is kept, because it is the brush the DC
    // came with.
    HGDIOBJ brush = SelectObject(dc, s.colour[(selected + 2) % 3]);
    Ellipse7(dc, HandleOf(window, field, (selected + 2) % 3));
    SelectObject(dc, s.colour[(selected + 1) % 3]);
    Ellipse7(dc, HandleOf(window, field, (selected + 1) % 3));
    Cross(dc, field, now);
    SelectObject(dc, s.colour[selected]);
    Ellipse7(dc, now);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
}

void Paint(HWND window) {
    JoyToyShared& s = Shared();
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, s.faceBrush);
    HGDIOBJ pen = SelectObject(dc, s.shadowPen);
    Line(dc, client.left, client.bottom - 1, client.left, client.top);
    LineTo(dc, client.right - 1, client.top);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, client.left, client.bottom - 1);
    // The etched grid of twelve cells each way.
    const RECT r{client.left, client.top, client.right - 1, client.bottom - 1};
    // Cell sizes are 16.16 fixed point, so the fraction is carried along instead of being lost at
    // each line. With r.right at 100, cw is about 8.33 and the lines fall at 8, 16, 24, 32, 41 and
    // so on.
    const Fixed cw = ((r.right - r.left) << 16) / 12, ch = ((r.bottom - r.top) << 16) / 12;
    const int cell = cw >> 16;
    for (int k = 0; cw > 0; ++k) {
        const int x = r.left + (((cell << 16) + k * cw) >> 16);
        if (x >= r.right) break;
        SelectObject(dc, GetStockObject(WHITE_PEN));
        Line(dc, x, r.top, x, r.bottom);
        SelectObject(dc, s.shadowPen);
        Line(dc, x + 1, r.top, x + 1, r.bottom);
    }
    for (int k = 0; ch > 0; ++k) {
        // Rows are measured from the bottom edge upward, so an uneven remainder ends up at the
        // top.
        const int y = r.bottom - ((((ch >> 16) << 16) + k * ch) >> 16);
        if (y <= r.top) break;
        SelectObject(dc, s.shadowPen);
        Line(dc, r.left, y, r.right, y);
        SelectObject(dc, GetStockObject(WHITE_PEN));
        Line(dc, r.left, y - 1, r.right, y - 1);
    }
    // The cell taken from the width is used on all four sides, as in JoyToyField, whose field
    // starts 2 pixels inside this frame. The two must change together.
    const RECT frame{r.left + cell, r.top + cell, r.right - cell, r.bottom - cell};
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, frame.left, frame.bottom, frame.left, frame.top);
    LineTo(dc, frame.right, frame.top);
    SelectObject(dc, s.shadowPen);
    LineTo(dc, frame.right, frame.bottom);
    LineTo(dc, frame.left, frame.bottom);
    SelectObject(dc, pen);
    const RECT field = FieldOf(window);
    if (field.right > field.left && field.bottom > field.top) {
        FillRect(dc, &field, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Handles near the rim reach past the field by up to their radius; the clip keeps them off
        // the frame and grid.
        IntersectClipRect(dc, field.left, field.top, field.right, field.bottom);
        // The field has just been whitened, so there is no old handle to erase; a remembered
        // position would only draw white over it.
        s.last = POINT{-1, -1};
        DrawHandles(window, dc);
    }
    EndPaint(window, &ps);
}

void HandlePoint(HWND window, int px, int py) {
    // The value is stored before drawing because DrawHandles reads the position back from the
    // window. The parent is told last, through SendMessage, so it has dealt with the change before
    // this returns.
    const LONG value = JoyToyValueAt(FieldOf(window), px, py);
    SetWindowLong(window, LongOf(Selected(window)), value);
    JoyToyShared& s = Shared();
    if (s.dragDC) DrawHandles(window, s.dragDC);
    SendMessage(GetParent(window), WM_COMMAND, WPARAM(GetDlgCtrlID(window)), LPARAM(value));
}

void StartDrag(HWND window, int px, int py) {
    JoyToyShared& s = Shared();
    // A held space bar repeats WM_KEYDOWN, and each repeat lands here; without this test it would
    // take a second DC and lose the first.
    if (s.dragging) return;
    SetCapture(window);
    s.dragging = true;
    s.dragWindow = window;
    // The focus brings the arrow keys and the release of the space bar to this window.
    if (GetFocus() != window) SetFocus(window);
    s.dragDC = GetDC(window);
    const RECT field = FieldOf(window);
    // The clip stays in this DC until EndDrag releases it, so the moves in between need not set it
    // again.
    if (s.dragDC) IntersectClipRect(s.dragDC, field.left, field.top, field.right, field.bottom);
    HandlePoint(window, px, py);
}

void EndDrag(HWND window) {
    JoyToyShared& s = Shared();
    // Only the window that owns the drag may end it, so a button release or the destruction of
    // another joytoy leaves it running.
    if (!s.dragging || s.dragWindow != window) return;
    ReleaseCapture();
    s.dragging = false;
    s.dragWindow = nullptr;
    if (s.dragDC) ReleaseDC(window, s.dragDC);
    s.dragDC = nullptr;
}

} // namespace

RECT JoyToyField(int width, int height) {
    const int right = width - 1, bottom = height - 1;
    // The cell follows the width alone. A 121 x 121 control has right 120 and cell 10, which gives
    // the field 12..108 both ways.
    const int cell = ((std::max(right, 0) << 16) / 12) >> 16;
    return RECT{cell + 2, cell + 2, right - cell - 2, bottom - cell - 2};
}

POINT JoyToyHandlePoint(const RECT& field, int x, int y) {
    const int64_t fw = std::max<LONG>(field.right - field.left, 0);
    const int64_t fh = std::max<LONG>(field.bottom - field.top, 0);
    // The value becomes a 16.16 fraction of the field, with y turned over because client y grows
    // downward; 0x8000 rounds to the nearest pixel. In the field 12..108, the value (25, -50)
    // gives the fractions 0.625 and 0.75 and the point (72, 84).
    const int64_t fx = (int64_t(x + 100) << 16) / 200, fy = (int64_t(100 - y) << 16) / 200;
    return POINT{LONG(field.left + ((fx * fw + 0x8000) >> 16)),
                 LONG(field.top + ((fy * fh + 0x8000) >> 16))};
}

LONG JoyToyValueAt(const RECT& field, int px, int py) {
    const int64_t fw = field.right - field.left, fh = field.bottom - field.top;
    int x = 0, y = 0; // an empty field answers its centre
    if (fw > 0) {
        const int64_t fx = std::clamp<int64_t>(px - field.left, 0, fw);
        // The reverse of JoyToyHandlePoint: pixel 72 in the field 12..108 is 60 of 96, or 125 of
        // 200, hence 25. In a field under 200 pixels several values share a pixel, so 26 also
        // comes back as 25.
        x = int((200 * ((fx << 16) / fw) + 0x8000) >> 16) - 100;
    }
    if (fh > 0) {
        const int64_t fy = std::clamp<int64_t>(py - field.top, 0, fh);
        y = 100 - int((200 * ((fy << 16) / fh) + 0x8000) >> 16);
    }
    return JoyToyPack(x, y);
}

int JoyToyRegister(HINSTANCE instance) {
    WNDCLASS wc{};
    if (GetClassInfo(instance, kJoyToyClass, &wc)) return 1;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = JoyToyWndProc;
    // Room for the 2-byte selector and the three 4-byte handle values behind it.
    wc.cbWndExtra = kJoyToyExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kJoyToyClass;
    if (RegisterClass(&wc)) return 1;
    MessageBeep(0);
    return 0;
}

LRESULT CALLBACK JoyToyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    JoyToyShared& s = Shared();
    switch (message) {
    case WM_CREATE: AddUser(); return 1;
    case WM_DESTROY:
        // The drag must end first: if this is the last control, DropUser resets the state that
        // holds the drag DC.
        EndDrag(window);
        DropUser();
        return 0;
    // Paint fills the whole client area itself, so the background is reported as erased.
    case WM_ERASEBKGND:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return 1;
    // 1 is DLGC_WANTARROWS: a dialog then passes the arrow keys on instead of moving the focus.
    case WM_GETDLGCODE: return 1;
    case WM_ENABLE:
    case WM_SETTEXT: return CtlDefaultThenRepaint(window, message, wParam, lParam);
    case WM_PAINT: Paint(window); return 0;
    case WM_LBUTTONDOWN:
        StartDrag(window, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
        return 0;
    case WM_MOUSEMOVE:
        // Under capture the pointer may leave the window to the left or top, so the coordinates
        // are read as signed: 0xFFFB is -5. JoyToyValueAt then limits them to the field.
        if (s.dragging && s.dragWindow == window)
            HandlePoint(window, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
        return 0;
    case WM_LBUTTONUP: EndDrag(window); return 0;
    case WM_KEYDOWN: {
        if (wParam == VK_SPACE) {
            // Before any painting the start point comes from the stored value, so that the space
            // bar picks the handle up where it stands.
            if (s.last.x == -1) s.last = HandleOf(window, FieldOf(window), Selected(window));
            StartDrag(window, s.last.x, s.last.y);
            return 0;
        }
        if (!s.dragging || s.dragWindow != window) return 0;
        // Keys move the handle one pixel, not one value, from where it was last drawn, and only
        // during this window's drag. Home goes up and End goes down.
        POINT p = s.last;
        if (wParam == VK_HOME)
            --p.y;
        else if (wParam == VK_END)
            ++p.y;
        else if (wParam == VK_LEFT)
            --p.x;
        else if (wParam == VK_RIGHT)
            ++p.x;
        else
            return 0;
        HandlePoint(window, p.x, p.y);
        // Without a drag context nothing was drawn: the handle is where the key put it.
        if (!s.dragDC) s.last = p;
        return 0;
    }
    case WM_KEYUP:
        if (wParam == VK_SPACE) EndDrag(window);
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}
