// EnumFonts over the program's own faces: the bundled DejaVu and Liberation families, each once,
// as TrueType fonts. The stock fonts' built-in bitmap face and the names mapped to a bundled
// family (Arial, Times New Roman, Courier New) are drawn when asked for but not offered.
#include <cstring>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "win/strings.h"

using namespace gdi;

int EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
    if (!DcOf(dc) || !proc) return 0;
    int result = 1;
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
