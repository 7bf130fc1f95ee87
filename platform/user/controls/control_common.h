// What the standard controls share: per-window records, the colour protocol with the parent,
// notifications and fonts.
#pragma once

#include <map>

#include "win/controls.h"
#include "win/gdi.h"
#include "win/handles.h"

namespace winlayer {

// The records of type T of control windows, by window.
template <typename T> std::map<uint32_t, T>& ControlRecords() {
    static auto* records = new std::map<uint32_t, T>;
    return *records;
}
// The record of a control window, made on first use and dropped with ControlForget.
template <typename T> T& ControlData(HWND window) {
    return ControlRecords<T>()[HandleValue(window)];
}
template <typename T> void ControlForget(HWND window) {
    ControlRecords<T>().erase(HandleValue(window));
}

// Asks the parent for the control's colours (message is one of WM_CTLCOLORxxx): the parent
// sets the DC's text and background colours and mode and returns the brush; a parent that
// answers 0 gets the default colours.
HBRUSH ControlColour(HWND control, HDC dc, UINT message);

// Sends WM_COMMAND with the control's id and the notification code to its parent.
void ControlNotify(HWND control, UINT code);

// The height of a row of text in the control's font (the DC's own font when null), at least 1.
int ControlTextHeight(HWND control, HFONT font);

// Registers a standard control's system class (double clicks, the given system cursor).
void ControlRegisterClass(const char* name, WNDPROC proc, int windowExtraBytes, LPCSTR cursor);

} // namespace winlayer
