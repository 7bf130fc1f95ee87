/*
 * Carries out menu, accelerator and room commands. AppCommand picks the action from the low word
 * of wParam; ids it has no case for are tried as delete-name items of the sign-in room. Commands
 * that change, replace or save a picture first end the stroke under way, so that they work on a
 * finished picture. Work outside this layer goes through service pointers, which are tested before
 * use because one may be unset.
 */
#include "shell/commands.h"

#include "core/app_state.h"
#include "core/busy.h"
#include "core/picture_cursor.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "core/settings_shared.h"
#include "core/warnings.h"
#include "document/new_picture.h"
#include "document/open_save.h"
#include "document/paint_op.h"
#include "document/picture_dialogs.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "document/undo_command.h"
#include "document/wallpaper.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "rooms/template_makers.h"
#include "shell/save_commands.h"
#include "shell/services.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/panel_common.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

constexpr int kSignInRoom = 16001;
constexpr int kPreferencesDialog = 4101, kAboutDialog = 4102;
constexpr int kCopyProgressLabel = 32206;
constexpr int kLastPoint = 0x7fff;
constexpr int kArtistItemsMax = 100; // delete-name items when the store can't count its artists

PictureDoc* Current() {
    return PicWndCurrentDoc();
}

void StopToys() {
    if (ToolGetServices().toolStopToys) ToolGetServices().toolStopToys();
}

// The open stroke is closed before the undo runs, so UndoExecute does not meet a half-finished
// step.
void Undo() {
    if (PictureDoc* doc = Current()) {
        ToolEndStroke();
        UndoExecute(doc);
    }
}

// The menu is loaded afresh for each showing and destroyed afterwards, along with its submenu.
// TrackPopupMenu returns once the menu has closed, and the chosen item reaches the window as a
// separate WM_COMMAND, so the menu is no longer needed by then.
void ProgramMenu(HWND window) {
    HMENU menu = LoadMenu(App().instance, MAKEINTRESOURCE(IDM_PROGRAM));
    if (!menu) return;
    SndPlayNamed("menus", 0);
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTBUTTON, 0, 0, 0, window, nullptr);
    DestroyMenu(menu);
}

void NewPicture() {
    StopToys();
    ToolEndStroke();
    SndPlayNamed("magic01", 0);
    BusyPushWaitCursor();
    const DocumentSettings& d = CfgShared().document;
    PicNew(d.newWidth, d.newHeight, d.newDpi, d.newPixelType);
    BusyPopWaitCursor();
}

void OpenPicture(HWND window) {
    ToolEndStroke();
    char path[MAX_PATH] = "";
    LONG chosen = FileDlgOpenPicture(window, path, sizeof path);
    // The path starts out empty, so an empty path here means that no file was chosen.
    if (!path[0]) return;
    const PicOpenRequest request{LOWORD(chosen), path, 1};
    if (!PicOpen(&request)) return;
    PicFitToCanvas(Current());
    PictureView* view = PicWndCurrentView();
    // Setting the zoom is skipped when the view already stands at 100 percent after the fit.
    if (view && view->zoomPercent != 100) PicWndSetZoom(100, 0, 1);
}

void Print(HWND window) {
    PictureDoc* doc = Current();
    if (!doc) return;
    ToolEndStroke();
    BusyPushWaitCursor();
    // The sound loops during printing, so SndStopAll below must be reached on every path, even
    // when no print service is set.
    SndPlayNamed("print", kSndLoop);
    if (AppServices().printPicture) AppServices().printPicture(window, doc, RoomPrintPlacement());
    SndStopAll();
    BusyPopWaitCursor();
}

// 1 when the selection went to the clipboard.
int Copy(HWND window) {
    PictureDoc* doc = Current();
    ShellServices& s = AppServices();
    if (!doc) return 0;
    ToolEndStroke();
    BusyBegin(1, kCopyProgressLabel);
    int written = s.clipExportSelection ? s.clipExportSelection(doc) : 0;
    BusyEnd();
    // A failed write has told its own reason (disk space, the write error); only running out of
    // memory is told as such here.
    if (written < 0) MsgWarning(IDS_NO_MEMORY_OPERATION);
    if (written <= 0) return 0;
    if (s.clipOfferFormats) s.clipOfferFormats(window);
    return 1;
}

// Shift+Delete: the copy, then the selection whitened as one undo step, only after a good copy.
void Cut(HWND window) {
    // Whitening destroys the selected pixels, so it must not start unless Copy returned 1.
    if (!Copy(window)) return;
    PictureDoc* doc = Current();
    if (!doc) return;
    ToolEndStroke();
    ColorRecord white{};
    // White is given as gray level 255 and then converted in place: source and target of
    // ColorsConvert are the same record.
    white.gray = 255;
    ColorsConvert(&white, &white, kColorModelGray);
    PaintOperation op;
    PaintOpInitColor(&op, &white, 255, 0);
    PaintOpApply(doc, &op, kUndoOpCut);
}

void Paste(HWND window) {
    PictureDoc* doc = Current();
    if (!doc) return;
    if (AppServices().clipPaste) AppServices().clipPaste(window, doc);
}

void ToggleTourGuide() {
    UserOptions& o = CfgOptions();
    o.hints = !o.hints;
    // The new value is stored at once, so the setting outlives the session without a later save
    // step.
    CfgSetInt(CfgValueName("Control.Hints"), o.hints);
}

void About(HWND window) {
    SndPlayId(IDM_ABOUT, 0);
    if (DLGPROC proc = AppServices().aboutDlgProc)
        DlgOpen(2, App().instance, window, kAboutDialog, proc);
    PicWndRepaintAll();
}

void Preferences(HWND window) {
    StopToys();
    if (DLGPROC proc = AppServices().preferencesDlgProc)
        DlgOpen(2, App().instance, window, kPreferencesDialog, proc);
}

// Steps the shared brush size and brings brush, outline and slider into line with it. A
// picture-shaped tip is left alone. The outline is hidden before the size changes and shown again
// afterwards, and then only while the picture cursor is the brush.
void BrushSize(HWND window, int up) {
    if (!PaintingRoomBrush) return;
    SetFocus(window);
    ToolServices& t = ToolGetServices();
    if (t.brushShape && t.brushShape() == kPictureTipShape) return;
    BrushSizeStep step =
        AppBrushSizeStep(PaintingRoomBrushValues.size, up, t.brushEvenSize ? t.brushEvenSize() : 0);
    PaintingRoomBrushValues.size = step.size;
    // For a size within 1..50 a beep means that the limit was already reached: 50 stepped up is
    // clamped back to 50. Brush, outline and slider then need no update.
    if (step.beep) {
        MessageBeep(0);
        return;
    }
    PictureDoc* doc = Current();
    if (doc && t.brushOutlineShow) t.brushOutlineShow(doc->window, 0, 0, 0);
    if (t.brushSetSize) t.brushSetSize(step.size);
    if (doc && t.brushOutlineShow && UiPictureCursor() == App().brushCursor)
        t.brushOutlineShow(doc->window, kLastPoint, kLastPoint, 1);
    HWND panel = ToolGetState()->panelWindow;
    // The slider is moved last and only if the open panel has one; not every panel must contain
    // the size slider.
    if (panel && t.sliderSetPos)
        if (HWND slider = GetDlgItem(panel, kPanelSizeSlider)) t.sliderSetPos(slider, step.size);
}

LRESULT DeleteArtist(WPARAM wParam, LPARAM lParam, int* handled) {
    ShellServices& s = AppServices();
    int id = LOWORD(wParam);
    // The count bounds the id range: with 3 artists the ids IDM_DELETE_ARTIST to IDM_DELETE_ARTIST
    // + 2 are accepted.
    int count = s.artistCount ? s.artistCount() : kArtistItemsMax;
    *handled = id >= IDM_DELETE_ARTIST && id < IDM_DELETE_ARTIST + count;
    if (!*handled) return 0;
    HWND signIn = DlgFind(kSignInRoom);
    // The id was a delete-name item, so it counts as handled even when the sign-in room isn't
    // there to act on it.
    if (!signIn || !s.signInDlgProc) return 1;
    return s.signInDlgProc(signIn, WM_COMMAND, wParam, lParam);
}

} // namespace

BrushSizeStep AppBrushSizeStep(int size, int up, int evenSize) {
    // With the even flag set, 8 goes down to 6, but 6 goes down to 5 and up to 7. An odd size
    // moves by 1, so 7 goes up to 8 and from there to 10.
    int step = evenSize && size % 2 == 0 && size > 6 ? 2 : 1;
    int next = up ? size + step : size - step;
    if (next < kBrushSizeMin) return BrushSizeStep{kBrushSizeMin, 1};
    if (next > kBrushSizeMax) return BrushSizeStep{kBrushSizeMax, 1};
    return BrushSizeStep{next, 0};
}

LRESULT AppCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDM_SOUND: SndEnable(!SndIsEnabled()); return 1;
    case 10152:
    case 10153:
    case IDM_UNDO: Undo(); return 1;
    case IDM_PROGRAM_MENU: ProgramMenu(window); return 1;
    case IDM_FIT_VIEW:
        if (Current()) PicWndFitZoom();
        return 1;
    case IDM_PREVIOUS_VIEW:
        if (Current()) ViewSwapPrevious();
        return 1;
    case IDM_NEW: NewPicture(); return 1;
    case IDM_OPEN: OpenPicture(window); return 1;
    case IDM_SAVE_AS:
        ToolEndStroke();
        AppSaveCommand(window, IDM_SAVE_AS, 1);
        return 1;
    case IDM_PRINT: Print(window); return 1;
    case IDM_CLOSE_DOCUMENT:
        ToolEndStroke();
        AppCloseKeepingWork(0, nullptr);
        return 1;
    case IDM_EXIT:
        // Posting lets this command return before the main window starts to close; its WM_CLOSE
        // handling then saves the open work.
        if (App().mainWindow) PostMessage(App().mainWindow, WM_CLOSE, 0, 0);
        return 1;
    case IDM_WALLPAPER:
        ToolEndStroke();
        WallMake("BRIVORA", 0);
        return 1;
    case IDM_SAVE_TO_GALLERY:
        ToolEndStroke();
        AppSaveCommand(window, IDM_SAVE_TO_GALLERY, 1);
        return 1;
    case IDM_PRINT_SETUP:
        if (AppServices().printSetup) AppServices().printSetup(window);
        return 1;
    case IDM_CUT: Cut(window); return 1;
    case IDM_COPY: Copy(window); return 1;
    case IDM_PASTE: Paste(window); return 1;
    case IDM_PREFERENCES: Preferences(window); return 1;
    case IDM_TOUR_GUIDE: ToggleTourGuide(); return 1;
    case IDM_ABOUT: About(window); return 1;
    case IDM_BRUSH_BIGGER: BrushSize(window, 1); return 1;
    case IDM_BRUSH_SMALLER: BrushSize(window, 0); return 1;
    default: break;
    }
    // The delete-name range depends on the number of artists at run time, so it can't be written
    // as case labels above.
    int handled = 0;
    LRESULT result = DeleteArtist(wParam, lParam, &handled);
    return handled ? result : 0;
}
