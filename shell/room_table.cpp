#include "shell/room_table.h"

#include "rooms/opening_room.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "rooms/tv_room.h"

DLGPROC AppRoomProcedure(int id) {
    if (id < kRoomFirst || id > kRoomLast) return nullptr;
    switch (id) {
    case kRoomOpening: return RoomOpeningDlgProc;
    case kRoomTv: return RoomTvDlgProc;
    default: return RoomCommonDlgProc;
    }
}
