// Random bytes as a request of another copy of the program: the first copy answers every line
// without harm, whatever class names, handles and commands it holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/isolated_home.h"
#include "platform/user/instance_link.h"
#include "win/win32.h"

static const bool isolated = FuzzUseIsolatedHome();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HWND window = [] {
        setenv("DAUBEL_BACKEND", "headless", 0);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ROOT_MAIN";
        RegisterClass(&wc);
        return CreateWindowEx(0, "ROOT_MAIN", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr,
                              nullptr, nullptr, nullptr);
    }();
    std::string request(reinterpret_cast<const char*>(data), size);
    winlayer::wm::InstanceLinkAnswer(request);
    // The window may have been hidden or minimised, never destroyed.
    if (!IsWindow(window)) __builtin_trap();
    return 0;
}
