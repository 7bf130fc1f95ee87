// Strokes of the watercolors, markers and Crazy Lines through the whole path, one WM_MOUSEMOVE
// at a time: the headless mouse, the picture window, the tool's canvas handler, the stroke
// engine, the dab merge and the redraw to the headless screen. A 480 x 360 white RGB picture
// window in a headless room, each tool's Daubel panel built from the program module, the Crazy
// Lines libraries those of the built data set; the recorded drag walked in steps of 1, 10 and 60
// pixels. Watercolor styles 0 (round), 1 (soft edge) and 5 (grainy) and the marker's first tip at
// sizes 2, 20 and 50; Crazy Lines with the first library's first brush at the size of its
// picture. Each move is timed on the thread's CPU clock; the figures are the mean and the 99th
// percentile in microseconds, beside the same two of a memcpy of the page's bytes timed in the
// same run. Goal: mean and 99th percentile under 1 ms.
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
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "stroke_drag.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/stroke_paint.h"
#include "tools/crazy_lines_tool.h"
#include "tools/marker_tool.h"
#include "tools/watercolor_tool.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/layer.h"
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

struct Tool {
    const char* name;
    int32_t id;
    ToolPanelProc panelProc;
    CanvasToolProc handler;
    const int* panels;
};

const Tool kWatercolor{"Watercolor", 10120, ToolWatercolorPanelProc, ToolWatercolorCanvasProc,
                       kWatercolorPanel};
const Tool kMarker{"Marker", 10122, ToolMarkerPanelProc, ToolMarkerCanvasProc, kMarkerPanel};
const Tool kCrazyLines{"CrazyLines", 10123, ToolCrazyLinesPanelProc, ToolCrazyLinesCanvasProc,
                       kCrazyLinesPanel};

struct Room {
    HWND main = nullptr;
    HINSTANCE instance = nullptr;
    HWND panel = nullptr;
    const Tool* tool = nullptr;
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
    lstrcpyn(app.cdFolder, (winlayer::WinPathFromHost(DAUBEL_DATA_SET "/CD") + "\\").c_str(),
             MAX_PATH);
    room.main = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    app.canvasHost = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, kHostX, kHostY,
                                    480, 360, room.main, nullptr, nullptr, &ccs);
    app.mainWindow = room.main;
    app.active = 1;
    app.paintingMode = 2;
    room.from.assign(size_t(480) * 360 * 3, 1);
    room.to.assign(room.from.size(), 0);
    winlayer::HeadlessDispatchAll();
    return room;
}

// The tool's Daubel panel, open and live.
void UseTool(Room& room, const Tool& tool) {
    if (room.tool == &tool) return;
    if (room.tool) room.tool->handler(nullptr, 0, kToolEventActivate);
    if (room.panel) DestroyWindow(room.panel);
    room.tool = &tool;
    room.panel = CreateDialogParam(room.instance, MAKEINTRESOURCE(tool.panels[1]), room.main,
                                   reinterpret_cast<DLGPROC>(tool.panelProc), 0);
    ToolGetState()->panelWindow = room.panel;
    ToolGetState()->panelDialogId = tool.panels[1];
    ToolGetState()->liveHandler = tool.handler;
    ToolGetState()->currentTool = tool.id;
}

// A new picture window on a white page.
void OpenPage() {
    while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
    winlayer::HeadlessDispatchAll();
    ImageFrame* white = FrameCreate(kPixRgb, 480, 360, 75);
    for (int y = 0; y < 360; ++y) std::memset(FrameGetPixelPtr(white, 0, y, 1), 255, 480 * 3);
    PicWndOpen(nullptr, nullptr, white, kFileTypeArt, 10719, 1);
    winlayer::HeadlessDispatchAll();
}

bool PageIsWhite() {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    for (int y = 0; page && y < FrameGetHeight(page); ++y) {
        const uint8_t* row = FrameGetPixelPtr(page, 0, y, 0);
        for (int i = 0; i < 3 * FrameGetWidth(page); ++i)
            if (row[i] != 255) return false;
    }
    return true;
}

void Run(benchmark::State& state, const std::string& name, const Tool& tool, int icon, int size,
         int step) {
    Room& room = Setup();
    UseTool(room, tool);
    OpenPage();
    const RgbTriple blue{40, 60, 200};
    ColorsSetPrimaryRgb(&blue, 1);
    PaintingRoomBrushValues.size = size;
    SendMessage(room.panel, 1030, 0, 0);
    SendMessage(room.panel, WM_COMMAND, WPARAM(icon), 0);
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
                state.SkipWithError("the tool took no stroke");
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
    if (PageIsWhite()) {
        state.SkipWithError("the strokes painted nothing");
        return;
    }
    const Spread move = SpreadOf(moves), copy = SpreadOf(copies);
    state.counters["mean_us"] = move.mean * 1e6;
    state.counters["p99_us"] = move.p99 * 1e6;
    state.counters["memcpy_mean_us"] = copy.mean * 1e6;
    state.counters["memcpy_p99_us"] = copy.p99 * 1e6;
    state.counters["of_memcpy"] = move.mean / copy.mean;
    state.counters["brush_size"] = BrushGetSize(PaintingRoomBrush);
    bench::GoalResults().push_back(
        bench::GoalResult{name, "mean_us", move.mean * 1e6, 1000, false});
    bench::GoalResults().push_back(bench::GoalResult{name, "p99_us", move.p99 * 1e6, 1000, false});
}

void Register(const Tool& tool, const std::string& kind, int icon, std::vector<int> sizes) {
    for (int size : sizes)
        for (int step : {1, 10, 60}) {
            const std::string name = std::string(tool.name) + "Move/" + kind +
                                     (size ? "/size:" + std::to_string(size) : "/size:picture") +
                                     "/step:" + std::to_string(step);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [=, &tool](benchmark::State& state) {
                                             Run(state, name, tool, icon, size ? size : 20, step);
                                         })
                ->Iterations(1)
                ->Unit(benchmark::kMicrosecond);
        }
}

const bool registered = [] {
    Register(kWatercolor, "style:0", 17201, {2, 20, 50});
    Register(kWatercolor, "style:1", 17202, {2, 20, 50});
    Register(kWatercolor, "style:5", 17206, {2, 20, 50});
    Register(kMarker, "style:0", 17101, {2, 20, 50});
    Register(kCrazyLines, "brush:1", 17501, {0});
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
