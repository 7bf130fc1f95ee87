// LoadString: string tables are bundles of 16 counted UTF-16 strings; string id lives in
// bundle id / 16 + 1 at place id % 16.
#include <algorithm>
#include <cstring>

#include "internal/resource.h"
#include "win/module.h"

using namespace winlayer;

// Fetches one string from a resource bundle, converts it to Windows-1252 and copies as much as
// fits, returning the byte count without the NUL, or 0 when there is no string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Set before the lookup, so every later failure leaves an empty string.
    buffer[0] = 0;
    ResourceBytes bundle;
    // id 37 is in bundle 37 / 16 + 1 = 3, at place 5.
    if (!ResourceGet(instance, RT_STRING, MAKEINTRESOURCE((id >> 4) + 1), bundle)) return 0;
    ResourceReader in{bundle.data, bundle.size};
    for (UINT skip = id & 15; skip > 0; --skip) {
        uint16_t length = in.u16();
        // length counts 16-bit units, hence the doubling.
        if (!in.has(size_t(length) * 2)) return 0;
        in.pos += size_t(length) * 2;
    }
    uint16_t length = in.u16();
    if (length == 0 || !in.has(size_t(length) * 2)) return 0;
    std::u16string units(length, u'\0');
    for (uint16_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(in.u16());
    std::string text = AnsiFromUtf16(reinterpret_cast<const uint16_t*>(units.data()), units.size());
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}
