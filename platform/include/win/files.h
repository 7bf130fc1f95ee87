// (filled in by its part of the layer)
#pragma once

#include "win/types.h"
