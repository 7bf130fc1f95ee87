// CPU time of one whole picture transition of each family at the fastest speed, on the About box's
// 368x173 picture and on a 640x480 one, beside the copy of the whole rectangle (one BitBlt, and a
// memcpy of the same bytes) measured in the same run. The transitions run on the manual clock,
// so their timer waits cost nothing and only the drawing and the loop are measured.
// x_copies: one transition's time over one BitBlt of the whole rectangle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/transition.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{368, 173}, {640, 480}};

struct Family {
    const char* name;
    TransitionCode code;
};
constexpr Family kFamilies[] = {
    {"blinds", 0x0001},         {"box", 0x1302},          {"staggered_blinds", 0x0203},
    {"slide", 0x0204},          {"slide_corner", 0x0504}, {"black_flash", 0x0005},
    {"ragged_wipe", 0x0206},    {"random_lines", 0x0907}, {"spiral", 0x0F09},
    {"split", 0x0B0A},          {"stretch", 0x020B},      {"uncover", 0x020C},
    {"uncover_corner", 0x050C}, {"cascade", 0x000D},      {"comb", 0x090E},
    {"wipe", 0x020F},           {"wipe_corner", 0x050F},  {"flash", 0x0010},
};

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    Canvas(int width, int height, BYTE fill) {
        size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
        std::vector<BYTE> bits(rowBytes * size_t(height), fill);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, 24, bits.data());
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void UseManualClock() {
    static bool started = false;
    if (started) return;
    setenv("DAUBEL_BACKEND", "headless", 0);
    winlayer::ClockUseManual(1000);
    started = true;
}

// Seconds for one BitBlt of the whole rectangle, measured now.
double WholeCopySeconds(const Size& size) {
    Canvas from(size.width, size.height, 0x40), to(size.width, size.height, 0xC0);
    const int rounds = 200;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        BitBlt(to.dc, 0, 0, size.width, size.height, from.dc, 0, 0, SRCCOPY);
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

void RunTransition(benchmark::State& state, Size size, TransitionCode code) {
    UseManualClock();
    Canvas target(size.width, size.height, 0x40), source(size.width, size.height, 0xC0);
    double copy = WholeCopySeconds(size);
    double spent = 0;
    uint32_t steps = 0;
    for (auto _ : state) {
        TransitionState record{};
        record.width = size.width;
        record.height = size.height;
        auto start = std::chrono::steady_clock::now();
        TransRun(kTransSpeedFastest | code, target.dc, source.dc, nullptr, &record);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        steps = record.steps + 1;
    }
    state.counters["steps"] = steps;
    state.counters["x_copies"] = spent / double(state.iterations()) / copy;
}

void WholeRectangleBitBlt(benchmark::State& state, Size size) {
    Canvas from(size.width, size.height, 0x40), to(size.width, size.height, 0xC0);
    for (auto _ : state) BitBlt(to.dc, 0, 0, size.width, size.height, from.dc, 0, 0, SRCCOPY);
}

void WholeRectangleMemcpy(benchmark::State& state, Size size) {
    std::vector<char> from(size_t(size.width) * size_t(size.height) * 3, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}

// name/WxH
std::string NameAt(const char* name, const Size& size) {
    std::string text = name;
    text += '/';
    text += std::to_string(size.width);
    text += 'x';
    text += std::to_string(size.height);
    return text;
}

const bool kRegistered = [] {
    for (const Size& size : kSizes) {
        benchmark::RegisterBenchmark(NameAt("AnchorMemcpy", size).c_str(), WholeRectangleMemcpy,
                                     size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(NameAt("AnchorBitBlt", size).c_str(), WholeRectangleBitBlt,
                                     size)
            ->Unit(benchmark::kMicrosecond);
        for (const Family& family : kFamilies) {
            std::string name = "Transition_";
            name += family.name;
            benchmark::RegisterBenchmark(NameAt(name.c_str(), size).c_str(), RunTransition, size,
                                         family.code)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

} // namespace
