#include "toolkit/tool_state.h"

#include "core/app_hooks.h"

namespace {

ToolState state;

} // namespace

ToolState* ToolGetState() {
    return &state;
}

void ToolEndStroke() {
    AppCurrentPicture picture;
    if (!state.strokeActive || !state.liveHandler || !AppCurrentPictureGet(&picture)) return;
    state.liveHandler(picture.window, 0, kToolEventEndStroke);
}
