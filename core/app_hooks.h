// The calls that the layers at and below core make up into the program above them. Start-up
// fills every member once (see AppBindCoreServices); a test checks that none is left empty.
// Callers may still find a member null in tests that run without start-up, and then go on as if
// the answer were "none".
#pragma once

#include "core/rect.h"
#include "win/dialog.h"
#include "win/types.h"

// The picture window that is current, as the canvas code sees it.
struct AppCurrentPicture {
    HWND window;        // the current picture window
    HDC viewDC;         // its device context, held while its view is active; null when not held
    InclusiveRect view; // the view's rectangle in the window's client coordinates
    int dpi;            // the picture's resolution
};

struct AppHooks {
    // Fills out and returns 1 when a picture window is current, else 0.
    int (*currentPicture)(AppCurrentPicture* out);
    // The image library's last error code (negative when none is recorded).
    int (*imageLastError)();
    // Advances a running screen saver by one tick (0), else returns frame.
    int (*saverStep)(int frame);
    // The idle time after which the screen saver starts, in milliseconds (0: off).
    void (*saverSetIdleTime)(DWORD milliseconds);
    // Arms (1) or disarms (0) the screen saver's idle clock.
    void (*saverEnable)(int armed);
    // Lets the sound layer feed the mixer during long work.
    void (*soundPump)();
    // The WM_SETCURSOR routine of windows and dialogs (hints, the picture window's cursor).
    int (*setCursorHint)(HWND window, LPARAM lParam, int fallbackId);
    // Hides the tour-guide hint balloon and cancels a pending one.
    void (*hintHide)();
    // The dialog procedure of a room id (the room table); null for an id it does not know.
    DLGPROC (*roomProcedure)(int room);
    // Hands a picture to the painting room: a file path, or null for a new blank picture.
    void (*openFiles)(HWND mainWindow, const char* request, int print);
    // Carries out a menu, accelerator or painting-room command (wParam's low word); non-zero when
    // it was one.
    LRESULT (*command)(HWND window, WPARAM wParam, LPARAM lParam);
    // Destroys picture windows (every one, or those of document, or the current document's) after
    // keeping the signed-in artist's unsaved work; 0 when a save failed and the windows stay.
    int (*closeDocuments)(int all, const void* document);
    // The option defaults of the brush tools' slots.
    void (*resetToolRecords)();
    // Registers the "joytoy" control class (the channel-shift effect asks for it); 1 when the
    // class exists.
    int (*registerJoytoy)(HINSTANCE instance);
    // The module of the add-on of that name, loaded as a data file (the caller frees it); null.
    HMODULE (*addonLoad)(const char* name);
};

AppHooks& AppGetHooks();

// The current picture, or 0 when none is current (or no hook is filled).
int AppCurrentPictureGet(AppCurrentPicture* out);
