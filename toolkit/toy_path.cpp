/*
 * Builds a toy file's path in the caller's buffer: the number's value picks the folder, while its
 * text goes into the name unchanged, leading zeros included.
 */
#include "toolkit/toy_path.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/app_state.h"

namespace {

constexpr long kFirstAddonToy = 7000;

} // namespace

int ToolToyPath(const char* numberText, char* path) {
    if (path) path[0] = '\0';
    if (!numberText || !path) return 0;
    // Text that does not start with a number parses as 0 and so takes the CD folder.
    const std::string folder =
        std::strtol(numberText, nullptr, 10) < kFirstAddonToy ? App().cdFolder : App().addonFolder;
    const char* separator = !folder.empty() && folder.back() == '\\' ? "" : "\\";
    const int length =
        std::snprintf(path, MAX_PATH, "%s%stoy%s.toy", folder.c_str(), separator, numberText);
    // The result is the length wanted, so MAX_PATH or more means a cut path.
    if (length < 0 || length >= MAX_PATH) {
        path[0] = '\0';
        return 0;
    }
    return 1;
}
