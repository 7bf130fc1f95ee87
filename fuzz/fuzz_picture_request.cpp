// Random bytes as a picture request and as a template maker's page-name format: every name comes
// back within MAX_PATH characters, the reading always ends, and a page name is either refused or
// fits its buffer.
#include <cstdint>
#include <cstring>
#include <string>

#include "rooms/template_makers.h"
#include "shell/picture_request.h"
#include "win/win32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (int win32s : {0, 1}) {
        PictureRequest request{text.c_str(), 0, 0, win32s};
        char name[MAX_PATH];
        size_t names = 0;
        while (AppRequestNextName(&request, name)) {
            if (std::strlen(name) >= MAX_PATH) __builtin_trap();
            // Each name takes at least one character of the text.
            if (++names > text.size()) __builtin_trap();
        }
    }
    char page[32];
    std::memset(page, 0x7F, sizeof page);
    if (RoomFormatPageName(text.c_str(), size, page, sizeof page - 4)) {
        if (std::strlen(page) >= sizeof page - 4) __builtin_trap();
    }
    for (size_t i = sizeof page - 4; i < sizeof page; ++i)
        if (page[i] != 0x7F) __builtin_trap();
    return 0;
}
