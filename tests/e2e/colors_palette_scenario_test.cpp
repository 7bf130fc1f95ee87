// On an 8-bit screen the crayon panel's active-colour control is drawn again whenever the
// picture window realises its palette: activating the picture window in the painting room
// repaints the control.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/app_state.h"
#include "document/picture_window.h"
#include "harness.h"
#include "rooms/room_manager.h"
#include "toolkit/colors.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

// Counts the paint messages of one control by putting a counting window procedure in front of its
// own. The test walks to the crayon panel, installs the procedure, reads the count after a quiet
// spell, sends the activation and reads the count again. The counter and the saved procedure are
// globals because a plain window procedure cannot capture state.
int paints = 0;
WNDPROC controlProc = nullptr;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is still passed on below: a paint left unhandled would keep the update region
    // and come again.
    if (message == WM_PAINT) ++paints;
    return CallWindowProc(controlProc, window, message, wParam, lParam);
}

void ClickControl(int dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(DlgFind(dialog), id), &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    winlayer::HeadlessMouseMove(x, y);
    winlayer::HeadlessClick(x, y);
}

} // namespace

TEST(PaletteScreen, RealisingThePicturesPaletteRepaintsTheActiveColourControl) {
    // The screen is made at its first use, from the environment.
    setenv("DAUBEL_DEPTH", "8", 1);
    e2e::Data();
    e2e::WriteSetupFile();
    e2e::PresetOption("bNoTheme", 1);
    e2e::PresetOption("Hints", 0);
    // Both counts start at -1, so a callback that did not run fails its expectation.
    int depth = 0, before = -1, after = -1;
    bool panelShown = false;
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { ClickControl(16033, 5050); });
    winlayer::HeadlessAt(2100, [] { ClickControl(16002, 6000); });
    winlayer::HeadlessAt(2700, [] { ClickControl(16003, 6211); });
    winlayer::HeadlessAt(3300, [&] {
        HDC screen = GetDC(nullptr);
        depth = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        HWND control = GetDlgItem(DlgFind(4222), kActiveColorControlMode2);
        panelShown = control && IsWindowVisible(control);
        // Without the control no procedure is installed and the count stays 0, which fails the
        // last check.
        if (!control) return;
        controlProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
    });
    winlayer::HeadlessAt(3500, [&] {
        before = paints;
        HWND window = PicWndCurrentWindow();
        // The child being activated goes in lParam; wParam 0 names no window losing activation.
        SendMessage(window, WM_MDIACTIVATE, 0, LPARAM(window));
    });
    winlayer::HeadlessAt(3700, [&] { after = paints; });
    e2e::CloseAt(3900);
    EXPECT_EQ(e2e::RunProgram(), 0);
    unsetenv("DAUBEL_DEPTH");
    EXPECT_EQ(depth, 8);
    EXPECT_TRUE(panelShown) << "the crayon panel of the mode-2 painting room";
    EXPECT_EQ(before, 0) << "nothing repainted the control while it stood still";
    EXPECT_GE(after, 1);
}

#endif
