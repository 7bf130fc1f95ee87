// The colour protocol and notifications of the standard controls.
#include "control_common.h"

#include "internal/user_classes.h"
#include "win/module.h"

namespace winlayer {

// Lets a parent window choose a control's colours and hear its notifications, both by messages
// that are answered before the call returns. Without a parent, the colours come from DefWindowProc
// on the control itself and notifications are dropped. The remaining functions measure a font's
// row height and fill in a window class for registration.
HBRUSH ControlColour(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT brush = 0;
    if (parent)
        brush = SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
    if (!brush)
        brush = DefWindowProc(parent ? parent : control, message, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

int ControlTextHeight(HWND control, HFONT font) {
    HDC dc = GetDC(control);
    // With a null font, old stays null and nothing is restored.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(control, dc);
    // List box code divides by this height, so it must not be 0.
    return tm.tmHeight > 1 ? int(tm.tmHeight) : 1;
}

void ControlNotify(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                    reinterpret_cast<LPARAM>(control));
}

void ControlRegisterClass(const char* name, WNDPROC proc, int windowExtraBytes, LPCSTR cursor) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = windowExtraBytes;
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.lpszClassName = name;
    UserRegisterSystemClass(wc);
}

} // namespace winlayer
