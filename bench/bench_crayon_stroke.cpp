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
    static std::vector<uint8_t> from(size_t(480) * 360 * 3, 1), to(from.size());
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
                double start = bench::ThreadSeconds();
                winlayer::HeadlessMouseMove(kHostX + path[i].x, kHostY + path[i].y);
                winlayer::HeadlessDispatchAll();
                moves.push_back(bench::ThreadSeconds() - start);
                start = bench::ThreadSeconds();
                std::memcpy(to.data(), from.data(), from.size());
                benchmark::ClobberMemory();
                copies.push_back(bench::ThreadSeconds() - start);
            }
            winlayer::HeadlessMouseUp(kHostX + path[i - 1].x, kHostY + path[i - 1].y);
            winlayer::HeadlessDispatchAll();
        }
    }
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
