// What the benchmarks of the painting tools share: a white picture window in a headless room of
// the program's own module, as the painting room holds it, and the thread's CPU clock for the
// benchmarks that time each call themselves (putting things back between calls untimed).
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

#include "core/app_state.h"
#include "core/string_res.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace bench {

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline ImageFrame* WhiteFrame(int w, int h) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; f && y < h; ++y) std::fill_n(FrameGetPixelPtr(f, 0, y, 1), size_t(w) * 3, 255);
    return f;
}

inline constexpr int kPictureW = 480, kPictureH = 360;

// Opens a new picture window on a white 480 x 360 page (closing the one before) in the Daubel
// painting room's place; the window.
inline HWND OpenWhitePicture() {
    static bool ready = false;
    if (!ready) {
        ready = true;
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        HINSTANCE instance = GetModuleHandle(nullptr);
        ResSetProgramModule(instance);
        ResUseProgramStrings();
        PicWndRegisterClass(instance);
        CtlRegisterClasses(instance);
        AppState& app = App();
        app.instance = instance;
        app.mainWindow = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                        nullptr, nullptr, nullptr, nullptr);
        CLIENTCREATESTRUCT ccs{nullptr, 1000};
        app.canvasHost =
            CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, kPictureW,
                           kPictureH, app.mainWindow, nullptr, nullptr, &ccs);
        app.active = 1;
        app.paintingMode = 2;
    }
    while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
    winlayer::HeadlessDispatchAll();
    PicWndOpen(nullptr, nullptr, WhiteFrame(kPictureW, kPictureH), kFileTypeArt, 10719, 1);
    winlayer::HeadlessDispatchAll();
    return AppImageWndAt(0);
}

} // namespace bench
