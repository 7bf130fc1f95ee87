/*
 * Holds the slots as an array that callers edit in place through ShowSlots, and copies it from and
 * to the store as a whole. An empty thumbnail string marks an empty slot. Deleting and inserting
 * shift the records, rename the thumbnail files to match their new numbers and then save. The
 * slots must be loaded before anything saves them, because ShowSaveSlots erases the artist's
 * sections and rewrites them from memory alone.
 */
#include "rooms/show_slots.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "rooms/artists_store.h"
#include "rooms/show_tables.h"
#include "win/win32.h"

namespace {

struct SlotsState {
    ShowSlotRecord slots[kShowSlots];
};

SlotsState& Slots() {
    static SlotsState state{};
    return state;
}

void ClearSlot(ShowSlotRecord& slot) {
    slot = ShowSlotRecord{};
}

bool IsSlot(int slot) {
    return slot >= 0 && slot < kShowSlots;
}

// A stored value read by the store's getter, clamped to its range; unreadable text reads 0.
int ReadValue(int (*get)(char*, int), int slot, int count) {
    char text[MAX_PATH] = {};
    get(text, slot);
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Text without a leading number leaves end at the start. A number too large for long is
    // returned by strtol as the largest one, which the clamp below turns into count - 1.
    if (end == text) value = 0;
    if (value < 0) value = 0;
    if (value > count - 1) value = count - 1;
    return static_cast<int>(value);
}

void WriteValue(int (*set)(const char*, int), int value, int slot) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    set(text, slot);
}

} // namespace

ShowSlotRecord* ShowSlots() {
    return Slots().slots;
}

void ShowClearSlots() {
    for (ShowSlotRecord& slot : Slots().slots) ClearSlot(slot);
}

int ShowLoadSlots() {
    ShowClearSlots();
    int count = ShowListThumbs(nullptr, nullptr);
    if (!count) return 0;
    for (int i = 0; i < kShowSlots; ++i) {
        ShowSlotRecord& s = Slots().slots[i];
        // The values of an empty slot are not read, since the getters would store random defaults
        // for it. Clearing is needed because a value such as "a.bmp;" fills in the picture and
        // still returns 0.
        if (!ShowGetThumb(s.thumbnail, i, s.picture)) {
            ClearSlot(s);
            continue;
        }
        s.transition = ReadValue(ShowGetTransition, i, kShowTransitions);
        s.speed = ReadValue(ShowGetSpeed, i, kShowSpeeds);
        s.sound = ReadValue(ShowGetSound, i, kShowSounds);
        s.delay = ReadValue(ShowGetDelay, i, kShowDelays);
    }
    // This counts the stored values, including those that filled no slot.
    return count;
}

void ShowSaveSlots() {
    char section[MAX_PATH];
    // Without an artist the function leaves before deleting anything.
    if (!ArtistSection(section, sizeof section)) return;
    for (const char* part : {"Thumbs", "Transitions", "Speeds", "Sounds", "Delays"}) {
        std::string name = std::string(section) + "\\" + part;
        // The sections are removed first, so that slots emptied in memory leave no old values
        // behind.
        CfgDeleteSection(name.c_str());
    }
    for (int j = 0; j < kShowSlots; ++j) {
        const ShowSlotRecord& s = Slots().slots[j];
        if (!s.thumbnail[0]) continue;
        ShowSetThumb(s.picture, s.thumbnail, j);
        WriteValue(ShowSetTransition, s.transition, j);
        WriteValue(ShowSetSpeed, s.speed, j);
        WriteValue(ShowSetSound, s.sound, j);
        WriteValue(ShowSetDelay, s.delay, j);
    }
}

int ShowThumbPath(char* out, const char* path, int slot) {
    if (!out || !path) return 0;
    std::string base = path;
    size_t name = base.find_last_of("\\/:");
    size_t dot = base.rfind('.');
    // The dot counts only after the last separator, so a dot in a folder name is not taken for an
    // extension.
    if (dot != std::string::npos && (name == std::string::npos || dot > name)) base.resize(dot);
    while (!base.empty() && base.back() >= '0' && base.back() <= '9' &&
           (name == std::string::npos || base.size() > name + 1))
        base.pop_back();
    // For slot 3, "PIC12.TIF" becomes "PIC12", then "PIC", then "PIC3.TIF". As base is a copy, out
    // may be the same buffer as path.
    base += std::to_string(slot) + ".TIF";
    if (base.size() >= MAX_PATH) return 0;
    std::memcpy(out, base.c_str(), base.size() + 1);
    return 1;
}

int ShowIsOwnThumb(const char* path) {
    char folder[MAX_PATH];
    if (!path || !ArtistFolderPath(folder, sizeof folder, nullptr)) return 0;
    size_t length = std::strlen(folder);
    if (std::strlen(path) <= length || !StrEqualNoCase(std::string(path, length).c_str(), folder))
        return 0;
    // The name starts right after the folder text, so that text has to end with its separator for
    // a match.
    const char* name = path + length;
    if (std::strlen(name) < 8 || !StrEqualNoCase(std::string(name, 3).c_str(), "PIC")) return 0;
    const char* p = name + 3;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    // One or two digits and then exactly ".TIF" must follow, which also rules out subfolders.
    // "PIC7.TIF" passes and "PIC123.TIF" does not; the number is not compared with the slot count.
    return p > digits && p - digits <= 2 && StrEqualNoCase(p, ".TIF");
}

int ShowMoveThumb(char* thumbnail, int slot) {
    char moved[MAX_PATH];
    if (!thumbnail || !IsSlot(slot) || !ShowIsOwnThumb(thumbnail) ||
        !ShowThumbPath(moved, thumbnail, slot))
        return 0;
    // The file already has the right name. Going on would delete it, since moved and thumbnail are
    // then the same file.
    if (StrEqualNoCase(moved, thumbnail)) return 1;
    // MoveFile does not replace an existing file, so the target name is freed first.
    DeleteFile(moved);
    if (!MoveFile(thumbnail, moved)) return 0;
    std::memcpy(thumbnail, moved, std::strlen(moved) + 1);
    return 1;
}

void ShowDeleteSlot(int slot) {
    if (!IsSlot(slot)) return;
    ShowSlotRecord* s = Slots().slots;
    if (s[slot].thumbnail[0]) {
        if (ShowIsOwnThumb(s[slot].thumbnail)) DeleteFile(s[slot].thumbnail);
        ClearSlot(s[slot]);
    }
    // The loop runs upwards so that each file takes a number just given up: after deleting slot 2,
    // PIC3 becomes PIC2, then PIC4 becomes PIC3. When a rename fails, the record still moves and
    // keeps the old file name.
    for (int a = slot; a < kShowSlots - 1; ++a) {
        if (s[a + 1].thumbnail[0]) ShowMoveThumb(s[a + 1].thumbnail, a);
        s[a] = s[a + 1];
        ClearSlot(s[a + 1]);
    }
    ShowSaveSlots();
}

int ShowInsertSlot(int slot) {
    if (!IsSlot(slot) || slot == kShowSlots - 1) return 0;
    ShowSlotRecord* s = Slots().slots;
    int e = kShowSlots - 1;
    while (e > slot && s[e].thumbnail[0]) --e;
    if (e == slot) return 0;
    // Runs downwards so that no file lands on one still to be moved: inserting at 2 with slots 0-4
    // filled moves 4 to 5, 3 to 4 and 2 to 3.
    for (int i = e; i > slot; --i) {
        if (s[i - 1].thumbnail[0]) {
            ShowMoveThumb(s[i - 1].thumbnail, i);
            s[i] = s[i - 1];
            ClearSlot(s[i - 1]);
        } else {
            ClearSlot(s[i]);
        }
    }
    ClearSlot(s[slot]);
    ShowSaveSlots();
    return 1;
}

int ShowNextFilledSlot(int slot) {
    if (!IsSlot(slot)) slot = 0;
    for (int probe = 0; probe < kShowSlots; ++probe) {
        // From slot 22 the order is 22, 23, 0, 1 and so on, ending at 21.
        int i = (slot + probe) % kShowSlots;
        if (Slots().slots[i].thumbnail[0]) return i;
    }
    return -1;
}
