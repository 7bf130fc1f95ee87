// Any bytes as a video file opened by MCI in a window, with its first frames played and shown
// by the manual clock, then closed. Whatever opens stays within the frame size limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/isolated_home.h"
#include "win/mci.h"
#include "win/win32.h"

// Each input replaces one file and takes a device through open, status, placement, play and close.
// The isolated home is made during static initialisation, before the entry point reads
// DAUBEL_HOME. The parent window and the manual clock are set up once and shared by all later
// inputs. A file that is refused ends the run quietly; once one opens, a failed status, an
// oversized frame or a failed close aborts.
static const bool isolated = FuzzUseIsolatedHome();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = std::string(std::getenv("DAUBEL_HOME")) + "/video.avi";
    // The backend is chosen before the window is created; the last argument 0 lets a value already
    // in the environment win.
    static HWND parent = [] {
        setenv("DAUBEL_BACKEND", "headless", 0);
        winlayer::ClockUseManual(1000);
        return CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                              nullptr, nullptr, nullptr);
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::string element = winlayer::WinPathFromHost(path);
    MCI_DGV_OPEN_PARMS open{};
    open.lpstrElementName = element.data();
    open.dwStyle = WS_CHILD | WS_VISIBLE;
    open.hWndParent = parent;
    // Non-zero means the bytes were refused, so there is no device to close.
    if (mciSendCommand(0, MCI_OPEN,
                       MCI_OPEN_ELEMENT | MCI_WAIT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT,
                       reinterpret_cast<DWORD_PTR>(&open)) != 0)
        return 0;
    winlayer::MciVideoStatus status;
    if (!winlayer::MciGetVideoStatus(open.wDeviceID, status) ||
        status.width > winlayer::kMciMaxFrameWidth || status.height > winlayer::kMciMaxFrameHeight)
        std::abort();
    MCI_DGV_RECT_PARMS put{};
    put.rc = RECT{0, 0, 160, 120};
    mciSendCommand(open.wDeviceID, MCI_PUT, MCI_DGV_PUT_WINDOW | MCI_DGV_RECT | MCI_WAIT,
                   reinterpret_cast<DWORD_PTR>(&put));
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(parent);
    mciSendCommand(open.wDeviceID, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
    MSG msg;
    // Eight steps of 40 advance the clock by 320 in all, and the queue is emptied after each so
    // its messages are handled before time moves on.
    for (int step = 0; step < 8; ++step) {
        winlayer::ClockAdvance(40);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    MCI_GENERIC_PARMS close{};
    if (mciSendCommand(open.wDeviceID, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close)))
        std::abort();
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    return 0;
}
