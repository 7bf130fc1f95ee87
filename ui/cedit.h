// The "CEDIT" filtering edit field: the system edit control for a child's keyboard. Enter and Esc
// become commands to the parent (WM_COMMAND with the control id and code 0xFF01 or 0xFF00, lParam
// the field), key presses can be forwarded to the parent, and the field can refuse everything but
// letters, digits and blanks with the "WrongAnswer2" sound.
#pragma once

#include "win/types.h"

// Style bits of the field beyond the system edit styles.
inline constexpr long kCeditForwardKeys =
    0x4000;                                     // post every key-down but the arrows to the parent
inline constexpr long kCeditNamesOnly = 0x8000; // letters, digits, blanks and Backspace only
inline constexpr WORD kCeditEnter = 0xFF01, kCeditEscape = 0xFF00; // notification codes

// Registers "CEDIT" as a copy of the system "EDIT" class (its style, window bytes and procedure
// behind the field's own) with the given cursor and the light gray stock brush. 1, or 0 when the
// system class is missing or the registration fails.
int CtlCeditRegister(HINSTANCE instance, HCURSOR cursor);
LRESULT CALLBACK CtlCeditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a typed character passes a names-only field: letters, digits, blanks and Backspace.
int CtlCeditAccepts(unsigned char c);
