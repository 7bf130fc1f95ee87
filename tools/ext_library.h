// Extension libraries in the option panels: a run of icon buttons points at the pictures of one
// library of an extension list (loaded as a data-file module), or at the program module's own
// pictures when the list has no such library or it cannot be loaded.
#pragma once

#include "win/types.h"

inline constexpr int kLibraryButtonPicture = 9999;
inline constexpr int kLibStringSize = 80;

// Loads library index (reduced modulo entries) of the list kind and points the icon controls
// first..first + count - 1 of the panel at it; the module they now show (the program module
// when the lookup or the load failed).
HMODULE ToolLoadExtLibrary(HWND panel, int first, int count, int kind, int index, int entries);
// Empties out (kLibStringSize characters) and loads string id of the module into it; the length,
// 0 without a module.
int ToolLibString(HMODULE module, UINT id, char* out);
// The number in the file name of library index of the list kind ("toy07.dll" gives 7), or the
// reduced index when the list has no such key.
int ToolLibFileNumber(int index, int entries, int kind);
