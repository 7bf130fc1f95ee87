// The picture tool's floppy dialogs: "Save To Floppy" picks a floppy drive and the first free
// picture name on its disk; "Load From Floppy" lists the pictures of a floppy and picks one. Both
// offer the first two removable drives as buttons and rescan them every second, so a drive that
// comes or goes shows at once. The chosen path is left in the dialog state for the caller.
#pragma once

#include <cstdint>

#include "win/types.h"

inline constexpr int kFloppySave = 0, kFloppyLoad = 1;
inline constexpr int kFloppyDriveMax = 2;
inline constexpr int kFloppyDriveBytes = 3;      // "X:" and its NUL
inline constexpr int32_t kFloppyNameLast = 9998; // "PIC9998.ART"
inline constexpr UINT_PTR kFloppyRescanTimer = 1;
inline constexpr UINT kFloppyRescanMs = 1000;

struct FloppyState {
    int mode = kFloppySave;
    char drives[kFloppyDriveMax * kFloppyDriveBytes] = {};
    char chosenDrive = 0;          // the letter of the drive button last pressed; 0 before any
    char path[260] = "";           // the result; empty when nothing was chosen
    char savedDirectory[260] = ""; // the process's current directory while a dialog is open
};

FloppyState& FloppyGetState();

// Writes the names ("X:") of the first two removable drives, in letter order, into buffer
// (kFloppyDriveBytes each); how many.
int FloppyFindDrives(char* buffer);
// Rescans the drives: button 18109 names the first (empty when there is none), 18110 the second,
// hidden while there are fewer than two.
void FloppyShowDrives(HWND dialog);
// The first "PIC" + n + ".ART" (n = 1..9998) that the dialog's list box does not hold (any case)
// and that is not on the disk of the chosen drive either (a read-only or hidden file the list
// leaves out still takes its name): 1 with it in name, or 0 when every name is taken or the
// name does not fit size.
int FloppyFreeName(HWND dialog, int listId, char* name, int size);

// The procedure of dialogs 4105 and 4106.
INT_PTR CALLBACK ToolFloppyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Opens the dialog of mode modally over owner; 1 with the chosen path in FloppyGetState().path,
// 0 when nothing was chosen.
int FloppyRun(HWND owner, int mode);
