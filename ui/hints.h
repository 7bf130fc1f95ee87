// The tour guide: when the mouse rests on a control, a speech balloon with the text of its id (the
// string of that id) shows near the mouse after 750 ms, and the sound of the same number speaks
// it; the first move, key or click hides it. Other code shows its own texts through it too. The
// balloon itself is drawn by ui/hint_balloon.
#pragma once

#include "win/types.h"

inline constexpr int kHintNow = 1, kHintSilent = 2, kHintAlways = 4, kHintEverywhere = 8,
                     kHintCentred = 16;
inline constexpr int kHintDelay = 750;
// Where a hint's text and voice come from (first byte of the module-name buffer).
inline constexpr unsigned char kHintFromStrings = 255, kHintFromProgram = 254;
inline constexpr int kHintModuleNameSize = 80;

// An add-on room's hook: 0 for no hint; else the text id in *textId, from the current string
// module (buffer[0] 255), the program (254) or the add-on whose name it wrote into the buffer.
using HintRoomHook = int (*)(UINT id, char* moduleName, int size, UINT* textId);

struct HintState {
    int blocked;    // while set, nothing is shown or removed
    int wide;       // the next balloon uses the wide bitmaps
    UINT_PTR timer; // the delay timer, 0 when none
    UINT pendingId; // the hint waiting for its delay
    int pendingFlags;
    char pendingText[256];
    HintRoomHook roomHook;
    char moduleName[kHintModuleNameSize];
    char text[256];
};

const HintState& HintGetState();
// The id a request is shown as: the go-back, sound and tour-guide toggles and grouped ids; the
// toggles gain kHintAlways in *flags.
UINT HintRemapId(UINT id, int* flags);
// Asks for the hint of id (0 hides).
void HintShow(UINT id, int flags);
// Asks for a given text, with no voice.
void HintShowText(const char* text, int flags);
// Hides the hint and cancels a pending one (not while blocked).
void HintHide();
// blocked := not on.
void HintEnable(int on);
// The next balloon shown through HintShowText uses the wide bitmaps (after HintFree).
void HintUseWide();
void HintSetRoomHook(HintRoomHook hook);
void HintClearRoomHook();
