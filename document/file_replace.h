// Saving over a file without losing it. Before a picture is written under a name that already
// holds a file, the old file is moved aside to a fresh name in the same folder; after the write
// the copy is deleted (success) or put back (failure), whatever the failed writer left under the
// name being removed first. Every rename is checked.
#pragma once

#include "win/types.h"

struct FileReplace {
    char path[MAX_PATH];
    char aside[MAX_PATH]; // where the old file waits, empty when there was none
};

// 1 when the way is clear: no file had the name, or it was moved aside. 0 when the old file
// could not be moved (it stays as it was; warning 30035 names the path).
int FileReplaceBegin(FileReplace* r, const char* path);
// Ends the save. 1 when everything is in order; 0 only when the old file could not be put back
// (warning 32512 names where it is kept).
int FileReplaceEnd(FileReplace* r, int success);
