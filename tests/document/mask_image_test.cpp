/*
 * Checks masks of one coverage byte per pixel: creating them, reading rows and single pixels,
 * finding bounds, making one from a colour key and filling ellipses. Reads go through the mask's
 * inverted flag, while the Picture helper shows the stored bytes, so the two can differ for the
 * same mask. The tests write pixels straight into the coverage, which leaves the bounds as they
 * were until they are recomputed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/mask_image.h"
#include "frame_fixture.h"

namespace {

class MaskTest : public FrameTest {
protected:
    // Masks made through Make are freed in TearDown, also when an ASSERT ends the test early.
    std::vector<MaskImage*> masks;
    void TearDown() override {
        for (MaskImage* m : masks) MaskFree(m);
        FrameTest::TearDown();
    }
    MaskImage* Make(int w, int h, int full) {
        MaskImage* m = MaskCreate(nullptr, w, h, full, 0);
        // Creation can fail, so only real masks are put on the list.
        if (m) masks.push_back(m);
        return m;
    }
    static void Set(MaskImage* m, int x, int y, uint8_t v) {
        FrameGetPixelPtr(m->coverage.image, x, y, 1)[0] = v;
    }
    // The mask as rows of '#' (255), '.' (0) and '?' (anything else).
    static std::vector<std::string> Picture(MaskImage* m) {
        std::vector<std::string> rows;
        for (int y = 0; y < m->coverage.image->height; ++y) {
            std::string row;
            for (int x = 0; x < m->coverage.image->width; ++x) {
                const uint8_t v = FrameGetPixelPtr(m->coverage.image, x, y, 0)[0];
                // Looks at the stored byte and takes no notice of the inverted flag.
                row += v == 255 ? '#' : v == 0 ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(MaskTest, NewMasksReadFullOrEmpty) {
    MaskImage* full = Make(5, 4, 1);
    MaskImage* empty = Make(5, 4, 0);
    ASSERT_TRUE(full && empty);
    EXPECT_EQ(255, MaskHitTest(full, 4, 3));
    EXPECT_EQ(0, MaskHitTest(empty, 4, 3));
    EXPECT_EQ(0, MaskHitTest(full, 5, 0)) << "outside reads 0";
    InclusiveRect r;
    EXPECT_EQ(1, MaskBounds(full, &r));
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(4, r.right);
    EXPECT_EQ(3, r.bottom);
    EXPECT_EQ(kMaskDpi, full->coverage.image->dpi);
    // The rectangle still holds 4 and 3 from the call before, so the zero sum shows that it is
    // cleared even when there is no mask.
    EXPECT_EQ(0, MaskBounds(nullptr, &r));
    EXPECT_EQ(0, r.left + r.top + r.right + r.bottom);
}

TEST_F(MaskTest, FailedRecordFreesTheFrameItMade) {
    winlayer::SetMemoryLimit(1);
    // EXPECT, not ASSERT: the test has to go on to the line that lifts the limit.
    EXPECT_EQ(nullptr, MaskCreate(nullptr, 64, 64, 0, 0));
    winlayer::SetMemoryLimit(0);
    // Leaks would be reported by the sanitizer at exit.
}

TEST_F(MaskTest, ReadRowOutsideTheMaskByOperation) {
    MaskImage* m = Make(4, 2, 1);
    uint8_t out[6] = {9, 9, 9, 9, 9, 9};
    // Six pixels from column -2: two lie left of the mask and four inside. Operation 0 writes 0
    // for those outside.
    EXPECT_EQ(1, MaskReadRowEx(m, -2, 0, 6, out, 0, 0));
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 255, 255, 255, 255}), std::vector<uint8_t>(out, out + 6));
    uint8_t kept[6] = {9, 9, 9, 9, 9, 9};
    // Operation 1 leaves the buffer's own 9s where the mask has no pixels.
    EXPECT_EQ(1, MaskReadRowEx(m, -2, 0, 6, kept, 0, 1));
    EXPECT_EQ(std::vector<uint8_t>({9, 9, 255, 255, 255, 255}),
              std::vector<uint8_t>(kept, kept + 6));
    uint8_t untouched[2] = {7, 7};
    // The mask has rows 0 and 1 only; for row 5 operation 2 returns 0 and doesn't touch the
    // buffer.
    EXPECT_EQ(0, MaskReadRowEx(m, 0, 5, 2, untouched, 0, 2)) << "row wholly outside";
    EXPECT_EQ(7, untouched[0]);
    uint8_t inverted[3] = {};
    // Inverting covers the filled part too: column 3 turns from 255 to 0, and the two columns past
    // the edge from 0 to 255.
    EXPECT_EQ(1, MaskReadRowEx(m, 3, 0, 3, inverted, 1, 0));
    EXPECT_EQ(std::vector<uint8_t>({0, 255, 255}), std::vector<uint8_t>(inverted, inverted + 3));
}

TEST_F(MaskTest, AMissingMaskSelectsEverything) {
    uint8_t out[3] = {1, 2, 3};
    // Without a mask there is no outside: negative positions read 255 and even operation 2 returns
    // 1.
    EXPECT_EQ(1, MaskReadRowEx(nullptr, -5, -5, 3, out, 0, 2));
    EXPECT_EQ(255, out[0]);
    EXPECT_EQ(255, out[2]);
    EXPECT_EQ(1, MaskReadRowEx(nullptr, 0, 0, 3, out, 1, 0));
    EXPECT_EQ(0, out[1]);
}

TEST_F(MaskTest, InvertedMasksReadTheOtherWay) {
    MaskImage* m = Make(3, 1, 0);
    Set(m, 1, 0, 200);
    m->inverted = 1;
    EXPECT_EQ(255, MaskHitTest(m, 0, 0));
    // Inverted reading gives 255 minus the stored byte: 255 - 200 = 55.
    EXPECT_EQ(55, MaskHitTest(m, 1, 0));
    InclusiveRect r;
    MaskBounds(m, &r);
    EXPECT_EQ(2, r.right) << "an inverted mask's bounds are the whole mask";
}

TEST_F(MaskTest, RecomputeBoundsIsTightOrTheWholeMask) {
    MaskImage* m = Make(10, 8, 0);
    InclusiveRect r;
    // With no pixel set the result is 0, yet the rectangle and the mask's own bounds become the
    // whole mask.
    EXPECT_EQ(0, MaskRecomputeBounds(m, &r));
    EXPECT_EQ(9, r.right);
    EXPECT_EQ(7, r.bottom);
    EXPECT_EQ(9, m->bounds.right);
    // A coverage of 1 is enough to count, so the bounds start at this pixel.
    Set(m, 3, 2, 1);
    Set(m, 6, 5, 255);
    EXPECT_EQ(1, MaskRecomputeBounds(m, &r));
    EXPECT_EQ(3, r.left);
    EXPECT_EQ(2, r.top);
    EXPECT_EQ(6, r.right);
    EXPECT_EQ(5, r.bottom);
    EXPECT_EQ(3, m->bounds.left);
    EXPECT_EQ(5, m->bounds.bottom);
    InclusiveRect outside{20, 20, 30, 30};
    // With no frame given, the mask's own coverage is searched.
    EXPECT_EQ(0, MaskTightBounds(m, &outside, nullptr));
    EXPECT_EQ(20, outside.left) << "unchanged when the rect misses the frame";
}

TEST_F(MaskTest, TightBoundsOfWiderPixelsCountAnyByte) {
    ImageFrame* rgb = make(kPixRgb, 4, 3);
    // Clears a whole row: four pixels of three bytes make 12.
    for (int y = 0; y < 3; ++y) std::fill_n(FrameGetPixelPtr(rgb, 0, y, 1), 12, uint8_t(0));
    FrameGetPixelPtr(rgb, 2, 1, 1)[2] = 1; // blue only
    InclusiveRect r{0, 0, 3, 2};
    // Here the frame is searched and no mask is needed. The rectangle is both the area to search
    // and the result.
    EXPECT_EQ(1, MaskTightBounds(nullptr, &r, rgb));
    EXPECT_EQ(2, r.left);
    EXPECT_EQ(1, r.top);
    EXPECT_EQ(2, r.right);
    EXPECT_EQ(1, r.bottom);
}

TEST_F(MaskTest, ColorKeyCutsOutTheCornerColour) {
    ImageFrame* rgb = make(kPixRgb, 3, 2);
    // The top left pixel, 9 9 9, is the key. Its neighbour 9 9 8 differs in one byte and so stays
    // at 255: only exact matches become 0, wherever they lie.
    const uint8_t pixels[2][9] = {{9, 9, 9, 9, 9, 8, 1, 2, 3}, {9, 9, 9, 0, 0, 0, 9, 9, 9}};
    for (int y = 0; y < 2; ++y) std::copy_n(pixels[y], 9, FrameGetPixelPtr(rgb, 0, y, 1));
    ImageFrame* key = keep(MaskFromColorKey(rgb));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(kPixGray, key->type);
    const uint8_t expected[2][3] = {{0, 255, 255}, {0, 255, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(expected[y][x], FrameGetPixelPtr(key, x, y, 0)[0]) << x << "," << y;
    EXPECT_EQ(nullptr, MaskFromColorKey(make(kPixGray, 3, 2)));
}

TEST_F(MaskTest, FilledEllipsesAndTheirEdges) {
    MaskImage* m = Make(10, 8, 0);
    const InclusiveRect inside{1, 1, 7, 5};
    MaskFillEllipse(m, &inside, kMaskSet);
    EXPECT_EQ(Picture(m),
              std::vector<std::string>({"..........", "..#####...", ".#######..", ".#######..",
                                        ".#######..", "..#####...", "..........", ".........."}));
    // Past the right edge: only pixels inside change and the shape stays the same.
    MaskImage* cut = Make(10, 8, 0);
    // The same 7 by 5 ellipse four columns further right; columns 10 and 11 lie beyond the mask
    // and are cut off.
    const InclusiveRect past{5, 1, 11, 5};
    MaskFillEllipse(cut, &past, kMaskSet);
    EXPECT_EQ(Picture(cut),
              std::vector<std::string>({"..........", "......####", ".....#####", ".....#####",
                                        ".....#####", "......####", "..........", ".........."}));
    // The bounds end at the mask's last column, not at the ellipse's 11.
    EXPECT_EQ(9, cut->bounds.right);
    // Clearing on an inverted mask sets the stored bytes; inverting flips them.
    MaskImage* inv = Make(10, 8, 0);
    // An inverted mask reads a stored 255 as 0, so clearing has to store 255 and gives the same
    // picture as setting did on the plain mask.
    inv->inverted = 1;
    MaskFillEllipse(inv, &inside, kMaskClear);
    EXPECT_EQ(Picture(inv), Picture(m));
    // The ellipse is the only thing in this mask, so inverting the same area empties it.
    MaskFillEllipse(m, &inside, kMaskInvert);
    EXPECT_EQ(std::vector<std::string>(8, ".........."), Picture(m));
}

TEST_F(MaskTest, EllipseRowsAreSavedForUndo) {
    MaskImage* m = Make(10, 8, 0);
    // Has to come before the fill, which saves the rows it is about to change only while an undo
    // is open.
    ASSERT_EQ(1, UndoImageBegin(&m->coverage));
    const InclusiveRect rect{1, 1, 7, 5};
    MaskFillEllipse(m, &rect, kMaskSet);
    // Swaps the saved rows with the current ones, so the mask is empty again; a changed row left
    // unsaved would still show its part of the ellipse.
    UndoImageSwap(&m->coverage);
    EXPECT_EQ(std::vector<std::string>(8, ".........."), Picture(m));
}

} // namespace
