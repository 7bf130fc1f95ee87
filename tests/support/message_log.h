// Shared helpers of the window-manager tests: a class whose procedure logs every message.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "win/headless.h"
#include "win/win32.h"

namespace usertest {

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Logged>& Log();
// The logged messages (of one window when given) among those listed, in order.
std::vector<UINT> Messages(const std::vector<UINT>& wanted, HWND window = nullptr);
std::vector<Logged> Entries(UINT message, HWND window = nullptr);

// Per-window overrides of the logging procedure's answers.
using Handler = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, bool& handled);
void SetHandler(Handler handler);

// "LogWindow" (no class style) and "LogDblWindow" (CS_DBLCLKS), white background.
void RegisterLogClasses();
HWND MakeWindow(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, int id = 0,
                const char* className = "LogWindow", DWORD exStyle = 0);

class UserTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace usertest
