/*
 * Checks copying a frame, whole or by rectangle. A null rectangle copies everything; otherwise
 * both edges of the rectangle belong to the copy, and the parts that fall outside the source come
 * out white. The copy has its own pixels and palette. For one-bit frames a row may still be
 * waiting unpacked, and it has to be packed before its bytes are copied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame_fixture.h"
#include "image/frame.h"

namespace {

using Bytes = std::vector<uint8_t>;
using FrameCopy = FrameTest;

TEST_F(FrameCopy, WholeCopyKeepsTypeDpiPixelsAndPalette) {
    ImageFrame* f = make(kPixPalette, 3, 2, 150);
    FramePalette* p = FrameGetPalette(f);
    p->count = 3;
    p->entries[2][1] = 200;
    const Bytes pixels{0, 1, 2, 2, 1, 0};
    std::memcpy(f->pixels, pixels.data(), 6);
    ImageFrame* copy = keep(FrameCrop(f, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(FrameGetType(copy), kPixPalette);
    EXPECT_EQ(FrameGetDpi(copy), 150);
    EXPECT_EQ(Bytes(copy->pixels, copy->pixels + 6), pixels);
    // The palette is duplicated, not shared: equal contents at another address.
    ASSERT_NE(FrameGetPalette(copy), p);
    EXPECT_TRUE(PalEqual(FrameGetPalette(copy), p));

    // Columns 1 to 2 of rows 0 to 1, so {0, 1, 2} and {2, 1, 0} give {1, 2} and {1, 0}.
    const InclusiveRect rect{1, 0, 2, 1};
    ImageFrame* part = keep(FrameCrop(f, &rect));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Bytes(part->pixels, part->pixels + 4), (Bytes{1, 2, 1, 0}));
    ASSERT_NE(FrameGetPalette(part), p);
    EXPECT_TRUE(PalEqual(FrameGetPalette(part), p));
}

TEST_F(FrameCopy, WholeCopyOfOneBitFrameHasThePendingRow) {
    ImageFrame* f = make(kPix1Bit, 8, 1);
    f->pixels[0] = 0;
    // The write goes to the unpacked line, one byte per pixel. Pixel 7 is the lowest bit of the
    // packed byte, hence 0x01 in the copy.
    FrameGetPixelPtr(f, 0, 0, 1)[7] = 255;
    ImageFrame* copy = keep(FrameCrop(f, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pixels[0], 0x01);
}

TEST_F(FrameCopy, RectangleOutsideTheSourceIsWhite) {
    ImageFrame* f = make(kPixGray, 4, 3);
    for (int i = 0; i < 12; ++i) f->pixels[i] = uint8_t(i);
    const InclusiveRect rect{2, 1, 4, 3}; // one column and one row past the source
    ImageFrame* copy = keep(FrameCrop(f, &rect));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(FrameGetWidth(copy), 3);
    EXPECT_EQ(FrameGetHeight(copy), 3);
    EXPECT_EQ(Bytes(copy->pixels, copy->pixels + 9),
              (Bytes{6, 7, 255, 10, 11, 255, 255, 255, 255}));

    // A rectangle that misses the source altogether still gives a frame of its size; only one
    // whose right or bottom edge lies before its left or top gives null.
    const InclusiveRect away{-10, -10, -8, -8};
    copy = keep(FrameCrop(f, &away));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Bytes(copy->pixels, copy->pixels + 9), Bytes(9, 255));
    const InclusiveRect empty{3, 3, 2, 2};
    EXPECT_EQ(FrameCrop(f, &empty), nullptr);
    EXPECT_EQ(FrameCrop(nullptr, nullptr), nullptr);
}

TEST_F(FrameCopy, RectangleOfOneBitAndRgbFrames) {
    ImageFrame* bits = make(kPix1Bit, 16, 1);
    bits->pixels[0] = 0x0F;
    bits->pixels[1] = 0x00;
    // The left edge is not on a byte boundary, so bits have to shift: pixels 2 to 9 are 0, 0, 1,
    // 1, 1, 1, 0, 0, which pack to 0x3C.
    const InclusiveRect rect{2, 0, 9, 0};
    ImageFrame* copy = keep(FrameCrop(bits, &rect));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->unpackedRow, -1); // complete in its packed rows
    EXPECT_EQ(copy->pixels[0], 0x3C);

    ImageFrame* rgb = make(kPixRgb, 2, 1);
    std::memcpy(rgb->pixels, Bytes{1, 2, 3, 4, 5, 6}.data(), 6);
    // Column -1 is white and column 0 is the first source pixel.
    const InclusiveRect shifted{-1, 0, 0, 0};
    copy = keep(FrameCrop(rgb, &shifted));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Bytes(copy->pixels, copy->pixels + 6), (Bytes{255, 255, 255, 1, 2, 3}));
}

} // namespace
