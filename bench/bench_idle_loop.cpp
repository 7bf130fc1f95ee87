// The program at rest: started on the real clock, active, with the screen saver's clock armed and
// nothing to animate, for five seconds. An idle program should use no processor time: the figure
// is the process's CPU time as a share of the wall time, beside the share a busy loop takes in
// the same run (the anchor, about 100%).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/startup.h"
#include "win/headless.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

constexpr DWORD kIdleMs = 5000;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A settings folder, a CD with a data module and a program folder, all of the bench's own.
void Install() {
    namespace fs = std::filesystem;
    char folder[] = "/tmp/daubel-bench-XXXXXX";
    std::string home = mkdtemp(folder) ? folder : "/tmp/daubel-bench";
    setenv("DAUBEL_HOME", home.c_str(), 1);
    setenv("DAUBEL_BACKEND", "headless", 1);
    fs::create_directories(home + "/cd");
    fs::create_directories(home + "/program/Addons");
    setenv("DAUBEL_PROGRAM_FOLDER", (home + "/program").c_str(), 1);
    // Any well-formed module serves as the data module here.
    std::ofstream(home + "/cd/ROOT.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(kDaubelProgramModule),
               static_cast<std::streamsize>(kDaubelProgramModuleSize));
    winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
    std::string cd = winlayer::WinPathFromHost(home + "/cd/ROOT.EXE");
    WritePrivateProfileString("Setup", "CDEXELocation", cd.c_str(), "DAUBEL2.INI");
}

void IdleProgram(benchmark::State& state) {
    Install();
    double share = 0;
    for (auto _ : state) {
        // Measured from half a second after the start (start-up is done) to the close request.
        static double cpu, wall;
        DWORD start = GetTickCount();
        winlayer::HeadlessAt(start + 500, [] {
            cpu = CpuSeconds();
            wall = WallSeconds();
        });
        winlayer::HeadlessAt(start + 500 + kIdleMs, [&share] {
            share = (CpuSeconds() - cpu) / (WallSeconds() - wall);
            winlayer::HeadlessRequestClose();
        });
        WinMain(GetModuleHandle(nullptr), nullptr, const_cast<char*>(""), SW_SHOWNORMAL);
    }
    // The anchor: a loop that never sleeps, over a tenth of the time.
    double cpu = CpuSeconds(), wall = WallSeconds();
    for (unsigned spin = 0; WallSeconds() - wall < 0.5; ++spin) benchmark::DoNotOptimize(spin);
    double busy = (CpuSeconds() - cpu) / (WallSeconds() - wall);
    state.counters["cpu_share_%"] = share * 100;
    state.counters["busy_loop_share_%"] = busy * 100;
    state.counters["limit_%"] = 1;
}

} // namespace

BENCHMARK(IdleProgram)->Iterations(1)->Unit(benchmark::kMillisecond);
