/*
 * Runs the page of slots on which a picture show is put together. The page offset plus a control's
 * place in its row gives the slot that a command acts on; changes go to the slot store, and the
 * thumbnails are then read again from it. The frames shown belong to this room, so they are
 * released before another page is loaded and before the room is left. Every command is afterwards
 * passed on to the common room procedure.
 */
#include "rooms/show_maker.h"

#include "codecs/tiff_reader.h"
#include "core/app_state.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "rooms/show_settings.h"
#include "rooms/show_slots.h"
#include "ui/dialog_registry.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

constexpr int kPageSlots = 8, kLastPage = 16;
constexpr int kFirstThumb = 6101, kFirstDelete = 6115, kFirstInsert = 6123, kFirstSettings = 6131;
constexpr int kNextPage = 6139, kPreviousPage = 6140, kPlay = 6100, kBack = 5043;
constexpr int kGalleryJaunterly = 16011, kGalleryDaubel = 16012, kPlayer = 16029;
constexpr int kSettingsDialog = 4104;

// The offset is the first slot of the page, and the frames are owned here: the image controls only
// borrow them until ShowFreeThumbs.
struct MakerRoom {
    int offset;
    ImageFrame* thumbs[kPageSlots];
};

MakerRoom& Maker() {
    static MakerRoom state{};
    return state;
}

void Show(HWND room, int id, int show) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void Init(HWND room) {
    MakerRoom& m = Maker();
    m.offset = 0;
    // An empty show has neither a show to play nor a page before the first.
    Show(room, kPreviousPage, 0);
    // A zero result from the slot store hides the play button.
    if (!ShowLoadSlots()) Show(room, kPlay, 0);
    ShowRefreshPage(room);
}

void OpenSettings(HWND room, int slot) {
    // The slot becomes the current one even when it is empty and no dialog opens.
    ShowSetSlot(slot);
    if (!ShowSlots()[slot].thumbnail[0]) return;
    PicWndDimScreen();
    DlgOpen(2, App().instance, room, kSettingsDialog, ShowSettingsDlgProc);
    PicWndRepaintAll();
}

void NextPage(HWND room) {
    MakerRoom& m = Maker();
    // The offset goes 0, 8, 16 and stops there. On reaching 16 the next button is hidden, and the
    // previous button is shown since a page now lies before this one.
    if (m.offset < kLastPage) {
        m.offset += kPageSlots;
        ShowRefreshPage(room);
    }
    if (m.offset > kPageSlots) Show(room, kNextPage, 0);
    Show(room, kPreviousPage, 1);
}

void PreviousPage(HWND room) {
    MakerRoom& m = Maker();
    // The reverse of NextPage: 16 to 8 brings the next button back, and 8 to 0 hides the previous
    // button.
    if (m.offset > 7) {
        m.offset -= kPageSlots;
        ShowRefreshPage(room);
    }
    if (m.offset <= 7) Show(room, kPreviousPage, 0);
    if (m.offset < kLastPage) Show(room, kNextPage, 1);
}

void Command(HWND room, int id) {
    MakerRoom& m = Maker();
    if (id >= kFirstThumb && id < kFirstThumb + kPageSlots) {
        // On the second page, offset 8, control 6103 means slot 8 + 6103 - 6101 = 10.
        int slot = m.offset + id - kFirstThumb;
        if (slot > kShowSlots - 1) return;
        ShowSetSlot(slot);
        ShowFreeThumbs(room);
        RoomGoTo(App().instance, App().paintingMode == 1 ? kGalleryJaunterly : kGalleryDaubel,
                 kRoomFolderCd);
    } else if (id >= kFirstDelete && id < kFirstDelete + kPageSlots) {
        ShowDeleteSlot(m.offset + id - kFirstDelete);
        ShowRefreshPage(room);
    } else if (id >= kFirstInsert && id < kFirstInsert + kPageSlots) {
        if (ShowInsertSlot(m.offset + id - kFirstInsert)) ShowRefreshPage(room);
    } else if (id >= kFirstSettings && id < kFirstSettings + kPageSlots) {
        OpenSettings(room, m.offset + id - kFirstSettings);
    } else if (id == kNextPage) {
        NextPage(room);
    } else if (id == kPreviousPage) {
        PreviousPage(room);
    } else if (id == kPlay) {
        ShowFreeThumbs(room);
        if (ShowListThumbs(nullptr, nullptr) > 0) RoomGoTo(App().instance, kPlayer, kRoomFolderCd);
    } else if (id == kBack) {
        // Only the frames are released here. The same command then reaches RoomCommonDlgProc,
        // which enters the hub of the current side.
        ShowFreeThumbs(room);
    }
}

} // namespace

int ShowPageOffset() {
    return Maker().offset;
}

void ShowFreeThumbs(HWND room) {
    MakerRoom& m = Maker();
    for (int k = 0; k < kPageSlots; ++k) {
        // The control lets go of the frame before it is freed, so it cannot paint from released
        // memory.
        if (HWND control = GetDlgItem(room, kFirstThumb + k)) CtlImageSetFrame(control, nullptr);
        FrameFree(m.thumbs[k]);
        // Cleared so that a second call, such as the one at WM_DESTROY after a command has already
        // released the page, does not free the frame twice.
        m.thumbs[k] = nullptr;
    }
}

void ShowRefreshPage(HWND room) {
    MakerRoom& m = Maker();
    ShowFreeThumbs(room);
    for (int k = 0; k < kPageSlots; ++k) {
        HWND control = GetDlgItem(room, kFirstThumb + k);
        if (!control) continue;
        const ShowSlotRecord& slot = ShowSlots()[m.offset + k];
        if (slot.thumbnail[0]) {
            // An unreadable thumbnail leaves the control empty; the slot still counts as filled.
            m.thumbs[k] = TiffReadFile(slot.thumbnail, -1, nullptr, 0);
            if (m.thumbs[k]) CtlImageSetFrame(control, m.thumbs[k]);
            ShowWindow(control, SW_SHOW);
            InvalidateRect(control, nullptr, FALSE);
        } else {
            // An empty slot has to show the room again where a thumbnail may have been, so the
            // control's screen rectangle is converted to room coordinates and that part of the
            // background is repainted too.
            RECT place;
            GetWindowRect(control, &place);
            MapWindowPoints(nullptr, room, reinterpret_cast<POINT*>(&place), 2);
            InvalidateRect(room, &place, FALSE);
            InvalidateRect(control, nullptr, FALSE);
        }
    }
}

INT_PTR CALLBACK ShowMakerDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // The common procedure goes first because it loads the background; if that fails the room
        // is closing and the slots are not set up.
        if (!RoomCommonDlgProc(room, message, wParam, lParam)) return FALSE;
        Init(room);
        return TRUE;
    case WM_COMMAND: Command(room, LOWORD(wParam)); break;
    // The child controls still exist at this point, so they can be detached from their frames.
    case WM_DESTROY: ShowFreeThumbs(room); break;
    default: break;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
