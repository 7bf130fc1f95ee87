// Shared helpers of the test programs.
#pragma once

#include <string>

namespace testsupport {
// A fresh empty host folder under the test's settings folder, removed with it.
std::string MakeTempFolder(const char* name);
} // namespace testsupport
