// A headless painting room for the benchmarks that drive a tool through the picture window as a
// child does: the main window, the canvas host at (10, 10) as in the painting room, the program's
// own module and the hooks start-up fills for them; a white 480 x 360 RGB picture in a picture
// window with stickers above the page; the tool's option panel; and the thread's CPU clock with
// the spread of the timed samples.
#pragma once

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "document/doc_services.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "stroke_drag.h"
#include "toolkit/tool_state.h"
#include "tools/brush/stroke_paint.h"
#include "tools/floating_object.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace bench {

// The picture windows' host on the screen.
constexpr int kHostX = 10, kHostY = 10;

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Spread {
    double mean = 0, p99 = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    for (double x : v) s.mean += x;
    s.mean /= double(v.size());
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    return s;
}

inline ImageFrame* SolidFrame(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < w; ++x) row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
    }
    return f;
}

// The room, made once; its main window.
inline HWND OpenPaintingRoom() {
    static HWND main = nullptr;
    if (main) return main;
    winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
    HINSTANCE instance = GetModuleHandle(nullptr);
    ResSetProgramModule(instance);
    ResUseProgramStrings();
    PicWndRegisterClass(instance);
    CtlRegisterClasses(instance);
    StrokeEngineInit(1);
    AppGetHooks().currentPicture = PicWndCurrentPicture;
    DocGetServices().redrawRect = [](PictureDoc* d, const InclusiveRect* r) {
        return PicWndRedrawDocRect(d, r, 0, 1, 1);
    };
    AppState& app = App();
    app.instance = instance;
    main = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                          nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    app.canvasHost = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, kHostX, kHostY,
                                    480, 360, main, nullptr, nullptr, &ccs);
    app.mainWindow = main;
    app.active = 1;
    app.paintingMode = 2;
    winlayer::HeadlessDispatchAll();
    return main;
}

// A new picture window on a white page with `stickers` 30 x 30 stickers in rows of ten from the
// top left, 35 pixels apart from row to row; the window.
inline HWND OpenWhitePage(int stickers) {
    OpenPaintingRoom();
    while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
    winlayer::HeadlessDispatchAll();
    PicWndOpen(nullptr, nullptr, SolidFrame(480, 360, 255, 255, 255), kFileTypeArt, 10719, 1);
    winlayer::HeadlessDispatchAll();
    for (int i = 0; i < stickers; ++i) {
        // Pixel (0, 0) is the key colour: white there, the rest of the sticker shows.
        ImageFrame* sticker = SolidFrame(30, 30, 200, 40, 40);
        std::memset(FrameGetPixelPtr(sticker, 0, 0, 1), 255, 3);
        PictureObject* o = StickerCreateFloating(sticker, 0);
        const int x = 10 + 46 * (i % 10), y = 10 + 35 * (i / 10);
        if (o) o->rect = o->savedRect = InclusiveRect{x, y, x + 29, y + 29};
    }
    InvalidateRect(AppImageWndAt(0), nullptr, FALSE);
    winlayer::HeadlessDispatchAll();
    return AppImageWndAt(0);
}

// The tool's option panel of the dialog, made the current tool with its canvas handler.
inline HWND OpenToolPanel(int dialogId, DLGPROC panelProc, CanvasToolProc handler, int toolId) {
    HWND panel = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(dialogId),
                                   OpenPaintingRoom(), panelProc, 0);
    ToolState* tool = ToolGetState();
    tool->panelWindow = panel;
    tool->panelDialogId = dialogId;
    tool->liveHandler = handler;
    tool->currentTool = toolId;
    winlayer::HeadlessDispatchAll();
    return panel;
}

// The recorded drag walked along its length in steps of `step` pixels (picture points).
inline std::vector<POINT> RecordedDragEvery(int step) {
    std::vector<POINT> out{{kRecordedDrag[0].x, kRecordedDrag[0].y}};
    double fx = out[0].x, fy = out[0].y;
    for (const DragPoint& p : kRecordedDrag) {
        for (;;) {
            const double dx = p.x - fx, dy = p.y - fy, d = std::hypot(dx, dy);
            if (d < step) break;
            fx += dx * step / d, fy += dy * step / d;
            out.push_back(POINT{LONG(std::lround(fx)), LONG(std::lround(fy))});
        }
    }
    return out;
}

// The thread CPU of each WM_MOUSEMOVE of strokes along path (picture points of the window at
// the host's place) through the current tool, beside a memcpy of the page's bytes timed after
// each; stroked is false when a press took no stroke.
struct StrokeTimes {
    std::vector<double> moves, copies;
    bool stroked = true;
};

// Strokes along the path until `count` moves are timed; each stroke starts at the same point,
// past the double-click time, with a new press.
inline StrokeTimes TimeStrokes(const std::vector<POINT>& path, int count) {
    static std::vector<uint8_t> from(size_t(480) * 360 * 3, 1), to(from.size());
    StrokeTimes t;
    while (int(t.moves.size()) < count) {
        winlayer::HeadlessRun(GetDoubleClickTime() + 1);
        winlayer::HeadlessMouseMove(kHostX + path[0].x, kHostY + path[0].y);
        winlayer::HeadlessDispatchAll();
        winlayer::HeadlessMouseDown(kHostX + path[0].x, kHostY + path[0].y);
        winlayer::HeadlessDispatchAll();
        if (!ToolGetState()->strokeActive) {
            t.stroked = false;
            return t;
        }
        size_t i = 1;
        for (; i < path.size() && int(t.moves.size()) < count; ++i) {
            double start = ThreadSeconds();
            winlayer::HeadlessMouseMove(kHostX + path[i].x, kHostY + path[i].y);
            winlayer::HeadlessDispatchAll();
            t.moves.push_back(ThreadSeconds() - start);
            start = ThreadSeconds();
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::ClobberMemory();
            t.copies.push_back(ThreadSeconds() - start);
        }
        winlayer::HeadlessMouseUp(kHostX + path[i - 1].x, kHostY + path[i - 1].y);
        winlayer::HeadlessDispatchAll();
    }
    return t;
}

} // namespace bench
