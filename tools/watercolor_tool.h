// The watercolor tool: ten styles of the painting brush (soft edges, tapers, wide spacing, star
// tips and grainy ink over a round tip), a size slider and a water slider on the Daubel side,
// and the panel's colour grid and active-colour control. White paints plainly; every other
// colour multiplies with the picture, so strokes darken where they cross.
#pragma once

#include <cstdint>

#include "resources/resource.h"
#include "tools/brush/brush_settings.h"
#include "win/types.h"

inline constexpr int kWatercolorPanel[2] = {IDD_WATERCOLOR_PANEL_1, IDD_WATERCOLOR_PANEL_2};
constexpr int kWatercolorStyleCount = 10;
constexpr int32_t kWatercolorWaterStart = 128;

INT_PTR ToolWatercolorPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolWatercolorCanvasProc(HWND canvas, int32_t argument, int event);

// Resets the brush to a plain round watercolor (build-up off, spacing 25 %, plain ink, no taper,
// soft edge or effect, multiplying, the even-size flag off), then applies style 0..9 (clamped).
// The star styles 4 and 9 make an odd shared size above 6 even (the brush's size and the
// brush-size option too) and set the even-size flag.
void WatercolorApplyStyle(BrushSettings* brush, int style);
// The size of the mode 1 panel by the option "Control.iJaunteBrush": 0 gives 20, 2 gives 30,
// any other value 25.
int32_t WatercolorMode1Size();
// The remembered style (0..9), outliving the panel.
int WatercolorCurrentStyle();
