// EnumFonts over the faces the layer draws: the faces of its stock fonts, all of them drawn by
// the built-in bitmap font and so reported as raster fonts.
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "win/strings.h"

using namespace gdi;

namespace {

// Stock fonts in the order their faces are listed; a face met again is not listed twice.
constexpr int kStockFonts[] = {SYSTEM_FONT,    ANSI_VAR_FONT,     ANSI_FIXED_FONT,
                               OEM_FIXED_FONT, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT};

} // namespace

int EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
    if (!DcOf(dc) || !proc) return 0;
    const FontObject* listed[sizeof kStockFonts / sizeof kStockFonts[0]] = {};
    int count = 0, result = 1;
    for (int id : kStockFonts) {
        const FontObject* f = FontOf(GetStockObject(id));
        if (!f) continue;
        bool seen = false;
        for (int i = 0; i < count; ++i)
            seen = seen || lstrcmpi(listed[i]->logFont.lfFaceName, f->logFont.lfFaceName) == 0;
        if (seen) continue;
        listed[count++] = f;
        if (face && lstrcmpi(face, f->logFont.lfFaceName) != 0) continue;
        TEXTMETRIC metrics;
        FontMetrics(f->face, metrics);
        result = proc(&f->logFont, &metrics, RASTER_FONTTYPE, data);
        if (!result) break;
    }
    return result;
}
