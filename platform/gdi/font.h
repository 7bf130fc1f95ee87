// The built-in bitmap font: one proportional face of Windows-1252 glyphs drawn on a 10-row cell
// (an accent row, seven rows to the baseline, two below), scaled to the requested height. A font
// object keeps its face here, so that an outline font can later take the built-in one's place
// behind the same calls.
#pragma once

#include <cstdint>

#include "win/gdi.h"

namespace gdi {

struct FontFace {
    int cellHeight = 16; // tmHeight in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

FontFace FontFaceFor(const LOGFONT& font);
void FontMetrics(const FontFace& face, TEXTMETRIC& metrics);
int FontAscent(const FontFace& face);
// Advance width of a character, spacing included.
int FontCharWidth(const FontFace& face, unsigned char c);
// One row (0 = top of the cell) of a glyph at the face's size: out[x] is 1 where there is ink,
// for x in [0, FontCharWidth).
void FontGlyphRow(const FontFace& face, unsigned char c, int row, uint8_t* out);

} // namespace gdi
