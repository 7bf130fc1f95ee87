// Choosing and starting the back end, and pumping it from the layer's polling calls.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "internal/backend.h"
#include "internal/mci.h"
#include "win/time.h"

namespace winlayer {
namespace {

const Backend* active = nullptr;
bool started = false;
std::thread::id uiThread;
bool pumping = false;
bool fromClock = false;
volatile std::sig_atomic_t sessionEnding = 0, sessionEnded = 0;

// The first SIGTERM ends the session through the windows; a second one ends the process.
void onTerminate(int) {
    if (sessionEnding || sessionEnded) {
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
        return;
    }
    sessionEnding = 1;
}

void pumpHook() {
    fromClock = true;
    BackendPump();
    fromClock = false;
}

} // namespace

const Backend* BackendActive() {
    if (started) return active;
    started = true;
    uiThread = std::this_thread::get_id();
    const char* name = std::getenv("DAUBEL_BACKEND");
    bool headless = name && std::strcmp(name, "headless") == 0;
    if (name && !headless && std::strcmp(name, "sdl") != 0)
        std::fprintf(stderr, "daubel: unknown DAUBEL_BACKEND \"%s\", using sdl\n", name);
    const Backend* chosen = headless ? &HeadlessBackend() : &SdlBackend();
    if (!chosen->start()) {
        std::fprintf(stderr, "daubel: the %s back end did not start; running headless\n",
                     chosen->name);
        chosen = &HeadlessBackend();
        if (!chosen->start()) chosen = nullptr;
    }
    active = chosen;
    SetClockPumpHook(pumpHook);
    // SIGTERM is the end of the user's session: the pump asks the windows and tells them.
    std::signal(SIGTERM, onTerminate);
    return active;
}

void BackendWake() {
    if (started && active && active->wake && std::this_thread::get_id() != uiThread) active->wake();
}

bool BackendPumpIsFromClock() {
    return fromClock;
}

bool BackendIsHeadless() {
    const Backend* b = BackendActive();
    return b && b == &HeadlessBackend();
}

void BackendPump() {
    const Backend* b = BackendActive();
    if (!b || pumping || std::this_thread::get_id() != uiThread) return;
    pumping = true;
    b->pump();
    MciPump();
    if (sessionEnding) {
        sessionEnding = 0;
        sessionEnded = 1;
        InputEndSession();
        sessionEnded = 0;
    }
    pumping = false;
}

} // namespace winlayer
