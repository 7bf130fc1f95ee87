/*
 * Runs the toys panel and moves the toys of a picture between rest and play. The panel's commands
 * load a toy into the document or flip START/STOP, which ends in ToolStartToys or ToolStopToys.
 * Starting renders the picture without its toys as a background, gives it to the player and adds
 * one clip per toy. The objects' marked flag ties the steps together: it hides the toys during the
 * render and later tells the stop which toys were playing. One shared ToysState serves the panel
 * and the outside callers.
 */
#include "tools/toys_tool.h"

#include <cstdio>
#include <cstdlib>

#include "core/app_state.h"
#include "core/busy.h"
#include "core/extension_lists.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/picture_window.h"
#include "document/toy_player.h"
#include "media/sound.h"
#include "toolkit/tool_state.h"
#include "toolkit/toy_path.h"
#include "tools/ext_library.h"
#include "tools/floating_object.h"
#include "tools/object_tools.h"
#include "tools/panel_common.h"
#include "tools/tool_table.h"
#include "ui/control_classes.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

struct ToysState {
    HWND panel;
    int libraryIndex;
    ToolLibraryButton library;
    int running;
    PictureObject* pending;
    HWND startedWindow;
    int animateOthers;
};

ToysState& Toys() {
    static ToysState state{};
    return state;
}

// Index of the current painting mode in the two-element id tables, such as 17911 or 17913 for the
// toggle.
int Column() {
    return ToolModeColumn(App().paintingMode);
}

// every 0: only the toys, for other objects may be marked (hidden) by the room that shows the
// picture.
void ClearMarks(PictureDoc* doc, bool every) {
    for (PictureObject* o = DocFirstObject(doc); o; o = o->next)
        if (every || o->kind == kObjectToy) o->marked = 0;
}

// Every toy is at rest again after a start that failed part way, and the stage is gone; every
// mark goes when other objects joined the stage (animating the others).
void AbandonStart(PictureDoc* doc, HWND window, bool everyMark) {
    ClearMarks(doc, everyMark);
    ToyPlayerDiscard(window);
    if (window) InvalidateRect(window, nullptr, FALSE);
}

void SelectTopmostAlone(PictureDoc* doc) {
    PictureObject* top = DocNextObject(doc, nullptr, 0, 0);
    if (top) DocSelectObject(doc, top, 1, 0);
}

void ShowToggle(HWND panel, int on) {
    CtlIconSetCheck(panel, kToysStartStop[Column()], on);
    if (HWND toggle = GetDlgItem(panel, kToysStartStop[Column()])) UpdateWindow(toggle);
}

// A toy that is still pending is deleted before the next one is loaded, so clicking through the
// icons leaves one new toy and not a pile of them.
void AddToy(HWND panel, int icon) {
    ToysState& t = Toys();
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return;
    if (t.pending) {
        ToolEndStroke();
        ToolDeleteSelected(doc);
        t.pending = nullptr;
    }
    // Sending the toggle's own command stops the toys by the same route as a click, so the running
    // flag and the button change together.
    if (t.running) SendMessage(panel, WM_COMMAND, WPARAM(kToysStartStop[Column()]), 0);
    const int set = ToolLibFileNumber(t.libraryIndex, t.library.entries, kExtToy);
    char text[16];
    // Set 3 and icon 5 give "0305", which names the file and, read as decimal, becomes toy number
    // 305.
    std::snprintf(text, sizeof text, "%02d%02d", set % 100, icon);
    char path[MAX_PATH];
    if (!ToolToyPath(text, path)) return;
    BusyBegin(1, kToysAddLabel);
    t.pending = ToyObjectLoad(path, int(std::strtol(text, nullptr, 10)));
    if (t.pending) DocSelectObject(doc, t.pending, 1, 0);
    BusyEnd();
}

// The flag is flipped before the work. A start that returns 0, whether it failed or found no toys,
// puts the flag and the toggle back.
void StartStop(HWND panel) {
    ToysState& t = Toys();
    t.running = !t.running;
    ShowToggle(panel, t.running);
    if (t.running) {
        BusyPushWaitCursor();
        // Other objects take part only in starts made from this panel, so the setting is switched
        // off again right after the call.
        ToyAnimateOthers(1);
        if (!ToolStartToys(nullptr)) {
            t.running = 0;
            ShowToggle(panel, 0);
        }
        ToyAnimateOthers(0);
        BusyPopWaitCursor();
    } else {
        ToolStopToys();
        SndStopAll();
    }
}

void InitPanel(HWND panel) {
    ToysState& t = Toys();
    t.panel = panel;
    t.library = ToolLibraryButton{kToysLibraryButton, 11, kExtToy, &t.libraryIndex, 1, 0, nullptr};
    ToolLibraryInit(panel, &t.library);
    t.running = 0;
    CtlIconSetCheck(panel, kToysStartStop[Column()], 0);
    t.pending = nullptr;
    PictureDoc* doc = PicWndCurrentDoc();
    if (doc) SelectTopmostAlone(doc);
}

int Command(HWND panel, int id) {
    ToysState& t = Toys();
    if (id == kToysLibraryButton)
        ToolLibraryNext(panel, &t.library);
    else if (id >= kToysFirstIcon && id <= kToysLastIcon)
        AddToy(panel, id - kToysLibraryButton);
    else if (id == kToysStartStop[Column()])
        StartStop(panel);
    else
        return 0;
    return 1;
}

} // namespace

INT_PTR ToolToysPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        // The shared setup runs first; InitPanel then sets this panel's own controls and state.
        ToolPanelDefaultProc(panel, message, wParam, lParam, kToysPanel[Column()], &result);
        InitPanel(panel);
        return 1;
    case WM_COMMAND:
        if (Command(panel, LOWORD(wParam))) return 1;
        break;
    case kPanelActivation:
    case kToolPanelRefreshBrush: return 1;
    case WM_DESTROY:
        ToolLibraryFree(&Toys().library);
        // The panel handle is still set at this point because ToolStopToys uses it to uncheck the
        // toggle.
        ToolStopToys();
        Toys().panel = nullptr;
        Toys().pending = nullptr;
        return 1;
    default: break;
    }
    if (ToolPanelDefaultProc(panel, message, wParam, lParam, kToysPanel[Column()], &result))
        return result;
    return 0;
}

int ToolStartToys(HWND window) {
    ToysState& t = Toys();
    PictureDoc* doc = PicWndCurrentDoc();
    if (!window) window = doc ? doc->window : nullptr;
    t.startedWindow = window;
    ToolStopToys();
    if (!doc || !window) return 0;
    PictureObject* page = DocFirstObject(doc);
    // First use of the marks: they keep the toys out of the rendered background and are taken off
    // again as soon as it exists.
    for (PictureObject* o = DocNextObject(doc, nullptr, 0, 0); o; o = DocNextObject(doc, o, 0, 0))
        if (o->kind == kObjectToy) o->marked = 1;
    HBITMAP background = CtlImageRenderPicture(window);
    ClearMarks(doc, false);
    if (!background) return 0;
    if (!ToyPlayerCapture(window, background)) {
        AbandonStart(doc, window, false);
        return 0;
    }
    // The deadline is compared through a signed difference, which stays right when the tick
    // counter wraps. With a deadline of 5 and a tick count of 0xFFFFFFF0 the difference is -21, so
    // there is still time left.
    const DWORD deadline = GetTickCount() + kToysStartDeadlineMs;
    int started = 0;
    for (PictureObject* o = DocNextObject(doc, nullptr, 0, 0);
         o && started < kToysStartLimit && int32_t(GetTickCount() - deadline) <= 0;
         o = DocNextObject(doc, o, 0, 0)) {
        if (o->kind == kObjectToy) {
            char number[16], path[MAX_PATH];
            // Four digits with leading zeros match the names AddToy builds: 305 becomes "0305".
            std::snprintf(number, sizeof number, "%04d", int(o->toyNumber & 0xFFFF));
            // A toy whose path cannot be built is skipped, while a clip the player refuses gives
            // up the whole start.
            if (!ToolToyPath(number, path)) continue;
            if (!ToyPlayerAddClip(o->rect.left, o->rect.top, path)) {
                AbandonStart(doc, window, t.animateOthers != 0);
                return 0;
            }
            // Second use of the mark: this toy now has a clip, and ToolStopToys will look for the
            // mark.
            o->marked = 1;
            o->changed = 1;
            ++started;
        } else if (o != page && t.animateOthers) {
            ToyPlayerAddObject(o);
        }
    }
    // The stage was captured before any toy was counted, so a picture without playable toys has to
    // discard it.
    if (started)
        ToyPlayerStart();
    else
        AbandonStart(doc, window, t.animateOthers != 0);
    return started;
}

// Does nothing when the player is idle, so it can be called before each start and again when the
// panel goes.
void ToolStopToys() {
    ToysState& t = Toys();
    if (!ToyPlayerIsRunning()) return;
    PictureDoc* doc = PicWndCurrentDoc();
    for (PictureObject* o = DocFirstObject(doc); o; o = o->next) {
        // The mark is read before it is cleared, so just the toys that were playing are flagged as
        // changed. Marks come off the other objects too, since they may have joined the stage.
        if (o->kind == kObjectToy && o->marked) o->changed = 1;
        o->marked = 0;
    }
    ToyPlayerStop(t.startedWindow);
    if (t.panel) CtlIconSetCheck(t.panel, kToysStartStop[Column()], 0);
    SndStopAll();
}

void ToyAnimateOthers(int on) {
    Toys().animateOthers = on;
}

void ToysForgetPending() {
    Toys().pending = nullptr;
}

void ToysShowPlaying(int on) {
    if (Toys().panel) ShowToggle(Toys().panel, on);
}
