// The records behind menu handles, shared by the menu calls and the menu template reader.
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

namespace winlayer {

struct MenuItemRecord {
    UINT flags = 0; // MF_* state and kind bits
    UINT id = 0;
    HMENU popup = nullptr;
    std::string text;
};

struct MenuRecord {
    bool isPopup;
    std::vector<MenuItemRecord> items;
};

MenuRecord* MenuFromHandle(HMENU menu);
HMENU MenuNew(bool popup);
// An item as AppendMenu's arguments describe it; false when a popup handle is not a menu.
bool MenuMakeItem(UINT flags, UINT_PTR item, LPCSTR newItem, MenuItemRecord& out);
// Registers the popup menu window class "#32768".
void MenuRegisterPopupClass();

} // namespace winlayer
