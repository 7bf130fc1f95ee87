// Entering rooms. Each room is a modeless DAUBEL_ROOM dialog, child of the main window and
// centred in it; exactly one is open. The room table (id to dialog procedure) comes from the
// shell through the hook record; a room without a procedure of its own gets the common one.
#pragma once

#include "win/types.h"

inline constexpr int kRoomFirst = 16000, kRoomLast = 16036;

// Enters room id with its background from the folder of kind (RoomFolderKind). The old room's
// WM_CLOSE is posted first, and the new background painted into the old window before the new
// dialog exists. An id outside the rooms only closes the current room.
void RoomGoTo(HINSTANCE instance, int id, int folderKind);
// The folder kind the current room was entered with.
int RoomEntryFolderKind();
// The current room's window, or null.
HWND RoomGetWindow();
// Hands a picture (a file path, or null for a new one) to the painting room and closes the room.
void RoomOpenForPainting(HWND room, const char* request);
