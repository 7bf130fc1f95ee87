// EnumFonts: every face the layer draws once, built-in and installed, as a font that CreateFont
// gives back.
#include "memory_canvas.h"

#include <string>
#include <vector>

namespace {

struct Listed {
    LOGFONT font;
    TEXTMETRIC metrics;
    DWORD type;
};

struct Collector {
    std::vector<Listed> faces;
    int stopAfter = 1000;
};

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
        for (size_t k = 0; k < i; ++k)
            EXPECT_NE(lstrcmpi(f.font.lfFaceName, all.faces[k].font.lfFaceName), 0);
        // The stock fonts' faces are the built-in raster font; the rest are outline fonts.
        const bool raster = f.type == RASTER_FONTTYPE;
        EXPECT_TRUE(raster || f.type == TRUETYPE_FONTTYPE) << f.font.lfFaceName;
        // The listed font, made again, is the font drawn.
        HFONT made = CreateFontIndirect(&f.font);
        HGDIOBJ old = SelectObject(canvas.dc, made);
        char face[LF_FACESIZE] = {};
        GetTextFace(canvas.dc, LF_FACESIZE, face);
        EXPECT_STREQ(face, f.font.lfFaceName);
        TEXTMETRIC tm{};
        GetTextMetrics(canvas.dc, &tm);
        EXPECT_EQ(tm.tmHeight, f.metrics.tmHeight) << face;
        EXPECT_EQ((tm.tmPitchAndFamily & 0x04) != 0, !raster) << face; // drawn as listed
        SelectObject(canvas.dc, old);
        DeleteObject(made);
    }
    // The same set in every pass.
    Collector again;
    EnumFonts(canvas.dc, nullptr, Collect, LPARAM(&again));
    ASSERT_EQ(again.faces.size(), all.faces.size());
    for (size_t i = 0; i < all.faces.size(); ++i)
        EXPECT_STREQ(again.faces[i].font.lfFaceName, all.faces[i].font.lfFaceName);
}

TEST(GdiFontEnum, InstalledFacesFollowTheBuiltInOnes) {
    MemoryCanvas canvas(8, 8, 24);
    Collector all;
    EnumFonts(canvas.dc, nullptr, Collect, LPARAM(&all));
    auto indexOf = [&](const char* name) {
        for (size_t i = 0; i < all.faces.size(); ++i)
            if (lstrcmpi(all.faces[i].font.lfFaceName, name) == 0) return int(i);
        return -1;
    };
    const int system = indexOf("System");
    ASSERT_GE(system, 0);
    EXPECT_EQ(all.faces[size_t(system)].type, DWORD(RASTER_FONTTYPE));
    // The names the program asks for, and the installed families behind them.
    for (const char* name :
         {"Arial", "Times New Roman", "Courier New", "Liberation Sans", "DejaVu Sans"}) {
        const int at = indexOf(name);
        ASSERT_GT(at, system) << name;
        EXPECT_EQ(all.faces[size_t(at)].type, DWORD(TRUETYPE_FONTTYPE)) << name;
        EXPECT_EQ(all.faces[size_t(at)].font.lfCharSet, ANSI_CHARSET) << name;
    }
    const int mono = indexOf("Courier New");
    EXPECT_EQ(all.faces[size_t(mono)].font.lfPitchAndFamily & 0x03, FIXED_PITCH);
    Collector named;
    EXPECT_EQ(EnumFonts(canvas.dc, "times new roman", Collect, LPARAM(&named)), 7);
    ASSERT_EQ(named.faces.size(), 1u);
    EXPECT_EQ(named.faces[0].type, DWORD(TRUETYPE_FONTTYPE));
}

TEST(GdiFontEnum, NamedFaceStopAndBadArguments) {
    MemoryCanvas canvas(8, 8, 24);
    Collector named;
    EXPECT_EQ(EnumFonts(canvas.dc, "sYSTEM", Collect, LPARAM(&named)), 7);
    ASSERT_EQ(named.faces.size(), 1u);
    EXPECT_STREQ(named.faces[0].font.lfFaceName, "System");

    Collector none;
    EXPECT_EQ(EnumFonts(canvas.dc, "No Such Face", Collect, LPARAM(&none)), 1);
    EXPECT_TRUE(none.faces.empty());

    Collector first;
    first.stopAfter = 1;
    EXPECT_EQ(EnumFonts(canvas.dc, nullptr, Collect, LPARAM(&first)), 0);
    EXPECT_EQ(first.faces.size(), 1u);

    EXPECT_EQ(EnumFonts(nullptr, nullptr, Collect, 0), 0);
    EXPECT_EQ(EnumFonts(canvas.dc, nullptr, nullptr, 0), 0);
}

} // namespace
