#include "shell/room_table.h"

#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "rooms/sign_in_room.h"

DLGPROC AppRoomProcedure(int id) {
    if (id < kRoomFirst || id > kRoomLast) return nullptr;
    if (id == kSignInRoom) return ArtistSignInDlgProc;
    return RoomCommonDlgProc;
}
