// The application state made at start-up and read by every part of the program: windows,
// modules, folders, the current artist, the caption and the shared drawing objects. Start-up
// fills it; the layers below the shell only read it.
#pragma once

#include "win/types.h"

struct DisplayContext;

enum AppPlatform { kPlatformWin32s, kPlatformWindows95, kPlatformWindowsNT };

struct AppState {
    HINSTANCE instance; // the program module
    HMODULE dataModule; // "ROOT.EXE" of the CD folder, loaded as data for the run
    HWND mainWindow;    // ROOT_MAIN
    HWND canvasHost;    // the painting room's MDI client, host of the picture windows
    int active;         // 1 while the program is the active application
    int paintingMode;   // 0 main room, 1 and 2 the painting sides
    int currentRoom;    // the room dialog id that is current, 0 when none
    int previousRoom;   // the room that was current when the last room change began
    int paintingUp;     // set when a picture goes to the painting room, cleared by a room entry
    AppPlatform platform;
    char caption[81];             // string 30000, the title of the main window and every box
    char programFolder[MAX_PATH]; // each folder ends in "\"
    char cdFolder[MAX_PATH];
    char addonsFolder[MAX_PATH];
    char addonFolder[MAX_PATH]; // the current add-on's own folder (its toys live there)
    char workFolder[MAX_PATH];
    char artistName[81]; // the current artist ("Addons" while start-up rebuilds that section)
    char artistFolder[MAX_PATH];
    HBRUSH patternBrush; // 8 x 8 50% checkerboard
    HBRUSH grayBrush, lightGrayBrush;
    HPEN grayPen, lightGrayPen;
    UINT clipboardFormat;    // "QUILLMOOR_BRIVORA"
    HCURSOR brushCursor;     // cursor 500, loaded when the main window is created
    DisplayContext* display; // the display engine's context over the screen, made by start-up
};

AppState& App();
int AppIsWin32s();
// The platform of a GetVersion word: high bit clear is Windows NT; otherwise a major version
// below 4 is Win32s, else Windows 95.
AppPlatform AppPlatformFromVersion(DWORD version);
