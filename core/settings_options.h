// The user's options ("Control." + name in the main section of the settings store) and the
// option loader and saver.
#pragma once

#include "win/types.h"

struct UserOptions {
    int noUndo;             // "Control.NoUndo", 1 switches undo off
    int noTheme;            // "Control.bNoTheme", 1 skips the opening room
    int jaunteBrush;        // "Control.iJaunteBrush", brush size choice of the painting panels
    int screenSaverMinutes; // "Control.iScrnSaverTime", 0 off, kept within 0..999
    int hints;              // "Control.Hints", the tour guide
};

inline constexpr int kMaxScreenSaverMinutes = 999;

// The options as last read or set (the Preferences dialog changes them before saving).
UserOptions& CfgOptions();

// early != 0: the start values needed before the display exists. early = 0: reads the options,
// the measurement unit from WIN.INI, and sets the start values of the shared settings.
void CfgLoadOptions(int early);
// Writes NoUndo, Hints, bNoTheme, iJaunteBrush and iScrnSaverTime.
void CfgSaveOptions();
// Remembers the brush size last chosen in a painting tool's panel.
void CfgSetBrushSize(int size);
