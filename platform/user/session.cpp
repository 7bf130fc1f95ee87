// The end of the user's session (the back end turns SIGTERM into it): every top-level window is
// asked with WM_QUERYENDSESSION, then told the outcome with WM_ENDSESSION.
#include <csignal>
#include <vector>

#include "internal/backend.h"
#include "win/user.h"
#include "win/user_messages.h"

namespace winlayer {
namespace {

BOOL CALLBACK collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

void InputEndSession() {
    std::vector<HWND> windows;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
    // Nothing to ask: the process simply ends, as it would without the layer.
    if (windows.empty()) {
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
        return;
    }
    bool agreed = true;
    for (HWND w : windows)
        if (IsWindow(w) && !SendMessage(w, WM_QUERYENDSESSION, 0, 0)) agreed = false;
    for (HWND w : windows)
        if (IsWindow(w)) SendMessage(w, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
}

} // namespace winlayer
