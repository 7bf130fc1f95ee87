// Loading the registry file: a key with many subkeys and a key with many values, as a settings
// folder with years of artists and pictures would hold them, beside reading the file's bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "win/win32.h"

namespace {

// Every benchmark process keeps its registry in a folder of its own.
const std::string& BenchHome() {
    static const std::string home = [] {
        char folder[] = "/tmp/daubel-bench-XXXXXX";
        std::string made = mkdtemp(folder) ? folder : "/tmp";
        setenv("DAUBEL_HOME", made.c_str(), 1);
        return made;
    }();
    return home;
}

std::string RegistryFile() {
    return BenchHome() + "/registry.txt";
}

// Writes a registry of `count` subkeys and `count` values under one key.
void WriteRegistry(int count) {
    std::ofstream out(RegistryFile(), std::ios::binary);
    out << "daubel registry 1\n";
    out << "key\tHKEY_LOCAL_MACHINE\\Software\\Pictures\n";
    for (int i = 0; i < count; ++i)
        out << "value\t1\tC:%5CArtists%5CPIC" << i << ".ART\tPicture" << i << "\n";
    for (int i = 0; i < count; ++i) out << "key\tHKEY_LOCAL_MACHINE\\Software\\Artist" << i << "\n";
}

void ReadFileReference(benchmark::State& state) {
    WriteRegistry(int(state.range(0)));
    for (auto _ : state) {
        std::ifstream in(RegistryFile(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
}

void LoadRegistry(benchmark::State& state) {
    WriteRegistry(int(state.range(0)));
    for (auto _ : state) {
        winlayer::RegistryReload();
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Pictures", 0, KEY_READ, &key) !=
            ERROR_SUCCESS) {
            state.SkipWithError("the registry did not load");
            return;
        }
        RegCloseKey(key);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

} // namespace

BENCHMARK(ReadFileReference)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadRegistry)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
