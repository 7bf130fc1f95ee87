// The headless back end's test API: scripted input, the screen's pixels, screenshots, and the
// records of message boxes, beeps and wallpaper changes. Tests select the headless back end
// (DAUBEL_BACKEND=headless); these calls also select it when nothing has started yet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win/types.h"

namespace winlayer {

// Input at once (screen coordinates; button 0 left, 1 right, 2 middle).
void HeadlessMouseMove(int x, int y);
void HeadlessMouseDown(int x, int y, int button = 0);
void HeadlessMouseUp(int x, int y, int button = 0);
void HeadlessClick(int x, int y, int button = 0); // down and up
void HeadlessMouseWheel(int x, int y, int delta);
void HeadlessKeyDown(UINT virtualKey);
void HeadlessKeyUp(UINT virtualKey);
void HeadlessKeyPress(UINT virtualKey); // down and up
// Types Windows-1252 text: keys with Shift where needed, characters without a key directly.
void HeadlessTypeText(const char* text);

// Scripted input: the action runs from the back end's pump once the clock reaches tick (so a
// loop spinning on GetAsyncKeyState or GetTickCount sees it).
void HeadlessAt(DWORD tick, std::function<void()> action);

// Advances the manual clock (switching to it if needed) by ms in steps of at most 10 ms,
// dispatching every message that becomes available.
void HeadlessRun(DWORD ms);
// Retrieves and dispatches messages until none is waiting (timers not yet due wait).
void HeadlessDispatchAll();

void HeadlessSetApplicationActive(bool active);
// The user's close request (the window's close button): WM_CLOSE to the program's window.
void HeadlessRequestClose();
// Files dropped at a screen point, as one batch (host paths).
void HeadlessDropFiles(int x, int y, const std::vector<std::string>& hostPaths);

// Screen pixels as 0x00RRGGBB.
uint32_t HeadlessPixel(int x, int y);
std::vector<uint32_t> HeadlessReadScreen(const RECT& area);
// Saves the whole screen as a 24-bit BMP file (host path); false on failure.
bool HeadlessSaveScreenshot(const std::string& hostPath);

struct MessageBoxRecord {
    HWND owner;
    std::string caption;
    std::string text;
    UINT type;
    int result;
};
const std::vector<MessageBoxRecord>& HeadlessMessageBoxes();
// Answers for the next boxes, in order; once used up, each box gets its default button.
void HeadlessSetMessageBoxAnswers(std::vector<int> answers);
// Called with each box as it appears, before it is answered (a test changes the world there:
// inserts the disc that a Retry will find). An empty function removes the hook.
void HeadlessSetMessageBoxHook(std::function<void(const MessageBoxRecord&)> hook);
// Shows the boxes instead (modal, with their own loop, driven by scripted input); still recorded.
void HeadlessShowMessageBoxes(bool show);
const std::vector<UINT>& HeadlessBeeps();
// The common file dialogs: each takes the next answer, OK with a name (relative names are in the
// dialog's initial folder) and optionally a filter index (0 keeps the record's), or cancel. A
// name the dialog's flags refuse (a missing file with OFN_FILEMUSTEXIST, an existing one whose
// overwrite prompt is answered No) is recorded and the next answer is taken, as a user would try
// again. With no answer left a dialog is cancelled, unless dialogs are shown.
struct FileDialogAnswer {
    bool ok = true;
    std::string name;
    DWORD filterIndex = 0;
};
struct FileDialogRecord {
    bool save;
    std::string initialDir;
    std::vector<std::string> filters; // the descriptions and patterns, in order
    DWORD flags;
    std::vector<std::string> refused; // the names refused before the answer
    bool ok;
    std::string path; // the full path given back
};
void HeadlessSetFileDialogAnswers(std::vector<FileDialogAnswer> answers);
const std::vector<FileDialogRecord>& HeadlessFileDialogs();
void HeadlessClearFileDialogs(); // also stops showing them
// Shows the dialogs instead when no answer waits (modal, driven by scripted input); recorded.
void HeadlessShowFileDialogs(bool show);
// The file named by the last SystemParametersInfo(SPI_SETDESKWALLPAPER), empty when none.
const std::string& HeadlessWallpaper();
// The cursor the back end shows and whether it is visible (ShowCursor count >= 0).
HCURSOR HeadlessShownCursor(bool* visible = nullptr);
// Where the pointer was last put by SetCursorPos (or by input).
POINT HeadlessPointer();

// The picture of a cursor or icon.
struct CursorImage {
    bool isIcon = false;
    int width = 0;
    int height = 0;
    POINT hotspot{0, 0};
    std::vector<uint32_t> colour; // 0x00RRGGBB, rows top-down
    std::vector<uint8_t> andMask; // 1 keeps the screen's pixel, rows top-down
    bool shared = false;          // from a module or the system: DestroyCursor leaves it
};

// The picture of a live cursor or icon handle, or null.
const CursorImage* HeadlessCursorImage(HCURSOR cursor);

// Grows with every change of the screen's pixels or of the system palette.
uint32_t HeadlessScreenSerial();

// Forgets the records (message boxes, beeps, wallpaper) and queued answers.
void HeadlessClearRecords();

} // namespace winlayer
