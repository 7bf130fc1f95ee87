// A crayon stroke through the whole path, one WM_MOUSEMOVE at a time: the headless mouse, the
// picture window, the crayon's canvas handler, the image brush, the dab merge and the redraw to
// the headless screen. A 480 x 360 RGB picture window in a headless room, with 0 or 30
// stickers above the page; the recorded drag walked in steps of 1, 10 and 60 pixels; styles 0
// (round), 3 (star) and 9 (loops) at sizes 2, 20 and 50. Each move is timed on the thread's CPU
// clock; the figures are the mean and the 99th percentile in microseconds, beside the same two of
// a memcpy of the page's bytes timed in the same run. Goal: 99th percentile under 1 ms.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "document/doc_services.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "stroke_drag.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/stroke_paint.h"
#include "tools/crayon_styles.h"
#include "tools/crayon_tool.h"
#include "tools/floating_object.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

constexpr int kMovesPerCase = 2000;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Spread {
    double mean = 0, p99 = 0;
};

Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    Spread s;
    for (double x : v) s.mean += x;
    s.mean /= double(v.size());
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    return s;
}

ImageFrame* Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < w; ++x) row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
    }
    return f;
}

// The recorded drag walked along its length in steps of `step` pixels.
std::vector<POINT> Resampled(int step) {
    std::vector<POINT> out{{bench::kRecordedDrag[0].x, bench::kRecordedDrag[0].y}};
    double fx = out[0].x, fy = out[0].y;
    for (const bench::DragPoint& p : bench::kRecordedDrag) {
        for (;;) {
            const double dx = p.x - fx, dy = p.y - fy, d = std::hypot(dx, dy);
            if (d < step) break;
            fx += dx * step / d, fy += dy * step / d;
            out.push_back(POINT{LONG(std::lround(fx)), LONG(std::lround(fy))});
        }
    }
    return out;
}

// The picture windows' host sits at (10, 10) of the screen, as in the painting room.
constexpr int kHostX = 10, kHostY = 10;

struct Room {
    HWND main = nullptr;
    HINSTANCE instance = nullptr;
    HWND panel = nullptr;
    std::vector<uint8_t> from, to; // the memcpy reference's page bytes
};

Room& Setup() {
    static Room room;
    static bool ready = false;
    if (ready) return room;
    ready = true;
    winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
    room.instance = GetModuleHandle(nullptr);
    ResSetProgramModule(room.instance);
    ResUseProgramStrings();
    PicWndRegisterClass(room.instance);
    CtlRegisterClasses(room.instance);
    StrokeEngineInit(1);
    AppGetHooks().currentPicture = PicWndCurrentPicture;
    DocGetServices().redrawRect = [](PictureDoc* d, const InclusiveRect* r) {
        return PicWndRedrawDocRect(d, r, 0, 1, 1);
    };
    AppState& app = App();
    app.instance = room.instance;
    room.main = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    app.canvasHost = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, kHostX, kHostY,
                                    480, 360, room.main, nullptr, nullptr, &ccs);
    app.mainWindow = room.main;
    app.active = 1;
    App().paintingMode = 2;
    room.panel = CreateDialogParam(room.instance, MAKEINTRESOURCE(kCrayonPanel[1]), room.main,
                                   reinterpret_cast<DLGPROC>(ToolCrayonPanelProc), 0);
    ToolGetState()->panelWindow = room.panel;
    ToolGetState()->panelDialogId = kCrayonPanel[1];
    ToolGetState()->liveHandler = ToolCrayonCanvasProc;
    ToolGetState()->currentTool = 10121;
    room.from.assign(size_t(480) * 360 * 3, 1);
    room.to.assign(room.from.size(), 0);
    winlayer::HeadlessDispatchAll();
    return room;
}

// A new picture window on a white page with `stickers` 30 x 30 stickers in rows above the drag's
// start; the window.
HWND OpenPage(int stickers) {
    while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
    winlayer::HeadlessDispatchAll();
    PicWndOpen(nullptr, nullptr, Solid(480, 360, 255, 255, 255), kFileTypeArt, 10719, 1);
    winlayer::HeadlessDispatchAll();
    for (int i = 0; i < stickers; ++i) {
        PictureObject* o = StickerCreateFloating(Solid(30, 30, 200, 40, 40), 0);
        const int x = 10 + 46 * (i % 10), y = 10 + 40 * (i / 10);
        if (o) o->rect = o->savedRect = InclusiveRect{x, y, x + 29, y + 29};
    }
    InvalidateRect(AppImageWndAt(0), nullptr, FALSE);
    winlayer::HeadlessDispatchAll();
    return AppImageWndAt(0);
}

void Run(benchmark::State& state, const std::string& name, int style, int size, int step,
         int stickers) {
    Room& room = Setup();
    OpenPage(stickers);
    PaintingRoomBrushValues.size = size;
    SendMessage(room.panel, WM_COMMAND, WPARAM(kCrayonFirstIcon + style), 0);
    const std::vector<POINT> path = Resampled(step);
    std::vector<double> moves, copies;
    for (auto _ : state) {
        while (int(moves.size()) < kMovesPerCase) {
            // Each stroke starts at the same point: past the double-click time, a new press.
            winlayer::HeadlessRun(GetDoubleClickTime() + 1);
            winlayer::HeadlessMouseMove(kHostX + path[0].x, kHostY + path[0].y);
            winlayer::HeadlessDispatchAll();
            winlayer::HeadlessMouseDown(kHostX + path[0].x, kHostY + path[0].y);
            winlayer::HeadlessDispatchAll();
            if (!ToolGetState()->strokeActive) {
                state.SkipWithError("the crayon took no stroke");
                return;
            }
            size_t i = 1;
            for (; i < path.size() && int(moves.size()) < kMovesPerCase; ++i) {
                double start = ThreadSeconds();
                winlayer::HeadlessMouseMove(kHostX + path[i].x, kHostY + path[i].y);
                winlayer::HeadlessDispatchAll();
                moves.push_back(ThreadSeconds() - start);
                start = ThreadSeconds();
                std::memcpy(room.to.data(), room.from.data(), room.from.size());
                benchmark::ClobberMemory();
                copies.push_back(ThreadSeconds() - start);
            }
            winlayer::HeadlessMouseUp(kHostX + path[i - 1].x, kHostY + path[i - 1].y);
            winlayer::HeadlessDispatchAll();
        }
    }
    const Spread move = SpreadOf(moves), copy = SpreadOf(copies);
    state.counters["mean_us"] = move.mean * 1e6;
    state.counters["p99_us"] = move.p99 * 1e6;
    state.counters["memcpy_mean_us"] = copy.mean * 1e6;
    state.counters["memcpy_p99_us"] = copy.p99 * 1e6;
    state.counters["of_memcpy"] = move.mean / copy.mean;
    bench::GoalResults().push_back(bench::GoalResult{name, "p99_us", move.p99 * 1e6, 1000, false});
}

const bool registered = [] {
    for (int stickers : {0, 30})
        for (int style : {0, kCrayonStar, kCrayonLoops})
            for (int size : {2, 20, 50})
                for (int step : {1, 10, 60}) {
                    const std::string name = "CrayonMove/style:" + std::to_string(style) +
                                             "/size:" + std::to_string(size) +
                                             "/step:" + std::to_string(step) +
                                             "/stickers:" + std::to_string(stickers);
                    benchmark::RegisterBenchmark(name.c_str(),
                                                 [=](benchmark::State& state) {
                                                     Run(state, name, style, size, step, stickers);
                                                 })
                        ->Iterations(1)
                        ->Unit(benchmark::kMicrosecond);
                }
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
