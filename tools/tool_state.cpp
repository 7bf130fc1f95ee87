/*
 * Holds the one tool state and ends an active stroke by sending the live handler its end event
 * with the canvas window.
 */
#include "tools/tool_state.h"

namespace {

ToolState state;
ToolCanvasWindowFn canvasWindow = nullptr;

} // namespace

ToolState* ToolGetState() {
    return &state;
}

void ToolSetCanvasWindowSource(ToolCanvasWindowFn source) {
    canvasWindow = source;
}

void ToolEndStroke() {
    if (!state.strokeActive || !state.liveHandler || !canvasWindow) return;
    HWND window = canvasWindow();
    if (window) state.liveHandler(window, 0, kToolEventEndStroke);
}
