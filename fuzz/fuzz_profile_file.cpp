// Random text as a profile file: every read form, then a write that must keep the other bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/isolated_home.h"
#include "win/win32.h"

// The input becomes FUZZ.INI, which is walked from section names to key names to values, each
// value read as text and as a number. Returned lengths steer the walks, so one that reaches its
// buffer's size aborts. A write, a read back and a deletion follow.
static const bool isolated = FuzzUseIsolatedHome();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = winlayer::SettingsFolder() + "/FUZZ.INI";
    std::string bytes =
        size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    static char sections[4096], keys[4096], value[300], whole[4096];
    DWORD n = GetPrivateProfileSectionNames(sections, sizeof sections, "FUZZ.INI");
    if (n >= sizeof sections) std::abort();
    // Names lie end to end, each with its null, and an empty one ends the list: "A" and "BC" give
    // n = 5, and s stops at offsets 0, 2 and then 5.
    for (const char* s = sections; *s && s < sections + n; s += std::strlen(s) + 1) {
        // A null key asks for the section's key names instead of a value.
        DWORD k = GetPrivateProfileString(s, nullptr, "", keys, sizeof keys, "FUZZ.INI");
        if (k >= sizeof keys) std::abort();
        for (const char* key = keys; *key && key < keys + k; key += std::strlen(key) + 1) {
            if (GetPrivateProfileString(s, key, "d", value, sizeof value, "FUZZ.INI") >=
                sizeof value)
                std::abort();
            GetPrivateProfileInt(s, key, 7, "FUZZ.INI");
        }
        GetPrivateProfileSection(s, whole, sizeof whole, "FUZZ.INI");
    }
    // Whatever the file held, a value written reads back.
    if (WritePrivateProfileString("Fuzz", "Key", "Value", "FUZZ.INI")) {
        // The other letter case checks that lookup ignores case.
        GetPrivateProfileString("fuzz", "KEY", "", value, sizeof value, "FUZZ.INI");
        if (std::string(value) != "Value") std::abort();
    }
    // A null key deletes the whole section.
    WritePrivateProfileString("Fuzz", nullptr, nullptr, "FUZZ.INI");
    return 0;
}
