// System metrics and parameters.
#include <cstring>
#include <string>

#include "internal/backend.h"
#include "internal/screen.h"
#include "win/profile.h"
#include "wm.h"

namespace winlayer::wm {
namespace {
// Holds the path last given to SPI_SETDESKWALLPAPER for SPI_GETDESKWALLPAPER to read back. It
// starts empty and is not loaded from WIN.INI.
std::string wallpaper;
}
} // namespace winlayer::wm

// Screen sizes are read from the current format on each call, so they follow a change of mode,
// while the rest are constants. An index without a case gives 0, which a caller cannot tell from a
// real zero.
int GetSystemMetrics(int index) {
    const winlayer::ScreenFormat& f = winlayer::ScreenGetFormat();
    switch (index) {
    // Full-screen, maximized and tracking widths all equal the screen width, as no strip is
    // reserved; SPI_GETWORKAREA reports the same whole screen.
    case SM_CXSCREEN:
    case SM_CXMAXTRACK:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return f.width;
    case SM_CYSCREEN:
    case SM_CYMAXTRACK:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED: return f.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXEDGE:
    case SM_CYEDGE:
    case SM_MOUSEPRESENT:
    case SM_CMONITORS:
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYCAPTION:
    case SM_CYSIZE:
    case SM_CXSIZE: return 18;
    case SM_CYMENU: return 19;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 64;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    default: return 0;
    }
}

// uiParam is read only when the wallpaper is fetched, and winIni only when it is set. An action
// without a case fails and leaves pvParam untouched.
BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni) {
    using winlayer::wm::wallpaper;
    switch (action) {
    case SPI_GETWORKAREA: {
        if (!pvParam) return FALSE;
        const winlayer::ScreenFormat& f = winlayer::ScreenGetFormat();
        *static_cast<RECT*>(pvParam) = RECT{0, 0, f.width, f.height};
        return TRUE;
    }
    case SPI_SETDESKWALLPAPER:
        // A null pointer clears the wallpaper; it is tested first because a std::string cannot be
        // assigned from a null pointer.
        wallpaper = pvParam ? static_cast<const char*>(pvParam) : "";
        winlayer::HeadlessRecordWallpaper(wallpaper);
        // As Windows, the choice is kept in WIN.INI's [Desktop] section when asked.
        if (winIni & SPIF_UPDATEINIFILE)
            WriteProfileString("Desktop", "Wallpaper", wallpaper.c_str());
        return TRUE;
    case SPI_GETDESKWALLPAPER: {
        // uiParam is the buffer size with room for the terminator. Zero must be refused here,
        // since uiParam - 1 below would wrap to a huge count.
        if (!pvParam || !uiParam) return FALSE;
        // A long path is cut but still reported as success: "sky.bmp" with uiParam 5 copies the
        // four characters "sky." and puts the terminator at index 4.
        size_t n = std::min<size_t>(wallpaper.size(), uiParam - 1);
        std::memcpy(pvParam, wallpaper.data(), n);
        static_cast<char*>(pvParam)[n] = 0;
        return TRUE;
    }
    case SPI_GETSCREENSAVEACTIVE:
        if (!pvParam) return FALSE;
        *static_cast<BOOL*>(pvParam) = FALSE;
        return TRUE;
    case SPI_GETSCREENSAVETIMEOUT:
        if (!pvParam) return FALSE;
        *static_cast<int*>(pvParam) = 0;
        return TRUE;
    // The request is accepted but nothing is stored, so SPI_GETSCREENSAVEACTIVE goes on answering
    // FALSE.
    case SPI_SETSCREENSAVEACTIVE: return TRUE;
    default: return FALSE;
    }
}
