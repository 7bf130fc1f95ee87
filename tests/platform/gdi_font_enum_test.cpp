// EnumFonts: the bundled faces alone, each once, as a font that CreateFont gives back.
#include "memory_canvas.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One callback's worth of results, copied by value, so that the tests can examine the listed fonts
// after EnumFonts has returned without holding on to the pointers it passed.
struct Listed {
    LOGFONT font;
    TEXTMETRIC metrics;
    DWORD type;
};

struct Collector {
    std::vector<Listed> faces;
    // Collect compares this limit after adding a face, so 1 means stop at the first face. The
    // default lies far above the six faces expected here, so a plain Collector takes the whole
    // list.
    int stopAfter = 1000;
};

// The LPARAM carries the address of the Collector, which must outlive the EnumFonts call.
// EnumFonts hands back the last callback's value, so the odd 7 lets a test tell a list that ran to
// its end (7) from one that never reached the callback (1) and one that was stopped or refused
// (0).
int CALLBACK Collect(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD type, LPARAM data) {
    auto* c = reinterpret_cast<Collector*>(data);
    c->faces.push_back({*font, *metrics, type});
    return int(c->faces.size()) < c->stopAfter ? 7 : 0;
}

TEST(GdiFontEnum, EveryFaceOnceAndDrawable) {
    MemoryCanvas canvas(8, 8, 24);
    Collector all;
    EXPECT_EQ(EnumFonts(canvas.dc, nullptr, Collect, LPARAM(&all)), 7);
    ASSERT_FALSE(all.faces.empty());
    for (size_t i = 0; i < all.faces.size(); ++i) {
        const Listed& f = all.faces[i];
        // Compares each face with those before it. lstrcmpi ignores case, so two names that differ
        // in case alone would count as a duplicate.
        for (size_t k = 0; k < i; ++k)
            EXPECT_NE(lstrcmpi(f.font.lfFaceName, all.faces[k].font.lfFaceName), 0);
        EXPECT_EQ(f.type, DWORD(TRUETYPE_FONTTYPE)) << f.font.lfFaceName;
        // The listed font, made again, is the font drawn.
        HFONT made = CreateFontIndirect(&f.font);
        HGDIOBJ old = SelectObject(canvas.dc, made);
        char face[LF_FACESIZE] = {};
        GetTextFace(canvas.dc, LF_FACESIZE, face);
        EXPECT_STREQ(face, f.font.lfFaceName);
        TEXTMETRIC tm{};
        GetTextMetrics(canvas.dc, &tm);
        // CreateFontIndirect got the listed LOGFONT unchanged, so its height field must lead back
        // to the cell height reported to the callback.
        EXPECT_EQ(tm.tmHeight, f.metrics.tmHeight) << face;
        EXPECT_NE(tm.tmPitchAndFamily & 0x04, 0) << face; // drawn as an outline font
        // The old font goes back first, because a font still selected into a DC must not be
        // deleted.
        SelectObject(canvas.dc, old);
        DeleteObject(made);
    }
    // The same set in every pass.
    Collector again;
    EnumFonts(canvas.dc, nullptr, Collect, LPARAM(&again));
    // An ASSERT, since the loop below indexes both lists by the size of the first.
    ASSERT_EQ(again.faces.size(), all.faces.size());
    for (size_t i = 0; i < all.faces.size(); ++i)
        EXPECT_STREQ(again.faces[i].font.lfFaceName, all.faces[i].font.lfFaceName);
}

// Whatever else the machine has installed, the offer is the six bundled families in order of
// name; the stock fonts' face and the names mapped to a bundled family are not offered.
TEST(GdiFontEnum, OnlyTheBundledFacesInOrder) {
    MemoryCanvas canvas(8, 8, 24);
    Collector all;
    EnumFonts(canvas.dc, nullptr, Collect, LPARAM(&all));
    struct Expected {
        const char* face;
        int pitch;
    };
    const Expected expected[] = {
        {"DejaVu Sans", VARIABLE_PITCH},     {"DejaVu Sans Mono", FIXED_PITCH},
        {"DejaVu Serif", VARIABLE_PITCH},    {"Liberation Mono", FIXED_PITCH},
        {"Liberation Sans", VARIABLE_PITCH}, {"Liberation Serif", VARIABLE_PITCH},
    };
    ASSERT_EQ(all.faces.size(), std::size(expected));
    for (size_t i = 0; i < all.faces.size(); ++i) {
        EXPECT_STREQ(all.faces[i].font.lfFaceName, expected[i].face);
        EXPECT_EQ(all.faces[i].font.lfCharSet, ANSI_CHARSET) << expected[i].face;
        // The low two bits hold the pitch, here FIXED_PITCH (1) or VARIABLE_PITCH (2); the mask
        // drops the family bits above them.
        EXPECT_EQ(all.faces[i].font.lfPitchAndFamily & 0x03, expected[i].pitch) << expected[i].face;
    }
    for (const char* unlisted : {"System", "Arial", "Times New Roman", "Courier New"}) {
        Collector named;
        // 1 is the result when no face matches and the callback is not called.
        EXPECT_EQ(EnumFonts(canvas.dc, unlisted, Collect, LPARAM(&named)), 1) << unlisted;
        EXPECT_TRUE(named.faces.empty()) << unlisted;
    }
    // A name of another installed family is drawn as the fallback face, not as itself.
    HFONT other =
        CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Nimbus Sans");
    HGDIOBJ old = SelectObject(canvas.dc, other);
    HFONT fallback =
        CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    // ABC holds three 4-byte numbers with no padding, so memcmp compares nothing but widths.
    ABC otherWidths[26]{}, fallbackWidths[26]{};
    GetCharABCWidths(canvas.dc, 'a', 'z', otherWidths);
    SelectObject(canvas.dc, fallback);
    GetCharABCWidths(canvas.dc, 'a', 'z', fallbackWidths);
    EXPECT_EQ(std::memcmp(otherWidths, fallbackWidths, sizeof otherWidths), 0);
    SelectObject(canvas.dc, old);
    DeleteObject(other);
    DeleteObject(fallback);
}

TEST(GdiFontEnum, NamedFaceStopAndBadArguments) {
    MemoryCanvas canvas(8, 8, 24);
    Collector named;
    // The name is matched without regard to case, and the listed font bears the bundled spelling,
    // not the one asked for.
    EXPECT_EQ(EnumFonts(canvas.dc, "lIBERATION sERIF", Collect, LPARAM(&named)), 7);
    ASSERT_EQ(named.faces.size(), 1u);
    EXPECT_STREQ(named.faces[0].font.lfFaceName, "Liberation Serif");

    Collector none;
    EXPECT_EQ(EnumFonts(canvas.dc, "No Such Face", Collect, LPARAM(&none)), 1);
    EXPECT_TRUE(none.faces.empty());

    Collector first;
    first.stopAfter = 1;
    // After the first face the size 1 is not below stopAfter 1, so Collect returns 0; this ends
    // the list and becomes the result.
    EXPECT_EQ(EnumFonts(canvas.dc, nullptr, Collect, LPARAM(&first)), 0);
    EXPECT_EQ(first.faces.size(), 1u);

    // With data 0 Collect would write through a null Collector, so the null DC has to be refused
    // before the callback is reached.
    EXPECT_EQ(EnumFonts(nullptr, nullptr, Collect, 0), 0);
    EXPECT_EQ(EnumFonts(canvas.dc, nullptr, nullptr, 0), 0);
}

} // namespace
