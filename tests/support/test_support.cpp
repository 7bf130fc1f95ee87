/*
 * Gives a test an empty scratch folder, discarding what an earlier call with the same name left.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>

namespace testsupport {

std::string MakeTempFolder(const char* name) {
    const char* home = std::getenv("DAUBEL_HOME");
    std::filesystem::path p = std::filesystem::path(home ? home : "/tmp") / "scratch" / name;
    std::error_code ignored;
    std::filesystem::remove_all(p, ignored);
    // Unlike the removal, a failure here throws.
    std::filesystem::create_directories(p);
    return p.string();
}

} // namespace testsupport
