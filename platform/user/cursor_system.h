// The system's cursors (IDC_* ids) and icons (IDI_* ids), drawn by the layer.
#pragma once

#include "internal/cursor.h"

namespace winlayer {

// A new image of the system cursor or icon id, or null for an id the system lacks.
CursorImage* SystemCursorImage(uint16_t id, bool icon);

} // namespace winlayer
