/*
 * Splits a request text into picture names and opens them one after another in the painting room.
 * AppOpenFiles drives the loop: AppRequestNextName reads the switches and one name and moves
 * request.rest past them, so the same PictureRequest has to be handed back until the answer is 0.
 * A name whose picture is already on screen brings that window forward instead of loading the file
 * twice.
 */
#include "shell/picture_request.h"

#include <cstring>

#include "core/app_state.h"
#include "core/strings.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "resources/resource.h"
#include "rooms/room_manager.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "win/win32.h"

namespace {

constexpr size_t kNameMax = 259;

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

void ReadSwitches(PictureRequest* request) {
    const char* p = SkipBlanks(request->rest);
    while (*p == '/') {
        char letter = p[1];
        if (!letter) {
            ++p; // a lone "/" at the end
            break;
        }
        // A letter not tested here is stepped over without effect. The name may follow the letter
        // directly, so "/pA.ART" sets print and leaves A.ART as the name.
        if (letter == 'p' || letter == 'P') request->print = 1;
        if (letter == 'a') request->type = kPicTypeArt;
        if (letter == 't') request->type = kPicTypeTiff;
        p = SkipBlanks(p + 2);
    }
    request->rest = p;
}

// The window already showing the document of path, or null.
HWND WindowShowing(const char* path) {
    for (int n = 0; n < AppImageWndCount(); ++n) {
        HWND window = AppImageWndAt(n);
        PictureDoc* doc = PicWndDocOf(window);
        if (doc && StrEqualNoCase(doc->title, path)) return window;
    }
    return nullptr;
}

} // namespace

int AppRequestNextName(PictureRequest* request, char* name) {
    name[0] = 0;
    ReadSwitches(request);
    const char* p = SkipBlanks(request->rest);
    if (!*p) {
        request->rest = p;
        return 0;
    }
    const char* end = request->win32s ? std::strpbrk(p, " \t") : nullptr;
    // With no blank after it, the last name runs to the end of the text.
    if (!end) end = p + std::strlen(p);
    // The whole rest of the text: trailing blanks are not part of the name.
    if (!request->win32s)
        while (end > p && (end[-1] == ' ' || end[-1] == '\t')) --end;
    // Moved on before the length checks, so that a refused name is passed over and the caller's
    // loop still comes to an end.
    request->rest = request->win32s ? end : p + std::strlen(p);
    size_t length = static_cast<size_t>(end - p);
    if (length > kNameMax) return 1;
    char given[MAX_PATH];
    std::memcpy(given, p, length);
    given[length] = 0;
    if (request->win32s && !std::strchr(given, '\\')) {
        char folder[MAX_PATH];
        DWORD n = GetCurrentDirectory(sizeof folder, folder);
        // When the folder does not fit, GetCurrentDirectory returns the size it needs, so n >=
        // sizeof folder means that the buffer holds no usable path.
        if (n == 0 || n >= sizeof folder) return 1;
        // Folder "C:\PICS" (7) and name "A.ART" (5) need 7 + 1 + 5 = 13 characters; a root such as
        // "C:\" brings its own backslash and adds none.
        size_t need = n + (folder[n - 1] == '\\' ? 0 : 1) + length;
        if (need > kNameMax) return 1;
        std::strcpy(name, folder);
        if (folder[n - 1] != '\\') std::strcat(name, "\\");
        std::strcat(name, given);
        return 1;
    }
    std::strcpy(name, given);
    return 1;
}

int AppOpenFiles(HWND mainWindow, const char* text, int* print) {
    AppState& app = App();
    app.paintingUp = 1;
    PictureRequest request{text, 0, 0, AppIsWin32s()};
    if (print) *print = 0;
    if (!text) {
        AppCommand(mainWindow, IDM_NEW, 0);
    } else {
        bool opened = false;
        char name[MAX_PATH];
        while (AppRequestNextName(&request, name)) {
            if (!name[0]) continue;
            if (HWND window = WindowShowing(name)) {
                if (app.canvasHost)
                    SendMessage(app.canvasHost, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window),
                                0);
                opened = true;
            } else {
                const PicOpenRequest open{request.type, name, 1};
                if (PicOpen(&open)) opened = true;
            }
            if (request.print && PicWndCurrentDoc()) {
                AppCommand(mainWindow, IDM_PRINT, 0);
                AppCloseDocuments(0, nullptr);
            }
        }
        if (print) *print = request.print;
        // With a current room behind it, a request that opened nothing still ends in a new blank
        // picture.
        if (!opened) {
            if (!app.currentRoom) {
                RoomGoTo(app.instance, -1, 0);
                return 0;
            }
            AppCommand(mainWindow, IDM_NEW, 0);
        }
    }
    HWND room = AppPaintingRoom();
    if (room && !IsWindowVisible(room)) ShowWindow(room, SW_SHOW);
    return 1;
}
