// Where the built data set lies, and helpers that read it through the layer and report what is
// missing as a sentence of ids.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "image/palette.h"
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

// The controls of a dialog template.
struct Control {
    std::string className, text;
    int id = 0, x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
};

struct Template {
    bool ok = false;
    int cx = 0, cy = 0;
    std::string className;
    std::vector<Control> controls;
};

// A DLGTEMPLATE and its items: numbers and UTF-16 texts (ASCII here), DWORD-aligned items.
inline Template ReadTemplate(const std::vector<uint8_t>& b) {
    Template t;
    size_t at = 0;
    auto word = [&]() { return at + 2 <= b.size() ? Le16(b, (at += 2) - 2) : uint16_t(0); };
    auto text = [&](std::string& out) {
        uint16_t first = word();
        if (first == 0xFFFF) return void(out = std::to_string(word()));
        for (uint16_t c = first; c && at <= b.size(); c = word()) out += char(c);
    };
    if (b.size() < 18) return t;
    uint32_t style = Le32(b, 0);
    at = 8;
    int count = word();
    at += 4; // x, y
    t.cx = int16_t(word()), t.cy = int16_t(word());
    std::string menu, caption;
    text(menu), text(t.className), text(caption);
    if (style & 0x40) { // DS_SETFONT
        word();
        std::string face;
        text(face);
    }
    for (int i = 0; i < count; ++i) {
        at = (at + 3) & ~size_t(3);
        if (at + 18 > b.size()) return t;
        Control c;
        c.style = Le32(b, at);
        at += 8;
        c.x = int16_t(word()), c.y = int16_t(word()), c.cx = int16_t(word()),
        c.cy = int16_t(word());
        c.id = word();
        text(c.className), text(c.text);
        word(); // the size of the creation data: none in these templates
        t.controls.push_back(c);
    }
    t.ok = true;
    return t;
}

// Paints a bitmap file into a 640 x 480 memory bitmap and returns its pixels (0x00RRGGBB);
// palColours paints through the identity header and the display palette, as the rooms do.
inline std::vector<COLORREF> Paint(const std::vector<uint8_t>& file, bool palColours) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 640, 480);
    HGDIOBJ old = SelectObject(dc, target);
    const uint8_t* header = file.data() + 14;
    const uint8_t* bits = file.data() + Le32(file, 10);
    std::vector<uint8_t> info(header, header + 40);
    UINT usage = DIB_RGB_COLORS;
    HPALETTE oldPalette = nullptr;
    if (palColours) {
        for (int i = 0; i < 256; ++i) info.push_back(uint8_t(i)), info.push_back(0);
        info[32] = info[33] = info[34] = info[35] = 0; // colours used: all
        usage = DIB_PAL_COLORS;
        oldPalette = SelectPalette(dc, PalGetDisplayPalette(), FALSE);
        RealizePalette(dc);
    } else {
        info.assign(header, file.data() + Le32(file, 10));
    }
    StretchDIBits(dc, 0, 0, 640, 480, 0, 0, 640, 480, bits,
                  reinterpret_cast<const BITMAPINFO*>(info.data()), usage, SRCCOPY);
    if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
    SelectObject(dc, old);
    std::vector<COLORREF> pixels(640 * 480);
    BITMAPINFO want{};
    want.bmiHeader.biSize = sizeof want.bmiHeader;
    want.bmiHeader.biWidth = 640;
    want.bmiHeader.biHeight = -480; // top-down
    want.bmiHeader.biPlanes = 1;
    want.bmiHeader.biBitCount = 32;
    GetDIBits(dc, target, 0, 480, pixels.data(), &want, DIB_RGB_COLORS);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace dataset
