// Loading the registry file: a key with many subkeys and a key with many values, as a settings
// folder with years of artists and pictures would hold them, beside reading the file's bytes.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench_support.h"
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

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loading a registry of `count` subkeys and values, beside reading the file's bytes and a memcpy
// of them.
void AddLoad(int count) {
    bench::AddCase("LoadRegistry/" + std::to_string(count), [count] {
        WriteRegistry(count);
        auto bytes = std::make_shared<std::string>(ReadWhole(RegistryFile()));
        auto copy = std::make_shared<std::string>(*bytes);
        bench::Comparison c;
        c.keep = {bytes, copy};
        c.work = [] {
            winlayer::RegistryReload();
            HKEY key = nullptr;
            if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Pictures", 0, KEY_READ, &key) ==
                ERROR_SUCCESS)
                RegCloseKey(key);
        };
        c.references.push_back({"memcpy", [bytes, copy] {
                                    std::memcpy(copy->data(), bytes->data(), bytes->size());
                                    benchmark::ClobberMemory();
                                }});
        c.references.push_back({"read", [] {
                                    std::string read = ReadWhole(RegistryFile());
                                    benchmark::DoNotOptimize(read.data());
                                }});
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    AddLoad(1000);
    AddLoad(20000);
    return bench::Main(argc, argv);
}
