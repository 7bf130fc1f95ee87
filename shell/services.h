// The services of other libraries that the shell calls and that are still being written: the
// sound layer, the picture document and its windows, brushes, printing, the moving-toy player,
// the screen saver's stage, the artists store and the commands.
// Each member is filled where start-up binds the others once its service exists; until then it
// is null and the shell goes on as the Part says for "none" (no sound, no document, no toys, no
// room). Tests fill members to watch the shell's calls.
#pragma once

#include "win/dialog.h"
#include "win/types.h"
#include "win/user.h"

struct ShellServices {
    // Sound.
    int (*sndStartup)();
    void (*sndShutdown)();
    void (*sndActivate)(int on);
    int (*sndPlayId)(int id, int flags); // flag 4 waits for the end
    int (*sndPlayNamed)(LPCSTR name, int flags);
    int (*sndIsEnabled)();
    // The picture document and its windows.
    int (*docIsCurrent)();
    HWND (*docCurrentWindow)();
    int (*docNeedsMarquee)();
    void (*marqIdleTick)(int flags);
    void (*picWndActivate)(HWND window); // null deactivates every picture window
    int (*picOpen)(const char* path, int type, int flags);
    LRESULT (*clipRenderFormat)(UINT format);
    int (*imageWndIsListed)(HWND window);
    void (*brushOutlineShow)(int show, int x, int y, int size);
    HCURSOR (*canvasCursor)();                   // the cursor the painting tool shows on the canvas
    int (*swatchHitTest)(HWND grid, int gridId); // palette index under the mouse, -1 for none
    // Brushes and painting tools.
    int (*strokeEngineInit)(int make);
    void (*brushFree)();
    void (*toolEndStroke)();
    void (*toolStopToys)();
    // Printing and the picture show.
    void (*printGetDefaultPrinter)();
    void (*printFreePrinter)();
    void (*showInitState)();
    // Moving toys: one tick, answering the tick at which the next one is due.
    int (*toyPlayerIsRunning)();
    DWORD (*toyPlayerTick)();
    // The screen saver's bookkeeping of messages, and the tick of a running saver's next frame
    // (0 when it has none).
    void (*saverOnMessage)(const MSG* msg, int got);
    int (*saverFrameDue)(DWORD* tick);
    // Rooms.
    int (*paintingUp)();
    // Artists, sign-in and the click waits of jokes and fun facts.
    void (*artistRegisterUninstall)(const char* artist);
    void (*artistDeleteMenuUpdate)(HMENU menu);
    DLGPROC signInDlgProc;
    void (*clickWaits)(int on);
    // The clipboard: writes the current selection to the clip files (1; 0 when the write failed
    // and the writer told why; -1 when memory ran out, told by the caller) and offers its formats;
    // fetches and pastes a clip as a new selected object (1, or 0 when nothing was pasted).
    int (*clipExportSelection)(void* document);
    void (*clipOfferFormats)(HWND owner);
    int (*clipPaste)(HWND window, void* document);
    // Printing: the picture centred (placement 0), at the top (1) or the bottom (2) of the page.
    int (*printPicture)(HWND window, void* document, int placement);
    void (*printSetup)(HWND window);
    // The artists store: 1 when path is one of the current artist's pictures; the next free
    // picture path of the artist's folder (1, or 0); the picture listed with its title.
    int (*artistHasPicture)(const char* path);
    int (*artistNewPicturePath)(char* path, int size);
    int (*artistAddPicture)(const char* path, const char* title);
    int (*artistCount)();
    // The Preferences (4101) and About (4102) dialogs' procedures.
    DLGPROC preferencesDlgProc;
    DLGPROC aboutDlgProc;
    // Commands and the word puzzler's key hook.
    LRESULT (*appCommand)(HWND window, WPARAM wParam, LPARAM lParam);
    int (*puzzlerKeyHook)(MSG* msg);
};

ShellServices& AppServices();
// Fills the members whose services exist; start-up calls it first.
void AppBindShellServices();
