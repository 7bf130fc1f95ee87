// Test helpers for modules: compile a resource script with the built rcc, read and write
// files, and reach a compiled module through the layer.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"
#include "win/win32.h"

namespace modfix {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Compiled {
    int status = -1;
    std::string errors; // what rcc wrote to stderr
    std::string module; // host path of the module
};

// Writes the script as folder/name.rc and compiles it to folder/name.dll; args go before the
// script on rcc's command line.
inline Compiled Compile(const std::string& folder, const std::string& name,
                        const std::string& script, const std::string& args = "") {
    Compiled c;
    std::string rc = folder + "/" + name + ".rc";
    c.module = folder + "/" + name + ".dll";
    std::string errors = folder + "/" + name + ".errors";
    WriteText(rc, script);
    std::string command = std::string("'") + DAUBEL_RCC + "' " + args + " '" + rc + "' -o '" +
                          c.module + "' 2> '" + errors + "'";
    int raw = std::system(command.c_str());
    c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::vector<uint8_t> e = ReadBytes(errors);
    c.errors.assign(e.begin(), e.end());
    return c;
}

// Compiles a script and loads the module as a data file; null when either fails.
inline HMODULE CompileAndLoad(const std::string& name, const std::string& script,
                              const std::string& args = "") {
    std::string folder = testsupport::MakeTempFolder(name.c_str());
    Compiled c = Compile(folder, name, script, args);
    if (c.status != 0) return nullptr;
    return LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                         LOAD_LIBRARY_AS_DATAFILE);
}

// The bytes of a resource of a loaded module (empty when missing).
inline std::vector<uint8_t> ResourceData(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC r = FindResource(module, name, type);
    if (!r) return {};
    auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
    return p ? std::vector<uint8_t>(p, p + SizeofResource(module, r)) : std::vector<uint8_t>{};
}

inline std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace modfix
