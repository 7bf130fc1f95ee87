// The picture show's shared flags: whether the player room is open and whether it is paused.
// The transition busy mark lives with the transitions (media/transition.h).
#pragma once

// Clears the busy mark and both flags (start-up).
void ShowInitState();
int ShowPlayerIsOpen();
int ShowPlayerIsPaused();
void ShowSetPlayerOpen(int open);
void ShowSetPlayerPaused(int paused);

#include "media/transition.h"

// The transition engine of the show's previews and slide changes: TransRun and TransStop,
// unless a test stands in for them.
struct ShowTransitionEngine {
    BOOL (*run)
    (TransitionCode code, HDC target, HDC source, HINSTANCE module, TransitionState* state);
    void (*stop)();
};
ShowTransitionEngine& ShowGetTransitionEngine();
// Pauses the open, running player (1), or does nothing (0); resumes a paused player (1), or 0.
int ShowPlayerPause();
int ShowPlayerResume();
