/*
 * Feeds the font lister a fake enumerator that replays faces from two shared vectors, then reads
 * the finished global list back. Which vector is replayed depends on the pass number that the
 * lister hands through the enumerator's data argument. A test therefore fills the vectors first,
 * runs the listing next and looks at the list last, since each listing replaces the one before.
 * The comparison function is also checked alone, and the last test lists the real faces of the
 * screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/text/font_list.h"

namespace {

struct Face {
    const char* name;
    DWORD type;
    BYTE charSet;
};

constexpr DWORD kTT = TRUETYPE_FONTTYPE;
constexpr DWORD kRaster = RASTER_FONTTYPE;

// The faces a fake screen lists, in its order; pass 0 may see another set than the later passes.
std::vector<Face> countedFaces, listedFaces;

// Behaves like EnumFonts: it stops as soon as the callback returns 0 and hands back the callback's
// last result. With no faces the callback is not called and the result is 1.
int CALLBACK FakeEnumFonts(HDC, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
    EXPECT_EQ(face, nullptr);
    // The lister passes its pass number as data. Pass 0 only counts, so giving it a separate set
    // lets a test change the fonts between counting and listing.
    const std::vector<Face>& faces = data == 0 ? countedFaces : listedFaces;
    int result = 1;
    for (const Face& f : faces) {
        // The zeroed structure keeps the name terminated: strncpy writes at most LF_FACESIZE - 1
        // characters and adds no terminator to a name that fills them.
        LOGFONT font{};
        std::strncpy(font.lfFaceName, f.name, LF_FACESIZE - 1);
        font.lfCharSet = f.charSet;
        font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        TEXTMETRIC metrics{};
        result = proc(&font, &metrics, f.type, data);
        if (!result) break;
    }
    return result;
}

// Shows the same faces to all passes and rebuilds the list at once; tests that need the passes to
// differ set the two vectors themselves.
void ListFaces(const std::vector<Face>& faces) {
    countedFaces = listedFaces = faces;
    TextListFontsWith(nullptr, FakeEnumFonts);
}

// Copies the names in list order, so the result stays valid after a later listing. An empty list
// gives an empty vector without touching the entries pointer.
std::vector<std::string> Names() {
    std::vector<std::string> out;
    const FontList& list = TextFontList();
    for (int i = 0; i < list.count; ++i) out.push_back(list.entries[i].faceName);
    return out;
}

using Names_ = std::vector<std::string>;

TEST(FontList, TenOfTwelveTrueTypeFacesInEnumerationOrderThenSorted) {
    ListFaces({{"Lima", kTT, ANSI_CHARSET},
               {"Bravo", kTT, ANSI_CHARSET},
               {"Kilo", kTT, ANSI_CHARSET},
               {"Alfa", kTT, ANSI_CHARSET},
               {"Symbolic", kTT, SYMBOL_CHARSET},
               {"Juliett", kTT, ANSI_CHARSET},
               {"Charlie", kTT, ANSI_CHARSET},
               {"Raster", kRaster, ANSI_CHARSET},
               {"India", kTT, ANSI_CHARSET},
               {"Delta", kTT, ANSI_CHARSET},
               {"Hotel", kTT, ANSI_CHARSET},
               {"Echo", kTT, ANSI_CHARSET},
               {"Golf", kTT, ANSI_CHARSET},
               {"Foxtrot", kTT, ANSI_CHARSET}});
    // Pass 0 stopped at ten faces; pass 1 took the first ten TrueType text faces.
    EXPECT_EQ(TextFontList().capacity, kFontListMax);
    // Golf and Foxtrot are the eleventh and twelfth text faces, so they are missing although both
    // would sort before Hotel: the cut comes before the sort. Symbolic and Raster take none of the
    // ten places.
    EXPECT_EQ(Names(), (Names_{"Alfa", "Bravo", "Charlie", "Delta", "Echo", "Hotel", "India",
                               "Juliett", "Kilo", "Lima"}));
    for (const FontListEntry& e : std::vector<FontListEntry>(
             TextFontList().entries, TextFontList().entries + TextFontList().count)) {
        EXPECT_EQ(e.fontType, kTT);
        EXPECT_EQ(e.charSet, ANSI_CHARSET);
        EXPECT_EQ(e.pitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    }
}

TEST(FontList, PassesTakeTextFacesBeforeSymbolFacesAndEachNameOnce) {
    // Seven faces give five entries, as two names appear twice in different case. The TrueType
    // face is kept whether it is listed after its raster namesake (COURIER) or before it (Sans).
    ListFaces({{"Wingbats", kRaster, SYMBOL_CHARSET},
               {"courier", kRaster, ANSI_CHARSET},
               {"Sans", kTT, ANSI_CHARSET},
               {"Marks", kTT, SYMBOL_CHARSET},
               {"COURIER", kTT, ANSI_CHARSET},
               {"apple", kRaster, ANSI_CHARSET},
               {"sans", kRaster, ANSI_CHARSET}});
    // TrueType first (the TrueType "COURIER" wins over the raster "courier"), then the others;
    // each group by name without regard to case first.
    EXPECT_EQ(Names(), (Names_{"COURIER", "Marks", "Sans", "apple", "Wingbats"}));
}

// Nine text faces leave one of the ten places free. The TrueType symbol face S1 gets it, and the
// raster symbol face S0 finds the list full.
TEST(FontList, SymbolFacesOnlyFillWhatIsLeft) {
    std::vector<Face> faces;
    static const char* const kText[] = {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"};
    for (const char* name : kText) faces.push_back({name, kTT, ANSI_CHARSET});
    faces.push_back({"S1", kTT, SYMBOL_CHARSET});
    faces.push_back({"S0", kRaster, SYMBOL_CHARSET});
    ListFaces(faces);
    const Names_ names = Names();
    ASSERT_EQ(names.size(), 10u);
    // S1 sorts ahead of all the T names, which pushes T8 to the last index, 9.
    EXPECT_EQ(names[9], "T8");
    EXPECT_NE(std::find(names.begin(), names.end(), "S1"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "S0"), names.end());
}

// The entries are made for the faces counted first: faces that appear later do not overflow them.
TEST(FontList, FacesAddedBetweenPassesStayOut) {
    // Two faces are counted, so there is room for two entries whatever the later passes see.
    countedFaces = {{"One", kTT, ANSI_CHARSET}, {"Two", kTT, ANSI_CHARSET}};
    listedFaces = {{"Zulu", kTT, ANSI_CHARSET},
                   {"Yankee", kTT, ANSI_CHARSET},
                   {"Xray", kTT, ANSI_CHARSET},
                   {"Whiskey", kRaster, ANSI_CHARSET},
                   {"Victor", kRaster, SYMBOL_CHARSET}};
    TextListFontsWith(nullptr, FakeEnumFonts);
    // Zulu and Yankee fill both places as the first two TrueType text faces, and only then are
    // they sorted.
    EXPECT_EQ(Names(), (Names_{"Yankee", "Zulu"}));

    // The later passes would still see five faces, but a count of zero must leave no entries, and
    // the two from the listing above must be gone.
    countedFaces.clear();
    TextListFontsWith(nullptr, FakeEnumFonts);
    EXPECT_EQ(TextFontList().count, 0);
    EXPECT_EQ(TextFontList().entries, nullptr);
}

// A positive result means that the first entry comes first, the reverse of what qsort expects from
// its comparison function.
TEST(FontList, CompareOrdersTrueTypeFirstThenByName) {
    struct Case {
        const char* a;
        DWORD aType;
        const char* b;
        DWORD bType;
        int sign;
    };
    // The pair apple and Banana shows that case is ignored, since a plain byte comparison would
    // put the capital B first. The last pair shows that the TrueType bit counts even when other
    // type bits are set with it.
    const Case cases[] = {
        {"Zzz", kRaster, "Aaa", kTT, -1},  {"Aaa", kTT, "Zzz", kRaster, 1},
        {"Aaa", kTT, "Bbb", kTT, 1},       {"Bbb", kRaster, "Aaa", kRaster, -1},
        {"apple", kTT, "Banana", kTT, 1},  {"Same", kTT, "Same", kTT, 0},
        {"x", kTT | kRaster, "y", kTT, 1},
    };
    for (const Case& c : cases) {
        FontListEntry a{}, b{};
        std::strcpy(a.faceName, c.a);
        std::strcpy(b.faceName, c.b);
        a.fontType = c.aType;
        b.fontType = c.bType;
        const int r = TextFontCompare(&a, &b);
        // Reduces the result to -1, 0 or 1, because only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

// The faces of the screen: each one the layer lists, sorted; the layer offers the program's six
// bundled faces, so the list is the same on every machine.
TEST(FontList, ScreenFaces) {
    TextListFonts(nullptr);
    HDC screen = GetDC(nullptr);
    struct Gather {
        // The data argument carries the address of the vector to fill, and returning 1 keeps the
        // enumeration going. The name stays empty because only the number of faces is used below.
        static int CALLBACK Add(const LOGFONT* font, const TEXTMETRIC*, DWORD type, LPARAM data) {
            reinterpret_cast<std::vector<Face>*>(data)->push_back({"", type, font->lfCharSet});
            return 1;
        }
    };
    std::vector<Face> screenFaces;
    EnumFonts(screen, nullptr, Gather::Add, LPARAM(&screenFaces));
    ReleaseDC(nullptr, screen);
    const Names_ names = Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.size(), std::min<size_t>(screenFaces.size(), kFontListMax));
    // Strictly less, so this also fails on a name listed twice. Plain name order is enough here
    // because all the faces are TrueType and form one group.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(lstrcmpA(names[i - 1].c_str(), names[i].c_str()), 0);
    EXPECT_EQ(names, (Names_{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Mono",
                             "Liberation Sans", "Liberation Serif"}));
    for (int i = 0; i < TextFontList().count; ++i)
        EXPECT_EQ(TextFontList().entries[i].fontType, kTT) << names[size_t(i)];
}

} // namespace
