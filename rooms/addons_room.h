// The add-ons room 16031: one picture button per listed add-on, laid out in the room's button rows
// (the template's controls 5120, 5121, ...) and pages; a button enters its add-on's book room.
#pragma once

#include "win/types.h"

inline constexpr int kAddonsRoom = 16031;
inline constexpr int kAddonFirstRow = 5120, kAddonFirstButton = 5130;
inline constexpr int kAddonPreviousPage = 5110, kAddonNextPage = 5111, kAddonsBack = 5036;
inline constexpr UINT kAddonButtonBitmap = 150, kAddonHintString = 150;

// Where a button goes: its page and row (from 1) and its rectangle in room coordinates.
struct AddonPlace {
    int page, row;
    int x, y, width, height;
    bool operator==(const AddonPlace&) const = default;
};

// Lays out buttons of the given sizes (width, height pairs) in the rows, filling each row left to
// right, then the next row, then a new page; each row's buttons are then spread with equal gaps
// and centred vertically. A button wider than its row stands alone on a row. The page count.
int AddonLayOutButtons(const RECT* rows, int rowCount, const SIZE* sizes, int count,
                       AddonPlace* out);

INT_PTR CALLBACK AddonRoomDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// The room's hint hook.
int AddonRoomHint(UINT id, char* moduleName, int size, UINT* textId);
// The page shown and the page count (for the room's own tests).
int AddonRoomPage();
int AddonRoomPageCount();
