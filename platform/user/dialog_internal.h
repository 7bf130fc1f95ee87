// What the dialog manager's files share: the state of each dialog and the system classes of
// the dialog class and the standard controls.
#pragma once

#include "win/dialog.h"
#include "win/gdi.h"

namespace winlayer {

struct DialogState {
    DLGPROC proc = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    UINT defId = 0; // set by DM_SETDEFID; 0: the BS_DEFPUSHBUTTON control's
    HWND savedFocus = nullptr;
    HFONT font = nullptr;
    bool ownsFont = false;
    // Dialog base units: a unit is baseX / 4 pixels across and baseY / 8 down. A template with a
    // font takes them from the font, the others from the system font (8 x 16).
    int baseX = 8, baseY = 16;
};

// The state of a window made by the dialog functions, or null.
DialogState* DialogFind(HWND dialog);

// Registers "#32770", "STATIC", "BUTTON", "EDIT", "LISTBOX" and "COMBOBOX" as system
// classes.
void DialogRegisterClasses();
void RegisterStaticClass();
void RegisterButtonClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();

} // namespace winlayer
