// What the benchmarks share. Each case is timed beside its references in the same run,
// interleaved sample by sample: memcpy of the bytes the case touches, row by row as it touches
// them, on every case, and where one exists the same operation done another way (memset for a
// fill, pixman's equivalent for a GDI call). The figures are medians, reported as ratios of
// time: `of_memcpy` is the case's time over memcpy's (2.0: half memcpy's speed), `of_<name>`
// over that reference's. A case may name goals, a limit on one of its figures; bench::Main
// prints every goal and whether it was met after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Work = std::function<void()>;

struct Reference {
    std::string name; // the figure is of_<name>
    Work run;
};

// A limit on one figure of a case: of_<reference> at most `limit`, or with atLeast a speed
// figure ("Gpix/s") at least `limit`.
struct Goal {
    std::string figure;
    double limit = 0;
    bool atLeast = false;
};

// A figure of one call: amount / time x scale (a rate such as dabs per second) or, with per,
// time / amount x scale (such as microseconds per mouse point).
struct Figure {
    std::string name;
    double amount = 0;
    double scale = 1;
    bool per = false;
};

struct Comparison {
    Work work;
    std::vector<Reference> references; // the first is memcpy
    int64_t pixels = 0;                // pixels one call writes, for Gpix/s
    double realSeconds = 0; // the playing time one call makes, for its share of a core (percent)
    std::vector<Goal> goals;
    std::vector<Figure> figures;
    std::vector<std::shared_ptr<void>> keep; // what the calls draw on, alive while they run
};

// memcpy of `rows` rows of `bytes` bytes, each pointer stepping by its stride.
inline Work MemcpyRows(const uint8_t* from, ptrdiff_t fromStride, uint8_t* to, ptrdiff_t toStride,
                       size_t bytes, int rows) {
    return [=] {
        for (int y = 0; y < rows; ++y) std::memcpy(to + y * toStride, from + y * fromStride, bytes);
        benchmark::ClobberMemory();
    };
}

inline Work MemsetRows(uint8_t* to, ptrdiff_t stride, size_t bytes, int rows, int value) {
    return [=] {
        for (int y = 0; y < rows; ++y) std::memset(to + y * stride, value, bytes);
        benchmark::ClobberMemory();
    };
}

struct GoalResult {
    std::string name, figure;
    double value, limit;
    bool atLeast;
};

inline std::vector<GoalResult>& GoalResults() {
    static std::vector<GoalResult> results;
    return results;
}

namespace detail {

using Clock = std::chrono::steady_clock;

inline double secondsOf(const Work& work, int calls) {
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline void measure(benchmark::State& state, const std::string& name, const Comparison& c) {
    constexpr int kSamples = 15;
    constexpr double kSampleSeconds = 150e-6;
    c.work();
    for (const Reference& r : c.references) r.run();
    int calls = int(std::clamp(kSampleSeconds / std::max(secondsOf(c.work, 1), 1e-9), 1.0, 1e6));
    std::vector<double> work;
    std::vector<std::vector<double>> refs(c.references.size());
    for (auto _ : state) {
        for (int s = 0; s < kSamples; ++s) {
            work.push_back(secondsOf(c.work, calls));
            for (size_t k = 0; k < refs.size(); ++k)
                refs[k].push_back(secondsOf(c.references[k].run, calls));
        }
        state.SetIterationTime(median(work));
    }
    double time = median(work);
    std::vector<std::pair<std::string, double>> figures;
    for (size_t k = 0; k < refs.size(); ++k)
        figures.emplace_back("of_" + c.references[k].name, time / median(refs[k]));
    if (c.pixels) figures.emplace_back("Gpix/s", double(c.pixels) / time / 1e9);
    if (c.realSeconds > 0) figures.emplace_back("core_percent", 100 * time / c.realSeconds);
    for (const Figure& f : c.figures)
        figures.emplace_back(f.name, f.per ? time / f.amount * f.scale : f.amount / time * f.scale);
    for (const auto& [figure, value] : figures) state.counters[figure] = value;
    for (const Goal& g : c.goals)
        for (const auto& [figure, value] : figures)
            if (figure == g.figure)
                GoalResults().push_back(GoalResult{name, figure, value, g.limit, g.atLeast});
}

} // namespace detail

// The milliseconds of one ImageMagick iteration of `op` on the picture file, in one thread: the
// median over the lines `convert picture -bench N op null:` prints (N of 2 or more; -bench 1
// prints nothing). The shell sees the operation's parentheses as ImageMagick's own; its quotes
// reach the shell as they stand. -1 when ImageMagick cannot run.
inline double MagickMs(const std::string& picture, const std::string& op, int iterations) {
    std::string escaped;
    for (char ch : op) {
        if (ch == '(' || ch == ')') escaped += '\\';
        escaped += ch;
    }
    const std::string command = "MAGICK_THREAD_LIMIT=1 /usr/bin/convert " + picture + " -bench " +
                                std::to_string(iterations) + " " + escaped + " null: 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::vector<double> ms;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        double ips = 0;
        if (const char* at = std::strstr(line, "i ");
            at && std::sscanf(at + 2, "%lfips", &ips) == 1 && ips > 0)
            ms.push_back(1000.0 / ips);
    }
    pclose(pipe);
    return ms.empty() ? -1 : detail::median(ms);
}

// Registers a case; `make` builds its comparison when the case runs.
inline void AddCase(const std::string& name, std::function<Comparison()> make) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [name, make](benchmark::State& state) {
                                     Comparison c = make();
                                     detail::measure(state, name, c);
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

// Runs the registered cases, then prints the goals.
inline int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (GoalResults().empty()) return 0;
    std::printf("\n%-52s %-12s %9s %10s\n", "goal", "figure", "measured", "limit");
    int missed = 0;
    for (const GoalResult& g : GoalResults()) {
        bool met = g.atLeast ? g.value >= g.limit : g.value <= g.limit;
        missed += !met;
        std::printf("%-52s %-12s %9.2f %3s %6.2f  %s\n", g.name.c_str(), g.figure.c_str(), g.value,
                    g.atLeast ? ">=" : "<=", g.limit, met ? "met" : "MISSED");
    }
    std::printf("%zu goals, %d missed\n", GoalResults().size(), missed);
    return 0;
}

} // namespace bench
