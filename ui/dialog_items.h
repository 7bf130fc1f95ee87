// Helpers over the items of a dialog.
#pragma once

#include "win/types.h"

// Invalidates the whole item, with or without erasing its background; 0 when there is no item.
int DlgInvalidateItem(HWND dialog, int itemId);
int DlgInvalidateItemNoErase(HWND dialog, int itemId);
