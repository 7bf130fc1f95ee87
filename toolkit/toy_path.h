// Paths of the moving toys' clip modules ("toy%s.toy"): toys numbered below 7000 come from the
// CD data folder, the others from the current add-on's folder.
#pragma once

#include "win/types.h"

// The two folders are the application state's CD folder and current add-on folder.
// Writes the path of the toy of the number text (callers format the number with "%04d") into
// path (MAX_PATH characters): the folder ended with a backslash, then the file name. 1, or 0
// with an empty path when an argument is null or the path would not fit. The file's existence
// is not tested.
int ToolToyPath(const char* numberText, char* path);
