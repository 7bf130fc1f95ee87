/*
 * Connects the shell to the sound, document, printing, artists and room code through one table of
 * function pointers. AppBindShellServices fills the table at start-up; callers then fetch it from
 * AppServices and call through its members. Where a member's signature differs from the function
 * behind it, a small lambda reorders arguments, drops a result or fetches the current document.
 * These lambdas capture nothing, as a lambda must to become a plain function pointer.
 */
#include "shell/services.h"

#include <cstring>

#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "document/clipboard.h"
#include "document/doc_objects.h"
#include "document/marquee.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "document/printing.h"
#include "document/toy_player.h"
#include "games/word_puzzler.h"
#include "media/sound.h"
#include "rooms/about_box.h"
#include "rooms/artists_store.h"
#include "rooms/phone_jokes.h"
#include "rooms/preferences.h"
#include "rooms/show_state.h"
#include "rooms/sign_in_room.h"
#include "shell/commands.h"
#include "shell/saver.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/brush_outline.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"
#include "win/win32.h"

ShellServices& AppServices() {
    // Zero-initialised, so a member that no binding sets stays null. A caller that can do without
    // a service tests its member before the call.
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
        // PicOpenRequest takes the type before the path, the reverse of this member's arguments.
        const PicOpenRequest request{type, path, flags};
        return PicOpen(&request);
    };
    s.imageWndIsListed = AppImageWndIsListed;
    s.canvasCursor = UiPictureCursor;
    // The size argument is ignored, and show moves from the first place to the last.
    s.brushOutlineShow = [](int show, int x, int y, int) {
        BrushOutlineShow(PicWndCurrentWindow(), x, y, show);
    };
    s.strokeEngineInit = StrokeEngineInit;
    s.brushFree = [] { BrushFree(PaintingRoomBrush); };
    s.toolEndStroke = ToolEndStroke;
    s.artistRegisterUninstall = [](const char* path) { ArtistRegisterUninstall(path, 0); };
    s.artistDeleteMenuUpdate = ArtistDeleteMenuUpdate;
    s.signInDlgProc = ArtistSignInDlgProc;
    s.paintingUp = [] { return App().paintingUp; };
    s.appCommand = AppCommand;
    s.puzzlerKeyHook = PuzzlerKeyHook;
    s.clickWaits = RoomClickWaitsSet;
    s.toyPlayerIsRunning = ToyPlayerIsRunning;
    // The player ticks on every idle pass while nothing else waits.
    s.toyPlayerTick = [] {
        ToyPlayerTick();
        return GetTickCount();
    };
    s.saverOnMessage = SaverOnMessage;
    s.saverFrameDue = SaverFrameDue;
    s.clipRenderFormat = [](UINT format) -> LRESULT {
        HWND owner = App().mainWindow;
        // Format 0 selects WM_RENDERALLFORMATS, the message Windows sends a clipboard owner that
        // is about to be destroyed; any other value asks for that one format.
        return ClipHandleRenderMessage(owner, format ? WM_RENDERFORMAT : WM_RENDERALLFORMATS,
                                       format);
    };
    s.clipExportSelection = [](void* document) {
        auto* doc = static_cast<PictureDoc*>(document);
        // The document is read here for its saveCode, so a caller must not pass null.
        return ClipExportSelection(doc, nullptr, nullptr, nullptr, doc->saveCode);
    };
    s.clipOfferFormats = [](HWND owner) { ClipOfferFormats(owner); };
    s.clipPaste = [](HWND window, void* document) {
        // The paste is tried only after the fetch has succeeded; a failure of either gives 0.
        return ClipFetchToFiles(window) && ClipPasteObject(static_cast<PictureDoc*>(document)) ? 1
                                                                                               : 0;
    };
    s.printGetDefaultPrinter = [] { PrintGetDefaultPrinter(); };
    s.printFreePrinter = PrintFreePrinter;
    s.printPicture = [](HWND window, void* document, int placement) {
        return PrintPicture(window, static_cast<PictureDoc*>(document), placement);
    };
    s.printSetup = [](HWND) { PrintSetup(); };
    s.artistHasPicture = [](const char* path) {
        char title[kArtistTitleMax + 1];
        return ArtistGetTitle(title, sizeof title, path) > 0 ? 1 : 0;
    };
    s.artistNewPicturePath = [](char* path, int size) {
        char made[MAX_PATH];
        // The terminator needs room too: with size 10 a path of 9 characters is copied, while one
        // of 10 is refused and the caller's buffer is left as it was.
        if (!ArtistNewPicturePath(made) || static_cast<int>(std::strlen(made)) >= size) return 0;
        std::strcpy(path, made);
        return 1;
    };
    s.artistAddPicture = [](const char* path, const char* title) {
        char listed[MAX_PATH];
        // ArtistAddPicture is given a local copy, not the caller's constant text. The longest path
        // that fits is MAX_PATH - 1 characters; a longer one gives 0 and lists nothing.
        if (std::strlen(path) >= sizeof listed) return 0;
        std::strcpy(listed, path);
        return ArtistAddPicture(listed, title);
    };
    s.artistCount = [] { return ArtistCount(nullptr); };
    s.preferencesDlgProc = PrefsDlgProc;
    s.aboutDlgProc = AppAboutDlgProc;
    s.showInitState = ShowInitState;
}
