/*
 * Asks for a picture's path with the Windows common dialogs and returns the file type chosen by
 * the filter. Opening and saving share one loop, which shows the dialog and, on saving, completes
 * the name with the type's extension; when that fails it warns and shows the dialog again.
 */
#include "document/picture_dialogs.h"

#include <cstring>

#include "codecs/tiff_header.h"
#include "core/app_state.h"
#include "core/paths.h"
#include "core/string_res.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "document/open_save.h"
#include "resources/resource.h"
#include "win/common_dialogs.h"

namespace {

LONG Show(HWND owner, char* path, size_t size, bool save) {
    if (!path || !size) return 0;
    char filter[82] = {};
    const char* text = nullptr;
    ResLoadString(IDS_OPEN_FILTER, &text);
    // At most 80 characters go into 82 zeroed bytes, so the list keeps the two nulls that must end
    // it once each '~' has become a separator.
    std::strncpy(filter, text ? text : "", 80);
    for (char* p = filter; *p; ++p)
        if (*p == '~') *p = 0;
    char folder[MAX_PATH] = {};
    if (!PathJoin(folder, sizeof folder, App().workFolder, App().artistFolder))
        std::strcpy(folder, App().workFolder);
    for (;;) {
        // The dialog takes its first name from this buffer, so it must be emptied before every
        // round.
        path[0] = 0;
        OPENFILENAME ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = filter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = path;
        ofn.nMaxFile = DWORD(size);
        ofn.lpstrInitialDir = folder;
        // Each dialog's own checks: an opened file must exist, a saved one may be replaced.
        ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
        if (!(save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn))) {
            path[0] = 0;
            return 0;
        }
        const int32_t type = ofn.nFilterIndex == 2 ? kPicTypeTiff : kPicTypeArt;
        if (!save || AppIsWin32s() || FileDlgAddExtension(path, size, type))
            return MAKELONG(type, kSaveRgb);
        MsgWarning(IDS_BAD_FILE_NAME);
    }
}

} // namespace

int FileDlgAddExtension(char* path, size_t size, int32_t fileType) {
    char ext[16] = {};
    const char* pattern = nullptr;
    if (!path || !ResLoadString(UINT(fileType), &pattern) || !pattern || !*pattern) return 0;
    std::strncpy(ext, pattern[0] == '*' ? pattern + 1 : pattern, sizeof ext - 1);
    // Only the last dot counts, and another extension is kept: "a.bmp" saved as TIFF becomes
    // "a.bmp.tif".
    const char* dot = std::strrchr(path, '.');
    if (dot && StrEqualNoCase(dot, ext)) return 1;
    // Equal lengths are refused too, because the closing null needs a byte; path is then
    // unchanged.
    if (std::strlen(path) + std::strlen(ext) >= size) return 0;
    std::strcat(path, ext);
    return 1;
}

LONG FileDlgOpenPicture(HWND owner, char* path, size_t size) {
    return Show(owner, path, size, false);
}

LONG FileDlgSavePicture(HWND owner, char* path, size_t size) {
    return Show(owner, path, size, true);
}
