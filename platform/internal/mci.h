// The contract between MCI (mm/), the back end's pump (backend/) and the message queue (user/).
// Not part of the program's API.
#pragma once

#include "win/types.h"

namespace winlayer {

// ---- provided by mm/ ----
// Shows the frames that are due and ends the plays that are over (UI thread, from the pump).
void MciPump();
// The tick of the next frame or end of a play, so that waits end then; false when none plays.
bool MciNextDue(DWORD& due);

// ---- provided by user/ ----
// Takes the posted messages that match all four out of the queue.
void QueueRemovePosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace winlayer
