// The message loop of the main window: idle work between messages (the screen saver's
// bookkeeping, the moving toys, the marching selection outline) and the dispatch chain.
#pragma once

#include "win/dialog.h"
#include "win/types.h"
#include "win/user.h"

// 0 when the quit message arrived. While the program is active and idle work is pending it
// peeks, does one piece of idle work when nothing waits, and sleeps until the nearest deadline.
int AppGetMessage(MSG* msg);
// Hint hiding, accelerator tables 101, 102 and 103, the word puzzler's key hook, the registered
// dialogs, then translation and dispatch.
void AppDispatchMessage(MSG* msg);

// The loop's idle decisions, for the loop itself and its tests.
// Whether idle work is pending: active, and a selection to march, toys running or the saver armed.
int AppIdleWorkPending();
// One piece of idle work when no message waits: a toy tick when one is due, else a marquee step
// when more than 20 ms have passed since the last.
void AppIdleStep();
// Milliseconds until the nearest idle deadline (next toy or saver frame, next marquee step, the
// saver's idle expiry); INFINITE when there is none.
DWORD AppIdleTimeout();
