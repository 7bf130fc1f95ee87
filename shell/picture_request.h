// The picture request: the string with which rooms hand pictures to the painting room. It holds
// file names, each optionally preceded by the switches /p (print, then close), /a (open as
// ".art") and /t (open as TIFF). On Win32s names end at a blank and a name without a backslash
// is in the current directory; elsewhere a name is the whole rest of the text and may hold
// blanks. Names longer than 259 characters are refused.
#pragma once

#include <cstdint>

#include "win/types.h"

// Reading through a request: the switches seen so far carry over to the names after them.
struct PictureRequest {
    const char* rest;
    int32_t type; // 0 by extension, 1980 ".art", 1981 TIFF
    int print;
    int win32s;
};

// The next name into name (MAX_PATH characters); 0 when no name is left. A name that does not
// fit comes back empty (with 1), so that it opens nothing.
int AppRequestNextName(PictureRequest* request, char* name);
// Opens every picture of the request (null: a new blank picture) in the painting room and shows
// the room of the current side; 1, or 0 when nothing could be opened and no room is current.
// print (may be null) receives the print flag.
int AppOpenFiles(HWND mainWindow, const char* request, int* print);
