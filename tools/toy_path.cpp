/*
 * Builds the path of a toy file from its number, picking the CD or add-on folder by the number:
 * "0305" in folder "D:" gives "D:\toy0305.toy".
 */
#include "tools/toy_path.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string cdFolder;
std::string addonFolder;

constexpr long kFirstAddonToy = 7000;

} // namespace

void ToolSetToyFolders(const char* cd, const char* addon) {
    cdFolder = cd ? cd : "";
    addonFolder = addon ? addon : "";
}

// The path buffer must hold MAX_PATH characters.
int ToolToyPath(const char* numberText, char* path) {
    if (path) path[0] = '\0';
    if (!numberText || !path) return 0;
    const std::string& folder =
        std::strtol(numberText, nullptr, 10) < kFirstAddonToy ? cdFolder : addonFolder;
    const char* separator = !folder.empty() && folder.back() == '\\' ? "" : "\\";
    const int length =
        std::snprintf(path, MAX_PATH, "%s%stoy%s.toy", folder.c_str(), separator, numberText);
    // snprintf returns the length the whole path needs, so MAX_PATH or more means it was cut
    // short.
    if (length < 0 || length >= MAX_PATH) {
        path[0] = '\0';
        return 0;
    }
    return 1;
}
