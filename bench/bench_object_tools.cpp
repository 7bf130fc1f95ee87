// The object operations every tool shares, on a white 480 x 360 RGB picture in a picture window.
// - ToolSetCursor per call with 1, 30 and 100 stickers above the page, the topmost of them shown
//   through a 45-degree turn: with the mouse over the page between the stickers (every sticker is
//   tested before the page answers) and over the turned sticker. Thread CPU per call, mean and
//   99th percentile, beside a memcpy of the page's bytes in the same run. Goal at 100 objects:
//   under 50 microseconds, a twentieth of a mouse move's budget.
// - START with 30 moving toys of the data set: from ToolStartToys to the end of the player's
//   first tick, which puts every toy on its place, in wall-clock and thread CPU milliseconds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/affine.h"
#include "document/doc_objects.h"
#include "document/object_transform.h"
#include "document/toy_player.h"
#include "painting_room.h"
#include "toolkit/toy_path.h"
#include "tools/object_tools.h"
#include "tools/toys_tool.h"

namespace {

constexpr int kCalls = 5000;

// Makes the topmost object shown through a 45-degree turn about its centre.
void TurnTopmost(PictureDoc* doc) {
    PictureObject* top = DocFirstObject(doc);
    while (top && top->next) top = top->next;
    if (!top || top == DocFirstObject(doc)) return;
    top->transformed = 1;
    top->transformRect = top->rect;
    XformSetBox(&top->rect);
    AffineMatrix m;
    MatIdentity(&m);
    const Fixed cx = (top->rect.left + top->rect.right) * 32768;
    const Fixed cy = (top->rect.top + top->rect.bottom) * 32768;
    MatTranslateFix(&m, -cx, -cy);
    MatRotate(&m, 45 << 16, 45 << 16);
    MatTranslateFix(&m, cx, cy);
    XformSetMatrix(&m);
}

void SetCursorCase(benchmark::State& state, const std::string& name, int objects, POINT at,
                   bool overObject) {
    HWND window = bench::OpenWhitePage(objects);
    TurnTopmost(PicWndCurrentDoc());
    int32_t x = at.x, y = at.y;
    ViewWindowToPicture(&x, &y);
    const PictureObject* under = DocObjectAt(PicWndCurrentDoc(), x, y, 0, 1, 0);
    if ((under != nullptr) != overObject) {
        state.SkipWithError("the mouse is not where the case wants it");
        return;
    }
    winlayer::HeadlessMouseMove(bench::kHostX + at.x, bench::kHostY + at.y);
    winlayer::HeadlessDispatchAll();
    static std::vector<uint8_t> from(size_t(480) * 360 * 3, 1), to(from.size());
    std::vector<double> calls, copies;
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            double start = bench::ThreadSeconds();
            ToolSetCursor(window, kCursorMove, kCursorToy);
            calls.push_back(bench::ThreadSeconds() - start);
            start = bench::ThreadSeconds();
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::ClobberMemory();
            copies.push_back(bench::ThreadSeconds() - start);
        }
    }
    const bench::Spread call = bench::SpreadOf(calls), copy = bench::SpreadOf(copies);
    state.counters["mean_us"] = call.mean * 1e6;
    state.counters["p99_us"] = call.p99 * 1e6;
    state.counters["memcpy_mean_us"] = copy.mean * 1e6;
    state.counters["of_memcpy"] = call.mean / copy.mean;
    if (objects == 100)
        bench::GoalResults().push_back(
            bench::GoalResult{name, "mean_us", call.mean * 1e6, 50, false});
}

// START with 30 toys of the data set's CD folder, toys 2001-2010 three times over.
void StartToys(benchmark::State& state) {
    bench::OpenWhitePage(0);
    std::snprintf(App().cdFolder, sizeof App().cdFolder, "%s",
                  winlayer::WinPathFromHost(std::string(DAUBEL_DATA_SET) + "/CD/").c_str());
    for (int i = 0; i < 30; ++i) {
        const int number = 2001 + i % 10;
        char text[8], path[MAX_PATH];
        std::snprintf(text, sizeof text, "%04d", number);
        if (!ToolToyPath(text, path) || !ToyObjectLoad(path, number)) {
            state.SkipWithError("a toy of the data set could not be placed");
            return;
        }
        PictureObject* top = DocFirstObject(PicWndCurrentDoc());
        while (top->next) top = top->next;
        const int x = 10 + 46 * (i % 10), y = 10 + 110 * (i / 10);
        const int w = top->rect.right - top->rect.left, h = top->rect.bottom - top->rect.top;
        top->rect = top->savedRect = InclusiveRect{x, y, x + w, y + h};
    }
    winlayer::HeadlessDispatchAll();
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        for (int run = 0; run < 10; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = bench::ThreadSeconds();
            const int started = ToolStartToys(nullptr);
            ToyPlayerTick();
            cpu.push_back(bench::ThreadSeconds() - cpuStart);
            wall.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ToolStopToys();
            winlayer::HeadlessDispatchAll();
            if (started != 30) {
                state.SkipWithError("not every toy started");
                return;
            }
        }
    }
    state.counters["wall_ms"] = bench::SpreadOf(wall).mean * 1e3;
    state.counters["cpu_ms"] = bench::SpreadOf(cpu).mean * 1e3;
}

const bool registered = [] {
    for (int objects : {1, 30, 100})
        for (bool turned : {false, true}) {
            const std::string name = "ToolSetCursor/objects:" + std::to_string(objects) +
                                     (turned ? "/over:turned" : "/over:page");
            // Between the first two stickers, or the middle of the topmost one.
            const int i = objects - 1;
            const POINT at =
                turned ? POINT{10 + 46 * (i % 10) + 15, 10 + 35 * (i / 10) + 15} : POINT{48, 20};
            benchmark::RegisterBenchmark(
                name.c_str(),
                [=](benchmark::State& state) { SetCursorCase(state, name, objects, at, turned); })
                ->Iterations(1)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("StartToys/toys:30", StartToys)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
