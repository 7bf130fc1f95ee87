/*
 * Checks how rows of a frame are fetched, filled, packed, clipped, scaled and copied. A 1-bit row
 * has two forms: packed bits in pixels and one byte a pixel in unpackLine. Fetching it through
 * FrameGetPixelPtr with a last argument of 1 makes it pending, with its number in unpackedRow, and
 * the bits catch up only when a later call packs it. The order of fetches therefore decides what
 * pixels holds, and the 1-bit tests step through such orders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame_fixture.h"
#include "image/frame.h"

namespace {

using Bytes = std::vector<uint8_t>;
using FrameRows = FrameTest;

TEST_F(FrameRows, RowsOutsideGetTheScratchRowWithoutOffset) {
    for (int32_t type : {kPix1Bit, kPixGray, kPixRgb, kPixCmyk}) {
        ImageFrame* f = make(type, 10, 4);
        for (int32_t y : {-1, 4, 1000, INT32_MIN}) {
            EXPECT_EQ(FrameGetRowRaw(f, 5, y), f->scratchRow) << type << " " << y;
            if (type != kPix1Bit) {
                EXPECT_EQ(FrameGetPixelPtr(f, 5, y, 1), f->scratchRow);
            }
        }
        // For 1-bit frames the x of a raw fetch counts whole bytes, not pixels.
        const int bytes = type == kPix1Bit ? 1 : FrameGetBytesPerPixel(f);
        EXPECT_EQ(FrameGetRowRaw(f, 2, 3), f->pixels + 3 * f->rowBytes + 2 * bytes);
    }
}

TEST_F(FrameRows, LazyFillOnFirstFetchOnly) {
    ImageFrame* f = make(kPixGray, 8, 3);
    uint8_t* row = FrameGetRowRaw(f, 0, 0);
    std::memset(row, 9, 8);
    FrameGetRowRaw(f, 0, 0);
    EXPECT_EQ(row[0], 9); // fill value 1: never filled
    // With the flag still clear, row 0 stays open to a later fill, which wipes the 9s once the
    // fill value is 255.
    EXPECT_EQ(f->rowFilled[0], 0);

    FrameSetFillValue(f, 255);
    row = FrameGetRowRaw(f, 0, 1);
    EXPECT_EQ(Bytes(row, row + 8), Bytes(8, 255));
    row[3] = 4;
    EXPECT_EQ(FrameGetPixelPtr(f, 3, 1, 0)[0], 4); // filled once
    EXPECT_EQ(FrameGetRowRaw(f, 0, 0)[0], 255);    // rows not yet flagged are filled too
}

TEST_F(FrameRows, OneBitRowIsPackedWhenAnotherRowIsFetched) {
    ImageFrame* f = make(kPix1Bit, 9, 3);
    std::memset(f->pixels, 0, 6);
    uint8_t* line = FrameGetPixelPtr(f, 0, 1, 1);
    EXPECT_EQ(f->unpackedRow, 1);
    // Row 1 of a 9-pixel frame is bytes 2 and 3. Pixel 0 lands in the top bit of byte 2 and pixel
    // 8 in the top bit of byte 3, so both end up as 0x80.
    line[0] = 200;
    line[1] = 100;
    line[8] = 255;
    EXPECT_EQ(FrameGetPixelPtr(f, 4, 1, 0), line + 4); // the same row costs nothing
    FrameGetPixelPtr(f, 0, 2, 0);
    EXPECT_EQ(f->unpackedRow, -1);
    EXPECT_EQ(f->pixels[2], 0x80); // 200 packs to 1, 100 to 0
    EXPECT_EQ(f->pixels[3], 0x80);

    const uint8_t* back = FrameGetPixelPtr(f, 0, 1, 0);
    EXPECT_EQ(back[0], 255);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[8], 255);
}

TEST_F(FrameRows, OneBitRowOutsideIsUnpackedScratchAndNeverPending) {
    ImageFrame* f = make(kPix1Bit, 8, 2);
    const uint8_t* p = FrameGetPixelPtr(f, 2, 2, 1);
    // Asking to write outside the frame leaves nothing pending, so bytes written there are not
    // packed into a row. p starts at pixel 2, which makes p[5] pixel 7, the last bit of the byte.
    EXPECT_EQ(p, f->unpackLine + 2);
    EXPECT_EQ(f->unpackedRow, -1);
    // The scratch row holds the byte 1: only the last bit of each byte is set.
    EXPECT_EQ(p[5], 255);
    EXPECT_EQ(p[4], 0);
}

TEST_F(FrameRows, PendingRowReachesRawAccessToItsRow) {
    ImageFrame* f = make(kPix1Bit, 16, 2);
    std::memset(f->pixels, 0, 4);
    FrameGetPixelPtr(f, 0, 0, 1)[0] = 255;
    FrameGetRowRaw(f, 0, 1); // another row: row 0 stays pending
    EXPECT_EQ(f->unpackedRow, 0);
    EXPECT_EQ(f->pixels[0], 0);
    // Raw access to the pending row packs it first and ends the pending state; otherwise a later
    // pack would overwrite changes made through the raw pointer.
    EXPECT_EQ(FrameGetRowRaw(f, 0, 0)[0], 0x80);
    EXPECT_EQ(f->unpackedRow, -1);
}

TEST_F(FrameRows, RowCopyReadsThePendingRowAndKeepsItPending) {
    ImageFrame* f = make(kPix1Bit, 16, 2);
    ImageFrame* copy = make(kPix1Bit, 16, 2);
    std::memset(f->pixels, 0, 4);
    uint8_t* line = FrameGetPixelPtr(f, 0, 1, 1);
    line[15] = 255;
    FrameCopyRow(f, copy, 1);
    EXPECT_EQ(copy->pixels[3], 0x01);
    // The writer's pointer still reaches the frame.
    EXPECT_EQ(f->unpackedRow, 1);
    line[0] = 255;
    // Fetching row 0 packs row 1 with the late write included. As a read it leaves row 0 not
    // pending, so the direct change to pixels below stands.
    FrameGetPixelPtr(f, 0, 0, 0);
    EXPECT_EQ(f->pixels[2], 0x80);

    // A pending row of the target is overwritten by the copy, not packed over it later.
    FrameGetPixelPtr(copy, 0, 0, 1)[0] = 255;
    f->pixels[0] = 0x0F;
    FrameCopyRow(f, copy, 0);
    // Were row 0 of the copy still pending, this fetch would pack its 255 as 0x80 over the copied
    // 0x0F.
    FrameGetPixelPtr(copy, 0, 1, 0);
    EXPECT_EQ(copy->pixels[0], 0x0F);
}

TEST_F(FrameRows, ClipSpan) {
    ImageFrame* f = make(kPixGray, 10, 5);
    const struct {
        int32_t y, first, last;
        // 0 means part of the span lies in the row and first and last, both inclusive, were
        // clamped; 1 means none does and they stay as given.
        int result;
        int32_t clampedFirst, clampedLast;
    } cases[] = {
        {0, 2, 4, 0, 2, 4}, {0, -3, 20, 0, 0, 9},   {-1, 0, 3, 1, 0, 3},
        {5, 0, 3, 1, 0, 3}, {2, -5, -1, 1, -5, -1}, {2, 10, 12, 1, 10, 12},
    };
    for (const auto& c : cases) {
        int32_t first = c.first, last = c.last;
        EXPECT_EQ(FrameClipSpan(f, c.y, &first, &last), c.result);
        EXPECT_EQ(first, c.clampedFirst);
        EXPECT_EQ(last, c.clampedLast);
    }
}

Bytes rampRow(ImageFrame* f, int32_t y) {
    uint8_t* row = FrameGetRowRaw(f, 0, y);
    for (int i = 0; i < f->rowBytes; ++i) row[i] = uint8_t(i);
    return Bytes(row, row + f->rowBytes);
}

TEST_F(FrameRows, ReadScaledSamplesAtHalfSteps) {
    ImageFrame* f = make(kPixGray, 8, 2);
    rampRow(f, 0);
    // Output i takes source pixel x + floor((i + 0.5) times n / m), held inside the row. For 8 to
    // 4, i = 1 gives 1.5 times 2 = 3; for x = -2, i = 0 gives -2, held to 0.
    const struct {
        int32_t x, n, m;
        Bytes expected;
    } cases[] = {
        {0, 8, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {0, 8, 4, {1, 3, 5, 7}},     // two source pixels an output
        {2, 2, 4, {2, 2, 3, 3}},     // half a pixel an output
        {-2, 4, 4, {0, 0, 0, 1}},    // left of the frame: the first pixel repeats
        {6, 4, 4, {6, 7, 7, 7}},     // right of it: the last pixel repeats
        {20, 4, 3, {255, 255, 255}}, // wholly outside: white
    };
    for (const auto& c : cases) {
        Bytes out(c.m, 77);
        ASSERT_EQ(FrameReadRowScaled(f, c.x, 0, c.n, out.data(), c.m), 1);
        EXPECT_EQ(out, c.expected) << c.x << " " << c.n << " " << c.m;
    }
    Bytes out(3, 77);
    EXPECT_EQ(FrameReadRowScaled(f, 0, 9, 3, out.data(), 3), 1);
    EXPECT_EQ(out, Bytes(3, 255));
    EXPECT_EQ(FrameReadRowScaled(nullptr, 0, 0, 3, out.data(), 3), 0);
}

TEST_F(FrameRows, ReadScaledOfEachPixelType) {
    for (int32_t type : {kPixRgb, kPixCmyk}) {
        ImageFrame* f = make(type, 4, 1);
        const Bytes row = rampRow(f, 0);
        const int b = FrameGetBytesPerPixel(f);
        Bytes out(2 * b);
        ASSERT_EQ(FrameReadRowScaled(f, 0, 0, 4, out.data(), 2), 1);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + b), Bytes(row.begin() + b, row.begin() + 2 * b));
    }
    ImageFrame* bits = make(kPix1Bit, 10, 1);
    bits->pixels[0] = 0xA0;
    bits->pixels[1] = 0x40;
    Bytes out(10);
    ASSERT_EQ(FrameReadRowScaled(bits, 0, 0, 10, out.data(), 10), 1);
    // 0xA0 sets pixels 0 and 2, and 0x40 in the second byte sets pixel 8 + 1 = 9.
    EXPECT_EQ(out, (Bytes{255, 0, 255, 0, 0, 0, 0, 0, 0, 255}));
}

TEST_F(FrameRows, WriteScaledIsClippedToTheRow) {
    ImageFrame* f = make(kPixGray, 6, 2);
    std::memset(f->pixels, 0, 12);
    const Bytes in{10, 20, 30, 40};
    // The span starts two pixels left of the row, so 10 and 20 fall away and 30 lands on pixel 0.
    ASSERT_EQ(FrameWriteRowScaled(f, -2, 0, 4, in.data(), 4), 1);
    EXPECT_EQ(Bytes(f->pixels, f->pixels + 6), (Bytes{30, 40, 0, 0, 0, 0}));
    ASSERT_EQ(FrameWriteRowScaled(f, 0, 1, 6, in.data(), 2), 1); // stretched 2 to 6
    EXPECT_EQ(Bytes(f->pixels + 6, f->pixels + 12), (Bytes{10, 10, 10, 20, 20, 20}));
    ASSERT_EQ(FrameWriteRowScaled(f, 4, 1, 4, in.data(), 4), 1);
    EXPECT_EQ(Bytes(f->pixels + 6, f->pixels + 12), (Bytes{10, 10, 10, 20, 10, 20}));
    // Rows outside share scratchRow, so a write there would show up in later fetches of such rows.
    const Bytes before(f->scratchRow, f->scratchRow + 6);
    EXPECT_EQ(FrameWriteRowScaled(f, 0, 7, 4, in.data(), 4), 1); // outside: nothing written
    EXPECT_EQ(Bytes(f->scratchRow, f->scratchRow + 6), before);
    EXPECT_EQ(FrameWriteRowScaled(nullptr, 0, 0, 4, in.data(), 4), 0);

    ImageFrame* bits = make(kPix1Bit, 8, 2);
    std::memset(bits->pixels, 0, 2);
    const Bytes white(8, 255);
    ASSERT_EQ(FrameWriteRowScaled(bits, 0, 1, 8, white.data(), 8), 1);
    EXPECT_EQ(bits->unpackedRow, 1);
    EXPECT_EQ(FrameGetRowRaw(bits, 0, 1)[0], 0xFF);
}

TEST_F(FrameRows, CopyAndSwapRows) {
    ImageFrame* a = make(kPixRgb, 4, 2);
    ImageFrame* b = make(kPixRgb, 4, 2);
    const Bytes ramp = rampRow(a, 1);
    std::memset(FrameGetRowRaw(b, 0, 1), 9, 12);
    ASSERT_EQ(FrameSwapRow(a, b, 1), 1);
    EXPECT_EQ(Bytes(b->pixels + 12, b->pixels + 24), ramp);
    EXPECT_EQ(Bytes(a->pixels + 12, a->pixels + 24), Bytes(12, 9));
    ImageFrame* gray = make(kPixGray, 4, 2);
    EXPECT_EQ(FrameSwapRow(a, gray, 1), 0);

    ASSERT_EQ(FrameCopyRow(b, a, 1), 1);
    EXPECT_EQ(Bytes(a->pixels + 12, a->pixels + 24), ramp);
    // A narrower target gets only what its row holds.
    ImageFrame* narrow = make(kPixGray, 3, 2);
    // Raw bytes are copied without conversion: the three gray pixels become the three bytes of the
    // first RGB pixel.
    ASSERT_EQ(FrameCopyRow(a, narrow, 1), 1);
    EXPECT_EQ(Bytes(narrow->pixels + 3, narrow->pixels + 6), (Bytes{0, 1, 2}));
}

} // namespace
