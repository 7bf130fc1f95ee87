// The screen surface: 640x480 true colour unless DAUBEL_SCREEN=WxH and DAUBEL_DEPTH=8 say
// otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "internal/screen.h"
#include "platform/gdi/screen_surface.h"
#include "platform/gdi/system_palette.h"

namespace gdi {
namespace {

// One static Screen holds the surface, its format and a serial. readyScreen builds it from the
// environment on first use, ScreenRecreate replaces it, and ScreenReadRgb hands out its pixels as
// RGB rows at either depth. The serial goes up with each build and each ScreenTouched, so a reader
// can compare it with the last value it saw.
struct Screen {
    winlayer::ScreenFormat format{};
    Surface surface;
    uint32_t serial = 1;
    bool ready = false;
};

Screen& screen() {
    static Screen s;
    return s;
}

winlayer::ScreenFormat formatFromEnvironment() {
    winlayer::ScreenFormat f{640, 480, 24};
    if (const char* size = std::getenv("DAUBEL_SCREEN")) {
        int w = 0, h = 0;
        // The extra %c catches trailing text: 800x600 converts two fields and is accepted, while
        // 800x600x24 converts three and the default size stays.
        char tail = 0;
        if (std::sscanf(size, "%dx%d%c", &w, &h, &tail) == 2 && w >= 1 && h >= 1 && w <= 8192 &&
            h <= 8192) {
            f.width = w;
            f.height = h;
        }
    }
    if (const char* depth = std::getenv("DAUBEL_DEPTH")) {
        if (std::strcmp(depth, "8") == 0) f.bitsPerPixel = 8;
    }
    return f;
}

void build(Screen& s, const winlayer::ScreenFormat& format) {
    s.format = format;
    // Starting from a fresh Surface drops the state of the previous format. The Screen object
    // stays in place, so references to its surface remain valid while the pixel storage is
    // replaced.
    s.surface = Surface{};
    SurfaceAllocate(s.surface, format.width, format.height, format.bitsPerPixel);
    s.surface.systemIndexed = format.bitsPerPixel == 8;
    s.surface.isScreen = true;
    s.ready = true;
    ++s.serial;
}

Screen& readyScreen() {
    Screen& s = screen();
    if (!s.ready) build(s, formatFromEnvironment());
    return s;
}

} // namespace

Surface& ScreenSurface() {
    return readyScreen().surface;
}

void ScreenTouched() {
    ++screen().serial;
}

} // namespace gdi

namespace winlayer {

const ScreenFormat& ScreenGetFormat() {
    return gdi::readyScreen().format;
}

void ScreenReadRgb(const RECT& area, uint32_t* out, int outPixelsPerRow) {
    const gdi::Surface& surface = gdi::readyScreen().surface;
    int width = area.right - area.left;
    if (width <= 0 || area.bottom <= area.top) return;
    std::vector<uint32_t> row(static_cast<size_t>(width), 0);
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* target = out + ptrdiff_t(y - area.top) * outPixelsPerRow;
        // The row is cleared first, so parts of area off the screen read as 0. With area.left =
        // -10, x0 is 0 and the pixels land from target + 10.
        std::fill(target, target + width, 0u);
        if (y < 0 || y >= surface.height) continue;
        int x0 = area.left < 0 ? 0 : area.left;
        int x1 = area.right > surface.width ? surface.width : area.right;
        if (x1 <= x0) continue;
        gdi::SurfaceReadRow(surface, x0, y, x1 - x0, row.data());
        uint32_t* dst = target + (x0 - area.left);
        if (surface.systemIndexed) {
            const uint32_t* rgb = gdi::SystemPaletteRgb();
            for (int i = 0; i < x1 - x0; ++i) dst[i] = rgb[row[size_t(i)] & 0xFF];
        } else {
            std::copy(row.begin(), row.begin() + (x1 - x0), dst);
        }
    }
}

uint32_t ScreenSerial() {
    return gdi::screen().serial;
}

void ScreenRecreate(int width, int height, int bitsPerPixel) {
    ScreenFormat f{width, height, bitsPerPixel == 8 ? 8 : 24};
    // A refused size returns before the palette is reset, so the current screen is left as it was.
    if (f.width < 1 || f.height < 1 || f.width > 8192 || f.height > 8192) return;
    gdi::SystemPaletteReset();
    gdi::build(gdi::screen(), f);
}

} // namespace winlayer
