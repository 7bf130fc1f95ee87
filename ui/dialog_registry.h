// The dialog registry: the one place that opens and closes the program's dialogs. Rooms, painting
// rooms and tool panels are modeless dialogs kept in a table by their dialog resource id; a few
// dialogs are modal. The main window's loop routes keyboard messages to the modeless ones.
#pragma once

#include "win/dialog.h"
#include "win/types.h"
#include "win/user.h"

inline constexpr int kDlgSlots = 30;

struct DialogSlot {
    HWND window;
    int32_t id; // 0: free
};

struct DialogRegistry {
    DialogSlot slots[kDlgSlots];
    int32_t modalId; // the modal dialog that runs, 0 when none
};

const DialogRegistry& DlgGetRegistry();

// flags: sign chooses the Z position of a new modeless dialog (negative: bottom, else top); bit 0
// of the absolute value means modeless (3 rooms and panels, -1 painting rooms, 2 modal). An open
// registered dialog of the id is shown at the top and returned whatever the flags. Returns the
// modeless window (null when it could not be made) or the modal dialog's result.
INT_PTR DlgOpen(int flags, HINSTANCE module, HWND owner, int32_t id, DLGPROC proc);
// Bit 0 of result set destroys a modeless dialog, clear hides it; a modal dialog is ended with
// result & 1. The window's parent gets the focus. Returns result & 1.
int DlgClose(HWND window, int result);
// The window of an open registered dialog id, or null.
HWND DlgFind(int32_t id);
// Destroys every registered dialog (and the modeless ones the full table could not hold).
void DlgDestroyAll();
// Offers the message to every registered dialog but the current side's painting room; 1 when one
// of them consumed it.
int DlgIsDialogMessage(MSG* msg);

// The table itself: register into the first free slot (0 when full), unregister a window (1 when
// found), ask whether a window is registered, show and raise an open id (its window, or null).
int DlgRegister(int32_t id, HWND window);
int DlgUnregister(HWND window);
int DlgIsRegistered(HWND window);
HWND DlgBringForward(int32_t id);
