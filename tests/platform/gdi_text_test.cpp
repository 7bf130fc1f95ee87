// Text with the built-in font and with the installed outline fonts: metrics, extents, opaque and
// transparent output, baselines, rotation, DrawText layout.
#include "memory_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/font_outline.h"
#include "win/live_objects.h"

namespace {

// The background of most text tests. It differs from the text colours used on it, so a pixel
// unlike it counts as ink.
const COLORREF kPaper = RGB(200, 200, 200);

TEST(GdiText, FontsScaleToTheRequestedHeight) {
    MemoryCanvas canvas(10, 10, 24);
    struct Case {
        // A positive height asks for the whole cell, a negative one for the characters without
        // internal leading, and 0 for the default size.
        int height;
        int cellHeight; // tmHeight; 0: whatever the face's ascent and descent give
    };
    for (Case c : {Case{30, 30}, Case{12, 12}, Case{-36, 0}, Case{-24, 0}, Case{0, 16}}) {
        HFONT font =
            CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial Bold");
        HGDIOBJ old = SelectObject(canvas.dc, font);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
        if (c.cellHeight) {
            EXPECT_EQ(tm.tmHeight, c.cellHeight) << c.height;
        }
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        if (c.height < 0) {
            // Height -36 must give 36 once the internal leading is taken off, so the cell itself
            // comes out taller.
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
            EXPECT_GT(tm.tmHeight, -c.height); // room for accents
        }
        EXPECT_EQ(tm.tmWeight, FW_BOLD); // the face name carries the style
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32(canvas.dc, "Hi!", 3, &size));
        INT widths[3];
        GetCharWidth(canvas.dc, 'H', 'J', widths);
        INT bang;
        GetCharWidth(canvas.dc, '!', '!', &bang);
        EXPECT_EQ(size.cx, widths[0] + widths[1] + bang);
        EXPECT_EQ(size.cy, tm.tmHeight);
        EXPECT_LT(bang, widths[0]); // proportional
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
    LOGFONT lf{};
    // GetObject returns the number of bytes it stored, here one whole LOGFONT.
    EXPECT_EQ(GetObject(GetStockObject(ANSI_VAR_FONT), sizeof(lf), &lf), int(sizeof(LOGFONT)));
    char face[LF_FACESIZE];
    // The loop has put the canvas's first font back by now, so this asks about the font a DC
    // starts with.
    EXPECT_GT(GetTextFace(canvas.dc, LF_FACESIZE, face), 0); // the default font: SYSTEM_FONT
    EXPECT_STREQ(face, "System");
}

TEST(GdiText, EveryLetterHasInk) {
    MemoryCanvas canvas(40, 30, 24);
    // The built-in font draws the letters; an outline font every assigned character.
    for (const char* face : {"System", "Arial"}) {
        HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        bool outline = std::strcmp(face, "Arial") == 0;
        for (int c = 0x21; c <= 0xFF; ++c) {
            // These codes have nothing to show: 0x7F is a control character, 0xA0 is the no-break
            // space, and the others have no character in Windows-1252.
            bool unassigned = c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 ||
                              c == 0x9D || c == 0xA0;
            // The built-in font is checked from 0x21 to 0x7E and from 0xC0 on; the codes between
            // are checked for the outline font alone.
            if (unassigned || (!outline && c >= 0x7F && c < 0xC0)) continue;
            canvas.Clear(kPaper);
            // With an opaque background the text box itself would differ from the paper and count
            // as ink, even for an empty glyph.
            SetBkMode(canvas.dc, TRANSPARENT);
            char text[2] = {char(c), 0};
            TextOut(canvas.dc, 2, 2, text, 1);
            int ink = 0;
            for (COLORREF p : canvas.Pixels()) ink += p != kPaper;
            EXPECT_GT(ink, 0) << face << " character " << c;
        }
        // Accented letters differ from their base letters.
        auto pixels = [&](const char* s) {
            canvas.Clear(kPaper);
            TextOut(canvas.dc, 2, 2, s, 1);
            return canvas.Pixels();
        };
        // In the ANSI character set these codes are e with an acute accent and A with a diaeresis.
        // A font that fell back to the bare letter would give equal pixels.
        EXPECT_NE(pixels("e"), pixels("\xE9")) << face;
        EXPECT_NE(pixels("A"), pixels("\xC4")) << face;
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
}

TEST(GdiText, OpaqueTextFillsItsBoxAndTransparentTextDoesNot) {
    MemoryCanvas canvas(60, 30, 24);
    canvas.Clear(kPaper);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    SetTextColor(canvas.dc, RGB(255, 255, 0));
    SIZE size;
    GetTextExtentPoint32(canvas.dc, "Ab", 2, &size);
    TextOut(canvas.dc, 3, 4, "Ab", 2);
    int box = 0, text = 0;
    for (COLORREF p : canvas.Pixels()) {
        box += p == RGB(0, 0, 255);
        text += p == RGB(255, 255, 0);
    }
    // The canvas still has its default built-in font, which draws without blended edges. Each
    // pixel of the box is then exactly one of the two colours, and the counts add up to the whole
    // extent.
    EXPECT_EQ(box + text, size.cx * size.cy);
    EXPECT_GT(text, 0);
    // The box ends before x = 3 + size.cx, so the first column after it is still paper.
    EXPECT_EQ(GetPixel(canvas.dc, 3 + size.cx, 4), kPaper);

    canvas.Clear(kPaper);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 3, 4, "Ab", 2);
    int paper = 0;
    for (COLORREF p : canvas.Pixels()) paper += p == kPaper;
    // Transparent output must leave as many inked pixels as the opaque text had, with paper
    // everywhere else.
    EXPECT_EQ(paper, 60 * 30 - text);
    // Text ignores the mix mode.
    SetROP2(canvas.dc, R2_NOT);
    canvas.Clear(kPaper);
    TextOut(canvas.dc, 3, 4, "Ab", 2);
    int again = 0;
    for (COLORREF p : canvas.Pixels()) again += p == RGB(255, 255, 0);
    EXPECT_EQ(again, text);
}

TEST(GdiText, DrawTextLaysOutLines) {
    MemoryCanvas canvas(200, 100, 24);
    for (const char* face : {"System", "Arial"}) {
        HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        // The pass for the previous face left the mode TRANSPARENT, so it is set again here.
        SetBkMode(canvas.dc, OPAQUE);
        TEXTMETRIC tm;
        GetTextMetrics(canvas.dc, &tm);
        SIZE word;
        GetTextExtentPoint32(canvas.dc, "word", 4, &word);

        INT space;
        GetCharWidth(canvas.dc, ' ', ' ', &space);
        // Exactly wide enough for two words and the space between them, so the third word has to
        // wrap. The bottom of 0 is filled in by DT_CALCRECT.
        RECT calc{0, 0, word.cx * 2 + space, 0}; // two words to a line
        const char* text = "word word word";
        EXPECT_EQ(DrawText(canvas.dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT),
                  tm.tmHeight * 2);
        EXPECT_EQ(calc.bottom, tm.tmHeight * 2);
        // The width that comes back is that of the longest line, "word word".
        EXPECT_EQ(calc.right, word.cx * 2 + space);

        RECT one{0, 0, 200, 0};
        // DT_SINGLELINE takes the newline as no line break, so the height stays at one line.
        EXPECT_EQ(DrawText(canvas.dc, "a\nb", -1, &one, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
        RECT two{0, 0, 200, 0};
        // A carriage return and newline together make one break, giving two lines and not three.
        EXPECT_EQ(DrawText(canvas.dc, "a\r\nb", -1, &two, DT_CALCRECT), tm.tmHeight * 2);

        // Centred in both directions: the ink's box sits around the rectangle's centre.
        canvas.Clear(kPaper);
        SetBkMode(canvas.dc, TRANSPARENT);
        RECT area{0, 0, 200, 100};
        DrawText(canvas.dc, "word", 4, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The start values lie outside the canvas on the wrong side, so the first inked pixel
        // replaces all four.
        int left = 999, right = -1, top = 999, bottom = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (GetPixel(canvas.dc, x, y) != kPaper) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The tolerance is needed because the layout centres the text's cell, while the loop
        // measures its ink, which does not fill the cell evenly.
        EXPECT_NEAR((left + right) / 2.0, 100, word.cx / 4.0);
        EXPECT_NEAR((top + bottom) / 2.0, 50, tm.tmHeight / 2.0);

        // A prefix is underlined, "&&" is a literal ampersand, DT_NOPREFIX keeps both.
        RECT r1{0, 0, 200, 0}, r2{0, 0, 200, 0};
        // Drawn as "&x" here and as "&&x" with DT_NOPREFIX, so the second rectangle is wider by
        // one ampersand.
        DrawText(canvas.dc, "&&x", -1, &r1, DT_CALCRECT | DT_SINGLELINE);
        DrawText(canvas.dc, "&&x", -1, &r2, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_LT(r1.right, r2.right);
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
}

// A font selected into a DC for the length of a scope.
struct SelectedFont {
    // The order of these members matters: they are initialised as declared, and old selects font,
    // so font has to come before it.
    HDC dc;
    HFONT font;
    HGDIOBJ old;
    // Escapement, in tenths of a degree, is passed as the orientation too, so the letters turn
    // together with their baseline.
    SelectedFont(HDC into, const char* face, int height, int escapement = 0, int weight = FW_NORMAL,
                 bool italic = false)
        : dc(into), font(CreateFont(height, 0, escapement, escapement, weight, italic, 0, 0,
                                    ANSI_CHARSET, 0, 0, 0, 0, face)),
          old(SelectObject(into, font)) {}
    // Gives the DC its former font before deleting this one. When several of these share a DC they
    // must end in reverse order of their making, as locals do; otherwise a deleted font could be
    // selected again.
    ~SelectedFont() {
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // Reads whatever font the DC holds at the moment. After another SelectedFont has been made on
    // the same DC, this reports on that one.
    TEXTMETRIC Metrics() const {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        return tm;
    }
    // The list is indexed by character code. GetCharWidth includes both ends of its range, so 0 to
    // 255 needs 256 places, and like Metrics it reads the DC's current font.
    std::vector<INT> Widths() const {
        std::vector<INT> w(256);
        GetCharWidth(dc, 0, 255, w.data());
        return w;
    }
};

constexpr BYTE kTrueTypePitch = 0x04; // tmPitchAndFamily: a TrueType font
// A set bit means that the widths vary and a clear one means a fixed pitch, which is why the test
// for fixed faces negates it.
constexpr BYTE kVariablePitch = 0x01;

// The rows of a canvas that hold any pixel other than the paper.
std::vector<int> InkRows(const MemoryCanvas& canvas, int width, int height) {
    std::vector<int> rows;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (GetPixel(canvas.dc, x, y) != kPaper) {
                // The break enters a row once, and the rows come in rising order, so the last
                // element is the lowest row with ink.
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST(GdiText, FacesMapToMetricCompatibleInstalledFonts) {
    MemoryCanvas canvas(8, 8, 24);
    struct Case {
        const char* asked;
        const char* installed;
        bool fixed;
    };
    // The second name must give the same result as the first although its case is swapped. A name
    // that is unknown or empty leads to DejaVu Sans.
    const Case cases[] = {
        {"Arial", "Liberation Sans", false},
        {"aRIAL", "Liberation Sans", false},
        {"Times New Roman", "Liberation Serif", false},
        {"Courier New", "Liberation Mono", true},
        {"No Such Face", "DejaVu Sans", false},
        {"", "DejaVu Sans", false},
    };
    for (const Case& c : cases) {
        SelectedFont asked(canvas.dc, c.asked, -20);
        TEXTMETRIC tm = asked.Metrics();
        // Taken before the second font is selected below, because a later call would measure that
        // font instead.
        std::vector<INT> widths = asked.Widths();
        EXPECT_TRUE(tm.tmPitchAndFamily & kTrueTypePitch) << c.asked;
        EXPECT_EQ(!(tm.tmPitchAndFamily & kVariablePitch), c.fixed) << c.asked;
        if (c.fixed) {
            // Starts at the space and skips the control codes; from there the smallest and the
            // largest width must be the same.
            EXPECT_EQ(*std::min_element(widths.begin() + 0x20, widths.end()),
                      *std::max_element(widths.begin() + 0x20, widths.end()));
        }
        // Made after asked and destroyed before it at the end of each pass, so the DC goes back to
        // asked and then to its first font.
        SelectedFont installed(canvas.dc, c.installed, -20);
        EXPECT_EQ(installed.Widths(), widths) << c.asked;
        EXPECT_EQ(installed.Metrics().tmHeight, tm.tmHeight) << c.asked;
    }
    // The faces are told apart.
    SelectedFont sans(canvas.dc, "Arial", -20);
    // Kept in a variable because the DC's font changes on the next line.
    std::vector<INT> sansWidths = sans.Widths();
    SelectedFont serif(canvas.dc, "Times New Roman", -20);
    EXPECT_NE(serif.Widths(), sansWidths);
}

TEST(GdiText, AFaceNameCarriesItsStyle) {
    MemoryCanvas canvas(120, 40, 24);
    // Makes the font for one drawing and gives it up on return, so no call affects the next. The
    // metrics pointer may be null when the caller wants just the pixels.
    auto drawn = [&](const char* face, int weight, bool italic, TEXTMETRIC* tm) {
        SelectedFont font(canvas.dc, face, -24, 0, weight, italic);
        if (tm) *tm = font.Metrics();
        canvas.Clear(kPaper);
        SetBkMode(canvas.dc, TRANSPARENT);
        TextOut(canvas.dc, 2, 2, "Style", 5);
        return canvas.Pixels();
    };
    struct Case {
        const char* named;
        const char* family;
        int weight;
        bool italic;
    };
    for (Case c : {Case{"Arial Bold", "Arial", FW_BOLD, false},
                   Case{"Arial Italic", "Arial", FW_NORMAL, true},
                   Case{"Arial Bold Italic", "Arial", FW_BOLD, true},
                   Case{"Times New Roman Bold", "Times New Roman", FW_BOLD, false}}) {
        TEXTMETRIC tm{};
        // Asks for normal weight and no italics, so any style in the result comes from the name
        // alone.
        auto byName = drawn(c.named, FW_NORMAL, false, &tm);
        EXPECT_EQ(tm.tmWeight, c.weight) << c.named;
        EXPECT_EQ(tm.tmItalic != 0, c.italic) << c.named;
        EXPECT_EQ(byName, drawn(c.family, c.weight, c.italic, nullptr)) << c.named;
        // Without this check the comparison above would also pass if both ways of asking ignored
        // the style.
        EXPECT_NE(byName, drawn(c.family, FW_NORMAL, false, nullptr)) << c.named;
    }
}

TEST(GdiText, OutlineTextSitsOnItsBaselineAtEverySize) {
    const int width = 160, height = 150;
    MemoryCanvas canvas(width, height, 24);
    SetBkMode(canvas.dc, TRANSPARENT);
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "DejaVu Sans"}) {
        // Covers the 55 character heights from 6 to 60 pixels, where rounding of the ascent or the
        // outline could put the letters a row too high or too low.
        for (int size = -6; size >= -60; --size) {
            SelectedFont font(canvas.dc, face, size);
            TEXTMETRIC tm = font.Metrics();
            ASSERT_TRUE(tm.tmPitchAndFamily & kTrueTypePitch) << face;
            // Letters without descenders end on the row above the baseline, whichever point of
            // the cell the reference point names.
            struct Align {
                UINT mode;
                int y;        // the reference point
                int baseline; // the baseline's row
            };
            // Three reference points that lead to a known baseline. With an ascent of 18, for
            // example, TA_TOP at y = 10 puts the baseline at row 28, and the lowest ink has to be
            // in row 27.
            for (Align a : {Align{TA_BASELINE, 100, 100}, Align{TA_TOP, 10, 10 + tm.tmAscent},
                            Align{TA_BOTTOM, 140, 140 - tm.tmDescent}}) {
                canvas.Clear(kPaper);
                SetTextAlign(canvas.dc, a.mode);
                // These letters have flat feet. Round ones such as O may dip slightly below the
                // baseline and would upset an exact comparison.
                TextOut(canvas.dc, 4, a.y, "HIE", 3);
                std::vector<int> rows = InkRows(canvas, width, height);
                ASSERT_FALSE(rows.empty());
                EXPECT_EQ(rows.back(), a.baseline - 1) << face << " " << size << " " << a.mode;
            }
        }
    }
}

TEST(GdiText, ExtentsAndAbcWidthsAgreeWithTheInk) {
    MemoryCanvas canvas(120, 60, 24);
    SetBkMode(canvas.dc, TRANSPARENT);
    const char* faces[] = {"Arial", "Times New Roman", "Times New Roman Italic", "System"};
    // Counted by position in faces, so the comparisons after the loop depend on the order of that
    // list.
    int overhangs[4] = {}; // characters reaching past their advance
    for (int f = 0; f < 4; ++f) {
        const char* face = faces[f];
        SelectedFont font(canvas.dc, face, -28);
        std::vector<INT> widths = font.Widths();
        ABC abc[256];
        ASSERT_TRUE(GetCharABCWidths(canvas.dc, 0, 255, abc));
        for (int c = 0x20; c <= 0xFF; ++c) {
            // A, B and C add up to the advance. B is unsigned and is cast first, so that a
            // negative A or C is not turned into a huge number.
            EXPECT_EQ(abc[c].abcA + int(abc[c].abcB) + abc[c].abcC, widths[size_t(c)]) << c;
            // A negative C means that the ink runs past the advance into the space of the next
            // character.
            overhangs[f] += abc[c].abcC < 0;
        }
        // The inked columns of a letter are its B part, from A on.
        for (unsigned char c : {'W', 'i', 'f', 'o'}) {
            canvas.Clear(kPaper);
            // Leaves room on the left, because a letter with a negative A starts before its
            // reference point.
            const int x0 = 30;
            TextOut(canvas.dc, x0, 5, reinterpret_cast<const char*>(&c), 1);
            int first = 999, last = -1;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 120; ++x)
                    if (GetPixel(canvas.dc, x, y) != kPaper) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            EXPECT_EQ(first, x0 + abc[c].abcA) << face << " " << c;
            // With A = 2 and B = 5, for example, the inked columns are 32 to 36, so the last one
            // is 30 + 2 + 5 - 1.
            EXPECT_EQ(last, x0 + abc[c].abcA + int(abc[c].abcB) - 1) << face << " " << c;
        }
        // Extents grow with the string and are the sum of the advances.
        const char* text = "Grow longer";
        int previous = 0, sum = 0;
        for (int n = 1; n <= int(std::strlen(text)); ++n) {
            SIZE size{};
            ASSERT_TRUE(GetTextExtentPoint32(canvas.dc, text, n, &size));
            // The cast keeps a character above 0x7F from becoming a negative index where char is
            // signed.
            sum += widths[static_cast<unsigned char>(text[n - 1])];
            EXPECT_GT(size.cx, previous);
            EXPECT_EQ(size.cx, sum);
            EXPECT_EQ(size.cy, font.Metrics().tmHeight);
            previous = size.cx;
        }
    }
    // Indices 2 and 1 are the italic and the upright face of one family, so the difference is due
    // to the slant.
    EXPECT_GT(overhangs[2], overhangs[1] + 20); // italic letters lean past their advance
    EXPECT_EQ(overhangs[3], 0);                 // the built-in font never does
    // A range that runs backwards is refused, and so are one that goes past 0xFF and a null DC.
    EXPECT_FALSE(GetCharABCWidths(canvas.dc, 'b', 'a', nullptr));
    ABC one;
    EXPECT_FALSE(GetCharABCWidths(canvas.dc, 'a', 0x100, &one));
    EXPECT_FALSE(GetCharABCWidths(nullptr, 'a', 'a', &one));
}

// Transparent text over the paper gives the ink that opaque text on a background of the paper's
// colour gives, level and turned, small and large: the two ways of laying the glyphs agree to a
// unit of coverage.
TEST(GdiText, TransparentInkMatchesOpaqueInkOnThePapersColour) {
    const int size = 260;
    MemoryCanvas canvas(size, size, 24);
    SetTextAlign(canvas.dc, TA_BASELINE);
    SetTextColor(canvas.dc, RGB(20, 40, 160));
    SetBkColor(canvas.dc, kPaper);
    struct Case {
        int escapement, height;
        // The centre of the canvas unless a case gives its own point.
        int x = size / 2, y = size / 2; // the reference point; near an edge the text is cut
    };
    // The last three cases begin near the upper right corner, near the lower left corner and left
    // of the canvas, and run outwards or in from outside, so the glyphs are clipped in both ways
    // of drawing.
    for (const Case c : {Case{0, -22}, Case{0, -90}, Case{450, -22}, Case{450, -90}, Case{900, -40},
                         Case{1350, -60}, Case{3150, -60}, Case{450, -90, size - 40, 40},
                         Case{2250, -90, 30, size - 30}, Case{0, -90, -20, 60}}) {
        SelectedFont font(canvas.dc, "Arial", c.height, c.escapement);
        auto drawn = [&](int mode) {
            canvas.Clear(kPaper);
            SetBkMode(canvas.dc, mode);
            TextOut(canvas.dc, c.x, c.y, "Wag", 3);
            return canvas.Pixels();
        };
        // The canvas is used for both drawings in turn, so each is kept as a copy of the pixels.
        const std::vector<COLORREF> clear = drawn(TRANSPARENT), boxed = drawn(OPAQUE);
        int inked = 0, apart = 0;
        for (size_t i = 0; i < clear.size(); ++i) {
            inked += clear[i] != kPaper;
            // Takes red, green and blue out of the COLORREF one by one. A difference of 1 is
            // allowed, since the two ways of mixing may round differently.
            for (int shift : {0, 8, 16})
                apart +=
                    std::abs(int((clear[i] >> shift) & 0xFF) - int((boxed[i] >> shift) & 0xFF)) > 1;
        }
        // Guards against two blank pictures, which would agree as well.
        EXPECT_GT(inked, 0) << c.escapement << " " << c.height;
        EXPECT_EQ(apart, 0) << c.escapement << " " << c.height;
    }
}

TEST(GdiText, EscapementTurnsTheText) {
    const int size = 140, cx = 70, cy = 70;
    MemoryCanvas canvas(size, size, 24);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextAlign(canvas.dc, TA_BASELINE);
    // Draws the word from the centre of the canvas at the given angle and measures it with the
    // same font still selected.
    auto drawn = [&](const char* face, int escapement, SIZE* extent) {
        SelectedFont font(canvas.dc, face, -22, escapement);
        canvas.Clear(kPaper);
        TextOut(canvas.dc, cx, cy, "Turn", 4);
        GetTextExtentPoint32(canvas.dc, "Turn", 4, extent);
        return canvas.Pixels();
    };
    // Where the pixel at offset (i, j) from the reference point goes at each right angle.
    struct Case {
        int escapement;
        int xi, xj, xc; // x offset = xi * i + xj * j + xc
        int yi, yj, yc;
    };
    // A quarter turn counterclockwise sends offset (i, j) to (j, -i - 1), so the pixel at (5, -3)
    // goes to (-3, -6). The -1 comes from turning about the corner of a pixel and not its middle:
    // the column from i to i + 1 lands on the row from -i - 1 to -i. The last case goes once round
    // and then a quarter, and must equal the first.
    const Case cases[] = {{900, 0, 1, 0, -1, 0, -1},
                          {1800, -1, 0, -1, 0, -1, -1},
                          {2700, 0, -1, -1, 1, 0, 0},
                          {3600 + 900, 0, 1, 0, -1, 0, -1}};
    for (const char* face : {"Arial", "System"}) {
        SIZE flat{};
        std::vector<COLORREF> level = drawn(face, 0, &flat);
        for (const Case& c : cases) {
            SIZE extent{};
            std::vector<COLORREF> turned = drawn(face, c.escapement, &extent);
            EXPECT_EQ(extent.cx, flat.cx); // measured along the baseline
            int inked = 0, moved = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    COLORREF p = level[size_t(y * size + x)];
                    if (p == kPaper) continue;
                    ++inked;
                    int i = x - cx, j = y - cy;
                    int tx = cx + c.xi * i + c.xj * j + c.xc, ty = cy + c.yi * i + c.yj * j + c.yc;
                    // An ASSERT, because the next line uses these coordinates as an index into the
                    // pixels.
                    ASSERT_TRUE(tx >= 0 && ty >= 0 && tx < size && ty < size);
                    moved += turned[size_t(ty * size + tx)] == p;
                }
            EXPECT_GT(inked, 0);
            // Each inked pixel must turn up at its turned place with the same colour.
            EXPECT_EQ(moved, inked) << face << " " << c.escapement;
            int paper = 0;
            for (COLORREF p : turned) paper += p == kPaper;
            // The converse check: the turned picture has no ink beyond the pixels just matched.
            EXPECT_EQ(paper, size * size - inked) << face << " " << c.escapement;
        }
    }
    // Between right angles the ink's box turns with the text: at 45 degrees it is about as tall
    // as it is wide.
    SIZE extent{};
    std::vector<COLORREF> slanted = drawn("Arial", 450, &extent);
    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (slanted[size_t(y * size + x)] != kPaper) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // The ink has a height of its own besides the length of the word, and the letters fill their
    // cells unevenly, so width and height agree only roughly.
    EXPECT_NEAR(right - left, bottom - top, 6);
    // At 45 degrees the baseline's end lies about 0.71 of the extent to the right and above the
    // start, so half the extent is a bound with room to spare.
    EXPECT_GT(right, cx + extent.cx / 2); // the text rises to the right of its start
    EXPECT_LT(top, cy - extent.cx / 2);
}

TEST(GdiText, OutlineTextBlendsOnTrueColourAndTakesWholeColoursOnPalettes) {
    struct Case {
        int bitsPerPixel;
        bool blended;
    };
    // The first three depths store colours directly and can hold the mixed shades; at 8 and 1 bits
    // the glyph pixels must be entirely ink or paper.
    for (Case c :
         {Case{24, true}, Case{32, true}, Case{16, true}, Case{8, false}, Case{1, false}}) {
        MemoryCanvas canvas(120, 40, c.bitsPerPixel);
        // Black and white are used because the palette bitmaps have both, so any other colour
        // comes from blending and not from matching.
        const COLORREF paper = RGB(255, 255, 255), ink = RGB(0, 0, 0);
        canvas.Clear(paper);
        SelectedFont font(canvas.dc, "Times New Roman", -20);
        SetBkMode(canvas.dc, TRANSPARENT);
        SetTextColor(canvas.dc, ink);
        TextOut(canvas.dc, 2, 2, "Wavy text", 9);
        int full = 0, between = 0;
        for (COLORREF p : canvas.Pixels()) {
            full += p == ink;
            between += p != ink && p != paper;
        }
        EXPECT_GT(full, 0) << c.bitsPerPixel;
        EXPECT_EQ(between > 0, c.blended) << c.bitsPerPixel;
    }
    // An opaque background under blended glyphs: every pixel of the box mixes the two colours.
    MemoryCanvas canvas(120, 40, 24);
    canvas.Clear(kPaper);
    SelectedFont font(canvas.dc, "Arial", -20);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    SetTextColor(canvas.dc, RGB(255, 255, 0));
    SIZE size{};
    GetTextExtentPoint32(canvas.dc, "Mix", 3, &size);
    TextOut(canvas.dc, 10, 5, "Mix", 3);
    int boxed = 0, between = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            COLORREF p = GetPixel(canvas.dc, x, y);
            bool inBox = x >= 10 && x < 10 + size.cx && y >= 5 && y < 5 + size.cy;
            if (!inBox) {
                EXPECT_EQ(p, kPaper) << x << "," << y;
                continue;
            }
            ++boxed;
            // Yellow text on blue makes the colour show the coverage: red and green equal it and
            // blue is what remains. A coverage of 100 gives (100, 100, 155), so red and green
            // match and red plus blue is 255, give or take one for rounding.
            EXPECT_EQ(GetRValue(p), GetGValue(p)) << x << "," << y;
            EXPECT_NEAR(GetRValue(p) + GetBValue(p), 255, 1) << x << "," << y;
            // Counts the pixels that are partly covered, to prove that the glyph edges were really
            // blended inside the opaque box.
            between += GetRValue(p) > 0 && GetRValue(p) < 255;
        }
    EXPECT_EQ(boxed, size.cx * size.cy);
    EXPECT_GT(between, 0);
}

TEST(GdiText, LongTextDrawsTheEndThatShows) {
    MemoryCanvas canvas(60, 30, 24);
    canvas.Clear(kPaper);
    SelectedFont font(canvas.dc, "Arial", -20);
    // The string is millions of pixels wide, so the position of its end does not fit in 16 bits,
    // and its start lies far off the canvas to the left.
    std::string text(200000, 'W');
    // A different last letter makes the end recognisable: a picture cut off too early would show a
    // W in its place.
    text.back() = 'i';
    SIZE size{};
    GetTextExtentPoint32(canvas.dc, text.data(), int(text.size()), &size);
    INT last;
    // Placing the start at 20 + last - size.cx makes the text end at 20 + last, so the final
    // letter begins at x = 20 whatever the length of the string.
    GetCharWidth(canvas.dc, 'i', 'i', &last);
    SetBkMode(canvas.dc, TRANSPARENT);
    // The end falls on the canvas, as the same end of a short text does.
    TextOut(canvas.dc, 20 + last - size.cx, 2, text.data(), int(text.size()));
    std::vector<COLORREF> drawn = canvas.Pixels();
    canvas.Clear(kPaper);
    // Three W's are enough to fill the 20 columns to the left of the final letter, so the visible
    // part has to match that of the long text.
    GetTextExtentPoint32(canvas.dc, "WWWi", 4, &size);
    TextOut(canvas.dc, 20 + last - size.cx, 2, "WWWi", 4);
    EXPECT_EQ(drawn, canvas.Pixels());
    // Makes sure that something was drawn, as two empty canvases would be equal too.
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), kPaper), std::ptrdiff_t(drawn.size()));
}

TEST(GdiText, FontObjectsMadeOverAndOverShareOneFont) {
    MemoryCanvas canvas(8, 8, 24);
    TEXTMETRIC first{};
    std::vector<INT> firstWidths;
    // Taken after the canvas is made, so its own objects are in both counts and the loop's fonts
    // alone can make a difference.
    winlayer::LiveObjects before = winlayer::LiveObjectCounts();
    for (int keystroke = 0; keystroke < 300; ++keystroke) {
        // A tool makes its font afresh on every key, at one of a few sizes.
        SelectedFont font(canvas.dc, "Arial", -(20 + keystroke % 3));
        // The heights go round through -20, -21 and -22. Every third pass returns to -20 and is
        // compared with the first; the others just put different fonts in between.
        if (keystroke % 3) continue;
        if (keystroke == 0) {
            first = font.Metrics();
            firstWidths = font.Widths();
        }
        TEXTMETRIC again = font.Metrics();
        EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
        EXPECT_EQ(font.Widths(), firstWidths);
    }
    // Each pass deletes its font as the scope ends, even where continue leaves early, so 300 fonts
    // later the count has to be unchanged.
    EXPECT_EQ(winlayer::LiveObjectCounts().gdiObjects, before.gdiObjects);
}

TEST(GdiText, WithoutFontFilesTheBuiltInFontDraws) {
    // This switch acts on the whole process and is turned back at the end of the test. The checks
    // between are EXPECTs for that reason: a failing ASSERT would return at once and leave the
    // outline fonts off for later tests.
    gdi::OutlineFontsEnable(false);
    MemoryCanvas canvas(60, 40, 24);
    canvas.Clear(kPaper);
    {
        // The inner block ends the font's life before outline fonts are enabled again, so it is
        // created, used and deleted in one state.
        SelectedFont font(canvas.dc, "Arial", -20);
        TEXTMETRIC tm = font.Metrics();
        EXPECT_FALSE(tm.tmPitchAndFamily & kTrueTypePitch);
        // The built-in font follows the same rule for negative heights as the outline fonts: -20
        // means 20 rows without the internal leading.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
        TextOut(canvas.dc, 2, 2, "Ab", 2);
        int ink = 0;
        for (COLORREF p : canvas.Pixels()) ink += p != kPaper;
        EXPECT_GT(ink, 0);
    }
    gdi::OutlineFontsEnable(true);
}

} // namespace
