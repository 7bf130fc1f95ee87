// Helpers of the dialog and control tests: a module compiled from a script, a dialog procedure
// that records what it is told, and a message pump that passes through IsDialogMessage.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_fixture.h"
#include "win/headless.h"
#include "win/win32.h"

namespace dialogtest {

struct Record {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Record>& Records() {
    static std::vector<Record> r;
    return r;
}

// Commands (WM_COMMAND wParam values) the recording procedure got.
inline std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const Record& r : Records())
        if (r.message == WM_COMMAND) out.push_back(r.wParam);
    return out;
}

// What the recording procedure answers WM_CTLCOLORSTATIC with (null: not handled).
inline HBRUSH& StaticBrush() {
    static HBRUSH b = nullptr;
    return b;
}

// Whether the recording procedure ends its dialog on commands of ids below 100.
inline bool& EndOnCommand() {
    static bool end = false;
    return end;
}

// Records every message.
inline INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Records().push_back({message, wParam, lParam});
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) < 100 && EndOnCommand()) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC && StaticBrush()) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkColor(dc, RGB(0, 0, 255));
        SetBkMode(dc, OPAQUE);
        return reinterpret_cast<INT_PTR>(StaticBrush());
    }
    return FALSE;
}

// Retrieves and handles every waiting message, through IsDialogMessage for the dialog.
inline void Pump(HWND dialog) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog && IsDialogMessage(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

inline void Press(HWND dialog, UINT key, bool shift = false) {
    if (shift) winlayer::HeadlessKeyDown(VK_SHIFT);
    winlayer::HeadlessKeyPress(key);
    if (shift) winlayer::HeadlessKeyUp(VK_SHIFT);
    Pump(dialog);
}

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        winlayer::ClockUseManual(200000);
        Records().clear();
        StaticBrush() = nullptr;
        EndOnCommand() = false;
    }
    void TearDown() override { winlayer::ClockUseReal(); }

    // Compiles the script once per test and loads it.
    HMODULE Module(const std::string& script) {
        module_ = modfix::CompileAndLoad(
            testing::UnitTest::GetInstance()->current_test_info()->name(), script);
        return module_;
    }
    ~DialogTest() override {
        if (module_) FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

inline std::string ClassOf(HWND w) {
    char name[64];
    int n = GetClassName(w, name, sizeof name);
    return std::string(name, n > 0 ? static_cast<size_t>(n) : 0);
}

// A system colour as the headless screen reads it (0xRRGGBB).
inline uint32_t SysColourPixel(int colour) {
    COLORREF c = GetSysColor(colour);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// The screen's pixel at a point of a window's client area.
inline uint32_t ClientPixel(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return winlayer::HeadlessPixel(p.x, p.y);
}

// Clicks a point of a window's client area and handles what follows.
inline void ClickClient(HWND dialog, HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    winlayer::HeadlessClick(p.x, p.y);
    Pump(dialog);
}

// How many WM_COMMAND notifications of the code from the control id the dialog got.
inline int Notifications(int id, int code) {
    int n = 0;
    for (WPARAM c : Commands()) n += c == MAKEWPARAM(id, code);
    return n;
}

inline std::string TextOf(HWND w) {
    char text[256];
    int n = GetWindowText(w, text, sizeof text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace dialogtest
