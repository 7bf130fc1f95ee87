#include "shell/services.h"

#include "core/picture_cursor.h"
#include "document/doc_objects.h"
#include "document/marquee.h"
#include "document/picture_window.h"
#include "media/sound.h"
#include "toolkit/tool_state.h"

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
    s.imageWndIsListed = AppImageWndIsListed;
    s.canvasCursor = UiPictureCursor;
    s.toolEndStroke = ToolEndStroke;
}
