// (filled in by its part of the layer)
#pragma once

#include "win/types.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
