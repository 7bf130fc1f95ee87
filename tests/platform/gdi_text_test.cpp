// Text with the built-in font: metrics, extents, opaque and transparent output, DrawText layout.
#include "memory_canvas.h"

#include <cstring>

namespace {

const COLORREF kPaper = RGB(200, 200, 200);

TEST(GdiText, FontsScaleToTheRequestedHeight) {
    MemoryCanvas canvas(10, 10, 24);
    struct Case {
        int height;
        int cellHeight; // tmHeight
    };
    for (Case c : {Case{30, 30}, Case{12, 12}, Case{-36, 40}, Case{-24, 27}, Case{0, 16}}) {
        HFONT font =
            CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial Bold");
        HGDIOBJ old = SelectObject(canvas.dc, font);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
        EXPECT_EQ(tm.tmHeight, c.cellHeight) << c.height;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        if (c.height < 0) {
            EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, -c.height, 1);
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
    EXPECT_EQ(GetObject(GetStockObject(ANSI_VAR_FONT), sizeof(lf), &lf), int(sizeof(LOGFONT)));
    char face[LF_FACESIZE];
    EXPECT_GT(GetTextFace(canvas.dc, LF_FACESIZE, face), 0); // the default font: SYSTEM_FONT
    EXPECT_STREQ(face, "System");
}

TEST(GdiText, EveryLetterHasInk) {
    MemoryCanvas canvas(40, 20, 24);
    for (int c = 0x21; c <= 0xFF; ++c) {
        if (c >= 0x7F && c < 0xC0) continue;
        canvas.Clear(kPaper);
        SetBkMode(canvas.dc, TRANSPARENT);
        char text[2] = {char(c), 0};
        TextOut(canvas.dc, 2, 2, text, 1);
        int ink = 0;
        for (COLORREF p : canvas.Pixels()) ink += p == RGB(0, 0, 0);
        EXPECT_GT(ink, 0) << "character " << c;
    }
    // Accented letters differ from their base letters.
    auto pixels = [&](const char* s) {
        canvas.Clear(kPaper);
        TextOut(canvas.dc, 2, 2, s, 1);
        return canvas.Pixels();
    };
    EXPECT_NE(pixels("e"), pixels("\xE9"));
    EXPECT_NE(pixels("A"), pixels("\xC4"));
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
    EXPECT_EQ(box + text, size.cx * size.cy);
    EXPECT_GT(text, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 3 + size.cx, 4), kPaper);

    canvas.Clear(kPaper);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 3, 4, "Ab", 2);
    int paper = 0;
    for (COLORREF p : canvas.Pixels()) paper += p == kPaper;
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
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc, &tm);
    SIZE word;
    GetTextExtentPoint32(canvas.dc, "word", 4, &word);

    INT space;
    GetCharWidth(canvas.dc, ' ', ' ', &space);
    RECT calc{0, 0, word.cx * 2 + space, 0}; // two words to a line
    const char* text = "word word word";
    EXPECT_EQ(DrawText(canvas.dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight * 2);
    EXPECT_EQ(calc.bottom, tm.tmHeight * 2);
    EXPECT_EQ(calc.right, word.cx * 2 + space);

    RECT one{0, 0, 200, 0};
    EXPECT_EQ(DrawText(canvas.dc, "a\nb", -1, &one, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    RECT two{0, 0, 200, 0};
    EXPECT_EQ(DrawText(canvas.dc, "a\r\nb", -1, &two, DT_CALCRECT), tm.tmHeight * 2);

    // Centred in both directions: the ink's box sits around the rectangle's centre.
    canvas.Clear(kPaper);
    SetBkMode(canvas.dc, TRANSPARENT);
    RECT area{0, 0, 200, 100};
    DrawText(canvas.dc, "word", 4, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int left = 999, right = -1, top = 999, bottom = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetPixel(canvas.dc, x, y) != kPaper) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR((left + right) / 2.0, 100, word.cx / 4.0);
    EXPECT_NEAR((top + bottom) / 2.0, 50, tm.tmHeight / 2.0);

    // A prefix is underlined, "&&" is a literal ampersand, DT_NOPREFIX keeps both.
    RECT r1{0, 0, 200, 0}, r2{0, 0, 200, 0};
    DrawText(canvas.dc, "&&x", -1, &r1, DT_CALCRECT | DT_SINGLELINE);
    DrawText(canvas.dc, "&&x", -1, &r2, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_LT(r1.right, r2.right);
}

} // namespace
