#include "shell/room_table.h"

#include "rooms/room_common.h"
#include "rooms/room_manager.h"

DLGPROC AppRoomProcedure(int id) {
    if (id < kRoomFirst || id > kRoomLast) return nullptr;
    return RoomCommonDlgProc;
}
