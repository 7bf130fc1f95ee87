/*
 * Drives the text input key by key and checks the line it holds, the object it leaves and where
 * the next line starts. An input runs from TextBegin through TextKey to TextEnd; after a return
 * key the tests call TextNewLine themselves before they look at the result. TextGetInput gives the
 * one shared input, so its fields are read anew after each step. The origin is the start of the
 * line on its baseline, in picture pixels.
 */
#include "tools/text/text_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/mask_image.h"
#include "document/undo_command.h"
#include "text_fixture.h"
#include "tools/text/text_draw.h"

namespace {

using TextEngine = TextPictureTest;

// The line height of 36 points at 75 dpi: 37 pixels.
TEST_F(TextEngine, AbcThenEnterCommitsOneTextObjectAndStartsTheNextLine) {
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    const int before = ObjectCount();
    Type("abc\r");
    TextNewLine(window);
    ASSERT_EQ(ObjectCount(), before + 1);
    PictureObject* text = Top();
    EXPECT_EQ(text->kind, kObjectText);
    EXPECT_EQ(text->opacity, 255);
    EXPECT_EQ(text->mergeMode, 0);
    // Every pixel of its image is the text colour; its mask is tight: ink on every edge.
    ImageFrame* image = ObjImage(text);
    const int w = FrameGetWidth(image), h = FrameGetHeight(image);
    // The rectangle includes both its ends, hence the + 1.
    EXPECT_EQ(text->rect.right - text->rect.left + 1, w);
    EXPECT_EQ(text->rect.bottom - text->rect.top + 1, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = FrameGetPixelPtr(image, x, y, 0);
            // The bytes are packed as red, green, blue, so 200 * 65536 is the fixture's primary
            // colour 200, 0, 0.
            ASSERT_EQ(p[0] * 65536 + p[1] * 256 + p[2], 200 * 65536) << x << "," << y;
        }
    ImageFrame* cover = ObjMask(text)->coverage.image;
    bool top = false, bottom = false, left = false, right = false;
    for (int x = 0; x < w; ++x) {
        top |= *FrameGetPixelPtr(cover, x, 0, 0) != 0;
        bottom |= *FrameGetPixelPtr(cover, x, h - 1, 0) != 0;
    }
    for (int y = 0; y < h; ++y) {
        left |= *FrameGetPixelPtr(cover, 0, y, 0) != 0;
        right |= *FrameGetPixelPtr(cover, w - 1, y, 0) != 0;
    }
    EXPECT_TRUE(top && bottom && left && right);
    // The letters stand on the baseline at y 50 from x 10 on.
    EXPECT_GE(text->rect.left, 10);
    EXPECT_LE(text->rect.bottom, 50 + Metrics(37).tmDescent);
    EXPECT_GE(text->rect.top, 50 - Metrics(37).tmAscent);
    const TEXTMETRIC tm = Metrics(37);
    EXPECT_EQ(TextGetInput().originX, 10);
    EXPECT_EQ(TextGetInput().originY, 50 + tm.tmHeight + tm.tmExternalLeading);
    EXPECT_EQ(TextGetInput().length, 0);
}

// Points become pixels by size x dpi / 72, times the zoom. In the last case that would be 216 x
// 10000 / 72 = 30000, but the height is held at 16384.
TEST(TextEngineFont, PixelHeightOfPointsAtTheResolution) {
    struct Case {
        int32_t size, dpi;
        Fixed scale;
        int32_t pixels;
    } cases[] = {
        {36, 75, kFixedOne, 37},      // 36 x 75 / 72 = 37.5, truncated
        {36, 5, kFixedOne, 25},       // 5 dpi is read as 50
        {48, 150, kFixedOne / 2, 50}, // 100 pixels at half the zoom
        {216, 10000, kFixedOne, 16384},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextPixelHeight(c.size, c.dpi, c.scale), c.pixels) << c.size << " at " << c.dpi;
}

TEST_F(TextEngine, NextLineFollowsTheAngleAndComesBackInsideThePicture) {
    const TEXTMETRIC tm = Metrics(37);
    const int32_t line = tm.tmHeight + tm.tmExternalLeading;
    // A step of one line at 45 degrees moves by line x cos 45 both ways, to the left and down. The
    // result may be rounded differently, so that angle alone is allowed to be a pixel off.
    const int32_t diagonal = int32_t(std::lround(line * std::sqrt(0.5)));
    struct Case {
        int32_t angle, x, y, nextX, nextY;
    } cases[] = {
        {0, 10, 50, 10, 50 + line},
        {90, 200, 100, 200 - line, 100}, // the text runs down, lines follow to the left
        {270, 200, 100, 200 + line, 100},
        {45, 200, 100, 200 - diagonal, 100 + diagonal},
        {0, 10, 340, 10, 50},         // below the picture: back to y 50
        {0, 10, 359 - line, 10, 359}, // the last row is still inside
        {90, 20, 100, 10, 100},       // left of the picture: back to x 10
    };
    for (const Case& c : cases) {
        TextGetSettings().angle = c.angle;
        ASSERT_EQ(TextBegin(window, c.x, c.y), 1);
        Type("Hi\r");
        TextNewLine(window);
        EXPECT_NEAR(TextGetInput().originX, c.nextX, c.angle == 45 ? 1 : 0) << c.angle;
        EXPECT_NEAR(TextGetInput().originY, c.nextY, c.angle == 45 ? 1 : 0) << c.angle;
        TextEnd(window, 1);
    }
}

TEST_F(TextEngine, WhiteShowsLightGrayAndIsCommittedWhite) {
    SetPrimary(255, 255, 255);
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    Type("WW");
    // Light gray 0xCCCCCC has 204 in each byte. Pixels of exactly that gray are counted, and
    // lighter ones, such as the white page, are ignored; none may be darker.
    int gray = 0, darker = 0;
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 80; ++x) {
            const uint32_t p = BrushPicture::Screen(x, y);
            gray += p == 0xCCCCCC;
            darker += (p & 0xFF) < 204;
        }
    EXPECT_GT(gray, 20);
    EXPECT_EQ(darker, 0);
    Type("\r");
    TextNewLine(window);
    const uint8_t* p = FrameGetPixelPtr(ObjImage(Top()), 0, 0, 0);
    // The sum reaches 765 only if all three bytes are 255.
    EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255);
}

TEST_F(TextEngine, BackspaceOnEmptyBeepsAndEscapeEmptiesKeepingTheCaretAtTheOrigin) {
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    Type("ab");
    // The first backspace has a letter to remove and is silent; the one after escape finds none
    // and beeps. Escape leaves the input active, so the tab can still be typed.
    TextKey(window, 8);
    EXPECT_EQ(std::string(TextGetInput().buffer, size_t(TextGetInput().length)), "a");
    EXPECT_TRUE(winlayer::HeadlessBeeps().empty());
    TextKey(window, 27);
    EXPECT_EQ(TextGetInput().length, 0);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 10);
    EXPECT_EQ(caret.y, 50 + 1 - Metrics(37).tmAscent);
    TextKey(window, 8);
    EXPECT_EQ(winlayer::HeadlessBeeps().size(), 1u);
    // Tab types a space.
    TextKey(window, 9);
    EXPECT_EQ(std::string(TextGetInput().buffer, size_t(TextGetInput().length)), " ");
}

TEST_F(TextEngine, NudgeStopsAtThePictureEdgeWithABeepWhileADragGoesBeyond) {
    // The picture's last column is 479 and its last row 359. A nudge that would leave the picture
    // changes nothing and beeps once; a step that stays inside moves the origin silently.
    struct Case {
        int32_t x, y, dx, dy, endX, endY;
        size_t beeps;
    } cases[] = {
        {0, 50, -1, 0, 0, 50, 1},    {479, 50, 1, 0, 479, 50, 1}, {10, 0, 0, -1, 10, 0, 1},
        {10, 359, 0, 1, 10, 359, 1}, {10, 50, 1, 0, 11, 50, 0},   {10, 50, 0, -1, 10, 49, 0},
    };
    for (const Case& c : cases) {
        winlayer::HeadlessClearRecords();
        ASSERT_EQ(TextBegin(window, c.x, c.y), 1);
        Type("a");
        TextNudge(window, c.dx, c.dy);
        EXPECT_EQ(TextGetInput().originX, c.endX);
        EXPECT_EQ(TextGetInput().originY, c.endY);
        EXPECT_EQ(winlayer::HeadlessBeeps().size(), c.beeps) << c.x << "," << c.y;
        TextEnd(window, 1);
    }
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    // A drag has no such limit: 10 - 100 = -90 is left of the picture and 50 + 400 = 450 is below
    // it.
    TextMoveBy(window, -100, 400);
    EXPECT_EQ(TextGetInput().originX, -90);
    EXPECT_EQ(TextGetInput().originY, 450);
}

TEST_F(TextEngine, FifteenHundredCharactersAreAllKept) {
    TextGetSettings().size = 16;
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    std::string typed;
    for (int i = 0; i < 1500; ++i) typed += char('a' + i % 26);
    Type(typed.c_str());
    // The string is built from the length, so the check doesn't depend on an ending zero.
    EXPECT_EQ(std::string(TextGetInput().buffer, size_t(TextGetInput().length)), typed);
    EXPECT_GE(TextGetInput().capacity, 1500);
}

TEST_F(TextEngine, UndoHidesTheTextRedoShowsItAndASecondUndoRestores) {
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    Type("Hi\r");
    TextNewLine(window);
    PictureObject* text = Top();
    ASSERT_EQ(text->kind, kObjectText);
    // Each call reverses the one before, so the second is the redo. The object is hidden and not
    // deleted, which keeps the pointer usable throughout.
    UndoExecute(picture.doc);
    EXPECT_EQ(text->hidden, 1);
    UndoExecute(picture.doc);
    EXPECT_EQ(text->hidden, 0);
    UndoExecute(picture.doc);
    EXPECT_EQ(text->hidden, 1);
}

TEST_F(TextEngine, EndingCommitsTheRestUnlessToldToKeepNothing) {
    const int before = ObjectCount();
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    Type("x");
    // The last argument 1 drops the text, while 0 commits it, here without a return key. The
    // overlay is set while an input is open and is gone after the end.
    TextEnd(window, 1);
    EXPECT_EQ(ObjectCount(), before);
    EXPECT_EQ(PicWndGetOverlay(window), nullptr);
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    EXPECT_EQ(PicWndGetOverlay(window), TextOverlay);
    Type("x");
    TextEnd(window, 0);
    EXPECT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(TextGetInput().active, 0);
}

} // namespace
