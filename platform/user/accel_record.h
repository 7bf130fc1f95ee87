// The table behind an accelerator handle, for TranslateAccelerator.
#pragma once

#include <vector>

#include "win/menu.h"

namespace winlayer {

// The entries of a live table, or null (ERROR_INVALID_HANDLE).
const std::vector<ACCEL>* AccelFromHandle(HACCEL table);

} // namespace winlayer
