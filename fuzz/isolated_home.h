// Gives a fuzz run a settings folder of its own (removed at exit), so that targets writing
// profile or registry files never touch a user's.
#pragma once

#include <cstdlib>
#include <filesystem>

inline bool FuzzUseIsolatedHome() {
    static char folder[] = "/tmp/daubel-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("DAUBEL_HOME", folder, 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return true;
}
