// A change of the screen's size or depth (ScreenRecreate) reaches every top-level window as
// WM_DISPLAYCHANGE the next time the queue is read.
#include <vector>

#include "internal/screen.h"
#include "queue.h"
#include "win/user.h"
#include "win/user_messages.h"

namespace winlayer::wm {
namespace {

BOOL CALLBACK collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

void CheckDisplayChange() {
    static ScreenFormat last{0, 0, 0};
    const ScreenFormat& now = ScreenGetFormat();
    bool first = last.width == 0;
    bool changed = now.width != last.width || now.height != last.height ||
                   now.bitsPerPixel != last.bitsPerPixel;
    last = now;
    if (first || !changed) return;
    std::vector<HWND> windows;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
    for (HWND w : windows)
        if (IsWindow(w))
            SendMessage(w, WM_DISPLAYCHANGE, static_cast<WPARAM>(now.bitsPerPixel),
                        MAKELPARAM(now.width, now.height));
}

} // namespace winlayer::wm
