/*
 * Keeps the single zero-initialised tool state and forwards the end-of-stroke event to the live
 * handler.
 */
#include "toolkit/tool_state.h"

#include "core/app_hooks.h"

ToolState* ToolGetState() {
    static ToolState state;
    return &state;
}

void ToolEndStroke() {
    AppCurrentPicture picture;
    const ToolState& state = *ToolGetState();
    if (!state.strokeActive || !state.liveHandler || !AppCurrentPictureGet(&picture)) return;
    // The handler clears strokeActive, not this function.
    state.liveHandler(picture.window, 0, kToolEventEndStroke);
}
