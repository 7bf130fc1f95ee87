// String resources: every text the program shows comes from a string table by id. The string
// module is the program module at start and is switched to an add-on or data module while one is
// in use. The shared buffers are overwritten by the next load: copy a text before the next one.
#pragma once

#include "win/types.h"

// The program's own module (start-up sets it before anything else).
void ResSetProgramModule(HINSTANCE module);
HINSTANCE ResProgramModule();

// The program module becomes the string module.
void ResUseProgramStrings();
// Sets the string module; the previous one.
HINSTANCE ResSetStringModule(HINSTANCE module);
HINSTANCE ResStringModule();

// Loads string id of the string module into a shared 255-character buffer that text points to
// (emptied first); length + 1, or 0 when the string is missing.
int ResLoadString(UINT id, const char** text);
// Loads at most 255 characters into buffer (at least 256 bytes), or into a shared buffer when
// buffer is NULL; that buffer.
char* ResLoadStringTo(UINT id, char* buffer);
// The system's string load from module; the length.
int AppLoadString(HINSTANCE module, UINT id, char* buffer, int size);
