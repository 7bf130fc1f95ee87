// The template makers: badges 16003, certificates 16006, note paper 16018 and place mats 16019.
// Each design button hands a page from the CD folder to the painting room. The note-paper room
// also remembers where its design prints on the page until it is entered again.
#pragma once

#include <cstddef>

#include "win/types.h"

INT_PTR CALLBACK RoomBadgeDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RoomCertificateDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RoomNotePaperDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RoomPlaceMatDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);

// Where a print goes on the page: 0 centred, 1 at the top (a note paper was chosen), 2 at the
// bottom (the note-paper designs that print there).
int RoomPrintPlacement();
// The page name of design n by the room's format (one unsigned conversion such as "%02u", with
// "%%" for a percent sign); 0 when the format holds anything else or the name does not fit.
int RoomFormatPageName(const char* format, unsigned n, char* out, size_t size);
