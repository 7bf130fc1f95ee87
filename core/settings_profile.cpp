// The profile-file back end ("DAUBEL2.INI" in the Windows folder): integers and strings as text.
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/settings_backend.h"
#include "win/win32.h"

namespace {

constexpr size_t kListBytes = 32766, kListLimit = 16u << 20;
constexpr const char* kShowParts[] = {"Delays", "Sounds", "Speeds", "Thumbs", "Transitions"};

// The mapped section as a copy (the store's buffer is shared); false when it cannot be mapped.
bool Mapped(const char* section, std::string& out) {
    const char* mapped = CfgMapSection(section);
    if (!mapped) return false;
    out = mapped;
    return true;
}

// The value names of a mapped section, in file order. The list buffer grows while the names
// fill it (a cut list ends two bytes short of the buffer), up to 16 MB.
std::vector<std::string> ValueNames(const std::string& section) {
    std::vector<char> list(kListBytes);
    DWORD n;
    for (;;) {
        n = GetPrivateProfileString(section.c_str(), nullptr, "", list.data(),
                                    static_cast<DWORD>(list.size()), kCfgProfileFile);
        // A read that returns size minus 2 may have been cut: 32764 from a buffer of 32766 doubles
        // the buffer and reads again.
        if (n + 2 < list.size() || list.size() >= kListLimit) break;
        list.resize(list.size() * 2);
    }
    std::vector<std::string> names;
    for (size_t at = 0; at < n && list[at];) {
        size_t length = strnlen(list.data() + at, n - at);
        names.emplace_back(list.data() + at, length);
        at += length + 1;
    }
    return names;
}

std::string ReadString(const std::string& section, const std::string& name) {
    std::vector<char> text(kListBytes);
    DWORD n = GetPrivateProfileString(section.c_str(), name.c_str(), "", text.data(),
                                      static_cast<DWORD>(text.size()), kCfgProfileFile);
    return std::string(text.data(), n < text.size() ? n : 0);
}

// size must be at least 1, since one byte goes to the NUL: 10 characters into a size of 8 leave 7,
// and 7 is returned.
int CopyText(const std::string& text, char* out, size_t size) {
    size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return static_cast<int>(n);
}

int GetInt(const char* section, const char* name, int fallback) {
    std::string mapped;
    if (!Mapped(section, mapped) || !CfgProfileHolds(name)) return fallback;
    return static_cast<int>(GetPrivateProfileInt(mapped.c_str(), name, fallback, kCfgProfileFile));
}

int GetString(const char* section, const char* name, const char* fallback, char* out, size_t size) {
    std::string mapped;
    if (!Mapped(section, mapped) || !CfgProfileHolds(name))
        return CopyText(fallback ? fallback : "", out, size);
    // A text too long for out arrives cut to size - 1 characters, where the registry back end
    // gives the fallback instead.
    return static_cast<int>(GetPrivateProfileString(mapped.c_str(), name, fallback ? fallback : "",
                                                    out, static_cast<DWORD>(size),
                                                    kCfgProfileFile));
}

// The index counts names in file order and the list is read afresh on each call, so adding or
// deleting entries between calls shifts it. An index out of range gives an empty name and the
// fallback.
int GetValueAt(const char* section, int index, const char* fallback, char* nameOut, char* dataOut,
               size_t size) {
    std::string mapped, name, data;
    if (Mapped(section, mapped) && index >= 0) {
        std::vector<std::string> names = ValueNames(mapped);
        if (static_cast<size_t>(index) < names.size()) {
            name = names[index];
            data = ReadString(mapped, name);
        }
    }
    // An entry with empty text also takes the fallback, though its name is still returned.
    if (data.empty()) data = fallback ? fallback : "";
    int nameLength = nameOut ? CopyText(name, nameOut, size) : 0;
    return dataOut ? CopyText(data, dataOut, size) : nameLength;
}

int EnumValues(const char* section, char* namesOut, char* dataOut, size_t size) {
    CfgListWriter names(namesOut, size), data(dataOut, size);
    std::string mapped;
    if (!Mapped(section, mapped)) return 0;
    int count = 0;
    for (const std::string& name : ValueNames(mapped)) {
        // Both lists are tested before either is written, so they keep the same number of entries.
        // A name of 5 characters needs 7 bytes free, for its NUL and the closing empty string;
        // data may be cut, names may not.
        if ((names.active() && !names.Fits(name.size())) || (data.active() && !data.Room())) break;
        if (names.active()) names.Add(name.c_str());
        if (data.active()) data.AddTruncated(ReadString(mapped, name).c_str());
        ++count;
    }
    return count;
}

// Sections of a profile file do not nest, so the value names stand in for the subsections.
int EnumSubsections(const char* section, char* out, size_t size) {
    return EnumValues(section, out, nullptr, size);
}

// A null value deletes the entry, since WritePrivateProfileString treats it so; DeleteValue relies
// on this.
int SetString(const char* section, const char* name, const char* value) {
    std::string mapped;
    return Mapped(section, mapped) && CfgProfileHolds(name) &&
           WritePrivateProfileString(mapped.c_str(), name, value, kCfgProfileFile);
}

int SetInt(const char* section, const char* name, int value) {
    return SetString(section, name, std::to_string(value).c_str());
}

int DeleteValue(const char* section, const char* name) {
    std::string mapped;
    return Mapped(section, mapped) && CfgProfileHolds(name) &&
           WritePrivateProfileString(mapped.c_str(), name, nullptr, kCfgProfileFile);
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && lstrcmpi(a.c_str(), b.c_str()) == 0;
}

// Separates a section that is left alone from a write that failed: EmptySection counts only the
// latter as failure, CfgIniClearSection counts both.
enum class Clearing { NotTheArtists, Cleared, Failed };

// The profile file's way of emptying a section, all in one rewrite of the file, so that a failure
// or a crash leaves the artist either whole or cleared.
Clearing ClearArtistSection(const char* section) {
    std::string mapped, own, bare;
    std::string artist = CfgBoundArtistName();
    if (!CfgUsesProfileFile() || artist.empty() || !Mapped(section, mapped))
        return Clearing::NotTheArtists;
    if (CfgIsMainSection(mapped.c_str())) return Clearing::NotTheArtists; // never cleared
    if (!Mapped(("Artists\\" + artist).c_str(), own)) return Clearing::NotTheArtists;
    // The section may also be given by the artist's bare name, which counts as the whole artist
    // just like the Artists path.
    bool named = Mapped(artist.c_str(), bare) && SameName(mapped, bare);
    std::vector<std::string> sections; // every section whose slots go
    std::vector<std::string> values;   // values of the section itself that go
    if (SameName(mapped, own) || named) {
        // For the whole artist, five part sections are cleared along with the section's own
        // values; for one part, only that section's slots.
        for (const char* part : kShowParts) sections.push_back(mapped + " " + part);
        values = ValueNames(mapped);
    } else {
        for (const char* part : kShowParts)
            if (SameName(mapped, own + " " + part)) sections.push_back(mapped);
        if (sections.empty()) return Clearing::NotTheArtists;
    }
    std::vector<std::string> slots;
    // Slots 0 to 23 are listed whether or not they exist, so a whole artist takes 5 * 24 = 120
    // edits plus one for each value.
    for (int slot = 0; slot < 24; ++slot) slots.push_back(std::to_string(slot));
    std::vector<PROFILEEDIT> edits;
    // The edits hold bare pointers into sections, slots, values and mapped, so none of these may
    // change until the write returns. The null marks a deletion.
    for (const std::string& s : sections)
        for (const std::string& slot : slots) edits.push_back({s.c_str(), slot.c_str(), nullptr});
    for (const std::string& name : values) edits.push_back({mapped.c_str(), name.c_str(), nullptr});
    return WritePrivateProfileEdits(edits.data(), static_cast<DWORD>(edits.size()), kCfgProfileFile)
               ? Clearing::Cleared
               : Clearing::Failed;
}

int EmptySection(const char* section) {
    // A section that is not the artist's is left as it is and still reports 1.
    return ClearArtistSection(section) == Clearing::Failed ? 0 : 1;
}

int DeleteSection(const char* section) {
    return EmptySection(section);
}

} // namespace

int CfgIniClearSection(const char* section) {
    return ClearArtistSection(section) == Clearing::Cleared ? 1 : 0;
}

// Filled by position, so the order must follow CfgBackEnd; EmptySection and DeleteSection share a
// type, and swapping them would still compile.
const CfgBackEnd kCfgProfileBackEnd = {GetInt,          GetString,    GetValueAt, EnumValues,
                                       EnumSubsections, SetInt,       SetString,  DeleteValue,
                                       EmptySection,    DeleteSection};
