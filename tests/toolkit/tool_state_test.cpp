/*
 * Checks when ending a stroke reaches the live tool handler. The current-picture hook is replaced
 * by one that reports a window chosen by the test, and a recording handler notes its calls. The
 * test withholds one condition at a time, then meets all of them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/app_hooks.h"
#include "toolkit/tool_state.h"

namespace {

std::vector<std::pair<int32_t, int>> events;
HWND currentCanvas = nullptr;

// A null window is reported as no picture through the return value 0.
int CurrentCanvas(AppCurrentPicture* out) {
    out->window = currentCanvas;
    return currentCanvas != nullptr;
}

int RecordingHandler(HWND, int32_t argument, int event) {
    events.emplace_back(argument, event);
    return 1;
}

} // namespace

TEST(ToolState, EndStrokeNeedsAStrokeAHandlerAndACanvas) {
    AppGetHooks().currentPicture = CurrentCanvas;
    ToolState* state = ToolGetState();
    *state = ToolState{};
    events.clear();
    currentCanvas = reinterpret_cast<HWND>(0x400004);

    state->liveHandler = RecordingHandler;
    ToolEndStroke(); // no stroke
    state->strokeActive = 1;
    state->liveHandler = nullptr;
    ToolEndStroke(); // no handler
    state->liveHandler = RecordingHandler;
    currentCanvas = nullptr;
    ToolEndStroke(); // no picture window
    EXPECT_TRUE(events.empty());

    currentCanvas = reinterpret_cast<HWND>(0x400004);
    ToolEndStroke();
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int>>{{0, kToolEventEndStroke}}));
    // Removing the hook altogether must also be harmless, so the count stays at the one event from
    // before.
    AppGetHooks().currentPicture = nullptr;
    ToolEndStroke();
    EXPECT_EQ(events.size(), 1u);
    *state = ToolState{};
}
