// The shapes tool's XOR feedback while a shape is dragged out, one WM_MOUSEMOVE at a time through
// the headless mouse, the picture window and the shapes tool's canvas handler, on a white
// 480 x 360 RGB picture in the mode-2 panel:
// - a flat ellipse outline whose moving corner goes back and forth by 3 pixels, small (40 x 30)
//   and over the whole page;
// - the wire outline of a box solid in its depth phase (front face, back face and the edges);
// - the rubber segment of a polyline of 2,048 corners, and the repaint of the picture window,
//   which draws the picture and then all its segments again.
// Each move is timed on the thread's CPU clock; mean and 99th percentile beside a memcpy of the
// page's bytes in the same run, with the outline's length in pixels. Goal: under 1 ms per move.
// Escape then erases the feedback: the window's pixels must be those before the press, bit for
// bit (figure identical, 1).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "painting_room.h"
#include "resources/resource.h"
#include "tools/shapes_panel.h"

namespace {

using bench::kHostX;
using bench::kHostY;

constexpr int kMoves = 2000;
constexpr RECT kWindowArea{kHostX, kHostY, kHostX + 480, kHostY + 360};

HWND ShapesPanel() {
    static HWND panel =
        bench::OpenToolPanel(IDD_SHAPES_PANEL_2, ToolShapesPanelProc, ToolShapesCanvasProc, 10124);
    return panel;
}

void Click(int x, int y) {
    winlayer::HeadlessRun(GetDoubleClickTime() + 1);
    winlayer::HeadlessMouseMove(kHostX + x, kHostY + y);
    winlayer::HeadlessClick(kHostX + x, kHostY + y);
    winlayer::HeadlessDispatchAll();
}

// The moves between a and b, alternately, with the button held or not.
struct Timed {
    std::vector<double> moves, copies;
};

void TimeMoves(Timed& t, POINT a, POINT b) {
    static std::vector<uint8_t> from(size_t(480) * 360 * 3, 1), to(from.size());
    for (int i = 0; i < kMoves; ++i) {
        const POINT p = i % 2 ? b : a;
        double start = bench::ThreadSeconds();
        winlayer::HeadlessMouseMove(kHostX + p.x, kHostY + p.y);
        winlayer::HeadlessDispatchAll();
        t.moves.push_back(bench::ThreadSeconds() - start);
        start = bench::ThreadSeconds();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
        t.copies.push_back(bench::ThreadSeconds() - start);
    }
}

// Escape, as the shell hands it to the tool.
void Escape(HWND window) {
    ToolGetState()->liveHandler(window, 1, kToolEventEndStroke);
    winlayer::HeadlessDispatchAll();
}

// Whether the feedback shows now: the window differs from before the press.
bool Shown(const std::vector<uint32_t>& before) {
    return winlayer::HeadlessReadScreen(kWindowArea) != before;
}

void Report(benchmark::State& state, const std::string& name, const Timed& t, double length,
            const std::vector<uint32_t>& before, bool shown) {
    if (!shown) {
        state.SkipWithError("no feedback was drawn");
        return;
    }
    const bench::Spread move = bench::SpreadOf(t.moves), copy = bench::SpreadOf(t.copies);
    const bool identical = winlayer::HeadlessReadScreen(kWindowArea) == before;
    state.counters["mean_us"] = move.mean * 1e6;
    state.counters["p99_us"] = move.p99 * 1e6;
    state.counters["memcpy_mean_us"] = copy.mean * 1e6;
    state.counters["outline_px"] = length;
    state.counters["identical"] = identical ? 1 : 0;
    bench::GoalResults().push_back(bench::GoalResult{name, "p99_us", move.p99 * 1e6, 1000, false});
    bench::GoalResults().push_back(
        bench::GoalResult{name, "identical", identical ? 1.0 : 0.0, 1, true});
}

// Opens a white page in the panel with the shape chosen; the window's pixels before the press.
std::vector<uint32_t> Begin(int shape, bool solid) {
    HWND panel = ShapesPanel();
    bench::OpenWhitePage(0);
    ShapeToolState& tool = ShapeToolGetState();
    if (bool(tool.solid) != solid) SendMessage(panel, WM_COMMAND, WPARAM(IDC_SHAPES_SOLID), 0);
    SendMessage(panel, WM_COMMAND, WPARAM(IDC_SHAPES_FIRST + shape), 0);
    winlayer::HeadlessDispatchAll();
    winlayer::HeadlessRun(GetDoubleClickTime() + 1);
    return winlayer::HeadlessReadScreen(kWindowArea);
}

void FlatEllipse(benchmark::State& state, const std::string& name, POINT from, POINT corner) {
    const std::vector<uint32_t> before = Begin(1, false);
    Timed t;
    bool shown = false;
    for (auto _ : state) {
        winlayer::HeadlessMouseMove(kHostX + from.x, kHostY + from.y);
        winlayer::HeadlessMouseDown(kHostX + from.x, kHostY + from.y);
        winlayer::HeadlessDispatchAll();
        TimeMoves(t, corner, POINT{corner.x - 3, corner.y - 3});
        shown = Shown(before);
        Escape(AppImageWndAt(0));
        winlayer::HeadlessMouseUp(kHostX + corner.x, kHostY + corner.y);
        winlayer::HeadlessDispatchAll();
    }
    // An ellipse's perimeter by Ramanujan's first approximation.
    const double a = (corner.x - from.x) / 2.0, b = (corner.y - from.y) / 2.0;
    Report(state, name, t, 3.14159 * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b))), before,
           shown);
}

void WireBox(benchmark::State& state, const std::string& name) {
    const std::vector<uint32_t> before = Begin(0, true);
    Timed t;
    bool shown = false;
    for (auto _ : state) {
        // The face, dragged out; then the depth follows the mouse until the click.
        winlayer::HeadlessMouseMove(kHostX + 60, kHostY + 120);
        winlayer::HeadlessMouseDown(kHostX + 60, kHostY + 120);
        winlayer::HeadlessMouseMove(kHostX + 300, kHostY + 320);
        winlayer::HeadlessMouseUp(kHostX + 300, kHostY + 320);
        winlayer::HeadlessDispatchAll();
        TimeMoves(t, POINT{360, 60}, POINT{357, 57});
        shown = Shown(before);
        Escape(AppImageWndAt(0));
    }
    // Two 240 x 200 faces and four edges of about 100 pixels.
    Report(state, name, t, 2 * 2 * (240 + 200) + 4 * 100, before, shown);
}

void Polyline(benchmark::State& state, const std::string& name) {
    const std::vector<uint32_t> before = Begin(kShapePolyline, false);
    HWND window = AppImageWndAt(0);
    Timed t;
    bool shown = false;
    std::vector<double> repaints;
    double length = 0;
    for (auto _ : state) {
        // 2,048 corners in rows across the page, never near the first one.
        POINT last{20, 300};
        Click(last.x, last.y);
        for (int i = 1; i < 2048; ++i) {
            const int row = i / 64, column = i % 64;
            const POINT p{20 + 7 * (row % 2 ? 63 - column : column), 20 + 8 * row};
            length += std::hypot(double(p.x - last.x), double(p.y - last.y));
            Click(p.x, p.y);
            last = p;
        }
        TimeMoves(t, POINT{240, 340}, POINT{237, 337});
        for (int i = 0; i < 200; ++i) {
            const double start = bench::ThreadSeconds();
            InvalidateRect(window, nullptr, FALSE);
            winlayer::HeadlessDispatchAll();
            repaints.push_back(bench::ThreadSeconds() - start);
        }
        shown = Shown(before);
        Escape(window);
    }
    const bench::Spread repaint = bench::SpreadOf(repaints);
    state.counters["repaint_mean_us"] = repaint.mean * 1e6;
    state.counters["repaint_p99_us"] = repaint.p99 * 1e6;
    Report(state, name, t, length, before, shown);
}

const bool registered = [] {
    struct FlatCase {
        const char* name;
        POINT from, corner;
    };
    for (const FlatCase& c : {FlatCase{"Feedback/ellipse:small", {200, 150}, {240, 180}},
                              FlatCase{"Feedback/ellipse:page", {2, 2}, {477, 357}}}) {
        const std::string name = c.name;
        benchmark::RegisterBenchmark(
            c.name, [=](benchmark::State& state) { FlatEllipse(state, name, c.from, c.corner); })
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(
        "Feedback/wire_box", [](benchmark::State& state) { WireBox(state, "Feedback/wire_box"); })
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        "Feedback/polyline:2048",
        [](benchmark::State& state) { Polyline(state, "Feedback/polyline:2048"); })
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
