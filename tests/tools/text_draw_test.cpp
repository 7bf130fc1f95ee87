/*
 * Checks the caret's place and bitmap for each direction of the text, and what is drawn on the
 * screen and wiped from it. TextCaretShapeFor is tested alone with fixed metrics; the other tests
 * run a text input in the fixture's window and read back the system caret, the input's origin or
 * the screen's pixels. The angle and the font list are shared state, set before TextBegin so that
 * the input starts with them.
 */
#include "tools/text/text_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "text_fixture.h"

namespace {

// Metrics of a made-up font: ascent 30, descent 7, height 37. s(37) = isqrt(684) = 26 and
// s(30) = isqrt(450) = 21.
TEXTMETRIC MadeUp() {
    TEXTMETRIC tm{};
    tm.tmAscent = 30;
    tm.tmDescent = 7;
    tm.tmHeight = 37;
    return tm;
}

enum Bitmap { kSolid, kTopLeft, kTopRight };

TEST(TextCaretShape, EachSectorPlacesAndShapesTheCaret) {
    const TEXTMETRIC tm = MadeUp();
    // The pairs 22 and 23, and 337 and 338, lie on both sides of a sector's edge; -45 and 405 must
    // act as 315 and 45. At 0 degrees the top is 100 + 1 - 30 = 71; at 45 the box has sides of
    // s(37) = 26 and its top is 100 + 1 - 26 = 75.
    struct Case {
        int32_t angle, x, y, width, height;
        Bitmap bitmap;
    } cases[] = {
        {0, 100, 71, 2, 37, kSolid},      {22, 100, 71, 2, 37, kSolid},
        {338, 100, 71, 2, 37, kSolid},    {23, 100, 75, 26, 26, kTopRight},
        {45, 100, 75, 26, 26, kTopRight}, {90, 94, 100, 37, 2, kSolid},
        {135, 94, 100, 26, 26, kTopLeft}, {180, 99, 94, 2, 37, kSolid},
        {225, 99, 94, 26, 26, kTopRight}, {270, 71, 99, 37, 2, kSolid},
        {315, 80, 78, 26, 26, kTopLeft},  {337, 80, 78, 26, 26, kTopLeft},
        {-45, 80, 78, 26, 26, kTopLeft},  {405, 100, 75, 26, 26, kTopRight},
    };
    for (const Case& c : cases) {
        // Without a buffer the call still gives the measures, which are needed to size the buffer
        // for the second call.
        const TextCaretShape s = TextCaretShapeFor(c.angle, &tm, 100, 100, nullptr);
        EXPECT_EQ(s.x, c.x) << c.angle;
        EXPECT_EQ(s.y, c.y) << c.angle;
        EXPECT_EQ(s.width, c.width) << c.angle;
        EXPECT_EQ(s.height, c.height) << c.angle;
        // Rows padded to an even number of bytes.
        EXPECT_EQ(s.rowBytes, (c.width + 15) / 16 * 2) << c.angle;
        // 0xAA mixes set and clear bits, so a byte the call leaves unwritten fails below. That
        // includes the padding: columns from the width on must be clear.
        std::vector<uint8_t> bits(size_t(s.rowBytes * s.height), 0xAA);
        TextCaretShapeFor(c.angle, &tm, 100, 100, bits.data());
        for (int row = 0; row < c.height; ++row)
            for (int col = 0; col < s.rowBytes * 8; ++col) {
                const bool set = bits[size_t(row * s.rowBytes + col / 8)] & (0x80 >> (col % 8));
                bool want = col < c.width;
                // Three pixels a row: from column -1 moving right, or from width - 2 moving left.
                if (c.bitmap == kTopLeft) want = col >= row - 1 && col <= row + 1 && col < c.width;
                // For width 26, row 0 has columns 24 and 25, the third being cut off at the edge,
                // and row 25 has 0 and 1.
                if (c.bitmap == kTopRight)
                    want = col >= c.width - 2 - row && col <= c.width - row && col < c.width;
                ASSERT_EQ(set, want) << c.angle << " row " << row << " column " << col;
            }
    }
}

using TextDrawing = TextPictureTest;

TEST_F(TextDrawing, CaretOfATurnedLineSitsAtThePen) {
    const TEXTMETRIC tm = Metrics(37);
    struct Case {
        int32_t angle, x, y;
    } cases[] = {
        {0, 200, 100 + 1 - tm.tmAscent},
        {90, 200 + 1 - tm.tmDescent, 100},
        {180, 199, 100 + 1 - tm.tmDescent},
        {270, 200 + 1 - tm.tmAscent, 99},
    };
    for (const Case& c : cases) {
        TextGetSettings().angle = c.angle;
        ASSERT_EQ(TextBegin(window, 200, 100), 1);
        POINT caret{};
        ASSERT_TRUE(GetCaretPos(&caret));
        EXPECT_EQ(caret.x, c.x) << c.angle;
        EXPECT_EQ(caret.y, c.y) << c.angle;
        TextEnd(window, 1);
    }
}

// The layer's built-in bitmap face offered as a font that is not an outline font.
int CALLBACK BitmapFaceOnly(HDC, LPCSTR, FONTENUMPROC proc, LPARAM data) {
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "System");
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    TEXTMETRIC metrics{};
    return proc(&font, &metrics, RASTER_FONTTYPE, data);
}

TEST_F(TextDrawing, ABitmapFaceOnAScreenThatCannotTurnTextIgnoresTheAngle) {
    TextListFontsWith(nullptr, BitmapFaceOnly);
    ASSERT_EQ(TextFontList().count, 1);
    // The setting is 90 throughout; the angle in effect is 0 while the one listed face is a bitmap
    // face, and the last check finds 90 again once the screen's fonts are listed.
    TextGetSettings().angle = 90;
    EXPECT_EQ(TextAngle(0), 0);
    EXPECT_EQ(TextAngleUsable(window, 0), 0);
    ASSERT_EQ(TextBegin(window, 200, 100), 1);
    const TEXTMETRIC tm = Metrics(37);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 200);
    EXPECT_EQ(caret.y, 100 + 1 - tm.tmAscent);
    TextKey(window, 'H');
    TextKey(window, 13);
    TextNewLine(window);
    EXPECT_EQ(TextGetInput().originX, 200);
    EXPECT_EQ(TextGetInput().originY, 100 + tm.tmHeight + tm.tmExternalLeading);
    TextListFonts(window);
    EXPECT_EQ(TextAngle(0), 90);
}

TEST_F(TextDrawing, EveryByteIsDrawnAndErasingRestoresThePicture) {
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    for (int c = 1; c < 256; ++c)
        if (c != 8 && c != 9 && c != 13 && c != 27) TextKey(window, c);
    // 255 codes less the four skipped ones, which are keys with an effect of their own, such as
    // 27, which empties the text.
    EXPECT_EQ(TextDrawnCount(), 251);
    TextKey(window, 27);
    // The light-gray-free, red-free page shows again where the text was.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 480; x += 3) ASSERT_EQ(BrushPicture::Screen(x, y), 0xFFFFFFu) << x;
}

} // namespace
