/*
 * Turns a click on a book's door into a move to that book's room, and leaves everything else to
 * the common room procedure.
 */
#include "rooms/book_chooser.h"

#include <iterator>

#include "core/app_state.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "win/win32.h"

namespace {

constexpr int kFirstBook = 6600;
// The books behind doors 6600-6607.
constexpr int kBooks[] = {16009, 16010, 16004, 16013, 16015, 16021, 16025, 16026};

} // namespace

INT_PTR CALLBACK RoomBookChooserDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam >= kFirstBook && wParam < kFirstBook + std::size(kBooks)) {
        // The command's offset is the index: 6603 gives kBooks[3], room 16013.
        RoomGoTo(App().instance, kBooks[wParam - kFirstBook], kRoomFolderCd);
        return 1;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
