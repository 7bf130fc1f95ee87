/*
 * Routes settings reads, writes and deletions to the registry or to a profile file through a table
 * of functions picked by one flag. The public functions check the buffers, turn a NULL name or
 * value into a deletion, and forward the rest. CfgMapSection translates a caller's section into a
 * key path or a profile section name, in one static buffer shared by its callers. The flag has to
 * be set before the first access, because the same section maps differently in each mode.
 */
#include "core/settings.h"

#include <cstring>
#include <string>

#include "core/app_state.h"
#include "core/paths.h"
#include "core/settings_backend.h"
#include "win/win32.h"

namespace {

struct StoreState {
    int profileFile = 0; // the back end: 0 registry, 1 profile file
    char mapped[MAX_PATH] = {};
};

// A static inside the function is built on first use, so the store also works while other static
// objects are being set up.
StoreState& Store() {
    static StoreState state;
    return state;
}

bool StartsWithBaseKey(const char* section) {
    size_t n = std::strlen(kCfgBaseKey);
    // The character after the prefix must end the key or start a subkey; otherwise "2.001" would
    // pass for "2.00". It is read only when the whole prefix matched, so it lies within the
    // string.
    return std::strncmp(section, kCfgBaseKey, n) == 0 && (section[n] == 0 || section[n] == '\\');
}

const CfgBackEnd& BackEnd() {
    return CfgUsesProfileFile() ? kCfgProfileBackEnd : kCfgRegistryBackEnd;
}

} // namespace

void CfgUseProfileFile(int on) {
    Store().profileFile = on ? 1 : 0;
}

int CfgUsesProfileFile() {
    return Store().profileFile;
}

int CfgIsSafeName(const char* name) {
    if (!name || !*name) return 0;
    for (const char* p = name; *p; ++p) {
        // Unsigned, because accented letters above 127 could be negative as char and would be
        // refused as control characters.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || c == '\\' || c == '[' || c == ']' || c == '=') return 0;
    }
    return 1;
}

int CfgJoinSection(char* out, size_t size, const char* parent, const char* name) {
    if (!out || !size) return 0;
    // Cleared first so that a refused name leaves an empty string. For this reason parent must not
    // be the same buffer as out, although PathJoin itself would accept that.
    out[0] = 0;
    if (!CfgIsSafeName(name)) return 0;
    return PathJoin(out, size, parent, name);
}

int CfgProfileHolds(const char* name) {
    if (!name || !*name) return 0;
    size_t n = std::strlen(name);
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(name[0]) || blank(name[n - 1]) || name[0] == ';' || name[0] == '[') return 0;
    // Looser than CfgIsSafeName in places: a "\" passes, and so does a "[" that is not the first
    // character.
    return std::strpbrk(name, "=]\r\n") ? 0 : 1;
}

namespace {

// The profile section of a path: its parts joined by blanks, each part's own blanks written as
// "%20" (and "%" as "%25"), so that "Artists\Bob Thumbs" and "Artists\Bob\Thumbs" stay two
// sections; a path without blanks or "%" reads as it always has. One "\" at either end is
// dropped, as the registry takes one at the end. False for an empty part or one that a profile
// file cannot hold.
bool ProfileSectionOf(const std::string& section, std::string& out) {
    std::string path = section;
    if (!path.empty() && path.front() == '\\') path.erase(0, 1);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    // Compared after the outer "\" are gone, so the base key with a trailing "\" is the main
    // section too.
    if (path == kCfgBaseKey) path = kCfgMainSection;
    out.clear();
    size_t start = 0;
    for (;;) {
        size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos ? end : end - start);
        // A doubled "\" gives an empty part and fails here, as does a path of a single "\".
        if (!CfgProfileHolds(part.c_str())) return false;
        if (!out.empty()) out += ' ';
        // "Artists\Bob Thumbs" becomes "Artists Bob%20Thumbs" and "Artists\Bob\Thumbs" becomes
        // "Artists Bob Thumbs". With "%" escaped too, a name that really contains "%20" turns into
        // "%2520" and cannot clash.
        for (char c : part) {
            if (c == ' ')
                out += "%20";
            else if (c == '%')
                out += "%25";
            else
                out += c;
        }
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

} // namespace

const char* CfgMapSection(const char* section) {
    StoreState& s = Store();
    // Compares addresses, not text. Mapping a result again would escape its blanks a second time
    // in profile mode.
    if (section == s.mapped) return nullptr;
    std::string result;
    if (CfgUsesProfileFile()) {
        if (!ProfileSectionOf(section ? section : kCfgMainSection, result)) return nullptr;
    } else if (!section || std::strcmp(section, kCfgMainSection) == 0) {
        result = kCfgBaseKey;
    } else if (StartsWithBaseKey(section)) {
        result = section;
    } else {
        char joined[MAX_PATH];
        if (!PathJoin(joined, sizeof joined, kCfgBaseKey, section)) return nullptr;
        result = joined;
    }
    // The buffer is written only after this test, so a failed call leaves the previous mapping in
    // place.
    if (result.size() + 1 > sizeof s.mapped) return nullptr;
    std::memcpy(s.mapped, result.c_str(), result.size() + 1);
    return s.mapped;
}

HKEY CfgOpenKey(const char* section, int create) {
    if (CfgUsesProfileFile()) return nullptr;
    const char* path = CfgMapSection(section);
    if (!path) return nullptr;
    HKEY key = nullptr;
    LONG result;
    if (create) {
        DWORD disposition = 0;
        // RegCreateKeyEx opens the key when it already exists, so a write needs no separate test
        // for that.
        result = RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0,
                                const_cast<char*>("Application Global Data"),
                                REG_OPTION_NON_VOLATILE, 0x2001F, nullptr, &key, &disposition);
    } else {
        result = RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
    }
    return result == ERROR_SUCCESS ? key : nullptr;
}

void CfgCloseKey(HKEY key) {
    if (key && !CfgUsesProfileFile()) RegCloseKey(key);
}

int CfgGetSectionInt(const char* section, const char* name, int fallback) {
    return BackEnd().getInt(section, name, fallback);
}

int CfgGetSectionString(const char* section, const char* name, const char* fallback, char* out,
                        size_t size) {
    // Checked here, before the table is used, so a back end is handed a buffer with at least one
    // byte.
    if (!out || !size) return 0;
    return BackEnd().getString(section, name, fallback, out, size);
}

int CfgGetValueAt(const char* section, int index, const char* fallback, char* nameOut,
                  char* dataOut, size_t size) {
    // Either output may be NULL, but not both.
    if ((!nameOut && !dataOut) || !size) return 0;
    return BackEnd().getValueAt(section, index, fallback, nameOut, dataOut, size);
}

int CfgEnumValues(const char* section, char* namesOut, char* dataOut, size_t size) {
    if ((!namesOut && !dataOut) || size < 1) return 0;
    return BackEnd().enumValues(section, namesOut, dataOut, size);
}

int CfgEnumSubsections(const char* section, char* out, size_t size) {
    if (!out || !size) return 0;
    return BackEnd().enumSubsections(section, out, size);
}

int CfgSetSectionInt(const char* section, const char* name, int value, int remove) {
    // The name is tested before remove, so a NULL name deletes the section whatever remove says.
    if (!name) return CfgDeleteSection(section);
    if (remove) return CfgDeleteValue(section, name);
    return BackEnd().setInt(section, name, value);
}

int CfgSetSectionString(const char* section, const char* name, const char* value) {
    if (!name) return CfgDeleteSection(section);
    if (!value) return CfgDeleteValue(section, name);
    return BackEnd().setString(section, name, value);
}

int CfgDeleteValue(const char* section, const char* name) {
    // Unlike the setters, where a NULL name goes to CfgDeleteSection, this one only empties the
    // section.
    if (!name) return BackEnd().emptySection(section);
    return BackEnd().deleteValue(section, name);
}

int CfgDeleteSection(const char* section) {
    return BackEnd().deleteSection(section);
}

// Expects a name already mapped by CfgMapSection, not a caller's section.
bool CfgIsMainSection(const char* mapped) {
    if (!mapped) return false;
    std::string name = mapped;
    while (!name.empty() && (name.back() == '\\' || name.back() == ' ')) name.pop_back();
    // Ignores case because registry keys and profile sections do as well.
    return lstrcmpi(name.c_str(), CfgUsesProfileFile() ? kCfgMainSection : kCfgBaseKey) == 0;
}

const char* CfgBoundArtistName() {
    return App().artistName;
}

int CfgGetInt(const char* name, int fallback) {
    // A NULL section stands for the main one, here and in the three functions below.
    return CfgGetSectionInt(nullptr, name, fallback);
}

int CfgGetString(const char* name, const char* fallback, char* out, size_t size) {
    return CfgGetSectionString(nullptr, name, fallback, out, size);
}

int CfgSetInt(const char* name, int value) {
    return CfgSetSectionInt(nullptr, name, value, 0);
}

int CfgSetString(const char* name, const char* value) {
    return CfgSetSectionString(nullptr, name, value);
}

const char* CfgValueName(const char* key) {
    if (!key) return nullptr;
    const char* dot = std::strchr(key, '.');
    // Only the first dot splits: "a.b.c" gives "b.c".
    return dot ? dot + 1 : key;
}

bool CfgListWriter::Put(const char* text, size_t length) {
    if (!Fits(length)) return false;
    std::memcpy(out_ + used_, text, length);
    used_ += length;
    // The first NUL ends the string and is counted; the second ends the list and is not, so the
    // next string overwrites it. "ab" and then "c" give a, b, 0, c, 0, 0 with used_ at 5.
    out_[used_++] = 0;
    out_[used_] = 0;
    return true;
}

bool CfgListWriter::Add(const char* text) {
    return size_ && Put(text, std::strlen(text));
}

bool CfgListWriter::AddTruncated(const char* text) {
    if (!Room()) return false;
    // Keeps two bytes for those NULs: size_ 10 with used_ 4 leaves 4 characters. Room() is asked
    // first because this unsigned subtraction would wrap with fewer than two bytes left.
    size_t room = size_ - used_ - 2;
    size_t length = std::strlen(text);
    // A long text is cut to the room left, where Add refuses it whole.
    return Put(text, length < room ? length : room);
}
