// The faces of font objects: an outline font (font_outline.h) where a font file can be had, and
// the built-in bitmap font otherwise, and always for the raster faces of the stock fonts
// ("System", "MS Sans Serif", "Courier", "Fixedsys", "Terminal"). The built-in font is one
// proportional face of Windows-1252 glyphs drawn on a 10-row cell (an accent row, seven rows to
// the baseline, two below), scaled to the requested height.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/font_outline.h"
#include "win/gdi.h"

namespace gdi {

struct FontFace {
    int cellHeight = 16; // tmHeight in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0; // tenths of a degree, counter-clockwise, in [0, 3600)
    std::shared_ptr<const OutlineFont> outline; // null: the built-in font
};

FontFace FontFaceFor(const LOGFONT& font);
void FontMetrics(const FontFace& face, TEXTMETRIC& metrics);
int FontAscent(const FontFace& face);
// Advance width of a character, spacing included.
int FontCharWidth(const FontFace& face, unsigned char c);
// A character's glyph against the pen position on the baseline; scratch holds it when it is made
// for this call. Underline and strike-out are not part of it (FontUnderline, FontStrikeOut).
const GlyphCoverage& FontGlyph(const FontFace& face, unsigned char c, GlyphCoverage& scratch);
// The underline's and the strike-out's rows from the top of the cell: [first, first + count).
struct FontLine {
    int first = 0;
    int count = 0;
};
FontLine FontUnderline(const FontFace& face);
FontLine FontStrikeOut(const FontFace& face);

} // namespace gdi
