/*
 * Registers the window classes of the custom controls and the room dialogs, and sets the check
 * words of icon buttons. Most classes come from a ControlClass constant through RegisterControl,
 * while the room class copies the system dialog class and CEDIT has its own registration.
 * Registration has to succeed before a dialog template naming these classes can be created. The
 * check-word routines work on existing controls and share SetCheckWord.
 */
#include "ui/control_classes.h"

#include "ui/block.h"
#include "ui/cedit.h"
#include "ui/color_swatch.h"
#include "ui/icon.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/room_class.h"
#include "ui/slider.h"
#include "ui/spin.h"
#include "ui/toy.h"
#include "ui/tvscreen.h"
#include "win/win32.h"

namespace {

// kNoBrush leaves the class brush null, so the default WM_ERASEBKGND handling paints nothing.
enum Background { kNoBrush, kLightGray };

struct ControlClass {
    const char* name;
    UINT style;
    // Extra bytes per window, where a control keeps its own state. Offsets read or written there
    // must fit: the check word at offset 0 takes the first 2 of icon's 16 bytes.
    int windowExtra;
    int cursor;
    Background background;
    WNDPROC procedure = nullptr; // the default procedure until the control's own exists
};

// Each control's own procedure comes with the control; until then its class answers with the
// default procedure, so that templates naming it still load.
constexpr ControlClass kIcon{
    "icon", CS_GLOBALCLASS | CS_DBLCLKS, 16, kCursorPointingHand, kNoBrush, CtlIconWndProc};
constexpr ControlClass kBlock{
    "block", CS_GLOBALCLASS | CS_DBLCLKS, 12, kCursorTextHand, kNoBrush, CtlBlockWndProc};
constexpr ControlClass kToy{
    "toy", CS_GLOBALCLASS | CS_DBLCLKS, 22, kCursorPointingHand, kNoBrush, CtlToyWndProc};
constexpr ControlClass kColor2{
    "color2", CS_GLOBALCLASS | CS_DBLCLKS, 18, kCursorPointingHand, kNoBrush, CtlSwatchWndProc};
constexpr ControlClass kSpin{"spin",   CS_GLOBALCLASS, kSpinWindowExtra, kCursorPointingHand,
                             kNoBrush, CtlSpinWndProc};
constexpr ControlClass kImage{"image",  CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                              24,       kCursorPointingHand,
                              kNoBrush, CtlImageWndProc};
// Without CS_GLOBALCLASS, as for slider and quillstatic below, a window finds the class only when
// created with the instance that registered it.
constexpr ControlClass kTvscreen{"tvscreen", 0, 0, kCursorOpenHand, kNoBrush, CtlTvscreenWndProc};
constexpr ControlClass kSlider{"slider",   CS_DBLCLKS,      20, kCursorPointingHand,
                               kLightGray, CtlSliderWndProc};
constexpr ControlClass kQuillstatic{"quillstatic",       0,          16,
                                    kCursorPointingHand, kLightGray, CtlLabelWndProc};

constexpr const char* kRoomClass = kRoomClassName;
constexpr const char* kCeditClass = "CEDIT";

HCURSOR CursorOf(HINSTANCE instance, int id) {
    return LoadCursor(instance, MAKEINTRESOURCE(id));
}

int RegisterControl(HINSTANCE instance, const ControlClass& c) {
    WNDCLASS wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.procedure ? c.procedure : DefWindowProc;
    wc.cbWndExtra = c.windowExtra;
    wc.hInstance = instance;
    wc.hCursor = CursorOf(instance, c.cursor);
    wc.hbrBackground =
        c.background == kLightGray ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)) : nullptr;
    wc.lpszClassName = c.name;
    return RegisterClass(&wc) != 0;
}

// Rooms, panels and the painting rooms are dialogs of this class, laid out in pixels. It copies
// the system dialog class.
int RegisterRoomClass(HINSTANCE instance) {
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, WC_DIALOG, &wc)) {
        // The failed call may have left fields behind, so the structure is cleared. DLGWINDOWEXTRA
        // is the minimum for a dialog class, because the dialog manager stores its data in those
        // bytes.
        wc = WNDCLASS{};
        wc.cbWndExtra = DLGWINDOWEXTRA;
    }
    wc.style = 0;
    wc.lpfnWndProc = RoomClassWndProc;
    wc.cbClsExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = CursorOf(instance, kCursorOpenHand);
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kRoomClass;
    return RegisterClass(&wc) != 0;
}

// Sets the check word; true when it changed (the control is then invalidated).
bool SetCheckWord(HWND item, int on) {
    WORD value = on ? 1 : 0;
    // A missing control and an unchanged word both give false, so callers repaint only real
    // changes.
    if (!item || GetWindowWord(item, kIconCheckWord) == value) return false;
    SetWindowWord(item, kIconCheckWord, value);
    InvalidateRect(item, nullptr, FALSE);
    return true;
}

} // namespace

// A failure leaves the classes registered so far in place; CtlUnregisterClasses can still follow,
// since UnregisterClass merely fails on unknown names.
int CtlRegisterClasses(HINSTANCE instance) {
    for (const ControlClass* c : {&kIcon, &kBlock, &kToy, &kColor2, &kSpin, &kImage})
        if (!RegisterControl(instance, *c)) return 0;
    return RegisterRoomClass(instance) && RegisterControl(instance, kTvscreen) &&
           RegisterControl(instance, kSlider) &&
           CtlCeditRegister(instance, CursorOf(instance, kCursorTextHand)) &&
           RegisterControl(instance, kQuillstatic);
}

void CtlUnregisterClasses(HINSTANCE instance) {
    for (const char* name :
         {"icon", "block", "toy", "color2", "spin", "image", kRoomClass, "tvscreen", "slider",
          kCeditClass, "quillstatic", "ROOT_MAIN", "ROOT_IMAGE"})
        UnregisterClass(name, instance);
}

// Ids without a control are skipped. Moving the choice from 100 to 103 in a group 100..109 changes
// and repaints two buttons; a chosenId outside the range clears the group.
void CtlIconCheckRadio(HWND dialog, int firstId, int lastId, int chosenId) {
    for (long id = firstId; id <= lastId; ++id) {
        HWND item = GetDlgItem(dialog, static_cast<int>(id));
        if (SetCheckWord(item, id == chosenId)) UpdateWindow(item);
    }
}

void CtlIconSetCheck(HWND dialog, int id, int on) {
    SetCheckWord(GetDlgItem(dialog, id), on);
}
