/*
 * Runs the main window: the window procedure sorts messages to helpers for activation, dropped
 * files, palettes, the menu and closing, and leaves the rest to the MDI frame default. The
 * application state supplies the canvas host, the painting mode and the active flag, which the
 * helpers read and keep up to date. Other parts are reached through service pointers that may be
 * null and are tested first. Closing has a fixed order: save the work, leave the painting room,
 * shut the sound down, destroy the picture windows, then destroy the main window.
 */
#include "shell/main_window.h"

#include "document/picture_window.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "core/ui_window.h"
#include "image/palette.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "shell/cursor_hint.h"
#include "shell/save_commands.h"
#include "shell/services.h"
#include "ui/dialog_registry.h"
#include "ui/hint_balloon.h"
#include "win/win32.h"

namespace {

constexpr int kRoomSignIn = 16001;
constexpr UINT kMenuSound = 10150, kMenuTourGuide = 20111, kMenuNew = 20001, kMenuOpen = 20002,
               kMenuSaveAs = 20004, kMenuWallpaper = 20010;

// As the frame of an MDI client, the window must use DefFrameProc with the canvas host;
// DefWindowProc would leave out the handling of the picture windows.
LRESULT DefaultFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(window, App().canvasHost, message, wParam, lParam);
}

void EndStroke() {
    if (AppServices().toolEndStroke) AppServices().toolEndStroke();
}

// The closing steps of WM_CLOSE and of the end of the session.
void CloseProgram() {
    AppState& app = App();
    ShellServices& s = AppServices();
    if (s.toyPlayerIsRunning && s.toyPlayerIsRunning() && s.toolStopToys) s.toolStopToys();
    // The exit sound has to be started before sndShutdown further down.
    if (s.sndPlayId) s.sndPlayId(kSoundExit, 4);
    if (app.paintingMode == 1 || app.paintingMode == 2) {
        if (s.picWndActivate) s.picWndActivate(nullptr);
        if (HWND room = RoomGetWindow()) ShowWindow(room, SW_HIDE);
        // AppPaintingRoom finds the dialog through paintingMode, so the mode may be cleared only
        // after this call; with mode 0 it would return null.
        DlgClose(AppPaintingRoom(), 1);
        app.paintingMode = 0;
    }
    EndStroke();
    // The settings store opens and closes its key around every call: nothing stays open.
    if (s.sndShutdown) s.sndShutdown();
    AppCloseDocuments(1, nullptr);
    EndStroke();
}

// Acts only on a real change of state: a message that repeats the current state returns 0 and does
// nothing. The active flag falls before the default handling when leaving, but rises after it when
// coming back, so code that runs in between sees the program as inactive.
LRESULT ActivateApp(HWND window, WPARAM wParam, LPARAM lParam) {
    AppState& app = App();
    ShellServices& s = AppServices();
    if (!wParam && app.active) {
        app.active = 0;
        LRESULT result = DefaultFrame(window, WM_ACTIVATEAPP, wParam, lParam);
        if (s.sndActivate) s.sndActivate(0);
        if (s.clickWaits) s.clickWaits(0);
        return result;
    }
    if (wParam && !app.active) {
        if (s.clickWaits) s.clickWaits(1);
        if (s.sndActivate) s.sndActivate(1);
        LRESULT result = DefaultFrame(window, WM_ACTIVATEAPP, wParam, lParam);
        app.active = 1;
        if (s.docIsCurrent && s.docIsCurrent() && s.picWndActivate)
            s.picWndActivate(s.docCurrentWindow ? s.docCurrentWindow() : nullptr);
        return result;
    }
    return 0;
}

void DisplayChanged(HWND window) {
    // The window covers the whole screen, so it takes the new screen size; the rooms keep their
    // size and are only centred again.
    MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    RoomCentre(RoomGetWindow());
    RoomCentre(AppPaintingRoom());
}

void DropFiles(HDROP drop) {
    // Pictures open only into the painting room's canvas host.
    ShellServices& s = AppServices();
    if (AppPaintingUp() && s.picOpen) {
        // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
        UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
        // Counts down without letting the unsigned index wrap: for 3 files it runs 2, 1, 0, and
        // for none the body is skipped. The first file in the list is opened last.
        for (UINT i = count; i-- > 0;) {
            char name[MAX_PATH];
            if (DragQueryFile(drop, i, name, sizeof name)) s.picOpen(name, 0, 1);
        }
    }
    // Frees the drop's memory, so it must run even when no picture may be opened.
    DragFinish(drop);
}

void RealizeDisplayPalette(HWND window) {
    HPALETTE palette = PalGetDisplayPalette();
    if (!palette) return;
    HDC dc = GetDC(window);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    // The old palette goes back in before the device context is released, so that the context does
    // not keep the display palette selected.
    SelectPalette(dc, old, FALSE);
    ReleaseDC(window, dc);
}

void CharToSignIn(UINT message, WPARAM wParam, LPARAM lParam) {
    ShellServices& s = AppServices();
    HWND signIn = DlgFind(kRoomSignIn);
    // Typed characters go to the sign-in room only while it is visible; otherwise they are
    // dropped.
    if (signIn && IsWindowVisible(signIn) && s.signInDlgProc)
        s.signInDlgProc(signIn, message, wParam, lParam);
}

} // namespace

HWND AppPaintingRoom() {
    switch (App().paintingMode) {
    case 1: return DlgFind(kPaintingRoomDaubel);
    case 2: return DlgFind(kPaintingRoomPixel);
    default: return nullptr;
    }
}

// The service's answer wins when there is one; otherwise the painting room counts as up when its
// dialog is found.
int AppPaintingUp() {
    ShellServices& s = AppServices();
    return s.paintingUp ? s.paintingUp() : AppPaintingRoom() != nullptr;
}

void AppInitMenu(HMENU menu) {
    ShellServices& s = AppServices();
    int sound = s.sndIsEnabled && s.sndIsEnabled();
    CheckMenuItem(menu, kMenuSound, sound ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(menu, kMenuTourGuide, CfgOptions().hints ? MF_CHECKED : MF_UNCHECKED);
    UINT painting = AppPaintingUp() ? MF_ENABLED : MF_GRAYED;
    for (UINT id : {kMenuNew, kMenuOpen, kMenuWallpaper}) EnableMenuItem(menu, id, painting);
    bool document = s.docIsCurrent && s.docIsCurrent();
    // Save As needs both the painting room and a current document, while New, Open and Wallpaper
    // need only the room.
    EnableMenuItem(menu, kMenuSaveAs, AppPaintingUp() && document ? MF_ENABLED : MF_GRAYED);
    if (s.artistDeleteMenuUpdate) s.artistDeleteMenuUpdate(menu);
}

void AppCloseDocuments(int all, const void* document) {
    ShellServices& s = AppServices();
    if (!s.docIsCurrent || !s.docIsCurrent()) return;
    HWND host = App().canvasHost;
    if (all) {
        // Each destroy removes the window from the host's list; stop when a window will not go.
        for (HWND first = host ? GetWindow(host, GW_CHILD) : nullptr; first;) {
            SendMessage(host, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
            HWND next = GetWindow(host, GW_CHILD);
            // The same first child after the destroy message means the window refused to go;
            // without this test the loop would never end.
            if (next == first) break;
            first = next;
        }
        return;
    }
    // The windows of one given document: the picture document's own list knows them.
    if (document) {
        PicWndCloseDocuments(0, static_cast<PictureDoc*>(const_cast<void*>(document)));
        return;
    }
    HWND current = s.docCurrentWindow ? s.docCurrentWindow() : nullptr;
    if (current && host) SendMessage(host, WM_MDIDESTROY, reinterpret_cast<WPARAM>(current), 0);
}

LRESULT CALLBACK AppMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppState& app = App();
    ShellServices& s = AppServices();
    switch (message) {
    case WM_CREATE:
        DragAcceptFiles(window, TRUE);
        app.brushCursor = LoadCursor(app.instance, MAKEINTRESOURCE(kCursorBrush));
        HintCreateFont();
        return 1;
    case WM_DESTROY:
        DlgDestroyAll();
        // Puts WM_QUIT in the queue, for which AppGetMessage returns 0.
        PostQuitMessage(0);
        return 1;
    case WM_SIZE:
        // The canvas host keeps its place and size whatever the window's new size. The test
        // matters because WM_SIZE can arrive before the host exists.
        if (app.canvasHost) MoveWindow(app.canvasHost, 10, 10, 480, 360, TRUE);
        return 1;
    case WM_QUERYENDSESSION:
        // Only a question: the program closes when the session really ends.
        return 1;
    case WM_ENDSESSION:
        if (wParam) {
            // The result is ignored here, unlike in WM_CLOSE: the session ends whether or not
            // every picture could be kept.
            AppCloseKeepingWork(1, nullptr);
            CloseProgram();
            DestroyWindow(window);
        }
        return 1;
    case WM_CLOSE:
        // The artist's unsaved pictures go to the gallery first; one that can't be saved stays.
        if (!AppCloseKeepingWork(1, nullptr)) return 1;
        CloseProgram();
        DestroyWindow(window);
        return 1;
    case WM_ACTIVATEAPP: return ActivateApp(window, wParam, lParam);
    case WM_SETCURSOR:
        // wParam is the window under the mouse, which may be a child of this one. A non-zero
        // result means that the cursor is already set, and the default handling would replace it.
        if (AppSetCursorHint(reinterpret_cast<HWND>(wParam), lParam, 0)) return 1;
        return DefaultFrame(window, message, wParam, lParam);
    case WM_DISPLAYCHANGE: DisplayChanged(window); return 1;
    case WM_CHAR: CharToSignIn(message, wParam, lParam); return 1;
    case WM_COMMAND:
        // Ids with bit 0x8000 set skip the program's own commands. A result of 0 also falls
        // through to the frame default, which handles the MDI commands.
        if (!(wParam & 0x8000) && s.appCommand) {
            if (LRESULT result = s.appCommand(window, wParam, lParam)) return result;
        }
        return DefaultFrame(window, message, wParam, lParam);
    case WM_INITMENU: AppInitMenu(reinterpret_cast<HMENU>(wParam)); return 1;
    case WM_MENUSELECT:
        if (!(HIWORD(wParam) & MF_SYSMENU) && s.sndPlayNamed) s.sndPlayNamed("menus", 0);
        return 1;
    case WM_DROPFILES: DropFiles(reinterpret_cast<HDROP>(wParam)); return 1;
    case WM_RENDERFORMAT:
        return s.clipRenderFormat ? s.clipRenderFormat(static_cast<UINT>(wParam)) : 0;
    // Here 0 stands in place of a single format, since this message asks for all of them.
    case WM_RENDERALLFORMATS: return s.clipRenderFormat ? s.clipRenderFormat(0) : 0;
    case WM_QUERYNEWPALETTE: RealizeDisplayPalette(window); return 1;
    case WM_PALETTECHANGED: UiSendToDescendants(window, message, wParam, lParam); return 1;
    default: return DefaultFrame(window, message, wParam, lParam);
    }
}
