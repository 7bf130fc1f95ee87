// Outline fonts through fontconfig and FreeType.
#include "platform/gdi/font_outline.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <tuple>

#include "internal/codepage.h"

namespace gdi {

// One font file at one height and style. Metrics and advances are complete before makeSized
// returns it and do not change afterwards, so they are read without the lock; glyphs are filled in
// later, under the lock.
struct OutlineFont {
    // Borrowed from the faces map and shared with other sizes of the same file, so the destructor
    // leaves it open.
    FT_Face face = nullptr;
    // Owned by this font. It has to be activated before each load, because the shared face works
    // at one size at a time.
    FT_Size size = nullptr;
    bool emboldened = false; // the file has no bold style: thickened outlines
    bool slanted = false;    // the file has no italic style: sheared outlines
    OutlineMetrics metrics;
    std::array<int, 256> advances{};
    // Mutable because callers hold the font as const while OutlineGlyph fills the cache. The
    // pointers keep each glyph at a fixed address, so returned references last as long as the
    // font.
    mutable std::array<std::unique_ptr<GlyphCoverage>, 256> glyphs;
    ~OutlineFont() {
        if (size) FT_Done_Size(size);
    }
};

namespace {

// Guards the maps, the recent list and all FreeType work on shared faces. The public functions
// that touch these take it; the helpers in this namespace expect it to be held and must not lock
// it again.
std::mutex lock;
bool enabled = true;
FT_Library library = nullptr;

struct FileMatch {
    std::string path; // empty: no file
    int index = 0;
    bool bold = false;
    bool italic = false;
};

// Failed searches are stored too, with an empty path, so an unknown name is looked up just once
// per style.
std::map<std::tuple<std::string, bool, bool>, FileMatch> matches; // by lower-case family
// Faces are not closed once stored, since sized fonts keep pointers to them. A null entry marks a
// file that could not be used.
std::map<std::pair<std::string, int>, FT_Face> faces;             // by file and index
std::map<std::tuple<std::string, int, int, bool, bool>, std::shared_ptr<OutlineFont>> sized;
constexpr size_t kSizedKept = 48; // unused sized fonts beyond this are let go

// The last requests and their answers: a font object is made and deleted for every key typed,
// and most requests repeat one of the last few.
struct Request {
    // Kept exactly as asked, letter case included; a different spelling misses here but can still
    // reach the same font through the maps.
    std::string face;
    int height;
    bool bold, italic;
    std::shared_ptr<OutlineFont> font; // null: no font file could be had
};
// Oldest first. These entries hold references as well, so a font used lately survives letUnusedGo.
std::vector<Request> recent;
constexpr size_t kRecentKept = 16;

struct Alias {
    const char* asked;
    const char* installed;
};
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};
constexpr const char* kFallbackFamily = "DejaVu Sans";

// The program's own faces: the regular and styled files of the DejaVu and Liberation packages.
// Only these are offered and drawn, whatever else the machine has installed, so that metrics
// and pictures are the same everywhere.
struct BundledFolder {
    const char* path;
    // A shorter list leaves null pointers at the end, which bundledConfig skips.
    std::array<const char*, 12> files;
};
constexpr BundledFolder kBundledFolders[] = {
    {"/usr/share/fonts/truetype/dejavu",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
      "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}},
    {"/usr/share/fonts/truetype/liberation2",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
      "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf", "LiberationSerif-Regular.ttf",
      "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf", "LiberationSerif-BoldItalic.ttf"}},
};

// A configuration of the bundled files alone: none of the machine's configuration files, folders
// or substitutions take part.
FcConfig* bundledConfig() {
    // Built on the first call and kept. If creation fails the null is kept too, and ready() then
    // stays false.
    static FcConfig* config = [] {
        FcConfig* made = FcConfigCreate();
        if (!made) return made;
        for (const BundledFolder& folder : kBundledFolders)
            for (const char* file : folder.files)
                if (file) {
                    const std::string path = std::string(folder.path) + "/" + file;
                    FcConfigAppFontAddFile(made, reinterpret_cast<const FcChar8*>(path.c_str()));
                }
        return made;
    }();
    return config;
}

bool ready() {
    if (!enabled) return false;
    // A failed start leaves library null, so the next request tries again.
    if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
    return library && FcInit() && bundledConfig();
}

std::string lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a char above 0x7F
    // can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The installed file of a family in a style; fontconfig's nearest match counts only when it is
// that family.
FileMatch matchFile(const std::string& family, bool bold, bool italic) {
    auto key = std::make_tuple(lower(family), bold, italic);
    auto found = matches.find(key);
    if (found != matches.end()) return found->second;
    FileMatch result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(bundledConfig(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome;
    // fontconfig returns the closest font it has, not necessarily the family asked for; the name
    // comparison below turns a substitute into a miss.
    FcPattern* match = FcFontMatch(bundledConfig(), pattern, &outcome);
    if (match) {
        FcChar8* name = nullptr;
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse;
        int weight = 0, slant = 0, index = 0;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
            strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0 &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // The string belongs to the match pattern, so it is copied before that is destroyed.
            result.path = reinterpret_cast<const char*>(file);
            result.index = index;
            // Records what the file offers, not what was asked. A bold request answered by a
            // regular file leaves this false, and findSized then thickens the outlines.
            result.bold = weight >= FC_WEIGHT_DEMIBOLD;
            result.italic = slant != FC_SLANT_ROMAN;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    matches[key] = result;
    return result;
}

FT_Face openFace(const FileMatch& m) {
    auto key = std::make_pair(m.path, m.index);
    auto found = faces.find(key);
    if (found != faces.end()) return found->second;
    FT_Face face = nullptr;
    // units_per_EM must not be 0 because makeSized divides by it, and only scalable faces have the
    // outlines that loadStyled works on.
    if (FT_New_Face(library, m.path.c_str(), m.index, &face) != 0 || !FT_IS_SCALABLE(face) ||
        face->units_per_EM == 0) {
        if (face) FT_Done_Face(face);
        face = nullptr;
    }
    // glyphIndex looks characters up by Unicode code point, so the face's Unicode map has to be
    // the selected one.
    if (face) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces[key] = face;
    return face;
}

// Splits style words off the end of a face name.
std::string familyOf(const char* faceName, bool& bold, bool& italic) {
    // Words are taken from the end until one is not a style: "Arial Bold Italic" gives "Arial" and
    // sets both flags. The flags are only ever set, so what the caller already asked for is kept.
    std::string name = faceName ? faceName : "";
    for (;;) {
        while (!name.empty() && name.back() == ' ') name.pop_back();
        size_t space = name.rfind(' ');
        // The last remaining word is always the family, even if it is a style word itself.
        if (space == std::string::npos) break;
        std::string word = lower(name.substr(space + 1));
        if (word == "bold")
            bold = true;
        else if (word == "italic" || word == "oblique")
            italic = true;
        else if (word != "regular")
            break;
        name.resize(space);
    }
    return name;
}

FileMatch findFile(const std::string& family, bool bold, bool italic) {
    for (const Alias& a : kAliases)
        if (strcasecmp(a.asked, family.c_str()) == 0) {
            // An alias whose family has no file falls through to the asked name, and that in turn
            // to the fallback family. The result can still have an empty path when none of them is
            // there.
            FileMatch m = matchFile(a.installed, bold, italic);
            if (!m.path.empty()) return m;
        }
    if (!family.empty()) {
        FileMatch m = matchFile(family, bold, italic);
        if (!m.path.empty()) return m;
    }
    return matchFile(kFallbackFamily, bold, italic);
}

int roundUnits(long units, double scale) {
    return int(std::lround(double(units) * scale));
}

// Embedded bitmaps are turned off because they cannot be thickened or sheared, and loadStyled
// rejects anything but an outline.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP;

FT_UInt glyphIndex(FT_Face face, unsigned char c) {
    return FT_Get_Char_Index(face, FT_ULong(codepage::CodePointOf1252(c)));
}

// Loads a character's outline into the face's slot, styled; false when it cannot be loaded.
bool loadStyled(const OutlineFont& f, unsigned char c) {
    // Another font may have used this face since the last load, so the size is set each time.
    FT_Activate_Size(f.size);
    if (FT_Load_Glyph(f.face, glyphIndex(f.face, c), kLoadFlags) != 0) return false;
    FT_GlyphSlot slot = f.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (f.emboldened) {
        // A twentieth of the em in 1/64 pixels, but at least half a pixel: 20 pixels per em gives
        // 64, one whole pixel. Thickening is horizontal only, and the advance grows by the same
        // amount so that letters keep their distance.
        FT_Pos strength = std::max<FT_Pos>(32, f.size->metrics.y_ppem * 64 / 20);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        slot->advance.x += strength;
    }
    if (f.slanted) {
        // 0x5800 / 0x10000 is 0.34375, so a point 16 pixels above the baseline moves 5.5 pixels to
        // the right. Points on the baseline stay put, and the advance does not change.
        FT_Matrix shear{0x10000, 0x5800, 0, 0x10000}; // about 19 degrees
        FT_Outline_Transform(&slot->outline, &shear);
    }
    return true;
}

std::shared_ptr<OutlineFont> makeSized(FT_Face face, int height, bool embolden, bool slant) {
    auto f = std::make_shared<OutlineFont>();
    f->face = face;
    f->emboldened = embolden;
    f->slanted = slant;
    if (FT_New_Size(face, &f->size) != 0) {
        f->size = nullptr;
        return nullptr;
    }
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The Windows ascent and descent are used when the file has them. The face's own descender is
    // negative below the baseline, so its sign is turned to make both values positive.
    long ascender = os2 && os2->usWinAscent ? long(os2->usWinAscent) : long(face->ascender);
    long descender = os2 && os2->usWinAscent ? long(os2->usWinDescent) : long(-face->descender);
    // The sum is a divisor below, so values that add up to nothing are replaced by a 4:1 split of
    // the em, such as 800 and 200 for 1000 units.
    if (ascender + descender <= 0) {
        ascender = face->units_per_EM * 4 / 5;
        descender = face->units_per_EM - ascender;
    }
    double em; // pixels per em
    OutlineMetrics& m = f->metrics;
    // A negative height gives the em size and the cell follows from it. With 1000 units per em,
    // ascender 900 and descender 300, a height of -20 gives an ascent of 18 and a cell of 24.
    if (height < 0) {
        em = -double(height);
        double scale = em / face->units_per_EM;
        m.ascent = roundUnits(ascender, scale);
        m.height = m.ascent + roundUnits(descender, scale);
    } else {
        int cell = height == 0 ? 16 : height;
        // A positive height is the cell, and the em is worked back from it: with the same numbers,
        // 24 * 1000 / 1200 gives an em of 20.
        em = double(cell) * face->units_per_EM / double(ascender + descender);
        m.ascent = roundUnits(ascender, double(cell) / double(ascender + descender));
        m.height = cell;
    }
    m.height = std::max(m.height, 1);
    m.ascent = std::clamp(m.ascent, 0, m.height);
    // FT_Set_Char_Size changes the face's active size, so the new one must be active first or
    // another font's size would be overwritten.
    FT_Activate_Size(f->size);
    // The size is in 1/64 points; at 72 dots per inch a point is a pixel, so em can be passed as
    // pixels.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72) != 0) return nullptr;
    double scale = em / face->units_per_EM;
    m.internalLeading = std::max(0, m.height - int(std::lround(em)));
    long lineGap = os2 ? long(os2->sTypoLineGap) : 0;
    // Only the part of the line gap beyond the internal leading is reported, so a gap of 2 with a
    // leading of 4 gives 0.
    m.externalLeading = std::max(0, roundUnits(lineGap, scale) - m.internalLeading);
    m.fixedPitch = FT_IS_FIXED_WIDTH(face);
    m.underlineThickness = std::max(1, roundUnits(face->underline_thickness, scale));
    // FreeType gives the centre of the underline, negative below the baseline. Taking off half the
    // thickness gives its top edge: a position of -4 pixels and a thickness of 2 give 3.
    m.underlineBelow =
        std::max(1, roundUnits(-face->underline_position, scale) - m.underlineThickness / 2);
    m.strikeThickness = os2 && os2->yStrikeoutSize
                            ? std::max(1, roundUnits(os2->yStrikeoutSize, scale))
                            : m.underlineThickness;
    m.strikeAbove =
        os2 && os2->yStrikeoutPosition ? roundUnits(os2->yStrikeoutPosition, scale) : m.ascent / 3;
    // All advances are measured now, with styling applied and rounded to whole pixels: 613/64
    // becomes (613 + 32) >> 6 = 10. A character that cannot be loaded gets 0.
    for (int c = 0; c < 256; ++c)
        f->advances[size_t(c)] = loadStyled(*f, static_cast<unsigned char>(c))
                                     ? int((face->glyph->advance.x + 32) >> 6)
                                     : 0;
    int widest = 0;
    for (int c = 0x20; c < 256; ++c) widest = std::max(widest, f->advances[size_t(c)]);
    m.maxCharWidth = widest;
    // Files without an average width use that of 'x', as the built-in font does.
    m.aveCharWidth = os2 && os2->xAvgCharWidth > 0
                         ? std::max(1, roundUnits(os2->xAvgCharWidth, scale))
                         : f->advances['x'];
    return f;
}

void letUnusedGo() {
    if (sized.size() <= kSizedKept) return;
    // A count of 1 means that only this map still holds the font. Fonts in use or in the recent
    // list stay, so the map can grow past kSizedKept.
    for (auto it = sized.begin(); it != sized.end();)
        it = it->second.use_count() == 1 ? sized.erase(it) : std::next(it);
}

// The font of a request, shared by every request for the same file, height and style.
std::shared_ptr<OutlineFont> findSized(const char* faceName, int height, bool bold, bool italic) {
    // bold and italic are this function's own copies, and style words in the name may turn them on
    // before the file search.
    std::string family = familyOf(faceName, bold, italic);
    FileMatch m = findFile(family, bold, italic);
    if (m.path.empty()) return nullptr;
    FT_Face face = openFace(m);
    if (!face) return nullptr;
    // Styles are imitated only where the file lacks them, so a real bold file is not thickened
    // again.
    bool embolden = bold && !m.bold, slant = italic && !m.italic;
    auto key = std::make_tuple(m.path, m.index, height, embolden, slant);
    auto found = sized.find(key);
    if (found != sized.end()) return found->second;
    // Runs before the new font is made, so the new font cannot be among those dropped.
    letUnusedGo();
    std::shared_ptr<OutlineFont> f = makeSized(face, height, embolden, slant);
    if (f) sized[key] = f;
    return f;
}

} // namespace

std::shared_ptr<const OutlineFont> OutlineFontFor(const char* faceName, int height, bool bold,
                                                  bool italic) {
    std::lock_guard<std::mutex> hold(lock);
    if (!ready()) return nullptr;
    // Bounds the bitmap sizes and comes before the lookup, so that all heights beyond the limit
    // share one entry.
    height = std::clamp(height, -1024, 1024);
    const char* asked = faceName ? faceName : "";
    // Searched newest first, since repeats tend to be close together. A hit does not move its
    // entry, so entries are dropped in the order they were added.
    for (auto it = recent.rbegin(); it != recent.rend(); ++it)
        if (it->height == height && it->bold == bold && it->italic == italic && it->face == asked)
            return it->font;
    std::shared_ptr<OutlineFont> f = findSized(faceName, height, bold, italic);
    if (recent.size() >= kRecentKept) recent.erase(recent.begin());
    // A null answer is remembered as well, so a request that failed is not tried again while it
    // stays in the list.
    recent.push_back(Request{asked, height, bold, italic, f});
    return f;
}

const OutlineMetrics& OutlineFontMetrics(const OutlineFont& font) {
    return font.metrics;
}

int OutlineCharWidth(const OutlineFont& font, unsigned char c) {
    return font.advances[c];
}

const GlyphCoverage& OutlineGlyph(const OutlineFont& font, unsigned char c) {
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<GlyphCoverage>& slot = font.glyphs[c];
    if (slot) return *slot;
    // The slot is filled before loading, so a character that fails or has no ink keeps an empty
    // glyph and is not loaded again.
    slot = std::make_unique<GlyphCoverage>();
    if (loadStyled(font, c) && FT_Render_Glyph(font.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& b = font.face->glyph->bitmap;
        if (b.pixel_mode == FT_PIXEL_MODE_GRAY && b.width > 0 && b.rows > 0) {
            slot->left = font.face->glyph->bitmap_left;
            slot->top = font.face->glyph->bitmap_top;
            slot->width = int(b.width);
            slot->height = int(b.rows);
            slot->coverage.resize(size_t(b.width) * b.rows);
            // FreeType's rows can be padded, so pitch may differ from width; copying row by row
            // leaves the coverage tightly packed.
            for (unsigned row = 0; row < b.rows; ++row)
                std::memcpy(&slot->coverage[size_t(row) * b.width],
                            b.buffer + ptrdiff_t(row) * b.pitch, b.width);
        }
    }
    return *slot;
}

const std::vector<std::string>& OutlineFaceNames() {
    static std::vector<std::string> names;
    static bool listed = false;
    std::lock_guard<std::mutex> hold(lock);
    // listed is set only once the library is ready, so a call made while outline fonts are off
    // returns an empty list without fixing it. After the listing the vector no longer changes, and
    // callers can read it without the lock.
    if (listed || !ready()) return names;
    listed = true;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(bundledConfig(), pattern, wanted);
    std::vector<std::string> families;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch) continue;
        std::string family = reinterpret_cast<const char*>(name);
        // Names of up to 31 characters pass, leaving room for the terminating zero.
        if (family.empty() || family.size() >= 32) continue; // must fit lfFaceName
        bool bold = false, italic = false;
        // A name that familyOf would shorten could not be asked for as it stands, because its last
        // word would be read as a style.
        if (familyOf(family.c_str(), bold, italic) != family) continue; // a style, not a face
        families.push_back(family);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    // Sorting in any letter case gives a steady order that does not depend on how fontconfig lists
    // the files.
    std::sort(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string& f : families) {
        bool seen = false;
        for (const std::string& n : names) seen = seen || strcasecmp(n.c_str(), f.c_str()) == 0;
        // Listed only when it is drawn as itself.
        if (!seen && !matchFile(f, false, false).path.empty()) names.push_back(f);
    }
    return names;
}

void OutlineFontsEnable(bool on) {
    std::lock_guard<std::mutex> hold(lock);
    // Affects new requests only: fonts already handed out keep drawing, and the caches stay for
    // when it is turned on again. While it is off, OutlineFontFor returns null and FontFaceFor
    // keeps the built-in font.
    enabled = on;
}

} // namespace gdi

// fontconfig keeps blocks of its configuration parse unreachable for the life of the process;
// the leak checker of sanitized builds is told so (this hook has no effect elsewhere).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
    // Keeps the leak checker from printing the list of matched suppressions at exit.
    return "print_suppressions=0";
}
