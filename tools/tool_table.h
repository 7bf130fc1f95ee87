// The tool table: one row per tool command with its option panel, canvas cursor, canvas handler
// and what its selection switches on. The painting mode (1 or 2) picks the command and panel
// column. A tool whose panel and handler are not written yet has none; selecting it still moves
// its picture and opens no panel.
#pragma once

#include <cstdint>

#include "toolkit/tool_state.h"

inline constexpr int32_t kToolCursorDefault = 541;

struct ToolRow {
    int32_t command[2];     // painting mode 1, mode 2 (0: the mode has no such tool)
    int32_t panelDialog[2]; // option panel dialog ids by mode
    int32_t cursorId;       // canvas cursor
    ToolPanelProc panelProc;
    CanvasToolProc handler;
    int32_t brushSlot; // the selection switches brush slots
    int32_t axisLock;
    int32_t followScroll;
};

// Tool commands of each painting mode.
inline constexpr int32_t kToolFirst[2] = {10100, 10120}, kToolLast[2] = {10111, 10132};
inline constexpr int32_t kToolCrayon[2] = {10101, 10121}, kToolText[2] = {10110, 10130},
                         kToolFill[2] = {10107, 10127};

// The row of a tool command of either mode; null for any other id. The rows are the program's
// own: a tool registers its panel and handler in its row.
ToolRow* ToolTableFind(int32_t command);
// The column of painting mode (1 or 2; 0 counts as 1).
inline int ToolModeColumn(int mode) {
    return mode == 2 ? 1 : 0;
}
