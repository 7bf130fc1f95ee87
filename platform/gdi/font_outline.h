// Outline fonts: the program's bundled font files (DejaVu and Liberation), found with fontconfig
// over a configuration of those files alone and drawn by FreeType. A face the program asks for
// maps to a metric-compatible bundled family (Arial to Liberation Sans, Times New Roman to
// Liberation Serif, Courier New to Liberation Mono), or to the family of that name, else to
// DejaVu Sans. Sized fonts are shared: font objects of the same file, height and style use one,
// so that making and deleting a font object costs a lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gdi {

// A glyph's coverage (0 none, 255 full) placed against the pen position on the baseline.
struct GlyphCoverage {
    int left = 0; // columns from the pen position to the first column
    int top = 0;  // rows from the first row down to the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // width * height, row by row
};

struct OutlineMetrics {
    int height = 0; // tmHeight: ascent + descent
    int ascent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    bool fixedPitch = false;
    int underlineBelow = 0; // rows below the baseline to the underline's first row
    int underlineThickness = 1;
    int strikeAbove = 0; // rows above the baseline to the strike-out's first row
    int strikeThickness = 1;
};

struct OutlineFont;

// The font for a face name (style words such as "Bold Italic" at its end select that style) and
// a LOGFONT height (negative: character height, positive: cell height, 0: a cell of 16); null
// when no font file can be had.
std::shared_ptr<const OutlineFont> OutlineFontFor(const char* faceName, int height, bool bold,
                                                  bool italic);
const OutlineMetrics& OutlineFontMetrics(const OutlineFont& font);
// Advance width of a Windows-1252 character.
int OutlineCharWidth(const OutlineFont& font, unsigned char c);
// The character's glyph; stays valid while the font lives.
const GlyphCoverage& OutlineGlyph(const OutlineFont& font, unsigned char c);

// The faces EnumFonts lists: the bundled families that are installed, each once, sorted by name
// without case; the same list for the process.
const std::vector<std::string>& OutlineFaceNames();

// Test hook: off, no font file is found, as on a machine without fonts.
void OutlineFontsEnable(bool enabled);

} // namespace gdi
