// The room table: the dialog procedure of each room id 16000-16036. A room whose own procedure
// is not written yet is served by the common room procedure alone, so that its background shows
// and its shared commands work.
#pragma once

#include "win/dialog.h"

// The procedure of room id, or null outside the rooms.
DLGPROC AppRoomProcedure(int id);
