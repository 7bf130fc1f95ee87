// The marker tool: ten marker tips of the painting brush (lines, diagonals, a square, dashes),
// a size slider and the mix-colours toggle on the Daubel side, and the panel's colour grid and
// active-colour control. Markers darken the picture like ink unless the colours mix or the
// colour is white, which paint plainly.
#pragma once

#include <cstdint>

#include "resources/resource.h"
#include "tools/brush/brush_settings.h"
#include "win/types.h"

inline constexpr int kMarkerPanel[2] = {IDD_MARKER_PANEL_1, IDD_MARKER_PANEL_2};
constexpr int kMarkerStyleCount = 10;

INT_PTR ToolMarkerPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolMarkerCanvasProc(HWND canvas, int32_t argument, int event);

// Build-up off, spacing 0, plain painting when the colours mix and ink otherwise, then the tip of
// style 0..9 (clamped).
void MarkerApplyStyle(BrushSettings* brush, int style);
// The tip shape of style 0..9 (clamped).
int32_t MarkerTipOf(int style);
// The size of the mode 1 panel by the option "Control.iJaunteBrush": 0 gives 15, 2 gives 25,
// any other value 20.
int32_t MarkerMode1Size();
// The remembered style (0..9) and the mix-colours flag, outliving the panel.
int MarkerCurrentStyle();
int MarkerMixColors();
