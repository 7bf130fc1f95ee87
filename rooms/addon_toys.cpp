/*
 * Turns a run of string resources in an add-on module into child controls of a room. The module
 * first goes into a fixed table under its room; then each string is split and checked, and a
 * control is made under the same number as its string. The table holds the module for as long as
 * the controls may draw from it, so RoomFreeAddonModules has to run when the room goes.
 */
#include "rooms/addon_toys.h"

#include <cstring>

#include "core/app_state.h"
#include "ui/control_protocol.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

constexpr int kToyStringMax = 80;
constexpr int kRoomModules = 8;

// The add-on modules that rooms' toys draw from, freed with their room.
struct AddonModules {
    HWND room[kRoomModules];
    HMODULE module[kRoomModules];
};

AddonModules& Modules() {
    static AddonModules state{};
    return state;
}

bool Keep(HWND room, HMODULE module) {
    AddonModules& m = Modules();
    for (int i = 0; i < kRoomModules; ++i) {
        // A null room marks a free slot. One room may fill several slots, one for each
        // AddonCreateToys call.
        if (!m.room[i]) {
            m.room[i] = room;
            m.module[i] = module;
            return true;
        }
    }
    return false;
}

// A plain decimal of at most 32767, with an optional minus sign.
bool ParseNumber(const char* s, int* out) {
    bool negative = *s == '-';
    if (negative) ++s;
    if (!*s) return false;
    long value = 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9') return false;
        value = value * 10 + (*s - '0');
        // Tested after every digit, so value can't pass 327679 and overflow, however long the text
        // is.
        if (value > 32767) return false;
    }
    *out = static_cast<int>(negative ? -value : value);
    return true;
}

struct ToySpec {
    char text[kToyStringMax + 1];
    int x, y, width, height;
};

bool ParseToy(char* s, ToySpec* toy) {
    char* fields[5];
    int count = 0;
    for (char* p = s;; ++p) {
        // Commas become terminators, so the fields point into s itself. "A,1,2,3,4" leaves the
        // loop with count 5; a fifth comma brings it round again and is refused here.
        if (count == 5) return false; // more than five fields
        fields[count++] = p;
        p = std::strchr(p, ',');
        if (!p) break;
        *p = 0;
    }
    if (count != 5) return false;
    lstrcpyn(toy->text, fields[0], sizeof toy->text);
    return ParseNumber(fields[1], &toy->x) && ParseNumber(fields[2], &toy->y) &&
           ParseNumber(fields[3], &toy->width) && ParseNumber(fields[4], &toy->height) &&
           toy->width >= 0 && toy->height >= 0;
}

} // namespace

int AddonCreateToys(HWND room, HMODULE module, int firstId) {
    if (!room || !module) return 0;
    // The caller gives up the module even when the table is full, so it is freed here.
    if (!Keep(room, module)) {
        FreeLibrary(module);
        return 0;
    }
    int made = 0;
    for (int n = 0;; ++n) {
        char line[4 * kToyStringMax];
        // The buffer is larger than the limit, so a string over 80 characters is seen as too long
        // and skipped, not cut into one that might parse.
        int length = LoadString(module, static_cast<UINT>(firstId + n), line, sizeof line);
        if (length <= 0) break;
        ToySpec spec{};
        if (length > kToyStringMax || !ParseToy(line, &spec)) continue;
        HWND toy = CreateWindowEx(0, "toy", spec.text, WS_CHILD | WS_VISIBLE, spec.x, spec.y,
                                  spec.width, spec.height, room,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(firstId + n)),
                                  App().instance, nullptr);
        if (!toy) continue;
        SetWindowLong(toy, kToyModuleLong, static_cast<LONG>(winlayer::HandleValue(module)));
        // Sized again now that the toy knows where its bitmap lives.
        SetWindowPos(toy, nullptr, spec.x, spec.y, spec.width, spec.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ++made;
    }
    return made;
}

void RoomFreeAddonModules(HWND room) {
    AddonModules& m = Modules();
    for (int i = 0; i < kRoomModules; ++i) {
        if (m.room[i] != room) continue;
        FreeLibrary(m.module[i]);
        m.room[i] = nullptr;
        m.module[i] = nullptr;
    }
}

void DlgShowItemRange(HWND room, int command, int firstId) {
    for (int id = firstId;; ++id) {
        HWND item = GetDlgItem(room, id);
        if (!item) break;
        ShowWindow(item, command);
    }
}
