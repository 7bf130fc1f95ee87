// The canvas handler that the watercolor, marker and Crazy Lines tools share: a press on the
// picture selects its target and lets the tool ready its brush, the press begins one stroke of
// the tool's engine on the target's undoable image as one undo step, moves lay the stroke and
// the release ends it. The tools differ only in the engine and in what a press does first.
#pragma once

#include <cstdint>

#include "document/undo_image.h"
#include "tools/brush/brush_settings.h"
#include "win/types.h"

struct BrushToolEngine {
    int (*begin)(HWND canvas, UndoImage* target, int32_t originX, int32_t originY,
                 BrushSettings* brush);
    // Lays the stroke to the picture point; the window point places the outline cursor.
    void (*addPoint)(int32_t x, int32_t y, int32_t windowX, int32_t windowY);
    int (*isActive)();
    void (*end)(int flag);
    void (*freeBrush)(BrushSettings* brush);
    // An accepted press, before the stroke begins: the tool readies the current brush.
    void (*accepted)(BrushSettings* brush);
    // The size a press gives the brush in painting mode 1; null for none.
    int32_t (*mode1Size)();
};

// 1 when the primary colour is white (255, 255, 255).
int BrushToolPrimaryIsWhite();

// A CanvasToolProc over the tool's engine; the current brush is the painting room's.
int BrushToolCanvasProc(const BrushToolEngine& engine, HWND canvas, int32_t argument, int event);
