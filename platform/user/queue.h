// The message queue's parts shared between queue.cpp, timers.cpp and input.cpp.
#pragma once

#include "wm.h"

namespace winlayer::wm {

bool FilterMatches(HWND filter, HWND window, UINT first, UINT last, UINT message);

// Input and timers as messages: fill msg with the first that matches, removing it when asked.
bool InputFetch(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
bool InputPending();
bool TimerFetch(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
// The tick at which the next timer is due; false when there are none.
bool NextTimerDue(DWORD& tick);
bool TimerProcIsLive(HWND window, UINT_PTR id, TIMERPROC proc);
size_t TimerCount();
// Sends WM_DISPLAYCHANGE to the top-level windows when the screen changed since the last look.
void CheckDisplayChange();

} // namespace winlayer::wm
