// Menus from menu templates (RT_MENU): a header of two words, then items, each a flags word,
// an id word (not for popups) and a NUL-terminated UTF-16 text; a popup's items follow it, and
// MF_END marks the last item of each level.
#include <cstdint>

#include "internal/resource.h"
#include "menu_record.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/menu.h"
#include "win/module.h"

namespace winlayer {
namespace {

constexpr int kMaxDepth = 16;
// LoadMenuIndirect gets no size: the template is the caller's memory, trusted as on Windows,
// within this bound.
constexpr size_t kIndirectLimit = 1u << 20;

bool readItems(ResourceReader& in, HMENU menu, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        UINT option = in.u16();
        UINT id = (option & MF_POPUP) ? 0 : in.u16();
        std::string text = in.text();
        if (in.failed) return false;
        UINT flags = option & ~MF_END;
        HMENU popup = nullptr;
        if (option & MF_POPUP) {
            popup = MenuNew(true);
            if (!popup || !readItems(in, popup, depth + 1)) {
                if (popup) DestroyMenu(popup);
                return false;
            }
        } else if (option == 0 && id == 0 && text.empty()) {
            flags = MF_SEPARATOR;
        }
        MenuItemRecord item;
        MenuMakeItem(flags, popup ? static_cast<UINT_PTR>(HandleValue(popup)) : id, text.c_str(),
                     item);
        MenuFromHandle(menu)->items.push_back(item);
        if (option & MF_END) return true;
    }
}

HMENU readTemplate(const uint8_t* data, size_t size) {
    ResourceReader in{data, size};
    uint16_t version = in.u16();
    uint16_t offset = in.u16();
    if (in.failed || version != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    in.pos += offset;
    HMENU menu = MenuNew(false);
    if (menu && in.has(2) && !readItems(in, menu, 0)) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

} // namespace
} // namespace winlayer

using namespace winlayer;

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    ResourceBytes r;
    if (!ResourceGet(instance, RT_MENU, name, r)) return nullptr;
    return readTemplate(r.data, r.size);
}

HMENU LoadMenuIndirect(const void* menuTemplate) {
    if (!menuTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return readTemplate(static_cast<const uint8_t*>(menuTemplate), kIndirectLimit);
}
