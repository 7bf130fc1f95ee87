// Random bytes as the registry file: loading must keep a bad file aside or read a good one, and
// every key and value read must come back within its buffers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/isolated_home.h"
#include "win/win32.h"

static const bool isolated = FuzzUseIsolatedHome();

namespace {

void walk(HKEY key, int depth) {
    char name[300];
    BYTE data[512];
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        LONG r = RegEnumValue(key, i, name, &nameSize, nullptr, &type, data, &dataSize);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r == ERROR_SUCCESS && (nameSize >= sizeof name || dataSize > sizeof data)) std::abort();
    }
    if (depth > 32) return;
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        HKEY child = nullptr;
        if (RegOpenKeyEx(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) std::abort();
        walk(child, depth + 1);
        RegCloseKey(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = winlayer::RegistryFilePath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    winlayer::RegistryReload();
    std::remove((path + ".bad").c_str());
    walk(HKEY_LOCAL_MACHINE, 0);
    walk(HKEY_CURRENT_USER, 0);
    return 0;
}
