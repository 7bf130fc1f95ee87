// GDI's side of the one screen surface.
#pragma once

#include "platform/gdi/surface.h"

namespace gdi {

// The screen surface, made on first use from DAUBEL_SCREEN and DAUBEL_DEPTH.
Surface& ScreenSurface();
// Bumps the screen serial (pixels or system palette changed).
void ScreenTouched();

} // namespace gdi
