// The picture show's 24 slots in memory, shared by the show maker, the settings dialog and the
// player; loaded from the artists store at the maker's entry and written back after every change.
// Thumbnail files are "PIC" + slot + ".TIF" in the artist's folder; only such files are ever
// renamed or deleted, whatever the store says.
#pragma once

#include <cstdint>

#include "rooms/show_slot_store.h"
#include "win/types.h"

struct ShowSlotRecord {
    char thumbnail[MAX_PATH]; // empty: the slot is empty
    char picture[MAX_PATH];
    int32_t transition, speed, sound, delay; // 0-49, 0-4, 0-38, 0-19
};

// The 24 slots (index 0-23).
ShowSlotRecord* ShowSlots();
void ShowClearSlots();
// Clears the slots, then fills each slot the store gives a thumbnail with its paths and its four
// values (missing ones get their random default written back; stored values are clamped to the
// sliders' ranges). The number of "Thumbs" values.
int ShowLoadSlots();
// Deletes the artist's five show sections, then writes every filled slot.
void ShowSaveSlots();
// Deletes the slot's thumbnail file and moves the later slots up one; then saves.
void ShowDeleteSlot(int slot);
// Moves the slots from slot on down one, up to the first empty slot after it, and empties slot;
// then saves. 0 (nothing changed) for the last slot or when every later slot is filled.
int ShowInsertSlot(int slot);
// Renames the thumbnail file to the new slot's name, replacing any file of that name, and puts
// the new name into thumbnail (260 bytes). 0, with thumbnail unchanged, when the file is not one
// of the artist's own thumbnails or the rename fails.
int ShowMoveThumb(char* thumbnail, int slot);
// The thumbnail name of a slot beside path: path without its extension and trailing digits, the
// slot in decimal and ".TIF"; 0 when it does not fit in 260 bytes.
int ShowThumbPath(char* out, const char* path, int slot);
// 1 when path names "PIC<n>.TIF" directly inside the current artist's folder.
int ShowIsOwnThumb(const char* path);
// The first filled slot from slot on, going past 23 to 0, probing each slot at most once; -1
// when none is filled.
int ShowNextFilledSlot(int slot);
