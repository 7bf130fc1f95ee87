// The contract between the window manager (user/) and the back ends (backend/sdl,
// backend/headless). Not part of the program's API.
//
// A back end turns its events into raw input for the window manager (the calls below, made on
// the UI thread from Pump) and presents the screen surface. The window manager routes raw input
// to windows when a message is retrieved, as Windows does.
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

namespace winlayer {

// ---- provided by user/, called by the back ends ----
enum class MouseButton { Left = 0, Right = 1, Middle = 2 };
void InputMouseMove(int screenX, int screenY);
void InputMouseButton(MouseButton button, bool down, int screenX, int screenY);
void InputMouseWheel(int delta, int screenX, int screenY);
// A key by virtual-key code (VK_SHIFT, VK_CONTROL, VK_MENU for either side).
void InputKey(UINT virtualKey, bool down);
// A character typed that no key translates to (Windows-1252); becomes a WM_CHAR to the focus.
void InputChar(BYTE ansiChar);
// The character the key just pressed typed on the user's layout: TranslateMessage gives it for
// that key press instead of the US layout's. Without a pending key press, as InputChar.
void InputKeyText(BYTE ansiChar);
// The key (and whether Shift is needed) that types a character on the layout; false for none.
bool InputKeyForCharacter(BYTE ansiChar, UINT& virtualKey, bool& shift);
// The application gained or lost the input focus (SDL window focus; headless by the test).
void InputSetApplicationActive(bool active);
// The user asked to close the program's window (WM_CLOSE to the active top-level window, or
// WM_QUIT when there is none).
void InputCloseRequested();
// Files dropped at a screen point (host paths, one batch a drop): one WM_DROPFILES to the window
// there that accepts files.
void InputDropFiles(const std::vector<std::string>& hostPaths, int screenX, int screenY);
// The session ends (SIGTERM): WM_QUERYENDSESSION to every top-level window, then WM_ENDSESSION
// with whether all agreed.
void InputEndSession();

// ---- provided by backend/, called by user/ ----
struct Backend {
    const char* name;
    bool (*start)();
    // Reads pending events into raw input and presents the screen when it changed.
    void (*pump)();
    // Blocks up to ms milliseconds or until an event arrives (null: the layer waits for posts).
    void (*wait)(DWORD ms);
    void (*showCursor)(HCURSOR cursor, bool visible);
    void (*warpPointer)(int screenX, int screenY);
    // Manual clock only: the tick of the next scripted event, or false when none.
    bool (*nextScriptTick)(DWORD& tick);
    // Ends a wait from another thread (a post from the audio thread); null: the layer's own
    // wait already wakes for posts.
    void (*wake)();
};

// The back end chosen by DAUBEL_BACKEND ("sdl" by default, "headless"), started on first use;
// null when none could start.
const Backend* BackendActive();
bool BackendIsHeadless();
// Runs the active back end's pump (on the UI thread only, never re-entrantly).
void BackendPump();
// Ends the UI thread's wait in the back end when called from another thread.
void BackendWake();
// Whether the running pump was started by a clock read (rather than by input polling).
bool BackendPumpIsFromClock();

const Backend& HeadlessBackend();
// Headless records: a message box answered by the test's policy (true when the headless back
// end is active and took the box; false when boxes are shown or another back end runs), a box
// that was shown and answered, beeps and the wallpaper.
bool HeadlessAnswerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int& result);
void HeadlessRecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int result);
void HeadlessRecordBeep(UINT type);
void HeadlessRecordWallpaper(const std::string& file);

const Backend& SdlBackend();
// What the SDL back end last showed: the layer's cursor, whether the pointer is visible (a blank
// cursor hides it) and the colour image (ARGB, rows top-down, scaled as the window) it made of
// the cursor for SDL (empty for none).
struct SdlCursorRecord {
    HCURSOR cursor = nullptr;
    bool pointerVisible = true;
    int width = 0, height = 0;
    POINT hotspot{0, 0};
    std::vector<uint32_t> argb;
};
SdlCursorRecord SdlShownCursor();

} // namespace winlayer
