#include "tools/tool_table.h"

#include "tools/crayon_tool.h"
#include "tools/effects_tool.h"
#include "tools/eraser_tool.h"
#include "tools/fill_tool.h"
#include "tools/move_tool.h"
#include "tools/shapes_panel.h"
#include "tools/stickers_tool.h"
#include "tools/text/text_tool.h"
#include "tools/toys_tool.h"
#include "tools/transform_tool.h"

namespace {

// The rows in the order of the tool commands of mode 1; the sticker transform is mode 2 only.
ToolRow* Rows() {
    // clang-format off
    static ToolRow rows[] = {
        {{10100, 10120}, {4201, 4221}, 500, nullptr, nullptr, 1, 1, 1}, // watercolors
        {{10101, 10121}, {4202, 4222}, 500, ToolCrayonPanelProc, ToolCrayonCanvasProc, 1, 1, 1}, // crayons
        {{10102, 10122}, {4203, 4223}, 500, nullptr, nullptr, 1, 1, 1}, // markers
        {{10103, 10123}, {4204, 4224}, 530, nullptr, nullptr, 1, 1, 1}, // Crazy Lines
        {{10104, 10124}, {4205, 4225}, 531, ToolShapesPanelProc, ToolShapesCanvasProc, 1, 1, 0}, // shapes
        {{10105, 10125}, {4206, 4226}, 500, ToolEraserPanelProc, ToolEraserCanvasProc, 1, 1, 1}, // eraser, explosions
        {{10106, 10126}, {4207, 4227}, 541, ToolStickersPanelProc, ToolStickersCanvasProc, 0, 0, 0}, // stickers
        {{10107, 10127}, {4208, 4228}, 538, ToolFillPanelProc, ToolFillCanvasProc, 0, 0, 0}, // fill
        {{10108, 10128}, {4209, 4229}, 541, ToolToysPanelProc, ToolMoveCanvasProc, 0, 0, 0}, // toys
        {{10109, 10129}, {4210, 4230}, 533, ToolEffectsPanelProc, ToolEffectsCanvasProc, 0, 0, 0}, // effects
        {{10110, 10130}, {4211, 4231}, 537, ToolTextPanelProc, ToolTextCanvasProc, 0, 0, 0}, // text
        {{10111, 10132}, {4212, 4232}, 541, nullptr, nullptr, 0, 0, 0}, // picture tool
        {{0, 10131}, {0, 4233}, 541, ToolTransformPanelProc, ToolTransformCanvasProc, 0, 0, 0}, // sticker transform
    };
    // clang-format on
    return rows;
}

constexpr int kRowCount = 13;

} // namespace

ToolRow* ToolTableFind(int32_t command) {
    if (command == 0) return nullptr;
    ToolRow* rows = Rows();
    for (int i = 0; i < kRowCount; ++i)
        if (rows[i].command[0] == command || rows[i].command[1] == command) return &rows[i];
    return nullptr;
}
