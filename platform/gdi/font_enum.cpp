// EnumFonts over the faces the layer draws: the faces of its stock fonts, drawn by the built-in
// bitmap font and so reported as raster fonts, then the installed outline faces as TrueType.
#include <cstring>
#include <string>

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
        if (!result) return result;
    }
    for (const std::string& name : OutlineFaceNames()) {
        if (face && lstrcmpi(face, name.c_str()) != 0) continue;
        LOGFONT lf{};
        lf.lfHeight = 16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfOutPrecision = OUT_STRING_PRECIS;
        lf.lfQuality = DRAFT_QUALITY;
        std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        FontFace made = FontFaceFor(lf);
        if (!made.outline) continue; // the files went away
        TEXTMETRIC metrics;
        FontMetrics(made, metrics);
        bool fixed = OutlineFontMetrics(*made.outline).fixedPitch;
        lf.lfPitchAndFamily = BYTE(fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
        result = proc(&lf, &metrics, TRUETYPE_FONTTYPE, data);
        if (!result) return result;
    }
    return result;
}
