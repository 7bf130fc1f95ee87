// The registry back end: integers as REG_DWORD, strings as REG_SZ with their NUL.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/settings_backend.h"
#include "win/win32.h"

namespace {

// A key of the store, closed when it goes out of scope.
class StoreKey {
public:
    StoreKey(const char* section, bool create) : key_(CfgOpenKey(section, create)) {}
    ~StoreKey() { CfgCloseKey(key_); }
    StoreKey(const StoreKey&) = delete;
    StoreKey& operator=(const StoreKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_;
};

constexpr DWORD kMaxValueName = 16384;

// One value of a key: its name, type and data, with the data grown to whatever size it has.
struct ValueEntry {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

enum class ValueRead { Read, Skipped, End };

// Reads the index-th value, growing the data buffer to the value's size. A value that still does
// not fit is skipped, so that a long name or data never hides the values after it.
ValueRead ReadValueAt(HKEY key, DWORD index, ValueEntry& entry) {
    std::vector<char> name(kMaxValueName);
    entry.data.resize(260);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD nameLength = kMaxValueName;
        DWORD dataSize = static_cast<DWORD>(entry.data.size());
        LONG result = RegEnumValue(key, index, name.data(), &nameLength, nullptr, &entry.type,
                                   entry.data.data(), &dataSize);
        if (result == ERROR_SUCCESS) {
            entry.name.assign(name.data(), nameLength < kMaxValueName ? nameLength : 0);
            entry.data.resize(dataSize);
            return ValueRead::Read;
        }
        if (result != ERROR_MORE_DATA) return ValueRead::End;
        if (dataSize <= entry.data.size()) return ValueRead::Skipped;
        entry.data.resize(dataSize);
    }
    return ValueRead::Skipped;
}

// The text of string data, up to its first NUL and never beyond the data read.
std::string TextOf(const std::vector<BYTE>& data) {
    const char* text = reinterpret_cast<const char*>(data.data());
    size_t n = 0;
    while (n < data.size() && text[n]) ++n;
    return std::string(text, n);
}

// A decimal integer at the start of text (blanks and a sign allowed), kept within the range of an
// int; false when there is none.
bool ParseInt(const std::string& text, int& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    long long parsed = std::strtoll(start, &end, 10);
    if (end == start) return false;
    value = static_cast<int>(std::clamp<long long>(parsed, INT_MIN, INT_MAX));
    return true;
}

int GetInt(const char* section, const char* name, int fallback) {
    StoreKey key(section, false);
    if (!key.get()) return fallback;
    DWORD type = 0;
    BYTE data[260];
    DWORD size = sizeof data;
    if (RegQueryValueEx(key.get(), name, nullptr, &type, data, &size) != ERROR_SUCCESS)
        return fallback;
    if (type == REG_DWORD && size == 4) {
        DWORD value;
        std::memcpy(&value, data, 4);
        return static_cast<int>(value);
    }
    int value = fallback;
    if (type == REG_SZ && ParseInt(TextOf(std::vector<BYTE>(data, data + size)), value))
        return value;
    return fallback;
}

int CopyText(const std::string& text, char* out, size_t size) {
    size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return static_cast<int>(n);
}

int GetString(const char* section, const char* name, const char* fallback, char* out, size_t size) {
    std::string text;
    bool found = false;
    {
        StoreKey key(section, false);
        DWORD type = 0;
        std::vector<BYTE> data(size);
        DWORD dataSize = static_cast<DWORD>(size);
        if (key.get() &&
            RegQueryValueEx(key.get(), name, nullptr, &type, data.data(), &dataSize) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            data.resize(dataSize);
            text = TextOf(data);
            found = text.size() < size;
        }
    }
    return CopyText(found ? text : std::string(fallback ? fallback : ""), out, size);
}

int GetValueAt(const char* section, int index, const char* fallback, char* nameOut, char* dataOut,
               size_t size) {
    ValueEntry entry;
    bool found = false;
    {
        StoreKey key(section, false);
        found = key.get() && index >= 0 &&
                ReadValueAt(key.get(), static_cast<DWORD>(index), entry) == ValueRead::Read;
    }
    std::string data = found ? TextOf(entry.data) : std::string();
    if (data.empty()) data = fallback ? fallback : "";
    int nameLength = nameOut ? CopyText(found ? entry.name : std::string(), nameOut, size) : 0;
    return dataOut ? CopyText(data, dataOut, size) : nameLength;
}

int EnumValues(const char* section, char* namesOut, char* dataOut, size_t size) {
    StoreKey key(section, false);
    CfgListWriter names(namesOut, size), data(dataOut, size);
    if (!key.get()) return 0;
    int count = 0;
    ValueEntry entry;
    for (DWORD index = 0;; ++index) {
        ValueRead read = ReadValueAt(key.get(), index, entry);
        if (read == ValueRead::End) break;
        if (read == ValueRead::Skipped) continue;
        if ((names.active() && !names.Fits(entry.name.size())) || (data.active() && !data.Room()))
            break;
        if (names.active()) names.Add(entry.name.c_str());
        if (data.active()) data.AddTruncated(TextOf(entry.data).c_str());
        ++count;
    }
    return count;
}

int EnumSubsections(const char* section, char* out, size_t size) {
    StoreKey key(section, false);
    CfgListWriter list(out, size);
    if (!key.get()) return 0;
    int count = 0;
    std::vector<char> name(256);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        LONG result = RegEnumKeyEx(key.get(), index, name.data(), &length, nullptr, nullptr,
                                   nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue; // a name longer than a key name may be
        if (result != ERROR_SUCCESS) break;
        if (!list.Add(std::string(name.data(), length).c_str())) break;
        ++count;
    }
    return count;
}

int SetValue(const char* section, const char* name, DWORD type, const BYTE* data, DWORD size) {
    StoreKey key(section, true);
    return key.get() && RegSetValueEx(key.get(), name, 0, type, data, size) == ERROR_SUCCESS;
}

int SetInt(const char* section, const char* name, int value) {
    DWORD data = static_cast<DWORD>(value);
    return SetValue(section, name, REG_DWORD, reinterpret_cast<const BYTE*>(&data), 4);
}

int SetString(const char* section, const char* name, const char* value) {
    return SetValue(section, name, REG_SZ, reinterpret_cast<const BYTE*>(value),
                    static_cast<DWORD>(std::strlen(value) + 1));
}

// Opens an existing key of the store for deleting in it (never creates one).
HKEY OpenForChange(const char* section) {
    const char* mapped = CfgMapSection(section);
    HKEY key = nullptr;
    if (!mapped || RegOpenKeyEx(HKEY_LOCAL_MACHINE, mapped, 0, KEY_READ | KEY_SET_VALUE, &key) !=
                       ERROR_SUCCESS)
        return nullptr;
    return key;
}

int DeleteValue(const char* section, const char* name) {
    HKEY key = OpenForChange(section);
    if (!key) return 0;
    int done = RegDeleteValue(key, name) == ERROR_SUCCESS;
    RegCloseKey(key);
    return done;
}

// Deletes each subsection and the value of the section named like it; values not named like a
// subsection stay. 0 when there are no subsections, for the main section, and when a deletion
// failed.
int EmptySection(const char* section) {
    if (CfgIsMainSection(CfgMapSection(section))) return 0; // never the whole store
    std::vector<char> list(32766);
    int count = EnumSubsections(section, list.data(), list.size());
    if (count == 0) return 0;
    HKEY key = OpenForChange(section);
    if (!key) return 0;
    int done = 1; // 0 when a deletion failed: the section is then not empty
    for (const char* name = list.data(); *name; name += std::strlen(name) + 1) {
        LONG value = RegDeleteValue(key, name);
        if ((value != ERROR_SUCCESS && value != ERROR_FILE_NOT_FOUND) ||
            RegDeleteKey(key, name) != ERROR_SUCCESS)
            done = 0;
    }
    RegCloseKey(key);
    return done;
}

int DeleteSection(const char* section) {
    const char* mapped = CfgMapSection(section);
    if (!mapped || CfgIsMainSection(mapped)) return 0; // never the whole store
    std::string path = mapped;
    EmptySection(section);
    return RegDeleteKey(HKEY_LOCAL_MACHINE, path.c_str()) == ERROR_SUCCESS;
}

} // namespace

const CfgBackEnd kCfgRegistryBackEnd = {GetInt,          GetString,    GetValueAt, EnumValues,
                                        EnumSubsections, SetInt,       SetString,  DeleteValue,
                                        EmptySection,    DeleteSection};
