/*
 * Exercises an image that keeps one undo step, checking both its pixel bytes and its bookkeeping.
 * UndoImageBegin takes a snapshot that leaves rows pending, writes go through UndoImageRowForWrite
 * or UndoImageWriteRow, and UndoImageSwap exchanges the old and the new state, so a second swap is
 * the redo. UndoImageReplace makes a step from a whole new frame instead. The tests share one
 * fixture image and compare copies of its bytes taken before and after, since a swap may exchange
 * either rows or frame pointers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/settings_options.h"
#include "document/undo_image.h"
#include "frame_fixture.h"

namespace {

constexpr int kW = 16, kH = 360;

class UndoImageTest : public FrameTest {
protected:
    UndoImage u{};
    void SetUp() override {
        FrameTest::SetUp();
        // The option is global to the program, so it is reset here and again in TearDown;
        // otherwise a test that sets it and stops early would switch undo off for later ones.
        CfgOptions().noUndo = 0;
        UndoImageInit(&u, Picture(kW, kH, 1));
    }
    void TearDown() override {
        UndoImageFree(&u);
        CfgOptions().noUndo = 0;
        FrameTest::TearDown();
    }
    // An RGB frame whose bytes depend on the seed, the row and the column.
    static ImageFrame* Picture(int w, int h, int seed) {
        ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
            // The sum wraps at 256: seed 1, row 2, byte 3 gives 31 + 14 + 3 = 48. Neighbouring
            // rows differ by 7, so a row put back in the wrong place shows up.
            for (int i = 0; i < w * 3; ++i) row[i] = uint8_t(seed * 31 + y * 7 + i);
        }
        return f;
    }
    // Copies all rowBytes of each row, not just the pixels, into a vector of its own, which stays
    // valid when the frames are exchanged or freed.
    static std::vector<uint8_t> Bytes(ImageFrame* f) {
        std::vector<uint8_t> out;
        for (int y = 0; y < f->height; ++y) {
            const uint8_t* row = FrameGetPixelPtr(f, 0, y, 0);
            out.insert(out.end(), row, row + f->rowBytes);
        }
        return out;
    }
    // A failed ASSERT_EQ here leaves only this helper; the calling test goes on.
    void WriteRow(int y, uint8_t value) {
        std::vector<uint8_t> row(kW * 3, value);
        ASSERT_EQ(1, UndoImageWriteRow(&u, 0, 0, y, kW, row.data(), kW));
    }
};

TEST_F(UndoImageTest, FewWrittenRowsAreExchangedInPlace) {
    const std::vector<uint8_t> before = Bytes(u.image);
    ASSERT_EQ(1, UndoImageBegin(&u));
    WriteRow(10, 1);
    WriteRow(11, 2);
    const std::vector<uint8_t> after = Bytes(u.image);
    ImageFrame* image = u.image;
    UndoImageSwap(&u);
    EXPECT_EQ(image, u.image) << "2 written rows < 358 pending: rows exchanged, frames stay";
    EXPECT_EQ(before, Bytes(u.image));
    // The first swap must have left the written rows in the copy, or this redo would have nothing
    // to bring back.
    UndoImageSwap(&u);
    EXPECT_EQ(after, Bytes(u.image));
}

TEST_F(UndoImageTest, EveryRowWrittenExchangesTheFrames) {
    const std::vector<uint8_t> before = Bytes(u.image);
    ASSERT_EQ(1, UndoImageBegin(&u));
    // The value wraps after row 255, so rows 0 and 256 get the same bytes. What matters is that no
    // row is left pending.
    for (int y = 0; y < kH; ++y) WriteRow(y, uint8_t(y));
    ImageFrame* image = u.image;
    UndoImageSwap(&u);
    EXPECT_EQ(image, u.undoCopy);
    EXPECT_EQ(before, Bytes(u.image));
}

TEST_F(UndoImageTest, ReadingTheCopyRightAfterASnapshotGivesTheImageRow) {
    ASSERT_EQ(1, UndoImageBegin(&u));
    // Index 1 asks for the copy and the final 0 for reading only. Row 42 is still pending, so its
    // content has to be supplied on demand.
    const uint8_t* copy = UndoImageRowForWrite(&u, 1, 0, 42, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(0, std::memcmp(copy, FrameGetPixelPtr(u.image, 0, 42, 0), kW * 3));
    EXPECT_EQ(0, u.rowStates[42] & kUndoRowPending);
    // Fetching the row into the copy is not a change of the image, so it must not count as
    // written.
    EXPECT_EQ(0, u.rowStates[42] & kUndoRowWritten);
}

TEST_F(UndoImageTest, RowsOutsideAreRefusedWhileASnapshotIsActive) {
    ASSERT_EQ(1, UndoImageBegin(&u));
    uint8_t row[kW * 3] = {};
    // Valid rows are 0 to 359 and valid columns 0 to 15, so kH and kW are the first values past
    // the end.
    EXPECT_EQ(nullptr, UndoImageRowForWrite(&u, 0, 0, kH, 1));
    EXPECT_EQ(nullptr, UndoImageRowForWrite(&u, 0, kW, 0, 1));
    EXPECT_EQ(nullptr, UndoImageRowForWrite(&u, 0, -1, 3, 1));
    EXPECT_EQ(0, UndoImageWriteRow(&u, 0, 0, -1, kW, row, kW));
    // A refused call must leave the bookkeeping alone: each row is still pending and nothing else.
    for (int y = 0; y < kH; ++y) EXPECT_EQ(kUndoRowPending, u.rowStates[y]);
}

// An operation that changed rows 100..103 in a new frame: only those rows count as written.
TEST_F(UndoImageTest, ReplaceWithARectOfTheSameLayoutMarksItsRows) {
    const std::vector<uint8_t> before = Bytes(u.image);
    ImageFrame* next = FrameCrop(u.image, nullptr);
    for (int y = 100; y <= 103; ++y) std::memset(FrameGetPixelPtr(next, 0, y, 1), 5, kW * 3);
    const std::vector<uint8_t> replaced = Bytes(next);
    // Columns 2 to 5 are narrower than the change, which filled whole rows. Tracking goes by row,
    // so the bytes outside those columns are undone too.
    const InclusiveRect rect{2, 100, 5, 103};
    UndoImageReplace(&u, next, &rect);
    EXPECT_EQ(0, u.whole);
    // The other rows are 0 rather than pending, because the replaced frame already serves as a
    // complete copy.
    for (int y = 0; y < kH; ++y)
        EXPECT_EQ(y >= 100 && y <= 103 ? kUndoRowWritten : 0, u.rowStates[y]) << y;
    UndoImageSwap(&u);
    EXPECT_EQ(before, Bytes(u.image));
    UndoImageSwap(&u);
    EXPECT_EQ(replaced, Bytes(u.image));
}

TEST_F(UndoImageTest, ReplaceByAnotherSizeKeepsTheWholeImage) {
    ImageFrame* old = u.image;
    ImageFrame* next = Picture(8, 8, 3);
    const InclusiveRect rect{0, 0, 7, 7};
    // Rows of an 8 by 8 frame cannot be matched with those of a 16 by 360 one, so the rectangle
    // does not lead to row tracking and the swap exchanges the frames.
    UndoImageReplace(&u, next, &rect);
    EXPECT_EQ(1, u.whole);
    UndoImageSwap(&u);
    EXPECT_EQ(old, u.image);
    EXPECT_EQ(next, u.undoCopy);
    // The next snapshot gives the whole image up and tracks rows again.
    ASSERT_EQ(1, UndoImageBegin(&u));
    EXPECT_EQ(0, u.whole);
    EXPECT_EQ(kH, u.undoCopy->height);
}

TEST_F(UndoImageTest, SameSizeOtherTypeIsWholeOfTheOtherKind) {
    // Width and height match, but a gray pixel takes one byte and an RGB pixel three, so rows
    // cannot be exchanged.
    ImageFrame* gray = FrameCreate(kPixGray, kW, kH, 75);
    const InclusiveRect rect{0, 0, 1, 1};
    UndoImageReplace(&u, gray, &rect);
    EXPECT_EQ(kUndoWholeOtherType, u.whole);
}

TEST_F(UndoImageTest, WithoutUndoReplaceKeepsNothingToExchange) {
    CfgOptions().noUndo = 1;
    ImageFrame* next = Picture(kW, kH, 5);
    const std::vector<uint8_t> replaced = Bytes(next);
    UndoImageReplace(&u, next, nullptr);
    EXPECT_EQ(nullptr, u.undoCopy);
    // With no copy to exchange, the swap must leave the new image as it is.
    UndoImageSwap(&u);
    EXPECT_EQ(replaced, Bytes(u.image));
    // Once undo is back on, a snapshot tracks rows and undoes exactly what was written.
    CfgOptions().noUndo = 0;
    ASSERT_EQ(1, UndoImageBegin(&u));
    EXPECT_EQ(0, u.whole);
    WriteRow(0, 77);
    UndoImageSwap(&u);
    EXPECT_EQ(replaced, Bytes(u.image));
}

TEST_F(UndoImageTest, FailedSnapshotLeavesNoCopy) {
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(0, UndoImageBegin(&u));
    // Lifted before the checks, so that the write below and TearDown run with normal memory.
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(nullptr, u.undoCopy);
    EXPECT_EQ(nullptr, u.rowStates);
    WriteRow(3, 9); // still writable, just without undo
}

TEST_F(UndoImageTest, NoCopySwitchMakesNoCopy) {
    u.noCopy = 1;
    // Returns 1 although no copy exists: leaving the copy out on request is a success, unlike the
    // failed snapshot above, which returns 0.
    EXPECT_EQ(1, UndoImageBegin(&u));
    EXPECT_EQ(nullptr, u.undoCopy);
}

// Property: over seeded random steps (each a restart, random rows written through every access
// path, random changed rects), undo gives back the bytes at the step's start and redo the bytes
// at its end, any number of times.
TEST_F(UndoImageTest, UndoThenRedoRestoresEveryByte) {
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 random(11);
    ASSERT_EQ(1, UndoImageBegin(&u));
    for (int stepNo = 0; stepNo < 12; ++stepNo) {
        SCOPED_TRACE(stepNo);
        UndoImageRestart(&u);
        const std::vector<uint8_t> start = Bytes(u.image);
        // Steps 0, 3, 6 and 9 make 720 accesses, about 480 of them writes, which touch roughly
        // three quarters of the 360 rows. The others make 0 to 19, so both ways of swapping get
        // exercised; with 0 the swap must change nothing.
        const int writes = stepNo % 3 == 0 ? kH * 2 : int(random() % 20);
        for (int k = 0; k < writes; ++k) {
            const int y = int(random() % kH);
            const int x = int(random() % kW);
            const uint8_t v = uint8_t(random());
            switch (random() % 3) {
            case 0: {
                uint8_t* p = UndoImageRowForWrite(&u, 0, x, y, 1);
                ASSERT_NE(p, nullptr);
                // Only one byte changes, so the rest of the row must survive from before.
                p[0] = v;
                break;
            }
            case 1: {
                std::vector<uint8_t> row(size_t(kW - x) * 3, v);
                ASSERT_EQ(1, UndoImageWriteRow(&u, 0, x, y, kW - x, row.data(), kW - x));
                break;
            }
            default: // a read of the copy in between must not spoil it
                ASSERT_NE(nullptr, UndoImageRowForWrite(&u, 1, x, y, 0));
            }
        }
        const std::vector<uint8_t> end = Bytes(u.image);
        for (int round = 0; round < 2; ++round) {
            UndoImageSwap(&u);
            ASSERT_EQ(start, Bytes(u.image));
            UndoImageSwap(&u);
            ASSERT_EQ(end, Bytes(u.image));
        }
    }
}

TEST_F(UndoImageTest, InfoReportsEitherFrame) {
    int32_t w = 0, h = 0, b = 0, t = 0;
    // There is no copy before the first snapshot, so index 1 fails while the image itself exists.
    EXPECT_EQ(0, UndoImageInfo(&u, 1, &w, &h, &b, &t));
    ASSERT_EQ(1, UndoImageBegin(&u));
    EXPECT_EQ(1, UndoImageInfo(&u, 1, &w, &h, &b, &t));
    EXPECT_EQ(kW, w);
    EXPECT_EQ(kH, h);
    EXPECT_EQ(3, b);
    EXPECT_EQ(kPixRgb, t);
    EXPECT_EQ(nullptr, UndoImageGet(&u, 2));
    // A null image is answered with 0 before the null outputs matter.
    EXPECT_EQ(0, UndoImageInfo(nullptr, 0, nullptr, nullptr, nullptr, nullptr));
}

} // namespace
