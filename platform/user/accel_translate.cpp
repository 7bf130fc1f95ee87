// TranslateAccelerator: key messages to the commands of an accelerator table.
#include "accel_record.h"
#include "win/user.h"
#include "win/user_input.h"
#include "win/user_messages.h"

using namespace winlayer;

// Turns a key or character message into WM_COMMAND for the first table entry that matches it, and
// returns 1 whatever the window answers. The modifier keys held are gathered once and then
// compared with each entry. Other messages, null arguments and a bad table give 0, leaving the
// message to the caller.
int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg) {
    const std::vector<ACCEL>* entries = AccelFromHandle(table);
    if (!entries || !window || !msg) return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character) return 0;
    BYTE held = 0;
    if (GetKeyState(VK_SHIFT) < 0) held |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) held |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0) held |= FALT;
    for (const ACCEL& a : *entries) {
        bool match;
        if (a.fVirt & FVIRTKEY) {
            // Modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is held
            // as well.
            match =
                keyDown && a.key == msg->wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == held;
        } else {
            // Shift and Ctrl have already shaped the character, so only Alt is compared.
            match = character && a.key == msg->wParam && ((a.fVirt & FALT) == (held & FALT));
        }
        if (match) {
            // The 1 in the high word tells the window that the command came from an accelerator,
            // not a menu.
            SendMessage(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}
