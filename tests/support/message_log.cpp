/*
 * Records the messages reaching the test windows in one shared log, which tests then filter by
 * message and window. The window procedure logs first, then lets an optional handler answer, and
 * otherwise falls back to default processing. The fixture registers the classes, empties the log
 * and drops the handler before each test, so nothing carries over.
 */
#include "message_log.h"

namespace usertest {
namespace {
Handler handler = nullptr;

LRESULT CALLBACK logProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so messages sent from inside it land after this one.
    Log().push_back(Logged{window, message, wParam, lParam});
    if (handler) {
        bool handled = false;
        LRESULT r = handler(window, message, wParam, lParam, handled);
        if (handled) return r;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
} // namespace

std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
}

std::vector<UINT> Messages(const std::vector<UINT>& wanted, HWND window) {
    std::vector<UINT> out;
    for (const Logged& l : Log()) {
        if (window && l.window != window) continue;
        // A code listed twice in wanted is returned twice per logged message.
        for (UINT w : wanted)
            if (w == l.message) out.push_back(l.message);
    }
    return out;
}

std::vector<Logged> Entries(UINT message, HWND window) {
    std::vector<Logged> out;
    for (const Logged& l : Log())
        if (l.message == message && (!window || l.window == window)) out.push_back(l);
    return out;
}

void SetHandler(Handler h) {
    handler = h;
}

void RegisterLogClasses() {
    WNDCLASS wc{};
    wc.lpfnWndProc = logProc;
    wc.cbWndExtra = 24;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "LogWindow";
    RegisterClass(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = "LogDblWindow";
    RegisterClass(&wc);
}

HWND MakeWindow(DWORD style, int x, int y, int w, int h, HWND parent, int id, const char* className,
                DWORD exStyle) {
    // For a WS_CHILD window the menu argument carries the control id.
    return CreateWindowEx(exStyle, className, "", style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

void UserTest::SetUp() {
    RegisterLogClasses();
    winlayer::ClockUseManual(100000);
    Log().clear();
    handler = nullptr;
}

void UserTest::TearDown() {
    handler = nullptr;
    winlayer::ClockUseReal();
}

} // namespace usertest
