// A crayon stroke through the whole path, one WM_MOUSEMOVE at a time: the headless mouse, the
// picture window, the crayon's canvas handler, the image brush, the dab merge and the redraw to
// the headless screen. A 480 x 360 RGB picture window in a headless room, with 0 or 30
// stickers above the page; the recorded drag walked in steps of 1, 10 and 60 pixels; styles 0
// (round), 3 (star) and 9 (loops) at sizes 2, 20 and 50. Each move is timed on the thread's CPU
// clock; the figures are the mean and the 99th percentile in microseconds, beside the same two of
// a memcpy of the page's bytes timed in the same run. Goal: 99th percentile under 1 ms.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "painting_room.h"
#include "stroke_drag.h"
#include "toolkit/painting_room_state.h"
#include "tools/crayon_styles.h"
#include "tools/crayon_tool.h"

namespace {

using bench::kHostX;
using bench::kHostY;

constexpr int kMovesPerCase = 2000;

HWND CrayonPanel() {
    static HWND panel =
        bench::OpenToolPanel(kCrayonPanel[1], reinterpret_cast<DLGPROC>(ToolCrayonPanelProc),
                             ToolCrayonCanvasProc, 10121);
    return panel;
}

void Run(benchmark::State& state, const std::string& name, int style, int size, int step,
         int stickers) {
    HWND panel = CrayonPanel();
    bench::OpenWhitePage(stickers);
    PaintingRoomBrushValues.size = size;
    SendMessage(panel, WM_COMMAND, WPARAM(kCrayonFirstIcon + style), 0);
    const std::vector<POINT> path = bench::RecordedDragEvery(step);
    bench::StrokeTimes t;
    for (auto _ : state) t = bench::TimeStrokes(path, kMovesPerCase);
    if (!t.stroked) {
        state.SkipWithError("the crayon took no stroke");
        return;
    }
    const std::vector<double>&moves = t.moves, &copies = t.copies;
    const bench::Spread move = bench::SpreadOf(moves), copy = bench::SpreadOf(copies);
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
