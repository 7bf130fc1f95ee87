// The profile calls: private profile files and WIN.INI.
#include "win/profile.h"

#include <cstring>
#include <mutex>
#include <set>

#include "host_files.h"
#include "profile_text.h"
#include "win/errors.h"
#include "win/layer.h"
#include "win/strings.h"

using namespace winlayer;

namespace {

constexpr size_t kMaxProfileBytes = 4u << 20;

std::mutex& profileLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

// The host path of a profile file: a bare name is in the Windows folder, NULL is WIN.INI.
bool profilePath(LPCSTR fileName, std::string& host) {
    if (!fileName || !*fileName) fileName = "WIN.INI";
    if (std::strpbrk(fileName, "\\/:")) return ResolvePath(fileName, host);
    std::string inWindows = WinPathFromHost(SettingsFolder()) + "\\" + fileName;
    return HostPathFromWin(inWindows.c_str(), host);
}

// The parsed file; a missing or unreadable file reads as empty.
ProfileText readProfile(LPCSTR fileName) {
    std::string host, bytes;
    if (profilePath(fileName, host) && ReadWholeFile(host, kMaxProfileBytes, bytes))
        return ProfileParse(bytes);
    return ProfileText{};
}

// Text written into a file ends at its first line break.
std::string oneLine(LPCSTR s) {
    std::string t(s);
    return t.substr(0, t.find_first_of("\r\n"));
}

// Reads, edits and rewrites a file. The process's lock and the file's lock across processes are
// held from the read to the rename, so that writers sharing the file never lose each other's
// changes. edit returns whether anything changed. A file that could not be read completely is
// never replaced, and a text that the reader would refuse is never written.
template <typename Edit> BOOL editProfile(LPCSTR fileName, Edit edit) {
    std::lock_guard<std::mutex> g(profileLock());
    std::string host, bytes;
    if (!profilePath(fileName, host)) return FALSE;
    HostFileLock fileLock(host); // fails with ERROR_PATH_NOT_FOUND when there is no folder
    if (!fileLock.held()) return FALSE;
    ProfileText text;
    if (ReadWholeFile(host, kMaxProfileBytes, bytes)) {
        text = ProfileParse(bytes);
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return FALSE;
    }
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && IsReadOnly(st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!edit(text)) return TRUE;
    std::string out = ProfileSerialize(text);
    if (out.size() > kMaxProfileBytes) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return WriteFileAtomically(host, out) ? TRUE : FALSE;
}

// A value copied into out, cut to size - 1 characters.
DWORD copyValue(const std::string& value, LPSTR out, DWORD size) {
    if (!out || size == 0) return 0;
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of NUL-ended strings with a second NUL at the end; a list cut to fit returns size - 2.
DWORD copyList(const std::vector<std::string>& items, LPSTR out, DWORD size) {
    if (!out || size == 0) return 0;
    if (size == 1) {
        out[0] = '\0';
        return 0;
    }
    std::string list;
    for (const std::string& item : items) list.append(item).push_back('\0');
    if (list.empty()) list.push_back('\0');
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        return static_cast<DWORD>(items.empty() ? 0 : list.size());
    }
    std::memcpy(out, list.data(), size - 2);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

std::string unquoted(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The value of key in section, or false when there is none.
bool lookUp(const ProfileText& text, LPCSTR section, LPCSTR key, std::string& value) {
    size_t header = ProfileFindSection(text, section);
    if (header == kProfileNone) return false;
    size_t line = ProfileFindKey(text, header, key);
    if (line == kProfileNone) return false;
    value = unquoted(text.lines[line].value);
    return true;
}

std::vector<std::string> namesOf(const ProfileText& text, ProfileLine::Kind kind, size_t from,
                                 size_t to) {
    std::vector<std::string> names;
    std::set<std::string> seen; // folded to one case, so a file of many names stays quick
    for (size_t i = from; i < to; ++i) {
        const ProfileLine& line = text.lines[i];
        if (line.kind != kind) continue;
        std::string folded = line.name;
        for (char& c : folded) c = AnsiLower(c);
        if (seen.insert(std::move(folded)).second) names.push_back(line.name);
    }
    return names;
}

} // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                              DWORD size, LPCSTR fileName) {
    std::lock_guard<std::mutex> g(profileLock());
    ProfileText text = readProfile(fileName);
    if (!section)
        return copyList(namesOf(text, ProfileLine::Section, 0, text.lines.size()), out, size);
    if (!key) {
        size_t header = ProfileFindSection(text, section);
        std::vector<std::string> keys;
        if (header != kProfileNone)
            keys = namesOf(text, ProfileLine::Entry, header + 1, ProfileSectionEnd(text, header));
        return copyList(keys, out, size);
    }
    std::string value;
    if (lookUp(text, section, key, value)) return copyValue(value, out, size);
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return copyValue(fallback, out, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    std::string value;
    {
        std::lock_guard<std::mutex> g(profileLock());
        if (!lookUp(readProfile(fileName), section, key, value))
            return static_cast<UINT>(defaultValue);
    }
    if (value.empty()) return static_cast<UINT>(defaultValue);
    size_t i = 0;
    bool negative = false;
    if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
    UINT n = 0; // a value without digits reads as 0, as Windows reads it
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        n = n * 10 + static_cast<UINT>(value[i] - '0');
    return negative ? 0u - n : n;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section) {
        // With nothing named this only flushes a cache, and there is none.
        if (!key && !value) return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string s = oneLine(section);
    if (!key)
        return editProfile(fileName, [&](ProfileText& t) { return ProfileDeleteSection(t, s); });
    std::string k = oneLine(key);
    if (!value)
        return editProfile(fileName, [&](ProfileText& t) { return ProfileDeleteKey(t, s, k); });
    std::string v = oneLine(value);
    return editProfile(fileName, [&](ProfileText& t) {
        ProfileSetValue(t, s, k, v);
        return true;
    });
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR fileName) {
    if (!section) return copyList({}, out, size);
    std::lock_guard<std::mutex> g(profileLock());
    ProfileText text = readProfile(fileName);
    std::vector<std::string> lines;
    size_t header = ProfileFindSection(text, section);
    if (header != kProfileNone)
        for (size_t i = header + 1, end = ProfileSectionEnd(text, header); i < end; ++i)
            if (text.lines[i].kind == ProfileLine::Entry)
                lines.push_back(text.lines[i].name + "=" + text.lines[i].value);
    return copyList(lines, out, size);
}

DWORD GetPrivateProfileSectionNames(LPSTR out, DWORD size, LPCSTR fileName) {
    return GetPrivateProfileString(nullptr, nullptr, nullptr, out, size, fileName);
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR data, LPCSTR fileName) {
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string s = oneLine(section);
    if (!data)
        return editProfile(fileName, [&](ProfileText& t) { return ProfileDeleteSection(t, s); });
    std::vector<std::string> lines;
    for (const char* p = data; *p; p += std::strlen(p) + 1) lines.push_back(oneLine(p));
    return editProfile(fileName, [&](ProfileText& t) {
        ProfileReplaceSection(t, s, lines);
        return true;
    });
}

BOOL WritePrivateProfileEdits(const PROFILEEDIT* edits, DWORD count, LPCSTR fileName) {
    if (count && !edits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (DWORD i = 0; i < count; ++i)
        if (!edits[i].section) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    return editProfile(fileName, [&](ProfileText& t) {
        bool changed = false;
        for (DWORD i = 0; i < count; ++i) {
            const PROFILEEDIT& e = edits[i];
            std::string section = oneLine(e.section);
            if (!e.key) {
                changed = ProfileDeleteSection(t, section) || changed;
            } else if (!e.value) {
                changed = ProfileDeleteKey(t, section, oneLine(e.key)) || changed;
            } else {
                ProfileSetValue(t, section, oneLine(e.key), oneLine(e.value));
                changed = true;
            }
        }
        return changed;
    });
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size) {
    return GetPrivateProfileString(section, key, defaultValue, out, size, "WIN.INI");
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, "WIN.INI");
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}
