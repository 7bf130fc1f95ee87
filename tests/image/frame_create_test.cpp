/*
 * Checks how frames are created, refused and freed, and the state that outlives a single call. The
 * last error, the current frame, the reserved memory block and the shared buffers are kept outside
 * the frame, so what one call leaves behind shows in the next. That is why the tests clear the
 * error before looking for a code, and why the order of creating and freeing decides which frame
 * is current. Memory limits are lowered step by step to make a chosen allocation fail.
 */
#include <gtest/gtest.h>

#include "core/memory.h"
#include "frame_fixture.h"
#include "image/frame.h"

namespace {

using FrameCreation = FrameTest;

// Rows are not padded: one-bit rows round up to whole bytes, (9 + 7) / 8 = 2 and (33 + 7) / 8 = 5,
// and the others are width times bytes per pixel, 7 x 3 = 21 for RGB. Only one-bit frames get an
// unpack line, and only palette frames a palette.
TEST_F(FrameCreation, LayoutOfEachPixelType) {
    const struct {
        int32_t type, width;
        int bytesPerPixel, rowBytes;
    } cases[] = {{kPix1Bit, 9, 0, 2},    {kPix1Bit, 33, 0, 5}, {kPixGray, 7, 1, 7},
                 {kPixPalette, 7, 1, 7}, {kPixRgb, 7, 3, 21},  {kPixCmyk, 7, 4, 28}};
    for (const auto& c : cases) {
        ImageFrame* f = make(c.type, c.width, 3, 0);
        ASSERT_NE(f, nullptr) << c.type;
        EXPECT_EQ(FrameGetType(f), c.type);
        EXPECT_EQ(FrameGetBytesPerPixel(f), c.bytesPerPixel);
        EXPECT_EQ(FrameGetRowBytes(f), c.rowBytes);
        EXPECT_EQ(FrameGetWidth(f), c.width);
        EXPECT_EQ(FrameGetHeight(f), 3);
        EXPECT_EQ(FrameGetDpi(f), 75); // 0 or less becomes 75
        EXPECT_EQ(FrameGetFillValue(f), 1);
        EXPECT_EQ(f->unpackedRow, -1);
        EXPECT_EQ(FrameGetPalette(f) != nullptr, c.type == kPixPalette);
        EXPECT_EQ(f->unpackLine != nullptr, c.type == kPix1Bit);
        for (int i = 0; i < c.rowBytes; ++i) ASSERT_EQ(f->scratchRow[i], 1);
    }
    // Nine pixels take 2 row bytes, so the flags start 2 x 8 + 4 = 20 bytes in.
    ImageFrame* bits = make(kPix1Bit, 9, 1);
    // The unpack line is row bytes x 8 + 4 bytes, followed by the row flags.
    EXPECT_EQ(bits->rowFilled - bits->unpackLine, 20);
}

// A size of zero or less and an unknown type are refused without setting a code; sizes over the
// limits set one. Width is tested before height, as the CMYK case shows, where both are too large.
TEST_F(FrameCreation, RefusedSizes) {
    const struct {
        int32_t type, width, height;
        int error;
    } cases[] = {
        {kPixGray, 0, 5, kFrameErrNone},
        {kPixGray, 5, -1, kFrameErrNone},
        {kPixGray, 32768, 1, kFrameErrTooWide},
        {kPixGray, 1, 32768, kFrameErrTooTall},
        {kPixRgb, 32767, 32767, kFrameErrTooManyLines}, // 3 GB of pixels
        {kPixCmyk, 0x7FFFFFFF, 0x7FFFFFFF, kFrameErrTooWide},
        {7, 5, 5, kFrameErrNone},
    };
    for (const auto& c : cases) {
        // The code stays set until cleared, so a leftover from the previous case would hide that a
        // refusal set none.
        FrameClearError();
        EXPECT_EQ(FrameCreate(c.type, c.width, c.height, 75), nullptr)
            << c.width << "x" << c.height;
        EXPECT_EQ(FrameGetError(), c.error) << c.width << "x" << c.height;
    }
    // 32767 is the largest width accepted.
    EXPECT_NE(make(kPixGray, 32767, 2), nullptr);
}

TEST_F(FrameCreation, OutOfMemorySetsTheCodeOfWhatFailed) {
    winlayer::SetMemoryLimit(64);
    EXPECT_EQ(FrameCreate(kPixRgb, 100, 100, 75), nullptr);
    EXPECT_EQ(FrameGetError(), kFrameErrNoMemory);
    // The pixels need 100 x 100 x 3 = 30000 bytes, which is over this limit.
    winlayer::SetMemoryLimit(20000);
    EXPECT_EQ(FrameCreate(kPixRgb, 100, 100, 75), nullptr); // record fits, pixels do not
    EXPECT_EQ(FrameGetError(), kFrameErrNoPixelMemory);
    winlayer::SetMemoryLimit(sizeof(FramePalette) / 2); // the record fits, its palette does not
    FrameClearError();
    EXPECT_EQ(FrameCreate(kPixPalette, 2, 2, 75), nullptr);
    EXPECT_EQ(FrameGetError(), kFrameErrNoMemory);
    // A creation that fails part way must not leave its frame as the current one.
    EXPECT_EQ(FrameGetCurrent(), nullptr);
}

TEST_F(FrameCreation, PixelBlockOfAPictureTakesTheReservedBlock) {
    MemReleaseAll();
    // 480 x 360 x 3 = 518400, exactly the size of the pixel block. The frame takes the reserved
    // block, so none is left to take until the frame is freed and the block is available again.
    ASSERT_EQ(MemReserve(518400, 1, 0), 1);
    ImageFrame* f = FrameCreate(kPixRgb, 480, 360, 75);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(MemTakeReserved(518400), nullptr);
    FrameFree(f);
    void* again = MemTakeReserved(518400);
    EXPECT_NE(again, nullptr);
    MemFree(again);
    MemReleaseAll();
    FrameSetCurrent(nullptr);
}

// A new frame becomes current only when there is none. Freeing the current frame leaves none, even
// though the second frame still exists, and so the third one takes the place.
TEST_F(FrameCreation, CurrentFrameFollowsCreationAndFree) {
    ImageFrame* first = FrameCreate(kPixGray, 2, 2, 75);
    ImageFrame* second = make(kPixGray, 2, 2);
    EXPECT_EQ(FrameGetCurrent(), first);
    FrameFree(first);
    EXPECT_EQ(FrameGetCurrent(), nullptr);
    ImageFrame* third = make(kPixGray, 2, 2);
    EXPECT_EQ(FrameGetCurrent(), third);
    // Selecting null only reports the current frame, while setting null really clears it. Both
    // return the frame that was current before the call.
    EXPECT_EQ(FrameSelectCurrent(nullptr), third);
    EXPECT_EQ(FrameGetCurrent(), third);
    EXPECT_EQ(FrameSelectCurrent(second), third);
    EXPECT_EQ(FrameSetCurrent(nullptr), second);
}

TEST_F(FrameCreation, NullFrameAndSetters) {
    EXPECT_EQ(FrameGetType(nullptr), -1);
    EXPECT_EQ(FrameGetWidth(nullptr), -1);
    EXPECT_EQ(FrameGetFillValue(nullptr), 1);
    EXPECT_EQ(FrameGetPalette(nullptr), nullptr);
    EXPECT_EQ(FrameResidentPercent(nullptr), 0);
    EXPECT_EQ(FrameGetRowRaw(nullptr, 0, 0), nullptr);
    FrameFree(nullptr);

    ImageFrame* f = make(kPixPalette, 4, 4, 300);
    // The setters for dpi and flag return the previous value.
    EXPECT_EQ(FrameSetDpi(f, 150), 300);
    EXPECT_EQ(FrameGetDpi(f), 150);
    EXPECT_EQ(FrameSetFlag(f, 9), 0);
    EXPECT_EQ(FrameSetFlag(f, 2), 9);
    FrameSetFillValue(f, 0x1FF);
    EXPECT_EQ(FrameGetFillValue(f), 255);
    EXPECT_EQ(FrameResidentPercent(f), 100);
    PixFormat format;
    ASSERT_EQ(FrameGetPixFormat(f, &format), &format);
    EXPECT_EQ(format.type, kPixPalette);
    EXPECT_EQ(format.palette, FrameGetPalette(f));
}

// kFrameErrNone is not 0: code 0 is a real error with message 32501, so a code must be compared
// with kFrameErrNone and not tested for zero. The ids do not follow the order of the codes, and a
// code outside 0..8 gives id 0.
TEST_F(FrameCreation, ErrorCodesAndTheirMessages) {
    EXPECT_EQ(FrameGetError(), kFrameErrNone);
    EXPECT_EQ(FrameErrorMessageId(FrameGetError()), 0);
    const int ids[] = {32501, 32500, 32502, 32510, 32504, 32505, 32506, 32507, 32511};
    for (int code = 0; code < 9; ++code) EXPECT_EQ(FrameErrorMessageId(code), ids[code]);
    EXPECT_EQ(FrameErrorMessageId(9), 0);
    FrameSetError(kFrameErrCacheWrite);
    EXPECT_EQ(FrameGetError(), kFrameErrCacheWrite);
    FrameClearError();
    EXPECT_EQ(FrameGetError(), kFrameErrNone);
}

TEST_F(FrameCreation, SharedBuffersAreOneBlockInQuarters) {
    FrameQuarters q{};
    auto* block = static_cast<uint8_t*>(FrameSharedBuffers(&q));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q.quarter[i], block + i * 16384);
    q.quarter[3][16383] = 5; // the whole last quarter is inside the block
    FrameQuarters again{};
    EXPECT_EQ(FrameSharedBuffers(&again), block);
    EXPECT_EQ(FrameSharedBuffers(nullptr), nullptr);
    // An earlier success does not guarantee the next call, so the result has to be checked each
    // time.
    winlayer::SetMemoryLimit(1024);
    EXPECT_EQ(FrameSharedBuffers(&again), nullptr);
}

} // namespace
