/*
 * Reads and writes the show's slots straight from the settings store; only the number of the slot
 * being edited is kept in memory. PartOf turns an artist section and a part into a subsection
 * name, and the slot number names the value inside it. The four index getters and setters share
 * GetValue and SetValue and differ only in their SlotValue. Reading an index can also write: a
 * missing one is drawn at random and stored, so that later reads agree.
 */
#include "rooms/show_slot_store.h"

#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "rooms/artists_store.h"
#include "win/win32.h"

namespace {

constexpr const char* kParts[] = {"Delays", "Sounds", "Speeds", "Thumbs", "Transitions"};

struct ShowState {
    int slot;
};

ShowState& Show() {
    static ShowState state{};
    return state;
}

// One of the four index parts. range is the number of permitted values, so an index runs from 0 to
// range - 1.
struct SlotValue {
    const char* part;
    int range;
};

constexpr SlotValue kTransition{"Transitions", 50}, kSpeed{"Speeds", 5}, kSound{"Sounds", 39},
    kDelay{"Delays", 20};

// The subsection of an artist's section; empty when there is no artist.
std::string PartOf(const char* section, const char* part) {
    std::string base;
    if (section) {
        base = section;
    } else {
        char current[MAX_PATH];
        if (!ArtistSection(current, sizeof current)) return "";
        base = current;
    }
    // An empty base stays empty instead of becoming "\Thumbs"; callers take the empty string as
    // the sign that there is no artist.
    return base.empty() ? "" : base + "\\" + part;
}

// A slot name read as a number: decimal digits only, else -1.
int SlotOfName(const std::string& name) {
    // Five digits at most keep the sum within 99999, so it cannot overflow. Leading zeros are
    // accepted: "07" reads as 7, while "+7" and "7a" give -1.
    if (name.empty() || name.size() > 5) return -1;
    int n = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// A stored index in 0..range-1 written as plain decimal, else -1.
int IndexOf(const char* text, int range) {
    int n = SlotOfName(text);
    // A -1 from SlotOfName is below any range and so passes through unchanged.
    return n < range ? n : -1;
}

bool IsSlot(int slot) {
    return slot >= 0 && slot < kShowSlots;
}

int CopyPart(char* out, const std::string& text) {
    if (!out) return 0;
    // The buffer holds 260 characters with the terminator, so 259 is the longest text copied.
    // Longer text is refused whole, since a cut path would name another file.
    if (text.size() >= MAX_PATH) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

int GetValue(const SlotValue& value, char* out, int slot) {
    if (!out) return 0;
    std::string section = PartOf(nullptr, value.part);
    std::string name = std::to_string(slot);
    char text[MAX_PATH] = {};
    if (!section.empty()) CfgGetSectionString(section.c_str(), name.c_str(), "", text, sizeof text);
    // The empty default makes a missing value look like an unreadable one, and both get a random
    // index. With 50 transitions, a stored "50" is out of range and is replaced too.
    int index = IndexOf(text, value.range);
    if (index < 0) {
        index = std::rand() % value.range;
        // Without an artist the random index is still returned but not kept, so the next call may
        // give another.
        if (!section.empty())
            CfgSetSectionString(section.c_str(), name.c_str(), std::to_string(index).c_str());
    }
    std::strcpy(out, std::to_string(index).c_str());
    return 1;
}

int SetValue(const SlotValue& value, const char* text, int slot) {
    std::string section = PartOf(nullptr, value.part);
    if (section.empty() || !IsSlot(slot)) return 0;
    return CfgSetSectionString(section.c_str(), std::to_string(slot).c_str(), text);
}

} // namespace

int ShowGetSlot() {
    return Show().slot;
}

void ShowSetSlot(int slot) {
    // Numbers outside 0-23 are ignored and the old slot stays, so ShowGetSlot can index the slot
    // array directly.
    if (IsSlot(slot)) Show().slot = slot;
}

int ShowListThumbs(const char* section, std::vector<std::string>* data) {
    std::string thumbs = PartOf(section, "Thumbs");
    std::vector<std::string> names, values;
    int count = thumbs.empty() ? 0 : ArtistSectionValues(thumbs.c_str(), &names, &values);
    if (data) *data = values;
    return count;
}

int ShowGetThumb(char* thumbnail, int slot, char* picture) {
    // Both outputs are emptied first, so that the early returns below leave no stale path behind.
    if (thumbnail) thumbnail[0] = 0;
    if (picture) picture[0] = 0;
    std::string thumbs = PartOf(nullptr, "Thumbs");
    if (!thumbnail || thumbs.empty() || !IsSlot(slot)) return 0;
    std::vector<std::string> names, data;
    ArtistSectionValues(thumbs.c_str(), &names, &data);
    for (size_t i = 0; i < names.size(); ++i) {
        // Names are compared as numbers, so a value called "03" answers for slot 3. The first
        // match decides.
        if (SlotOfName(names[i]) != slot) continue;
        size_t semicolon = data[i].find(';');
        if (semicolon == std::string::npos) return 0; // no thumbnail part
        // "a.bmp;PIC3.TIF" gives the thumbnail "PIC3.TIF" and the picture "a.bmp"; further
        // semicolons belong to the thumbnail. An overlong thumbnail fails the call, whereas an
        // overlong picture is just left empty.
        if (!CopyPart(thumbnail, data[i].substr(semicolon + 1))) return 0;
        if (picture) CopyPart(picture, data[i].substr(0, semicolon));
        return thumbnail[0] != 0;
    }
    return 0;
}

int ShowSetThumb(const char* picture, const char* thumbnail, int slot) {
    std::string thumbs = PartOf(nullptr, "Thumbs");
    if (thumbs.empty()) return 0;
    if (slot == -1) {
        // The first slot without a picture, so that a gap is filled and no slot is overwritten.
        bool used[kShowSlots] = {};
        for (const std::string& name : ArtistSectionNames(thumbs.c_str()))
            if (IsSlot(SlotOfName(name))) used[SlotOfName(name)] = true;
        // The bound is tested before used[slot]. When all slots are taken, slot ends at 24 and is
        // rejected by the test below.
        for (slot = 0; slot < kShowSlots && used[slot];) ++slot;
    }
    if (!IsSlot(slot)) return 0;
    std::string name = std::to_string(slot);
    if (!picture && !thumbnail) return CfgDeleteValue(thumbs.c_str(), name.c_str());
    // An empty picture string still writes the semicolon; only null leaves it out, and
    // ShowGetThumb then finds no thumbnail in the value.
    std::string data = picture ? std::string(picture) + ";" : "";
    if (thumbnail) data += thumbnail;
    return CfgSetSectionString(thumbs.c_str(), name.c_str(), data.c_str());
}

int ShowGetTransition(char* out, int slot) {
    return GetValue(kTransition, out, slot);
}
int ShowGetSpeed(char* out, int slot) {
    return GetValue(kSpeed, out, slot);
}
int ShowGetSound(char* out, int slot) {
    return GetValue(kSound, out, slot);
}
int ShowGetDelay(char* out, int slot) {
    return GetValue(kDelay, out, slot);
}
int ShowSetTransition(const char* text, int slot) {
    return SetValue(kTransition, text, slot);
}
int ShowSetSpeed(const char* text, int slot) {
    return SetValue(kSpeed, text, slot);
}
int ShowSetSound(const char* text, int slot) {
    return SetValue(kSound, text, slot);
}
int ShowSetDelay(const char* text, int slot) {
    return SetValue(kDelay, text, slot);
}

int ShowDeleteSlotsOf(const char* section, const char* path) {
    std::string thumbs = PartOf(section, "Thumbs");
    if (thumbs.empty() || !path || !*path) return 0;
    std::vector<std::string> names, data;
    // The names are collected before anything is deleted, so the deletions cannot disturb the
    // walk.
    ArtistSectionValues(thumbs.c_str(), &names, &data);
    int deleted = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // Without a semicolon the whole text counts as the picture. The comparison is exact,
        // including upper and lower case.
        if (data[i].substr(0, data[i].find(';')) != path || !CfgIsSafeName(names[i].c_str()))
            continue;
        // The stored spelling of the name is used in all five parts, and the count goes up whether
        // or not each part had a value.
        for (const char* part : kParts)
            CfgDeleteValue(PartOf(section, part).c_str(), names[i].c_str());
        ++deleted;
    }
    return deleted;
}
