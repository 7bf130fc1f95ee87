#include <gtest/gtest.h>

#include <vector>

#include "document/paint_copy.h"
#include "frame_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A gray image of W x H whose pixel (x, y) is 10 y + x, held by an undoable image.
class PaintCopyTest : public FrameTest {
protected:
    UndoImage u{};
    void Make(int w, int h, int32_t type = kPixGray) {
        ImageFrame* f = FrameCreate(type, w, h, 75);
        const int b = PixUnpackedBytes(type);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < b; ++k) row[x * b + k] = uint8_t(10 * y + x + 100 * k);
        }
        UndoImageInit(&u, f);
    }
    void TearDown() override {
        UndoImageFree(&u);
        FrameTest::TearDown();
    }
};

TEST_F(PaintCopyTest, RectOverTheTopLeftCornerFillsTheLowerRightPart) {
    Make(4, 3);
    Bytes buffer(4 * 3, 0xEE);
    InclusiveRect part{};
    ASSERT_EQ(PaintCopyRect(&u, 0, -2, -1, 4, 3, buffer.data(), &part), 1);
    EXPECT_EQ(buffer, (Bytes{0xEE, 0xEE, 0xEE, 0xEE, //
                             0xEE, 0xEE, 0, 1,       //
                             0xEE, 0xEE, 10, 11}));
    EXPECT_EQ(part.left, 2);
    EXPECT_EQ(part.top, 1);
    EXPECT_EQ(part.right, 3);
    EXPECT_EQ(part.bottom, 2);
    // Wholly outside, or empty: nothing copied.
    EXPECT_EQ(PaintCopyRect(&u, 0, 4, 0, 2, 2, buffer.data(), &part), 0);
    EXPECT_EQ(PaintCopyRect(&u, 0, -2, -2, 2, 2, buffer.data(), &part), 0);
    EXPECT_EQ(PaintCopyRect(&u, 0, 0, 0, 0, 2, buffer.data(), &part), 0);
    EXPECT_EQ(PaintCopyRect(&u, 1, 0, 0, 2, 2, buffer.data(), &part), 0); // no undo copy
}

// The undo copy holds the rows as they were at the snapshot, also when read before they were
// copied into it.
TEST_F(PaintCopyTest, UndoCopyGivesTheRowsBeforeTheWrite) {
    Make(3, 2);
    ASSERT_EQ(UndoImageBegin(&u), 1);
    FrameGetPixelPtr(UndoImageGet(&u, 0), 0, 1, 1)[1] = 99; // a raw write, not yet saved
    Bytes buffer(6, 0xEE);
    uint8_t* row = UndoImageRowForWrite(&u, 0, 0, 0, 1);
    row[0] = 77;
    ASSERT_EQ(PaintCopyRect(&u, 1, 0, 0, 3, 1, buffer.data(), nullptr), 1);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0, 1, 2}));
    ASSERT_EQ(PaintCopyRect(&u, 0, 0, 0, 3, 1, buffer.data(), nullptr), 1);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{77, 1, 2}));
}

TEST_F(PaintCopyTest, TilingPlainAndMirrored) {
    Make(3, 3);
    struct Case {
        int32_t x, y;
        int mirrorColumns, mirrorRows;
        Bytes columns; // of the first row
        Bytes rows;    // first column of each row, as 10 y + x
    };
    const Case cases[] = {
        // Period 5 across: the right edge column is not repeated, the left one is.
        {0, 0, 1, 0, {0, 1, 2, 1, 0, 0, 1, 2, 1, 0}, {0, 10, 20, 0, 10, 20}},
        {-1, 0, 0, 0, {2, 0, 1, 2, 0, 1, 2, 0, 1, 2}, {2, 12, 22, 2, 12, 22}},
        {0, -1, 0, 1, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}, {0, 0, 10, 20, 10, 0}},
        {3, 7, 1, 1, {1, 0, 0, 1, 2, 1, 0, 0, 1, 2}, {21, 11, 1, 1, 11, 21}},
    };
    for (const Case& c : cases) {
        Bytes buffer(10 * 6, 0xEE);
        InclusiveRect part{};
        ASSERT_EQ(PaintCopyTiled(&u, 0, c.x, c.y, 10, 6, buffer.data(), &part, c.mirrorColumns,
                                 c.mirrorRows),
                  1);
        const uint8_t firstRow = c.rows[0] - c.columns[0];
        Bytes columns(10), rows(6);
        for (int i = 0; i < 10; ++i) columns[i] = uint8_t(buffer[i] - firstRow);
        for (int j = 0; j < 6; ++j) rows[j] = buffer[size_t(j) * 10];
        EXPECT_EQ(columns, c.columns) << c.x << "," << c.y;
        EXPECT_EQ(rows, c.rows) << c.x << "," << c.y;
        EXPECT_EQ(part.right, 9);
        EXPECT_EQ(part.bottom, 5);
    }
}

TEST_F(PaintCopyTest, TilingOfThreeBytePixelsCopiesWholePixels) {
    Make(2, 1, kPixRgb);
    Bytes buffer(3 * 5, 0xEE);
    InclusiveRect part{};
    ASSERT_EQ(PaintCopyTiled(&u, 0, 1, 0, 5, 1, buffer.data(), &part, 1, 0), 1);
    // Period 3 from column 1: 1 0 | 0 1 0 ...
    const Bytes p0 = {0, 100, 200}, p1 = {1, 101, 201};
    Bytes expected;
    for (const Bytes* p : {&p1, &p0, &p0, &p1, &p0})
        expected.insert(expected.end(), p->begin(), p->end());
    EXPECT_EQ(buffer, expected);
}

TEST_F(PaintCopyTest, FlippedTakesTheMirroredRectangle) {
    Make(4, 3);
    struct Case {
        int flipX, flipY;
        Bytes expected; // buffer of the 3 x 2 rectangle at (1, 1); its part (1..3, 1..2)
    };
    const Case cases[] = {
        {0, 0, {11, 12, 13, 21, 22, 23}},
        {1, 0, {12, 11, 10, 22, 21, 20}},
        {0, 1, {11, 12, 13, 1, 2, 3}},
        {1, 1, {12, 11, 10, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        Bytes buffer(6, 0xEE);
        InclusiveRect part{};
        ASSERT_EQ(PaintCopyFlipped(&u, 0, 1, 1, 3, 2, buffer.data(), &part, c.flipX, c.flipY), 1);
        EXPECT_EQ(buffer, c.expected) << c.flipX << c.flipY;
        EXPECT_EQ(part.left, 0);
        EXPECT_EQ(part.right, 2);
    }
    // Hanging over the right edge: only the inside part, mirrored.
    Bytes buffer(3, 0xEE);
    InclusiveRect part{};
    ASSERT_EQ(PaintCopyFlipped(&u, 0, 2, 0, 3, 1, buffer.data(), &part, 1, 0), 1);
    EXPECT_EQ(buffer, (Bytes{1, 0, 0xEE}));
    EXPECT_EQ(part.right, 1);
}

} // namespace
