// Where the built data set lies, and helpers that read it through the layer and report what is
// missing as a sentence of ids.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "win/win32.h"

namespace dataset {

// Host path of a file of the set, e.g. Path("CD/ROOT.EXE").
inline std::string Path(const std::string& relative) {
    return std::string(DAUBEL_DATA_SET) + "/" + relative;
}
inline std::string WinPath(const std::string& relative) {
    return winlayer::WinPathFromHost(Path(relative));
}

// The bytes of a file of the set (empty when it is missing).
inline std::vector<uint8_t> Read(const std::string& relative) {
    std::ifstream in(Path(relative), std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Gathers the things found missing; Check() fails once with all of them listed.
struct Missing {
    explicit Missing(std::string about) : what(std::move(about)) {}
    std::string what;
    std::vector<std::string> items;
    void add(const std::string& item) { items.push_back(item); }
    void Check() const {
        std::string list;
        for (const std::string& i : items) list += (list.empty() ? "" : ", ") + i;
        EXPECT_TRUE(items.empty()) << what << " missing: " << list;
    }
};

// A module of the set loaded as a data file, freed at the end of the scope.
struct Module {
    HMODULE handle = nullptr;
    explicit Module(const std::string& relative)
        : handle(LoadLibraryEx(WinPath(relative).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Module() {
        if (handle) FreeLibrary(handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
};

// The bytes of a resource, empty when it is missing.
inline std::vector<uint8_t> ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC found = FindResource(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
    if (!bytes) return {};
    return std::vector<uint8_t>(bytes, bytes + SizeofResource(module, found));
}

inline std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 |
                                    uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
                              : 0;
}
inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}

} // namespace dataset
