#include "shell/services.h"

#include "core/picture_cursor.h"
#include "document/doc_objects.h"
#include "document/marquee.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "document/toy_player.h"
#include "media/sound.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/brush_outline.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"
#include "win/win32.h"

ShellServices& AppServices() {
    static ShellServices services{};
    return services;
}

void AppBindShellServices() {
    ShellServices& s = AppServices();
    s.sndStartup = SndStartup;
    s.sndShutdown = SndShutdown;
    s.sndActivate = SndActivate;
    s.sndPlayId = SndPlayId;
    s.sndPlayNamed = SndPlayNamed;
    s.sndIsEnabled = SndIsEnabled;
    s.docIsCurrent = [] { return PicWndCurrentDoc() ? 1 : 0; };
    s.docCurrentWindow = [] {
        PictureDoc* doc = PicWndCurrentDoc();
        return doc ? doc->window : HWND(nullptr);
    };
    s.docNeedsMarquee = [] { return DocNeedsMarquee(PicWndCurrentDoc()); };
    s.marqIdleTick = [](int) { MarqIdleTick(); };
    s.picWndActivate = [](HWND window) { PicWndActivate(window); };
    s.picOpen = [](const char* path, int type, int flags) {
        const PicOpenRequest request{type, path, flags};
        return PicOpen(&request);
    };
    s.imageWndIsListed = AppImageWndIsListed;
    s.canvasCursor = UiPictureCursor;
    s.brushOutlineShow = [](int show, int x, int y, int) {
        BrushOutlineShow(PicWndCurrentWindow(), x, y, show);
    };
    s.strokeEngineInit = StrokeEngineInit;
    s.brushFree = [] { BrushFree(PaintingRoomBrush); };
    s.toolEndStroke = ToolEndStroke;
    s.toyPlayerIsRunning = ToyPlayerIsRunning;
    // The player ticks on every idle pass while nothing else waits.
    s.toyPlayerTick = [] {
        ToyPlayerTick();
        return GetTickCount();
    };
}
