// The Crazy Lines tool: the image brush stamps brush pictures from the Crazy Lines libraries
// along the stroke, recoloured with the current colours. A library button steps through the
// libraries, ten icons choose the library's brush, and the panel's colour grid and active-colour
// control choose the colours; a press after a change of the primary colour reloads the picture
// in the new colour.
#pragma once

#include <cstdint>

#include "resources/resource.h"
#include "tools/brush/brush_settings.h"
#include "win/types.h"

inline constexpr int kCrazyLinesPanel[2] = {IDD_CRAZY_PANEL_1, IDD_CRAZY_PANEL_2};
constexpr int kCrazyLinesBrushCount = 10;

INT_PTR ToolCrazyLinesPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolCrazyLinesCanvasProc(HWND canvas, int32_t argument, int event);

// Loads brush picture and option text number brush index + 1 of the panel's library into the
// painting room's brush and remembers the primary colour it was recoloured with.
void CrazyLinesLoadBrush();
// Gives the image brush the brush picture ("TIFF" resource number) of the module, converted to
// RGB when it is of another pixel type, with the option text of the same string number (an
// empty or missing text: no options). A missing picture leaves the brush as it was.
void CrazyLinesLoadFrom(HMODULE module, int number, BrushSettings* brush);
// The remembered brush index (0..9) and library index, outliving the panel.
int CrazyLinesCurrentBrush();
int CrazyLinesLibraryIndex();
