// Menus as data: items with their flags, ids, texts and popups.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "menu_record.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/menu.h"

namespace winlayer {

// Keeps menus as records of items behind handles and carries out the menu calls on them. A call
// turns its handle into a MenuRecord here, with the last error set when that fails; calls that
// name an item then go through locate, by position in that menu or by command id through its
// popups. Items refer to popups by handle, so a popup may be gone when it is looked up. Deleting
// an item destroys its popup too, while removing it leaves the popup to the caller.
MenuRecord* MenuFromHandle(HMENU menu) {
    auto* m = static_cast<MenuRecord*>(HandleGet(HandleValue(menu), HandleKind::Menu));
    if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

// Once this returns, the record is reached through its handle and lives until destroy. When no
// handle is to be had, the record is deleted here, since nothing else could reach it.
HMENU MenuNew(bool popup) {
    auto* m = new MenuRecord{popup, {}};
    uint32_t h = HandleNew(HandleKind::Menu, m);
    if (!h) {
        delete m;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return HandleFromValue<HMENU>(h);
}

bool MenuMakeItem(UINT flags, UINT_PTR item, LPCSTR newItem, MenuItemRecord& out) {
    out = MenuItemRecord{};
    // Bits that tell where the item is or which change to make are dropped, so the record keeps
    // kind and state.
    out.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
    if (flags & MF_POPUP) {
        out.popup = HandleFromValue<HMENU>(static_cast<uint32_t>(item));
        if (!MenuFromHandle(out.popup)) return false;
    } else {
        out.id = static_cast<UINT>(item);
    }
    // For bitmap and owner-drawn items newItem need not point to a string, so it must not be read
    // as text.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && newItem) out.text = newItem;
    return true;
}

namespace {

// The menu and index of an item by position, or by command id through the popups.
bool locate(MenuRecord* m, UINT position, UINT flags, MenuRecord*& owner, size_t& index,
            int depth = 0) {
    if (flags & MF_BYPOSITION) {
        if (position >= m->items.size()) return false;
        owner = m;
        index = position;
        return true;
    }
    // Ends the search when popups contain one another in a loop.
    if (depth > 32) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRecord& item = m->items[i];
        // A popup item does not match by id itself; its contents are searched in its place, so the
        // first match in depth-first order wins.
        if (item.popup) {
            MenuRecord* sub = MenuFromHandle(item.popup);
            if (sub && locate(sub, position, flags, owner, index, depth + 1)) return true;
        } else if (item.id == position && !(item.flags & MF_SEPARATOR)) {
            owner = m;
            index = i;
            return true;
        }
    }
    return false;
}

// The pointer leads into the owner's vector, so it holds only until items are inserted or erased
// there or that menu is destroyed.
MenuItemRecord* find(HMENU menu, UINT position, UINT flags) {
    MenuRecord* m = MenuFromHandle(menu);
    MenuRecord* owner;
    size_t index;
    if (!m || !locate(m, position, flags, owner, index)) return nullptr;
    return &owner->items[index];
}

void destroy(HMENU menu, int depth) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m) return;
    // The handle goes before the popups are visited, so a popup that leads back to this menu finds
    // no record and does not delete it twice.
    HandleFree(HandleValue(menu));
    if (depth < 32)
        for (const MenuItemRecord& item : m->items)
            if (item.popup) destroy(item.popup, depth + 1);
    delete m;
}

BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
    MenuRecord* m = MenuFromHandle(menu);
    MenuRecord* owner;
    size_t index;
    if (!m || !locate(m, position, flags, owner, index)) return FALSE;
    // Read before the erase, which takes the record away; the popup is destroyed last, when the
    // item no longer refers to it.
    HMENU popup = owner->items[index].popup;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (destroyPopup && popup) destroy(popup, 0);
    return TRUE;
}

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                             MF_MENUBARBREAK | MF_MENUBREAK | MF_HILITE | MF_DEFAULT |
                             MF_OWNERDRAW | MF_BITMAP | MF_HELP;

} // namespace
} // namespace winlayer

using namespace winlayer;

HMENU CreateMenu() {
    return MenuNew(false);
}
HMENU CreatePopupMenu() {
    return MenuNew(true);
}

BOOL DestroyMenu(HMENU menu) {
    if (!MenuFromHandle(menu)) return FALSE;
    destroy(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return HandleGet(HandleValue(menu), HandleKind::Menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR newItem) {
    return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, newItem);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR newItem) {
    MenuRecord* m = MenuFromHandle(menu);
    MenuItemRecord record;
    if (!m || !MenuMakeItem(flags, item, newItem, record)) return FALSE;
    MenuRecord* owner = m;
    size_t index = m->items.size();
    // By command, the new item goes before the one found, in whichever menu holds it. By position,
    // anything past the end keeps index at the size and so appends, which is how AppendMenu's -1
    // works.
    if (!(flags & MF_BYPOSITION)) {
        if (!locate(m, position, flags, owner, index)) return FALSE;
    } else if (position < m->items.size()) {
        index = position;
    }
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), record);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR newItem) {
    MenuItemRecord* target = find(menu, position, flags);
    MenuItemRecord record;
    if (!target || !MenuMakeItem(flags, item, newItem, record)) return FALSE;
    HMENU old = target->popup;
    *target = record;
    // A popup that is kept under the same handle must survive the change; only a replaced one is
    // destroyed.
    if (old && old != record.popup) destroy(old, 0);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return removeItem(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return removeItem(menu, position, flags, false);
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuItemRecord* item = find(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item ? item->popup : nullptr;
}

int GetMenuItemCount(HMENU menu) {
    MenuRecord* m = MenuFromHandle(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuItemRecord* item = find(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item && !item->popup ? item->id : static_cast<UINT>(-1);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    MenuItemRecord* item = find(menu, id, flags);
    if (!item) return static_cast<UINT>(-1);
    UINT state = item->flags & kStateFlags;
    if (item->popup) {
        int count = GetMenuItemCount(item->popup);
        // For a popup the second byte holds its item count: 3 items give 3 << 8 = 0x300 beside the
        // low flag byte. A dead popup handle counts -1, which is taken as 0.
        state = (state & 0xFF) | (static_cast<UINT>(std::max(count, 0) & 0xFF) << 8);
    }
    return state;
}

int GetMenuString(HMENU menu, UINT id, LPSTR text, int max, UINT flags) {
    MenuItemRecord* item = find(menu, id, flags);
    if (!item) return 0;
    if (!text) return static_cast<int>(item->text.size());
    if (max <= 0) return 0;
    // max includes the closing NUL: "File" with max 3 copies "Fi" and returns 2.
    size_t n = std::min(item->text.size(), static_cast<size_t>(max - 1));
    std::memcpy(text, item->text.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}

UINT EnableMenuItem(HMENU menu, UINT id, UINT enable) {
    // The same argument carries the lookup mode and the new state; with neither state bit set, the
    // item becomes enabled.
    MenuItemRecord* item = find(menu, id, enable);
    if (!item) return static_cast<UINT>(-1);
    UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
    MenuItemRecord* item = find(menu, id, check);
    if (!item) return static_cast<DWORD>(-1);
    DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}
