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
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "document/doc_objects.h"
#include "painting_room.h"
#include "stroke_drag.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "tools/crazy_lines_tool.h"
#include "tools/marker_tool.h"
#include "tools/watercolor_tool.h"
#include "win/layer.h"

namespace {

using bench::kHostX;
using bench::kHostY;

constexpr int kMovesPerCase = 2000;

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

// The tool's Daubel panel, open and live, the panel of the tool before closed and its brush
// freed; the Crazy Lines libraries are the built data set's.
HWND UseTool(const Tool& tool) {
    static const Tool* current = nullptr;
    static HWND panel = nullptr;
    if (current == &tool) return panel;
    bench::OpenPaintingRoom();
    lstrcpyn(App().cdFolder, (winlayer::WinPathFromHost(DAUBEL_DATA_SET "/CD") + "\\").c_str(),
             MAX_PATH);
    if (current) current->handler(nullptr, 0, kToolEventActivate);
    if (panel) DestroyWindow(panel);
    current = &tool;
    panel = bench::OpenToolPanel(tool.panels[1], reinterpret_cast<DLGPROC>(tool.panelProc),
                                 tool.handler, tool.id);
    return panel;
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
    HWND panel = UseTool(tool);
    bench::OpenWhitePage(0);
    const RgbTriple blue{40, 60, 200};
    ColorsSetPrimaryRgb(&blue, 1);
    PaintingRoomBrushValues.size = size;
    SendMessage(panel, 1030, 0, 0);
    SendMessage(panel, WM_COMMAND, WPARAM(icon), 0);
    const std::vector<POINT> path = bench::RecordedDragEvery(step);
    bench::StrokeTimes t;
    for (auto _ : state) t = bench::TimeStrokes(path, kMovesPerCase);
    if (!t.stroked) {
        state.SkipWithError("the tool took no stroke");
        return;
    }
    const std::vector<double>&moves = t.moves, &copies = t.copies;
    if (PageIsWhite()) {
        state.SkipWithError("the strokes painted nothing");
        return;
    }
    const bench::Spread move = bench::SpreadOf(moves), copy = bench::SpreadOf(copies);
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
