/*
 * Keeps the player's two flags in one static record, normalised to 0 or 1, and hands out the
 * transition engine.
 */
#include "rooms/show_state.h"

#include "media/transition.h"

namespace {

struct ShowFlags {
    int playerOpen;
    int playerPaused;
};

ShowFlags& Flags() {
    static ShowFlags flags{};
    return flags;
}

} // namespace

void ShowInitState() {
    TransClearBusy();
    Flags() = ShowFlags{};
}

int ShowPlayerIsOpen() {
    return Flags().playerOpen;
}

int ShowPlayerIsPaused() {
    return Flags().playerPaused;
}

void ShowSetPlayerOpen(int open) {
    Flags().playerOpen = open ? 1 : 0;
}

void ShowSetPlayerPaused(int paused) {
    Flags().playerPaused = paused ? 1 : 0;
}

ShowTransitionEngine& ShowGetTransitionEngine() {
    // Returned by reference, so replacing a member redirects later calls made through it.
    static ShowTransitionEngine engine{TransRun, TransStop};
    return engine;
}
