/*
 * Runs two hub rooms from one table: commands are looked up in the room's Hub entry and lead to
 * painting, back to the main room, to the hint switch or to another room. Whatever is not matched
 * goes on to RoomCommonDlgProc, as do the other messages. The second room also swaps two toys.
 */
#include "rooms/side_hubs.h"

#include <iterator>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "document/picture_window.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

constexpr int kMainRoom = 16033;
constexpr int kTourGuide = 5041;
constexpr int kToyA = 10006, kToyB = 10007;

struct Destination {
    int command, room;
};

// Several commands may lead to one room, as 8000 and 8010 do; the first entry with the command
// decides.
constexpr Destination kJaunterly[] = {
    {8000, 16019}, {8010, 16019}, {8001, 16008}, {8003, 16007}, {8007, 16016}, {8008, 16014},
    {8009, 16017}, {8012, 16022}, {8013, 16023}, {8014, 16030}, {8015, 16024},
};
constexpr Destination kDaubel[] = {
    {6000, 16003}, {6001, 16005}, {6002, 16006}, {6003, 16018}, {6004, 16027}, {6005, 16028},
};

struct Hub {
    int paint, back, painting;
    const Destination* destinations;
    int count;
};
// The dialog procedures pick their entry by position, 0 for Jaunterly and 1 for Daubel, so the
// order must stay.
constexpr Hub kHubs[2] = {
    {5002, 5016, 4200, kJaunterly, static_cast<int>(std::size(kJaunterly))},
    {5022, 5036, 4220, kDaubel, static_cast<int>(std::size(kDaubel))},
};

void BackToMainRoom(const Hub& hub) {
    // The side's pictures go with its painting room: the artist's unsaved work is kept first.
    auto close = AppGetHooks().closeDocuments;
    // A zero result from the hook cancels the move, and the user stays in the hub with everything
    // still open. Without a hook the move goes ahead.
    if (close && !close(1, nullptr)) return;
    // The active picture is let go before its painting room is closed, and painting mode is off
    // before the main room opens.
    PicWndActivate(nullptr);
    DlgClose(DlgFind(hub.painting), 1);
    App().paintingMode = 0;
    RoomGoTo(App().instance, kMainRoom, kRoomFolderCd);
}

void ToggleTourGuide() {
    UserOptions& o = CfgOptions();
    o.hints = !o.hints;
    // The new setting is stored at once, so it does not depend on a later save.
    CfgSetInt(CfgValueName("Control.Hints"), o.hints);
    HintShow(kTourGuide, kHintNow);
}

// Pressing one of the two toys at the same place brings the other.
void SwapToys(HWND room, int pressed) {
    // Each toy is looked up and tested separately, so one missing control does not stop the other
    // from changing.
    HWND a = GetDlgItem(room, pressed), b = GetDlgItem(room, pressed == kToyA ? kToyB : kToyA);
    if (a) {
        // The pressed toy is hidden before the other appears, so the two do not show together. It
        // is disabled as well, so that it takes no input while hidden.
        ShowWindow(a, SW_HIDE);
        EnableWindow(a, FALSE);
    }
    if (b) {
        EnableWindow(b, TRUE);
        ShowWindow(b, SW_SHOW);
    }
}

// id is the whole wParam, so only commands with a zero notification code match here; others fall
// through to the common procedure.
INT_PTR Command(HWND room, const Hub& hub, WPARAM id, LPARAM lParam) {
    if (id == static_cast<WPARAM>(hub.paint)) {
        RoomOpenForPainting(room, nullptr);
        return 1;
    }
    if (id == static_cast<WPARAM>(hub.back)) {
        BackToMainRoom(hub);
        return 1;
    }
    if (id == kTourGuide) {
        ToggleTourGuide();
        return 1;
    }
    for (int i = 0; i < hub.count; ++i)
        if (id == static_cast<WPARAM>(hub.destinations[i].command)) {
            RoomGoTo(App().instance, hub.destinations[i].room, kRoomFolderCd);
            return 1;
        }
    return RoomCommonDlgProc(room, WM_COMMAND, id, lParam);
}

} // namespace

INT_PTR CALLBACK RoomJaunterlyDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return Command(room, kHubs[0], wParam, lParam);
    return RoomCommonDlgProc(room, message, wParam, lParam);
}

INT_PTR CALLBACK RoomDaubelDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // The common set-up runs first and its result is returned unchanged. Toy A then starts
        // hidden, which leaves B to be pressed first.
        INT_PTR result = RoomCommonDlgProc(room, message, wParam, lParam);
        if (HWND toy = GetDlgItem(room, kToyA)) ShowWindow(toy, SW_HIDE);
        return result;
    }
    case WM_COMMAND:
        // The toys are handled before Command, since the hub table does not know their ids.
        if (wParam == kToyA || wParam == kToyB) {
            SwapToys(room, static_cast<int>(wParam));
            return 1;
        }
        return Command(room, kHubs[1], wParam, lParam);
    default: return RoomCommonDlgProc(room, message, wParam, lParam);
    }
}
