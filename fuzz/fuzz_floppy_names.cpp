// Random bytes as the names a floppy's list box holds (one a line, of any length and bytes) and
// as the size of the name buffer: the free picture name always fits its buffer, is
// "PIC" + n + ".ART" and is none of the listed names.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/string_res.h"
#include "tools/floppy_dialog.h"
#include "win/layer.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

constexpr int kListId = 18111;

HWND Host() {
    static HWND host = [] {
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        ResSetProgramModule(GetModuleHandle(nullptr));
        ResUseProgramStrings();
        HWND window = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                     nullptr, nullptr);
        CreateWindowEx(0, "LISTBOX", "", WS_CHILD | LBS_SORT, 0, 0, 100, 100, window,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
        return window;
    }();
    return host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HWND host = Host();
    HWND list = GetDlgItem(host, kListId);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    const int bufferSize = size ? 1 + data[0] % 300 : 260;
    std::vector<std::string> names;
    std::string current;
    for (size_t i = size ? 1 : 0; i < size; ++i) {
        if (data[i] == '\n') {
            names.push_back(current);
            current.clear();
        } else if (data[i]) {
            current += char(data[i]);
        }
    }
    names.push_back(current);
    for (const std::string& name : names)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    FloppyGetState().chosenDrive = 0;
    std::vector<char> buffer(size_t(bufferSize) + 16, '\x7F');
    if (FloppyFreeName(host, kListId, buffer.data(), bufferSize)) {
        const size_t length = std::strlen(buffer.data());
        if (length >= size_t(bufferSize)) std::abort();
        if (std::strncmp(buffer.data(), "PIC", 3) != 0 ||
            std::strcmp(buffer.data() + length - 4, ".ART") != 0)
            std::abort();
        for (const std::string& name : names)
            if (strcasecmp(name.c_str(), buffer.data()) == 0) std::abort();
    }
    for (size_t i = size_t(bufferSize); i < buffer.size(); ++i)
        if (buffer[i] != '\x7F') std::abort();
    return 0;
}
