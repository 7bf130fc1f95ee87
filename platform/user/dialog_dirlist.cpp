// DlgDirList: a dialog's list box filled with the files of a folder.
#include <cstring>
#include <string>

#include "win/controls.h"
#include "win/dialog.h"
#include "win/files.h"

namespace {

// Whether a file's attributes are among those asked for (DDL_EXCLUSIVE is not needed here).
bool wanted(DWORD attributes, UINT type) {
    // A folder is judged by DDL_DIRECTORY alone, so a hidden or read-only folder is listed too.
    // For files, each of the three attributes needs its own flag, and a file with none of them is
    // always listed.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return (type & DDL_DIRECTORY) != 0;
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !(type & DDL_READONLY)) return false;
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) && !(type & DDL_HIDDEN)) return false;
    return !(attributes & FILE_ATTRIBUTE_SYSTEM) || (type & DDL_SYSTEM);
}

} // namespace

int DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT fileType) {
    std::string spec = pathSpec && *pathSpec ? pathSpec : "*.*";
    // The text splits after the last separator: "C:\docs\*.txt" gives the folder "C:\docs\" and
    // the pattern "*.txt".
    size_t cut = spec.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    if (pattern.empty()) pattern = "*.*";
    if (!folder.empty()) {
        // "A:" names the drive's current folder, which is its root here.
        std::string target = folder.back() == ':' ? folder + "\\" : folder;
        // This changes the current folder of the whole process, and the search below relies on it,
        // as it uses the bare pattern. On failure the list is left as it was.
        if (!SetCurrentDirectory(target.c_str())) return 0;
    }
    if (pathSpec) std::strcpy(pathSpec, pattern.c_str()); // never longer than pathSpec was
    HWND list = listId ? GetDlgItem(dialog, listId) : nullptr;
    if (list) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        WIN32_FIND_DATA found;
        HANDLE search = FindFirstFile(pattern.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // In a do-while loop, continue still runs the condition, so the search moves on to
                // the next file.
                if (!wanted(found.dwFileAttributes, fileType)) continue;
                std::string name = found.cFileName;
                // The folder itself is left out, while its parent stays and shows as "[..]".
                if (name == ".") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) name = "[" + name + "]";
                SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            } while (FindNextFile(search, &found));
            FindClose(search);
        }
        if (fileType & DDL_DRIVES) {
            for (char drive = 'a'; drive <= 'z'; ++drive) {
                char root[] = {drive, ':', '\\', 0};
                if (GetDriveType(root) <= 1) continue; // no such drive
                // Drive c becomes "[-c-]", which sets it apart from a folder named c, "[c]".
                std::string entry = std::string("[-") + drive + "-]";
                SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
            }
        }
    }
    if (staticId) {
        char current[MAX_PATH];
        DWORD n = GetCurrentDirectory(sizeof current, current);
        // If the buffer is too small, the call returns the size needed, so the text is set only
        // when the path fitted.
        if (n > 0 && n < sizeof current) {
            for (char* p = current; *p; ++p)
                if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
            SetDlgItemText(dialog, staticId, current);
        }
    }
    return 1;
}
