// What the layer's resource users (strings, menus, accelerators, cursors, dialogs) share with
// the module reader. Not part of the program's API.
#pragma once

#include <string>

#include "win/types.h"

namespace winlayer {

// The bytes of a resource inside its module's image; valid while the module is loaded.
struct ResourceBytes {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// Finds a resource by FindResource's rules without touching the last error on success.
bool ResourceGet(HMODULE module, LPCSTR type, LPCSTR name, ResourceBytes& out);

// Called once for every module as it is released (after its last FreeLibrary), so that
// objects made from its resources can go with it.
void ModuleAddReleaseHook(void (*hook)(HMODULE module));

// UTF-16 text of a resource to Windows-1252 (characters it cannot hold become '?').
std::string AnsiFromUtf16(const uint16_t* text, size_t count);

// A little-endian reader over a resource's bytes: every read is checked, and a read past the
// end sets failed and gives 0.
struct ResourceReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool failed = false;

    bool has(size_t bytes) const { return !failed && bytes <= size && pos <= size - bytes; }
    uint8_t u8() { return has(1) ? data[pos++] : fail(); }
    uint16_t u16() {
        if (!has(2)) return fail();
        uint16_t v = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    void align(size_t to) {
        size_t next = (pos + to - 1) / to * to;
        if (next > size)
            failed = true;
        else
            pos = next;
    }
    // A NUL-terminated UTF-16 string as Windows-1252.
    std::string text() {
        std::u16string units;
        for (;;) {
            uint16_t c = u16();
            if (failed || c == 0) break;
            units += static_cast<char16_t>(c);
        }
        return AnsiFromUtf16(reinterpret_cast<const uint16_t*>(units.data()), units.size());
    }

private:
    uint8_t fail() {
        failed = true;
        return 0;
    }
};

} // namespace winlayer
