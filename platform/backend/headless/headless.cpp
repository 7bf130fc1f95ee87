// The headless back end: no window; input comes from the test (at once or scripted by clock
// tick), and message boxes, beeps and wallpaper changes are recorded.
#include "win/headless.h"

#include <algorithm>
#include <deque>

#include "internal/audio.h"
#include "internal/backend.h"
#include "internal/cursor.h"
#include "internal/screen.h"
#include "screenshot.h"
#include "win/time.h"
#include "win/user.h"

namespace winlayer {
namespace {

// Feeds simulated input to the window layer and keeps what the program did in response, all in one
// HeadlessState. The input calls run ready() first and then pass the event to the layer's Input
// functions at once, while HeadlessAt queues an action that pump() runs when the clock reaches its
// tick. HeadlessRun drives both by advancing a manual clock and dispatching messages between
// steps. Message boxes are answered here without a user, and the records grow until
// HeadlessClearRecords.
struct Scripted {
    DWORD tick;
    std::function<void()> action;
};

struct HeadlessState {
    std::deque<Scripted> script; // in tick order
    std::vector<MessageBoxRecord> boxes;
    // Taken from the front, one for each message box; when it is empty, defaultAnswer decides.
    std::deque<int> answers;
    std::function<void(const MessageBoxRecord&)> boxHook;
    bool showBoxes = false;
    std::vector<UINT> beeps;
    std::string wallpaper;
    HCURSOR cursor = nullptr;
    bool cursorVisible = true;
    POINT pointer{0, 0};
};

// Allocated on first use and never freed, so it stays usable while other static objects are being
// destroyed at exit.
HeadlessState& state() {
    static auto* s = new HeadlessState;
    return *s;
}

bool start() {
    return true;
}

void pump() {
    HeadlessState& s = state();
    // Polling input moves the manual clock in auto-advance as reading it does, so that a loop
    // spinning on GetAsyncKeyState alone reaches its scripted input.
    if (!BackendPumpIsFromClock()) GetTickCount();
    // Read once for the whole loop, so an action that advances the clock does not make later
    // entries due in this same pass.
    DWORD now = ClockPeek();
    // The signed difference keeps the order right when the 32-bit tick wraps: with now at 5 and an
    // entry at 0xFFFFFFFB the difference is 10, so the entry is due.
    while (!s.script.empty() && static_cast<int32_t>(now - s.script.front().tick) >= 0) {
        // The action is moved out and its entry removed before it runs, because the action may
        // call HeadlessAt and change the deque under a live reference.
        auto action = std::move(s.script.front().action);
        s.script.pop_front();
        action();
    }
    HeadlessAudioPump();
}

void showCursor(HCURSOR cursor, bool visible) {
    state().cursor = cursor;
    state().cursorVisible = visible;
}

void warpPointer(int x, int y) {
    state().pointer = POINT{x, y};
}

// The front entry is the earliest because HeadlessAt keeps the script sorted. With an empty script
// tick is left untouched.
bool nextScriptTick(DWORD& tick) {
    HeadlessState& s = state();
    if (s.script.empty()) return false;
    tick = s.script.front().tick;
    return true;
}

const Backend kHeadless{"headless", start,       pump,           nullptr,
                        showCursor, warpPointer, nextScriptTick, nullptr};

// Makes sure the window manager and this back end run before input is injected.
void ready() {
    GetDesktopWindow();
}

MouseButton buttonOf(int button) {
    return button == 1 ? MouseButton::Right : button == 2 ? MouseButton::Middle : MouseButton::Left;
}

// Picks the button a user would get by pressing Enter. MB_YESNO with MB_DEFBUTTON2 gives row 4,
// column 1, so IDNO. A default beyond the row's button count falls back to the first button, and
// an unknown box type is treated as a plain OK box.
int defaultAnswer(UINT type) {
    static const int kButtons[6][3] = {{IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},
                                       {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                       {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5) kind = 0;
    UINT which = (type & MB_DEFMASK) >> 8;
    static const int kCounts[6] = {1, 2, 3, 3, 2, 2};
    if (which >= static_cast<UINT>(kCounts[kind])) which = 0;
    return kButtons[kind][which];
}

} // namespace

const Backend& HeadlessBackend() {
    return kHeadless;
}

// Returns true with result set when the box was answered here. False means that nothing was
// answered or recorded, because another back end is active or the test asked for real boxes.
bool HeadlessAnswerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int& result) {
    if (!BackendIsHeadless()) return false;
    HeadlessState& s = state();
    if (s.showBoxes) return false;
    if (s.boxHook) {
        // The hook sees the box with result 0 and runs before the answers are read, so it can
        // still queue the answer for this very box.
        auto hook = s.boxHook; // the hook may replace itself
        hook(MessageBoxRecord{owner, caption ? caption : "", text ? text : "", type, 0});
    }
    result = defaultAnswer(type);
    if (!s.answers.empty()) {
        result = s.answers.front();
        s.answers.pop_front();
    }
    s.boxes.push_back(MessageBoxRecord{owner, caption, text, type, result});
    return true;
}

// HeadlessAnswerMessageBox adds no record when it returns false, so a box that was really shown
// enters the list only through this call.
void HeadlessRecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int result) {
    if (BackendIsHeadless())
        state().boxes.push_back(MessageBoxRecord{owner, caption, text, type, result});
}

void HeadlessSetMessageBoxHook(std::function<void(const MessageBoxRecord&)> hook) {
    state().boxHook = std::move(hook);
}

void HeadlessShowMessageBoxes(bool show) {
    state().showBoxes = show;
}

void HeadlessRecordBeep(UINT type) {
    state().beeps.push_back(type);
}
void HeadlessRecordWallpaper(const std::string& file) {
    state().wallpaper = file;
}

void HeadlessMouseMove(int x, int y) {
    ready();
    // Stored before the event is injected, so a pointer warp made while the event is handled is
    // not overwritten afterwards.
    state().pointer = POINT{x, y};
    InputMouseMove(x, y);
}

void HeadlessMouseDown(int x, int y, int button) {
    ready();
    state().pointer = POINT{x, y};
    InputMouseButton(buttonOf(button), true, x, y);
}

void HeadlessMouseUp(int x, int y, int button) {
    ready();
    state().pointer = POINT{x, y};
    InputMouseButton(buttonOf(button), false, x, y);
}

void HeadlessClick(int x, int y, int button) {
    HeadlessMouseDown(x, y, button);
    HeadlessMouseUp(x, y, button);
}

void HeadlessMouseWheel(int x, int y, int delta) {
    ready();
    InputMouseWheel(delta, x, y);
}

void HeadlessKeyDown(UINT key) {
    ready();
    InputKey(key, true);
}

void HeadlessKeyUp(UINT key) {
    ready();
    InputKey(key, false);
}

void HeadlessKeyPress(UINT key) {
    HeadlessKeyDown(key);
    HeadlessKeyUp(key);
}

void HeadlessTypeText(const char* text) {
    ready();
    for (const char* p = text; p && *p; ++p) {
        // The cast keeps characters above 127 from becoming negative values.
        BYTE ch = static_cast<BYTE>(*p);
        UINT key = 0;
        bool shift = false;
        // A character that no key produces is delivered as a bare character, with no key going
        // down or up. The others get a full press, with Shift held around that one character if
        // needed.
        if (!InputKeyForCharacter(ch, key, shift)) {
            InputChar(ch);
            continue;
        }
        if (shift) InputKey(VK_SHIFT, true);
        InputKey(key, true);
        InputKey(key, false);
        if (shift) InputKey(VK_SHIFT, false);
    }
}

void HeadlessAt(DWORD tick, std::function<void()> action) {
    ready();
    auto& script = state().script;
    // Finds the first entry strictly later than tick, so actions for the same tick run in the
    // order they were added. With entries at 100 and 200, a new one for 100 goes between them.
    auto it = std::find_if(script.begin(), script.end(), [tick](const Scripted& s) {
        return static_cast<int32_t>(s.tick - tick) > 0;
    });
    script.insert(it, Scripted{tick, std::move(action)});
}

void HeadlessDispatchAll() {
    ready();
    MSG msg;
    // A window that never validates its update would be painted for ever; stop eventually.
    for (int guard = 0; guard < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (msg.message == WM_QUIT) {
            // PeekMessage has removed the quit message, so it is posted again with its exit code
            // for the program's own message loop to find.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void HeadlessRun(DWORD ms) {
    ready();
    // The manual clock starts from the present reading, so ticks already taken or scheduled keep
    // their meaning.
    if (!ClockIsManual()) ClockUseManual(ClockPeek());
    HeadlessDispatchAll();
    while (ms) {
        // Short steps let timers and scripted input take effect near their own time, with messages
        // dispatched in between. A run of 25 ms advances by 10, 10 and 5; a run of 0 only
        // dispatches what is waiting.
        DWORD step = std::min<DWORD>(ms, 10);
        ClockAdvance(step);
        ms -= step;
        HeadlessDispatchAll();
    }
}

void HeadlessRequestClose() {
    ready();
    InputCloseRequested();
}

void HeadlessDropFiles(int x, int y, const std::vector<std::string>& hostPaths) {
    ready();
    InputDropFiles(hostPaths, x, y);
}

void HeadlessSetApplicationActive(bool active) {
    ready();
    InputSetApplicationActive(active);
}

uint32_t HeadlessPixel(int x, int y) {
    uint32_t v = 0;
    ScreenReadRgb(RECT{x, y, x + 1, y + 1}, &v, 1);
    return v;
}

std::vector<uint32_t> HeadlessReadScreen(const RECT& area) {
    // An inverted or empty rectangle is clamped to zero size and gives an empty vector without
    // touching the screen.
    int w = std::max<int>(0, area.right - area.left), h = std::max<int>(0, area.bottom - area.top);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (w && h) ScreenReadRgb(area, pixels.data(), w);
    return pixels;
}

uint32_t HeadlessScreenSerial() {
    return ScreenSerial();
}

const CursorImage* HeadlessCursorImage(HCURSOR cursor) {
    return CursorGetImage(cursor);
}

bool HeadlessSaveScreenshot(const std::string& hostPath) {
    const ScreenFormat& f = ScreenGetFormat();
    std::vector<uint32_t> pixels = HeadlessReadScreen(RECT{0, 0, f.width, f.height});
    return ScreenshotWriteBmp(hostPath, pixels, f.width, f.height);
}

const std::vector<MessageBoxRecord>& HeadlessMessageBoxes() {
    return state().boxes;
}

// Replaces answers still waiting from an earlier call rather than adding to them.
void HeadlessSetMessageBoxAnswers(std::vector<int> answers) {
    state().answers.assign(answers.begin(), answers.end());
}

const std::vector<UINT>& HeadlessBeeps() {
    return state().beeps;
}
const std::string& HeadlessWallpaper() {
    return state().wallpaper;
}

HCURSOR HeadlessShownCursor(bool* visible) {
    if (visible) *visible = state().cursorVisible;
    return state().cursor;
}

POINT HeadlessPointer() {
    return state().pointer;
}

// Leaves the script, the box hook, the show setting, the cursor and the pointer as they are.
// References returned by the record getters see the emptied containers.
void HeadlessClearRecords() {
    HeadlessState& s = state();
    s.boxes.clear();
    s.answers.clear();
    s.beeps.clear();
    s.wallpaper.clear();
}

} // namespace winlayer
