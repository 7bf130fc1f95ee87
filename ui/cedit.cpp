/*
 * Wraps the system edit procedure: registration saves it and puts CtlCeditWndProc in front, which
 * filters or reports keys and hands the rest to System. CtlCeditRegister must run before a field
 * is created, since the fields share the one saved procedure. Return, Escape and refused
 * characters do not reach the system control as WM_CHAR.
 */
#include "ui/cedit.h"

#include "media/sound.h"
#include "win/win32.h"

namespace {

constexpr char kClassName[] = "CEDIT";

struct CeditClass {
    WNDPROC system; // the system edit procedure, remembered at registration
};

CeditClass& Cedit() {
    static CeditClass state{};
    return state;
}

LRESULT System(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC system = Cedit().system;
    return system ? CallWindowProc(system, window, message, wParam, lParam)
                  : DefWindowProc(window, message, wParam, lParam);
}

bool IsArrow(WPARAM key) {
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

void Notify(HWND field, WORD code) {
    SendMessage(GetParent(field), WM_COMMAND,
                MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(field)), code),
                reinterpret_cast<LPARAM>(field));
}

} // namespace

int CtlCeditAccepts(unsigned char c) {
    // Backspace has to pass because the edit control erases on its WM_CHAR.
    return c == '\b' || c == ' ' || IsCharAlphaNumeric(static_cast<CHAR>(c));
}

int CtlCeditRegister(HINSTANCE instance, HCURSOR cursor) {
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, "EDIT", &wc)) return 0;
    // Saved before the next line overwrites it; otherwise System would call CtlCeditWndProc again
    // without end. The copied window bytes stay, as the system procedure keeps its data there.
    Cedit().system = wc.lpfnWndProc;
    wc.lpfnWndProc = CtlCeditWndProc;
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = cursor;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) != 0;
}

LRESULT CALLBACK CtlCeditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Without DLGC_WANTALLKEYS a dialog's message handling would take Enter and Esc before they
    // became WM_CHAR.
    case WM_GETDLGCODE: return System(window, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
        // The field handles the key first; the parent gets its posted copy later from the queue.
        LRESULT result = System(window, message, wParam, lParam);
        if ((GetWindowLong(window, GWL_STYLE) & kCeditForwardKeys) && !IsArrow(wParam))
            PostMessage(GetParent(window), WM_KEYDOWN, wParam, lParam);
        return result;
    }
    case WM_CHAR: {
        unsigned char c = static_cast<unsigned char>(wParam & 0xFF);
        if (c == VK_RETURN) {
            Notify(window, kCeditEnter);
            return 0;
        }
        if (c == VK_ESCAPE) {
            Notify(window, kCeditEscape);
            return 0;
        }
        if ((GetWindowLong(window, GWL_STYLE) & kCeditNamesOnly) && !CtlCeditAccepts(c)) {
            SndPlayNamed("WrongAnswer2", 0);
            return 0;
        }
        return System(window, message, wParam, lParam);
    }
    case WM_PASTE: {
        LRESULT result = System(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    default: return System(window, message, wParam, lParam);
    }
}
