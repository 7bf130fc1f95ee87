// The busy and progress cursor. Long operations bracket their work with BusyBegin and BusyEnd
// (nesting), report done-of-total with BusyProgress, and the mouse cursor shows the progress of
// the whole run in twelve clock frames. Progress also pumps sound and steps the screen saver.
// Besides it: a nestable wait cursor and a four-frame animated cursor. Nothing shows while the
// program is not the active application.
#pragma once

#include "win/types.h"

// Opens a nested level of steps steps (0 counts as 1); label is kept with the level.
void BusyBegin(int steps, int label);
// Moves the innermost level on; n = -1 is the next step.
void BusyNextStep(int n, int label);
// Shows the frame for done of total of the innermost step; always 0 (never asks to cancel).
int BusyProgress(int done, int total, int unused);
// Closes the innermost level; without an open level it does nothing.
void BusyEnd();
// Switches the whole module off (0) and on; the previous state.
int BusyEnable(int on);
// IDC_WAIT: remembers the current cursor; another system cursor: sets it and remembers the
// previous one; NULL: restores the remembered cursor and drops queued mouse-button messages.
void BusySetCursor(LPCSTR name);
// Shows cursor base + frame (0..3), moving on only when more than 150 ms have passed.
void BusyAnimateCursor(int base);
void BusyPushWaitCursor();
void BusyPopWaitCursor();

// The number of open levels (levels beyond the tenth are counted but not stored).
int BusyDepth();
