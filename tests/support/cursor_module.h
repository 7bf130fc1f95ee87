// A module with a small cursor under each id asked for, compiled by rcc, standing in for the
// program module's cursor resources.
#pragma once

#include <string>
#include <vector>

#include "module_fixture.h"

// Writes a 16 x 16 monochrome cursor file.
inline void WriteCursorFile(const std::string& path) {
    std::vector<uint8_t> file;
    auto u16 = [&](unsigned v) { file.push_back(v & 0xFF), file.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    const unsigned imageBytes = 40 + 8 + 64 + 64;
    u16(0), u16(2), u16(1); // cursor directory of one image
    file.push_back(16), file.push_back(16), file.push_back(0), file.push_back(0);
    u16(1), u16(1), u32(imageBytes), u32(22); // hotspot 1, 1
    u32(40), u32(16), u32(32), u16(1), u16(1), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
    u32(0), u32(0xFFFFFF);                                             // black and white
    for (int i = 0; i < 64; ++i) file.push_back(i % 4 < 2 ? 0xF0 : 0); // XOR plane
    for (int i = 0; i < 64; ++i) file.push_back(0);                    // AND plane: all opaque
    modfix::WriteBytes(path, file);
}

inline HMODULE CursorModule(const std::vector<int>& ids) {
    std::string folder = testsupport::MakeTempFolder("cursors");
    WriteCursorFile(folder + "/c.cur");
    std::string script;
    for (int id : ids) script += std::to_string(id) + " CURSOR \"" + folder + "/c.cur\"\n";
    modfix::Compiled made = modfix::Compile(folder, "cursors", script);
    if (made.status != 0) return nullptr;
    return LoadLibraryEx(winlayer::WinPathFromHost(made.module).c_str(), nullptr,
                         LOAD_LIBRARY_AS_DATAFILE);
}
