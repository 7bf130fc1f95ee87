// The tour guide's hint requests: the text of an id from the string module, shown after a delay
// of 750 ms (at once with flag 1 or while a hint is shown), and hidden at the first move, key or
// click. The balloon itself is drawn by the hint balloons once their bitmaps exist.
#pragma once

#include "win/types.h"

inline constexpr int kHintNow = 1, kHintSilent = 2, kHintAlways = 4, kHintEverywhere = 8,
                     kHintCentred = 16;

struct HintState {
    int blocked;    // while set, nothing is shown or removed
    UINT_PTR timer; // the delay timer, 0 when none
    int shown;      // 1 while a hint is on the screen
    UINT pendingId; // the hint waiting for its delay
    int pendingFlags;
    char pendingText[256];
};

const HintState& HintGetState();
// Asks for the hint of id (0 hides).
void HintShow(UINT id, int flags);
// Hides the hint and cancels a pending one (not while blocked).
void HintHide();
// blocked := not on.
void HintEnable(int on);
