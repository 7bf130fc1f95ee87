// Scribble on a picture by hand: the painting-room stand-in with one picture window and a tool
// that draws black lines where the mouse drags, printing every tool event it is sent. Not run by
// ctest. Ctrl-drag keeps one axis;
// Escape outside a stroke quits, as does closing the window.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/snap_grid.h"
#include "document/marquee.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "image/frame.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "toolkit/tool_state.h"
#include "win/win32.h"

namespace {

// Drags become black lines on a page held in memory: the handler installed in the tool state gets
// each tool event, walks a line from the last point to the new one, blackens the points walked and
// asks for a redraw of the rectangle around the segment. These two variables carry the last point
// from event to event, so a press has to set them before a move reads them. The main function
// paints a gradient page, installs the handler before the picture window opens, then pumps
// messages and runs the marquee's idle tick when none are waiting.
int32_t gLastX, gLastY;

void Dot(int32_t x, int32_t y, void*) {
    ImageFrame* page = FrameGetCurrent();
    if (!page || x < 0 || y < 0 || x >= page->width || y >= page->height) return;
    // Writes straight into pixel memory, three bytes per pixel, so the bounds test above must come
    // first.
    std::memset(FrameGetPixelPtr(page, x, y, 1), 0, 3);
}

int Scribble(HWND window, int32_t argument, int event) {
    // Each half is read as signed 16 bits, so a drag past the left or top edge stays negative:
    // 0xFFFB gives -5, not 65531.
    const int32_t x = int16_t(argument & 0xFFFF), y = int16_t(uint32_t(argument) >> 16);
    std::printf("event %d argument %d,%d\n", event, x, y);
    ToolState* tools = ToolGetState();
    switch (event) {
    case kToolEventHitTest: tools->strokeActive = 1; break;
    // The press falls through with the last point equal to the new one, so a stroke never starts
    // from where the previous one ended.
    case kToolEventPress: gLastX = x, gLastY = y; [[fallthrough]];
    case kToolEventMove: {
        StrokeWalkLine(gLastX, gLastY, x, y, Dot, nullptr);
        // The corners are sorted because a drag may run left or up: from 50,20 to 30,40 gives
        // 30,20,50,40.
        InclusiveRect r{std::min(gLastX, x), std::min(gLastY, y), std::max(gLastX, x),
                        std::max(gLastY, y)};
        PicWndRedrawRect(&r, 0);
        gLastX = x, gLastY = y;
        break;
    }
    case kToolEventRelease:
    case kToolEventEndStroke: tools->strokeActive = 0; break;
    default: break;
    }
    (void)window;
    return 1;
}

} // namespace

int main() {
    HINSTANCE instance = UseProgramModule();
    PicWndRegisterClass(instance);
    PaintingRoomStandIn room;
    if (!room.Open(instance)) return 1;
    ImageFrame* page = FrameCreate(kPixRgb, 480, 360, 75);
    for (int y = 0; y < 360; ++y) {
        uint8_t* row = FrameGetPixelPtr(page, 0, y, 1);
        for (int x = 0; x < 480; ++x)
            row[3 * x] = uint8_t(200 + x % 56), row[3 * x + 1] = uint8_t(180 + y % 76),
                    row[3 * x + 2] = 230;
    }
    ToolGetState()->liveHandler = Scribble;
    ToolGetState()->liveAxisLock = 1;
    ToolGetState()->currentTool = 10100;
    if (!PicWndOpen(nullptr, nullptr, page, kFileTypeArt, 10719, 1)) return 1;
    MSG msg;
    for (;;) {
        // Peeking instead of blocking lets the idle tick run while no input arrives; the sleep
        // keeps the loop from spinning.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MarqIdleTick();
            Sleep(10);
            continue;
        }
        if (msg.message == WM_QUIT || !IsWindow(room.main())) break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && !ToolGetState()->strokeActive)
            break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
    room.Close();
    ViewReleaseDisplayContext();
    return 0;
}
