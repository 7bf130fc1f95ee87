/*
 * Builds, cuts and normalises Windows paths in buffers owned by the caller. New paths are
 * assembled in a std::string and copied out only when they fit; the stripping functions write a
 * NUL at the spot a search function returns. The file name and extension searches step with
 * CharNext, so the second byte of a double-byte character is not mistaken for a separator.
 * PathNormalize chains the private helpers in a fixed order: "." parts go, a drive or server is
 * put in front, trailing "\" go, ".." parts are resolved.
 */
#include "core/paths.h"

#include <cstring>
#include <string>

#include "win/win32.h"

namespace {

// Copies text into out when it fits (with its NUL); otherwise empties out.
int CopyIfFits(char* out, size_t size, const std::string& text) {
    // The 1 is for the NUL: "C:\" needs a size of 4. With size 0 not even the empty string is
    // written.
    if (text.size() + 1 > size) {
        if (size) out[0] = 0;
        return 0;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

bool IsPartEnd(char c) {
    return c == '\\' || c == 0;
}

// Drops "." parts together with the "\" that follows them.
std::string WithoutDotParts(const std::string& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        // Looks back in path, not in out, so the part after a dropped ".\" still counts as a part
        // start. "C:\.\a\." becomes "C:\a\"; ".." stays, because its first dot is followed by
        // another dot.
        bool partStart = i == 0 || path[i - 1] == '\\';
        char next = i + 1 < path.size() ? path[i + 1] : 0;
        if (partStart && path[i] == '.' && IsPartEnd(next)) {
            if (next) ++i;
            continue;
        }
        out += path[i];
    }
    return out;
}

// Resolves ".." parts; false when one would climb below the root.
bool WithoutDotDotParts(const std::string& path, std::string& out) {
    out.clear();
    for (size_t i = 0; i < path.size(); ++i) {
        bool partStart = i > 0 && path[i - 1] == '\\';
        if (partStart && path.compare(i, 2, "..") == 0 &&
            IsPartEnd(i + 2 < path.size() ? path[i + 2] : 0)) {
            // Takes the parent folder off as well. For "C:\a\..\b" out is "C:\a\" here, becomes
            // "C:\a", then "C:\", and the copy goes on with "b".
            out.pop_back(); // the "\" before ".."
            size_t cut = out.find_last_of('\\');
            out.resize(cut == std::string::npos ? 0 : cut + 1);
            // "C:\.." leaves nothing and "\\server\.." leaves only "\\", so both fail here.
            if (out.size() < 3) return false;
            i += (i + 2 < path.size()) ? 2 : 1;
            continue;
        }
        out += path[i];
    }
    return true;
}

} // namespace

int PathJoin(char* out, size_t size, const char* folder, const char* name) {
    if (!out || !size) return 0;
    // The result is built apart from out, so folder may be the same buffer as out. A name that is
    // out itself adds nothing.
    std::string joined = folder ? folder : "";
    if (!joined.empty() && joined.back() != '\\') joined += '\\';
    if (name && name != out) joined += (name[0] == '\\') ? name + 1 : name;
    return CopyIfFits(out, size, joined);
}

int PathLastChar(const char* s) {
    if (!s || !*s) return 0;
    const char* end = s + std::strlen(s);
    // CharPrev steps back a whole character, so a double-byte one gives its lead byte. The cast
    // keeps bytes above 127 positive.
    return static_cast<unsigned char>(*CharPrev(s, end));
}

const char* PathFileName(const char* path) {
    if (!path) return nullptr;
    const char* name = path;
    for (const char* p = path; *p; p = CharNext(p))
        if (*p == '\\' || *p == ':') name = p + 1;
    return name;
}

char* PathFileName(char* path) {
    // The cast to const picks the other overload; without it this function would call itself.
    return const_cast<char*>(PathFileName(static_cast<const char*>(path)));
}

char* PathStripFileName(char* path) {
    if (!path) return nullptr;
    *PathFileName(path) = 0;
    return path;
}

const char* PathFindExtension(const char* path) {
    if (!path) return nullptr;
    const char* dot = nullptr;
    const char* p = path;
    for (; *p; p = CharNext(p)) {
        if (*p == '\\')
            dot = nullptr;
        else if (*p == '.')
            dot = p;
    }
    // The end of the string instead of NULL lets PathStripExtension write its NUL without a test.
    // In "C:\a.b\c" the dot is forgotten at the second "\".
    return dot ? dot : p;
}

char* PathFindExtension(char* path) {
    return const_cast<char*>(PathFindExtension(static_cast<const char*>(path)));
}

char* PathStripExtension(char* path) {
    if (!path) return nullptr;
    *PathFindExtension(path) = 0;
    return path;
}

char* PathAddBackslash(char* path, size_t size) {
    if (!path) return nullptr;
    size_t n = std::strlen(path);
    while (n && (path[n - 1] == '\r' || path[n - 1] == '\n')) path[--n] = 0;
    if (n && PathLastChar(path) != '\\') {
        // Room for the text, the "\" and the NUL: "C:\art" needs 8 bytes. Line ends cut above stay
        // cut on failure.
        if (n + 2 > size) return nullptr;
        path[n] = '\\';
        path[n + 1] = 0;
    }
    return path;
}

char* PathRootOf(const char* path, char* buffer, size_t size) {
    if (!path || !buffer) return nullptr;
    const char* slash = std::strchr(path, '\\');
    if (!slash) return nullptr;
    if (!CopyIfFits(buffer, size, std::string(path, slash + 1))) return nullptr;
    return buffer;
}

char* PathGetCurrentDir(char* buffer, size_t size) {
    if (!buffer || !size) return nullptr;
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD n = GetCurrentDirectory(static_cast<DWORD>(size), buffer);
    SetErrorMode(oldMode);
    // A buffer that is too small makes the call return the size it needs, which is not below size;
    // a success returns the length without the NUL.
    if (n == 0 || n >= size) {
        buffer[0] = 0;
        return nullptr;
    }
    return buffer;
}

char* PathNormalize(char* path, size_t size) {
    if (!path) return nullptr;
    std::string text = WithoutDotParts(path);
    bool hasDrive = text.size() >= 2 && text[1] == ':';
    bool isNetwork = text.compare(0, 2, "\\\\") == 0;
    // Only the drive of the current directory is borrowed, not its folders: with "D:\work"
    // current, "\art" becomes "D:\art".
    if (!hasDrive && !isNetwork) {
        char current[MAX_PATH];
        if (PathGetCurrentDir(current, sizeof current)) {
            std::string cwd = current;
            if (cwd.size() >= 2 && cwd[1] == ':') {
                text = cwd.substr(0, 2) + text;
            } else if (cwd.compare(0, 2, "\\\\") == 0) {
                // The search starts at 2 to pass the leading "\\" and stop after the server name.
                size_t serverEnd = cwd.find('\\', 2);
                if (serverEnd != std::string::npos) text = cwd.substr(0, serverEnd + 1) + text;
            }
        }
    }
    // Three characters are kept so that "C:\" does not lose its root. This runs before ".." is
    // resolved, so "C:\a\b\.." still ends as "C:\a\".
    if (text.size() > 3)
        while (text.size() > 3 && text.back() == '\\') text.pop_back();
    std::string resolved;
    if (!WithoutDotDotParts(text, resolved) || resolved.size() < 3) return nullptr;
    if (resolved.size() + 1 > size) return nullptr; // the caller's path stays as it was
    std::memcpy(path, resolved.c_str(), resolved.size() + 1);
    return path;
}
