/*
 * Keeps one record of user options in memory and moves it to and from the settings store.
 * CfgLoadOptions runs in two modes: the early one only resets the early shared settings, the full
 * one reads the store, hands the idle time and measuring unit on, then resets the document and
 * tool groups. A change made through the CfgOptions reference reaches the store only when
 * CfgSaveOptions runs.
 */
#include "core/settings_options.h"

#include "core/app_hooks.h"
#include "core/busy.h"
#include "core/settings.h"
#include "core/settings_shared.h"
#include "core/ui_units.h"
#include "win/win32.h"

namespace {

struct OptionState {
    UserOptions options = {0, 0, 1, 5, 1};
};

OptionState& Options() {
    static OptionState state;
    return state;
}

int ClampMinutes(int minutes) {
    return minutes < 0 ? 0 : (minutes > kMaxScreenSaverMinutes ? kMaxScreenSaverMinutes : minutes);
}

} // namespace

UserOptions& CfgOptions() {
    return Options().options;
}

void CfgLoadOptions(int early) {
    SharedSettings& shared = CfgShared();
    if (early) {
        CfgResetEarlySettings(shared.early);
        return;
    }
    BusySetCursor(IDC_WAIT);
    UserOptions& o = Options().options;
    o.noUndo = CfgGetInt(CfgValueName("Control.NoUndo"), 0);
    o.noTheme = CfgGetInt(CfgValueName("Control.bNoTheme"), 0);
    o.jaunteBrush = CfgGetInt(CfgValueName("Control.iJaunteBrush"), 1);
    o.screenSaverMinutes = ClampMinutes(CfgGetInt(CfgValueName("Control.iScrnSaverTime"), 5));
    // The clamp keeps the product within a DWORD: 5 minutes become 300000, 999 become 59940000.
    if (AppGetHooks().saverSetIdleTime)
        AppGetHooks().saverSetIdleTime(static_cast<DWORD>(o.screenSaverMinutes) * 60000u);
    UiSetMeasureUnit(GetProfileInt("intl", "iMeasure", 1) == 0 ? kUnitMillimetres : kUnitInches);
    o.hints = CfgGetInt(CfgValueName("Control.Hints"), 1);
    // These overwrite whole groups, so a brush size set earlier through CfgSetBrushSize goes back
    // to 15.
    CfgResetDocumentSettings(shared.document);
    CfgResetToolSettings(shared.tools);
    if (AppGetHooks().resetToolRecords) AppGetHooks().resetToolRecords();
    BusySetCursor(nullptr);
}

void CfgSaveOptions() {
    const UserOptions& o = Options().options;
    CfgSetInt(CfgValueName("Control.NoUndo"), o.noUndo);
    CfgSetInt(CfgValueName("Control.Hints"), o.hints);
    CfgSetInt(CfgValueName("Control.bNoTheme"), o.noTheme);
    CfgSetInt(CfgValueName("Control.iJaunteBrush"), o.jaunteBrush);
    CfgSetInt(CfgValueName("Control.iScrnSaverTime"), ClampMinutes(o.screenSaverMinutes));
}

void CfgSetBrushSize(int size) {
    CfgShared().tools.brushValues[2] = size;
}
