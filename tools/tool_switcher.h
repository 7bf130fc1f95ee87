// The tool switcher: makes a tool current with its option panel, canvas handler and cursor,
// tells the old and new handlers that they lose or gain the canvas, and flies the tool's picture
// from its button into the panel strip.
#pragma once

#include <cstdint>

// Painting rooms by mode.
inline constexpr int32_t kPaintingRoomDialog[2] = {4200, 4220};

// Makes the tool command current; the previous tool id as a 16-bit value. Id 0 changes nothing.
int ToolSelect(int32_t command);
// Makes the pending entry live, sets the canvas cursor and swaps the option panel.
void ToolShowPanel();
// Destroys the open panel and clears the whole tool state.
void ToolClear();
