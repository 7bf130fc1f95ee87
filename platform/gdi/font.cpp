// Font faces: outline fonts where a file can be had, and the built-in bitmap font.
#include "platform/gdi/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace gdi {
namespace {

constexpr int kCellRows = 10; // accent row, 7 rows to the baseline, 2 below
constexpr int kGlyphRows = 9; // glyph rows start at cell row 1
// The accent row and the seven rows above the baseline, so the baseline lies between cell rows 7
// and 8.
constexpr int kBaseAscent = 8;

// Printable ASCII, 0x20-0x7E: nine rows of five columns (bit 4 is the left column), as hex.
const char* const kAscii[95] = {
    "000000000000000000", "040404040000040000", "0A0A0A000000000000", "0A0A1F0A1F0A0A0000",
    "040F140E051E040000", "181902040813030000", "0C12140815120D0000", "0C0408000000000000",
    "020408080804020000", "080402020204080000", "0004150E1504000000", "0004041F0404000000",
    "00000000000C040800", "0000001F0000000000", "00000000000C0C0000", "000102040810000000",
    "0E11131519110E0000", "040C040404040E0000", "0E11010204081F0000", "1F02040201110E0000",
    "02060A121F02020000", "1F101E0101110E0000", "0608101E11110E0000", "1F0102040808080000",
    "0E11110E11110E0000", "0E11110F01020C0000", "000C0C000C0C000000", "000C0C000C04080000",
    "020408100804020000", "00001F001F00000000", "080402010204080000", "0E1101020400040000",
    "0E11010D15150E0000", "0E1111111F11110000", "1E11111E11111E0000", "0E11101010110E0000",
    "1C12111111121C0000", "1F10101E10101F0000", "1F10101E1010100000", "0E11101711110F0000",
    "1111111F1111110000", "0E04040404040E0000", "0702020202120C0000", "111214181412110000",
    "1010101010101F0000", "111B15151111110000", "111119151311110000", "0E11111111110E0000",
    "1E11111E1010100000", "0E11111115120D0000", "1E11111E1412110000", "0F10100E01011E0000",
    "1F0404040404040000", "1111111111110E0000", "11111111110A040000", "1111111515150A0000",
    "11110A040A11110000", "1111110A0404040000", "1F01020408101F0000", "0E08080808080E0000",
    "001008040201000000", "0E02020202020E0000", "040A11000000000000", "000000000000001F00",
    "080402000000000000", "00000E010F110F0000", "1010161911111E0000", "00000E1010110E0000",
    "01010D1311110F0000", "00000E111F100E0000", "0609081C0808080000", "00000F1111110F010E",
    "101016191111110000", "04000C0404040E0000", "02000602020202120C", "101012141814120000",
    "0C04040404040E0000", "00001A151511110000", "000016191111110000", "00000E1111110E0000",
    "00001E1111111E1010", "00000F1111110F0101", "000016191010100000", "00000E100E011E0000",
    "08081C080809060000", "0000111111130D0000", "00001111110A040000", "0000111115150A0000",
    "0000110A040A110000", "0000111111110F010E", "00001F0204081F0000", "020404080404020000",
    "040404040404040000", "080404020404080000", "000008150200000000",
};

// Accents: two rows over a small letter (glyph rows 0-1), one row over a capital (cell row 0).
enum Accent { None, Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla };
// Indexed by Accent. Cedilla has zeros here and in the capital table because makeGlyph draws it
// below the baseline instead.
const uint8_t kAccentSmall[8][2] = {{0, 0},       {0x08, 0x04}, {0x02, 0x04}, {0x04, 0x0A},
                                    {0x0D, 0x16}, {0x0A, 0x00}, {0x04, 0x0A}, {0, 0}};
const uint8_t kAccentCapital[8] = {0, 0x08, 0x02, 0x0E, 0x0D, 0x0A, 0x04, 0};

struct Composed {
    // Must be printable ASCII when it is not 0, because makeGlyph subtracts 0x20 from it to index
    // kAscii.
    char base;
    Accent accent;
};

// Latin-1 letters 0xC0-0xFF as a base letter and an accent; base 0 marks a glyph of its own.
const Composed kLatin[64] = {
    {'A', Grave},      {'A', Acute},      {'A', Circumflex}, {'A', Tilde},     {'A', Diaeresis},
    {'A', Ring},       {0, None},         {'C', Cedilla},    {'E', Grave},     {'E', Acute},
    {'E', Circumflex}, {'E', Diaeresis},  {'I', Grave},      {'I', Acute},     {'I', Circumflex},
    {'I', Diaeresis},  {0, None},         {'N', Tilde},      {'O', Grave},     {'O', Acute},
    {'O', Circumflex}, {'O', Tilde},      {'O', Diaeresis},  {0, None},        {0, None},
    {'U', Grave},      {'U', Acute},      {'U', Circumflex}, {'U', Diaeresis}, {'Y', Acute},
    {0, None},         {0, None},         {'a', Grave},      {'a', Acute},     {'a', Circumflex},
    {'a', Tilde},      {'a', Diaeresis},  {'a', Ring},       {0, None},        {'c', Cedilla},
    {'e', Grave},      {'e', Acute},      {'e', Circumflex}, {'e', Diaeresis}, {'i', Grave},
    {'i', Acute},      {'i', Circumflex}, {'i', Diaeresis},  {0, None},        {'n', Tilde},
    {'o', Grave},      {'o', Acute},      {'o', Circumflex}, {'o', Tilde},     {'o', Diaeresis},
    {0, None},         {0, None},         {'u', Grave},      {'u', Acute},     {'u', Circumflex},
    {'u', Diaeresis},  {'y', Acute},      {0, None},         {'y', Diaeresis},
};

// Letters of their own, by code.
struct Own {
    // A Windows-1252 code. makeGlyph looks here before kLatin, so an entry here wins over a
    // composed letter.
    unsigned char code;
    const char* rows;
};
const Own kOwn[] = {
    {0xC6, "0F14141F1414170000"}, {0xD0, "1C12111D11121C0000"}, {0xD7, "00110A040A11000000"},
    {0xD8, "0D1215151509160000"}, {0xDE, "101E11111E10100000"}, {0xDF, "0C1212141211160000"},
    {0xE6, "00001A051F141B0000"}, {0xF0, "040F020E11110E0000"}, {0xF7, "0004001F0004000000"},
    {0xF8, "00000D121509160000"}, {0xFE, "101016191119161010"}, {0xA0, "000000000000000000"},
    {0x91, "040808000000000000"}, {0x92, "0C0408000000000000"}, {0x93, "0A1414000000000000"},
    {0x94, "1A0A14000000000000"}, {0x96, "0000001F0000000000"}, {0x97, "0000001F0000000000"},
    {0xA1, "040004040404040000"}, {0xBF, "0400040810110E0000"}, {0xB0, "0C12120C0000000000"},
    {0xAB, "00050A140A05000000"}, {0xBB, "00140A050A14000000"},
};
// Drawn for codes with no entry in any of the tables, such as the control codes below 0x20.
const char* const kBox = "1F11111111111F0000";

struct Glyph {
    uint8_t cell[kCellRows]; // five columns each, bit 4 left
    // Counted in cell columns 0-4, not pixels; bitmapGlyphRow adds it to skip the blank columns at
    // the left of the cell.
    int left;                // first inked column
    int width;               // inked columns (at least 1), before spacing
};

// Reads pairs of upper-case hex digits into at most kGlyphRows bytes, so "0E" becomes 0x0E. Other
// characters are skipped, and rows the text does not reach keep their old values, which is why the
// caller passes a zeroed array.
void parseRows(const char* text, uint8_t* rows) {
    int n = 0;
    int digit = -1;
    for (const char* p = text; *p && n < kGlyphRows; ++p) {
        int v = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10 : -1;
        if (v < 0) continue;
        if (digit < 0) {
            digit = v;
        } else {
            rows[n++] = uint8_t((digit << 4) | v);
            digit = -1;
        }
    }
}

// Picks the glyph's rows in a fixed order: printable ASCII, then a glyph of its own, then a base
// letter with an accent, then the box. Afterwards it measures the inked columns, which makes the
// font proportional.
Glyph makeGlyph(unsigned char c) {
    Glyph g{};
    uint8_t rows[kGlyphRows] = {};
    uint8_t accentRow = 0;
    if (c >= 0x20 && c <= 0x7E) {
        // 'A' is 0x41, so it takes entry 33.
        parseRows(kAscii[c - 0x20], rows);
    } else {
        const char* own = nullptr;
        for (const Own& o : kOwn)
            if (o.code == c) own = o.rows;
        if (own) {
            parseRows(own, rows);
        } else if (c >= 0xC0 && kLatin[c - 0xC0].base) {
            // 0xE9 gives entry 41, {'e', Acute}: the rows of 'e' with 0x02 and 0x04 merged into
            // the two rows above the letter.
            const Composed& k = kLatin[c - 0xC0];
            parseRows(kAscii[k.base - 0x20], rows);
            bool capital = k.base >= 'A' && k.base <= 'Z';
            if (k.accent == Cedilla) {
                // Glyph rows 7 and 8 are the two below the baseline, so the mark hangs under the
                // letter and needs no separate capital form.
                rows[7] |= 0x04;
                rows[8] |= 0x0C;
            } else if (capital) {
                // A capital already fills glyph rows 0-6, so its accent goes into the extra row at
                // the top of the cell.
                accentRow = kAccentCapital[k.accent];
            } else {
                // The dot has to go before the accent is merged in, or an acute i would show 0x04
                // | 0x02 in its top row.
                if (k.base == 'i') rows[0] = 0; // dotless under the accent
                rows[0] |= kAccentSmall[k.accent][0];
                rows[1] |= kAccentSmall[k.accent][1];
            }
        } else {
            parseRows(kBox, rows);
        }
    }
    g.cell[0] = accentRow;
    std::memcpy(g.cell + 1, rows, kGlyphRows);
    uint8_t all = 0;
    // The union of all rows shows which columns have ink anywhere; first and last are then read
    // from this one byte.
    for (uint8_t r : g.cell) all |= r;
    if (all == 0) {
        g.left = 0;
        // With the spacing column added later, a space advances 3 units, or 3 pixels at a cell
        // height of 10. Returning here also keeps the scans below from running on zero, where they
        // would find no bit to stop at.
        g.width = 2; // a space
        return g;
    }
    // Column 0 is bit 4. For a union of 0x0E, first stops at 1 and last at 3, giving a width of 3.
    int first = 0, last = 4;
    while (!(all & (0x10 >> first))) ++first;
    while (!(all & (0x10 >> last))) --last;
    g.left = first;
    g.width = last - first + 1;
    return g;
}

// The first call builds all 256 glyphs, and later calls just index the table. The reference stays
// valid for the life of the process.
const Glyph& glyph(unsigned char c) {
    static Glyph table[256];
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < 256; ++i) table[i] = makeGlyph(static_cast<unsigned char>(i));
        ready = true;
    }
    return table[c];
}

// Pixels per cell unit, 1.6 at a height of 16. Horizontal and vertical sizes both use it, so
// glyphs keep their proportions.
double scaleOf(const FontFace& face) {
    return face.cellHeight / double(kCellRows);
}

// Faces the built-in font draws even where font files exist: those of the stock fonts.
constexpr const char* kRasterFaces[] = {"System", "MS Sans Serif", "Courier", "Fixedsys",
                                        "Terminal"};

bool isRasterFace(const char* name) {
    // The whole name must match, in any letter case; a name with a style word after it, such as
    // "Courier Bold", is not a raster face here.
    for (const char* r : kRasterFaces)
        if (strcasecmp(r, name) == 0) return true;
    return false;
}

int bitmapUnit(const FontFace& face) {
    // Rounded down but never 0, so underlines and strike-outs stay visible at heights below 10; a
    // height of 32 gives 3.
    return std::max(1, face.cellHeight / kCellRows);
}

// One row (0 = top of the cell) of a built-in glyph: out[x] is 1 where there is ink, for x in
// [0, FontCharWidth).
void bitmapGlyphRow(const FontFace& face, unsigned char c, int row, uint8_t* out) {
    // The caller's buffer must hold this many bytes. It is cleared before the row test, so a row
    // outside the cell gives a blank line and not old data.
    int width = FontCharWidth(face, c);
    std::fill(out, out + width, uint8_t(0));
    if (row < 0 || row >= face.cellHeight) return;
    const Glyph& g = glyph(c);
    // Each pixel row takes the cell row it falls in: at a height of 16, row 8 reads cell row 5 and
    // row 15 reads cell row 9.
    int sourceRow = std::min(kCellRows - 1, row * kCellRows / face.cellHeight);
    uint8_t bits = g.cell[sourceRow];
    // This must be the same count that FontCharWidth scales; otherwise the columns would be
    // stretched against the advance and ink or spacing would be cut off.
    int units = g.width + 1 + (face.bold ? 1 : 0);
    for (int x = 0; x < width; ++x) {
        // A five-column glyph has 6 units and is 10 pixels wide at a height of 16. Pixel 9 then
        // maps to unit 5, the spacing column, and stays blank.
        int u = std::min(units - 1, x * units / width);
        bool ink = u < g.width && (bits & (0x10 >> (g.left + u)));
        // Bold repeats each column one unit to the right. The extra unit in the count leaves room
        // for the last column's copy, which lands at u == g.width.
        if (face.bold && u > 0 && u - 1 < g.width && (bits & (0x10 >> (g.left + u - 1))))
            ink = true;
        out[x] = ink ? 1 : 0;
    }
}

} // namespace

FontFace FontFaceFor(const LOGFONT& font) {
    FontFace face;
    int h = font.lfHeight;
    // A negative height leaves out the accent row, so it is scaled by 10/9 to the full cell: -9
    // becomes 10 and -12 becomes 13.
    if (h < 0) h = int(std::lround(-h * double(kCellRows) / (kCellRows - 1)));
    if (h == 0) h = 16;
    // The lower bound also keeps cellHeight from being 0, which bitmapGlyphRow divides by.
    face.cellHeight = std::clamp(h, 4, 1024);
    // Style words in the face name count as well as the weight, but only in this exact letter
    // case.
    face.bold = font.lfWeight >= FW_SEMIBOLD || std::strstr(font.lfFaceName, "Bold") != nullptr;
    face.italic = font.lfItalic != 0 || std::strstr(font.lfFaceName, "Italic") != nullptr;
    face.underline = font.lfUnderline != 0;
    face.strikeOut = font.lfStrikeOut != 0;
    // The remainder keeps the sign of lfEscapement, so -900 stays -900 here and the next line
    // turns it into 2700.
    face.escapement = int(font.lfEscapement % 3600);
    if (face.escapement < 0) face.escapement += 3600;
    if (!isRasterFace(font.lfFaceName)) {
        // The raw lfHeight is passed because OutlineFontFor gives the sign its own meaning. Style
        // words in the name are not passed as flags, since it reads them from the name itself.
        face.outline = OutlineFontFor(font.lfFaceName, font.lfHeight, font.lfWeight >= FW_SEMIBOLD,
                                      font.lfItalic != 0);
        // The outline font's own cell height replaces the one worked out above. When no outline
        // font is returned, that value stands and the built-in glyphs are scaled to it.
        if (face.outline) face.cellHeight = OutlineFontMetrics(*face.outline).height;
    }
    return face;
}

int FontAscent(const FontFace& face) {
    if (face.outline) return OutlineFontMetrics(*face.outline).ascent;
    // A cell height of 16 gives 12.8, rounded to 13, which leaves 3 rows for the descent.
    return int(std::lround(face.cellHeight * double(kBaseAscent) / kCellRows));
}

int FontCharWidth(const FontFace& face, unsigned char c) {
    if (face.outline) return OutlineCharWidth(*face.outline, c);
    const Glyph& g = glyph(c);
    // One unit of spacing follows the ink, and bold adds one more. A five-column bold glyph at a
    // height of 16 is 7 * 1.6 = 11.2, so 11 pixels.
    int units = g.width + 1 + (face.bold ? 1 : 0);
    return std::max(1, int(std::lround(units * scaleOf(face))));
}

const GlyphCoverage& FontGlyph(const FontFace& face, unsigned char c, GlyphCoverage& scratch) {
    // This reference points into the outline font and leaves scratch untouched, while the built-in
    // path returns scratch itself. The result is therefore good only while both the face's outline
    // and scratch live, and until scratch is used again.
    if (face.outline) return OutlineGlyph(*face.outline, c);
    int width = FontCharWidth(face, c);
    scratch.left = 0;
    // The bitmap covers the whole cell, so its top lies a full ascent above the baseline even when
    // the upper rows are blank.
    scratch.top = FontAscent(face);
    scratch.width = width;
    scratch.height = face.cellHeight;
    scratch.coverage.assign(size_t(width) * size_t(face.cellHeight), 0);
    for (int row = 0; row < face.cellHeight; ++row) {
        uint8_t* out = &scratch.coverage[size_t(row) * size_t(width)];
        bitmapGlyphRow(face, c, row, out);
        // The built-in font has no grey levels: each pixel is either full coverage or none.
        for (int x = 0; x < width; ++x) out[x] = out[x] ? 255 : 0;
    }
    return scratch;
}

FontLine FontUnderline(const FontFace& face) {
    int ascent = FontAscent(face);
    if (face.outline) {
        const OutlineMetrics& m = OutlineFontMetrics(*face.outline);
        return {ascent + m.underlineBelow, m.underlineThickness};
    }
    int unit = bitmapUnit(face);
    // At a cell height of 32 the ascent is 26 and the unit 3, so the underline takes rows 27-29,
    // inside the cell.
    return {ascent + unit / 2, unit};
}

FontLine FontStrikeOut(const FontFace& face) {
    int ascent = FontAscent(face);
    if (face.outline) {
        const OutlineMetrics& m = OutlineFontMetrics(*face.outline);
        return {ascent - m.strikeAbove, m.strikeThickness};
    }
    // Two thirds of the way down from the top of the cell to the baseline: row 17 for an ascent of
    // 26.
    return {ascent * 2 / 3, bitmapUnit(face)};
}

void FontMetrics(const FontFace& face, TEXTMETRIC& tm) {
    std::memset(&tm, 0, sizeof(tm));
    if (face.outline) {
        const OutlineMetrics& m = OutlineFontMetrics(*face.outline);
        tm.tmHeight = m.height;
        tm.tmAscent = m.ascent;
        // Taken as the remainder, so that ascent and descent add up to the height exactly; the
        // built-in branch does the same.
        tm.tmDescent = m.height - m.ascent;
        tm.tmInternalLeading = m.internalLeading;
        tm.tmExternalLeading = m.externalLeading;
        tm.tmAveCharWidth = m.aveCharWidth;
        tm.tmMaxCharWidth = m.maxCharWidth;
        // Reports the style in use rather than the requested weight, so a face made bold by its
        // name reads FW_BOLD.
        tm.tmWeight = face.bold ? FW_BOLD : FW_NORMAL;
        tm.tmDigitizedAspectX = 96;
        tm.tmDigitizedAspectY = 96;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = 0x1F;
        tm.tmBreakChar = 0x20;
        tm.tmItalic = face.italic;
        tm.tmUnderlined = face.underline;
        tm.tmStruckOut = face.strikeOut;
        // Low bits: 1 variable pitch, 2 vector, 4 TrueType.
        tm.tmPitchAndFamily =
            BYTE((m.fixedPitch ? FF_MODERN : FF_SWISS) | (m.fixedPitch ? 0 : 1) | 2 | 4);
        tm.tmCharSet = ANSI_CHARSET;
        return;
    }
    tm.tmHeight = face.cellHeight;
    tm.tmAscent = FontAscent(face);
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    // The leading is one cell row, the one kept for accents on capitals: 2 pixels at a height of
    // 16.
    tm.tmInternalLeading = std::max(1, int(std::lround(scaleOf(face))));
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = FontCharWidth(face, 'x');
    int widest = 0;
    // Starts at tmFirstChar and ends at tmLastChar, so the maximum covers exactly the range
    // reported below.
    for (int c = 0x20; c <= 0xFF; ++c)
        widest = std::max(widest, FontCharWidth(face, static_cast<unsigned char>(c)));
    tm.tmMaxCharWidth = widest;
    tm.tmWeight = face.bold ? FW_BOLD : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x7F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = face.italic;
    tm.tmUnderlined = face.underline;
    tm.tmStruckOut = face.strikeOut;
    tm.tmPitchAndFamily = FF_SWISS | 0x01; // variable pitch
    tm.tmCharSet = ANSI_CHARSET;
}

} // namespace gdi
