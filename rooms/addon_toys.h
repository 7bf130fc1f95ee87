// Toys of add-on rooms, made from the strings of the add-on's module, and showing or hiding a
// numbered run of a room's controls.
#pragma once

#include "win/types.h"

// Creates a "toy" for each string firstId, firstId + 1, ... of module up to the first missing one:
// "text,x,y,width,height" (exactly five fields, the four numbers plain decimals of at most 32767;
// any other string makes no toy). The toys draw from the module, which now belongs to the room
// and is freed when the room is destroyed (RoomFreeAddonModules). The count of toys made.
int AddonCreateToys(HWND room, HMODULE module, int firstId);
// Frees the modules whose toys the room held.
void RoomFreeAddonModules(HWND room);
// ShowWindow(item, command) for the items firstId, firstId + 1, ... up to the first id without one.
void DlgShowItemRange(HWND room, int command, int firstId);
