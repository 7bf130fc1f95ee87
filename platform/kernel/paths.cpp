// Windows paths onto the host file system: drives, separators, current directory, and component
// lookup that falls back to ASCII-case-insensitive matching.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "win/errors.h"
#include "win/layer.h"

namespace winlayer {
namespace {

// Translates paths between Windows and host form, with drive C: standing for the host's root.
// WinPathAbsolute completes and normalizes a name against the current directory; HostPathFromWin
// then picks the drive's host folder and matches the components one at a time. WinPathFromHost
// goes the other way and puts every path on C:. The current directory and the removable drives'
// folders share one non-recursive mutex, so code that holds it must not call the functions that
// take it. SettingsFolder stands apart and chooses its folder once.
struct PathState {
    std::mutex lock;
    std::string cwd;           // absolute Windows path, empty until first use
    std::string removable[26]; // host folders of the removable drives by letter, empty: absent
    bool drivesRead = false;
};

PathState& state() {
    static PathState* s = new PathState;
    return *s;
}

// The caller must hold the lock. The environment is read once, before a folder set by the program
// is stored, so it cannot overwrite that folder later.
void readDriveSettings(PathState& s) {
    if (s.drivesRead) return;
    s.drivesRead = true;
    if (const char* a = std::getenv("DAUBEL_DRIVE_A")) s.removable[0] = a;
    if (const char* b = std::getenv("DAUBEL_DRIVE_B")) s.removable[1] = b;
}

// Leading, trailing and repeated separators give no empty parts: "\A\\B\" yields "A" and "B".
std::vector<std::string> splitComponents(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == '\\') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

bool equalsIgnoreAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Only ASCII bytes are folded. Bytes from 0x80 up belong to multi-byte UTF-8 characters
        // and must match exactly, so accented letters that differ in case stay different.
        if (x < 0x80) x = static_cast<unsigned char>(std::tolower(x));
        if (y < 0x80) y = static_cast<unsigned char>(std::tolower(y));
        if (x != y) return false;
    }
    return true;
}

bool exists(const std::string& hostPath) {
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as present even when its target is
    // missing.
    return lstat(hostPath.c_str(), &st) == 0;
}

std::string joinHost(const std::string& folder, const std::string& name) {
    // The folder of drive C: is "/" and already ends in a separator: "/" and "etc" give "/etc",
    // while "/mnt" and "a" give "/mnt/a".
    if (folder.empty() || folder.back() != '/') return folder + "/" + name;
    return folder + name;
}

// The entry of folder that is name, exactly or else without regard to ASCII case.
bool findEntry(const std::string& folder, const std::string& name, std::string& found) {
    // The exact spelling wins when several entries differ only in case. Without it the first match
    // in directory order is taken, and that order is not sorted.
    if (exists(joinHost(folder, name))) {
        found = name;
        return true;
    }
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    bool hit = false;
    while (dirent* e = readdir(d)) {
        if (equalsIgnoreAsciiCase(e->d_name, name)) {
            found = e->d_name;
            hit = true;
            break;
        }
    }
    closedir(d);
    return hit;
}

// Runs with the lock held, which works because WinPathFromHost does not take it.
std::string initialCwd() {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) return WinPathFromHost(buf);
    return "C:\\";
}

} // namespace

std::string CurrentDirectory() {
    PathState& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.cwd.empty()) s.cwd = initialCwd();
    return s.cwd;
}

// The path is stored unchecked. It must have the form WinPathAbsolute produces, with an upper-case
// drive letter and a colon first, because later lookups compare and copy those two characters.
void SetCurrentDirectoryPath(const std::string& absoluteWinPath) {
    PathState& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    s.cwd = absoluteWinPath;
}

void SetRemovableDriveFolder(char drive, const std::string& hostFolder) {
    PathState& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    // The environment must be read before the assignment below, or a later first read could
    // replace the folder set here.
    readDriveSettings(s);
    char d = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    // C: is fixed to the host's root and cannot be moved. An empty folder makes the drive absent.
    if (d >= 'A' && d <= 'Z' && d != 'C') s.removable[d - 'A'] = hostFolder;
}

// An empty result means that there is no such drive; HostPathFromWin turns it into
// ERROR_INVALID_DRIVE.
std::string DriveHostFolder(char drive) {
    char d = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    if (d == 'C') return "/";
    if (d < 'A' || d > 'Z') return "";
    PathState& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    readDriveSettings(s);
    return s.removable[d - 'A'];
}

bool WinPathAbsolute(const char* winPath, std::string& absolute) {
    if (!winPath) return false;
    std::string p(winPath);
    for (char& c : p)
        if (c == '/') c = '\\';
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') return false; // UNC names are not mapped

    std::string cwd = CurrentDirectory();
    std::string full;
    // There is one current directory, not one for each drive. With "C:\WORK" current, "C:A.TXT"
    // becomes "C:\WORK\A.TXT", but "D:A.TXT" becomes "D:\A.TXT".
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
        std::string rest = p.substr(2);
        if (!rest.empty() && rest[0] == '\\')
            full = std::string(1, drive) + ":" + rest;
        else if (cwd[0] == drive)
            full = cwd + "\\" + rest;
        else
            full = std::string(1, drive) + ":\\" + rest;
    } else if (!p.empty() && p[0] == '\\') {
        // A path from the root takes only the drive of the current directory.
        full = cwd.substr(0, 2) + p;
    } else {
        // An empty name ends up as the current directory itself. The doubled separator that arises
        // when that is a root disappears in the split below.
        full = cwd + "\\" + p;
    }

    std::vector<std::string> out;
    for (const std::string& part : splitComponents(full.substr(2))) {
        if (part == ".") continue;
        if (part == "..") {
            // At the root ".." has nothing to remove and is dropped, so "C:\A\..\..\B" becomes
            // "C:\B".
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    // The result starts with drive, colon and backslash, and only a root ends in a backslash.
    // HostPathFromWin relies on this when it skips three characters.
    absolute = full.substr(0, 2) + "\\";
    for (size_t i = 0; i < out.size(); ++i) {
        if (i) absolute += "\\";
        absolute += out[i];
    }
    return true;
}

bool HostPathFromWin(const char* winPath, std::string& hostPath) {
    std::string absolute;
    if (!WinPathAbsolute(winPath, absolute)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::string folder = DriveHostFolder(absolute[0]);
    if (folder.empty()) {
        SetLastError(ERROR_INVALID_DRIVE);
        return false;
    }
    // Once a component is missing, the rest is appended as spelled, so files yet to be created can
    // be named too. If only "/home/Docs" exists, "C:\HOME\docs\NEW\X.TXT" gives
    // "/home/Docs/NEW/X.TXT".
    bool searching = true;
    for (const std::string& part : splitComponents(absolute.substr(3))) {
        // Windows names are in the ANSI code page and host names in UTF-8, so each part is
        // converted before it is compared with directory entries.
        std::string name = Utf8FromAnsi(part.c_str());
        if (searching) {
            std::string found;
            if (findEntry(folder, name, found))
                name = found;
            else
                searching = false; // nothing below a missing component exists
        }
        folder = joinHost(folder, name);
    }
    hostPath = folder;
    return true;
}

// "/home/a/" becomes "C:\home\a"; trailing separators go, but the root keeps its own and stays
// "C:\". A path without a leading slash is placed directly under the root.
std::string WinPathFromHost(const std::string& hostPath) {
    std::string out = "C:";
    std::string ansi = AnsiFromUtf8(hostPath);
    if (ansi.empty() || ansi[0] != '/') out += "\\";
    for (char c : ansi) out += (c == '/') ? '\\' : c;
    if (out == "C:") out += "\\";
    while (out.size() > 3 && out.back() == '\\') out.pop_back();
    return out;
}

const std::string& SettingsFolder() {
    // Runs on the first call only, so later changes to the environment have no effect. An empty
    // DAUBEL_HOME or XDG_CONFIG_HOME counts as unset, and /tmp stands in when HOME is not set.
    static const std::string folder = [] {
        std::string f;
        if (const char* h = std::getenv("DAUBEL_HOME"); h && *h) {
            f = h;
        } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
            f = std::string(x) + "/daubel";
        } else {
            const char* home = std::getenv("HOME");
            f = std::string(home ? home : "/tmp") + "/.config/daubel";
        }
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        // Creates each level in turn: for "/a/b" first "/a", then "/a/b". Starting at 1 skips the
        // leading slash. The results of mkdir are ignored, since it also fails for levels that
        // already exist; the path is returned either way.
        for (size_t i = 1; i <= f.size(); ++i)
            if (i == f.size() || f[i] == '/') mkdir(f.substr(0, i).c_str(), 0755);
        return f;
    }();
    return folder;
}

} // namespace winlayer
