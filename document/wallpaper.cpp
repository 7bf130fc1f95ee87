/*
 * Makes the current picture the desktop wallpaper. WallMake picks a save code for the screen's
 * depth through WallSaveCode, writes a BMP named after the given name into the Windows directory,
 * and only when that succeeds stores the tiling choice and tells the system. Failures on the way
 * restore the cursor and return 0.
 */
#include "document/wallpaper.h"

#include <cstring>

#include "codecs/tiff_header.h"
#include "core/busy.h"
#include "core/paths.h"
#include "core/settings_shared.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "image/pixel_types.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/user.h"

// Example: a gray page is saved as gray at 8 bits and dithered at 4; a colour page gets RGB only
// above 8 bits with trueColour set, else a palette.
int32_t WallSaveCode(int32_t type, int depth, int trueColour) {
    if (type == kPix1Bit) return kSaveThreshold;
    if (depth > 4) {
        if (type == kPixGray) return kSaveGray;
        return depth > 8 && trueColour ? kSaveRgb : kSavePalette256;
    }
    return type == kPixGray ? kSaveDithered : kSavePalette;
}

int WallMake(const char* name, int tile) {
    const PicWindowCalls& w = PicGetWindowCalls();
    PictureDoc* doc = w.currentDoc ? w.currentDoc() : nullptr;
    ImageFrame* page = DocPageImage(doc);
    if (!page || !name) return 0;
    BusySetCursor(IDC_WAIT);
    // The screen's depth: the picture window's kept DC may not be there.
    HDC screen = GetDC(nullptr);
    // Planar modes spread a pixel over planes: 1 bit on 4 planes is depth 4.
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    const int32_t saveCode =
        WallSaveCode(page->type, depth, CfgShared().document.wallpaperTrueColour);
    char path[MAX_PATH], file[MAX_PATH];
    const UINT n = GetWindowsDirectory(path, sizeof path);
    if (!n || n >= sizeof path || !PathAddBackslash(path, sizeof path)) {
        BusySetCursor(nullptr);
        return 0;
    }
    std::strncpy(file, PathFileName(name), sizeof file - 1);
    file[sizeof file - 1] = 0;
    PathStripExtension(file);
    // The 4 is for ".BMP"; >= keeps a byte for the terminator.
    if (std::strlen(path) + std::strlen(file) + 4 >= sizeof path) {
        BusySetCursor(nullptr);
        return 0;
    }
    std::strcat(path, file);
    std::strcat(path, ".BMP");
    // Written as a copy: the picture's own file and modified flag are not touched.
    const int ok =
        DocHasSeveralObjects(doc)
            ? PicWriteObjectsFile(path, DocFirstObject(doc), nullptr, saveCode, kPicTypeBmp, 0)
            : PicWriteImageFile(path, page, nullptr, saveCode, kPicTypeBmp, 0);
    if (!ok) {
        BusySetCursor(nullptr);
        return 0;
    }
    // Stored first, so the tiling choice is in place when the wallpaper is set.
    WriteProfileString("Desktop", "TileWallPaper", tile ? "1" : "0");
    SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(PathFileName(path)),
                         SPIF_UPDATEINIFILE);
    BusySetCursor(nullptr);
    return 1;
}
