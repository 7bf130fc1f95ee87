// DIBs made in memory, drawn with StretchDIBits and turned into screen bitmaps.
#include "image/dib_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "memory_canvas.h"
#include "win/win32.h"

namespace {

// A 2 x 2 24-bit DIB: top row red, green; bottom row blue, white.
void MakeFourColours(DibImage* dib) {
    // The helper returns void because ASSERT_EQ leaves it by a plain return. Two pixels of three
    // bytes make 6, padded to a stride of 8.
    ASSERT_EQ(DibCreate(dib, 2, 2, 24, 0), 1);
    const uint8_t bottom[8] = {255, 0, 0, 255, 255, 255, 0, 0}; // B, G, R
    const uint8_t top[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    // With a positive height the rows are stored bottom up, so the bottom row sits at bits and the
    // top row one stride further on.
    std::memcpy(dib->bits, bottom, 8);
    std::memcpy(dib->bits + dib->stride, top, 8);
}

} // namespace

TEST(DibImage, CreateFillsTheHeader) {
    DibImage dib;
    DibInit(&dib);
    ASSERT_EQ(DibCreate(&dib, 5, 3, 8, 256), 1);
    // Five one-byte pixels are padded to a multiple of four, and 3 rows of 8 bytes give the image
    // size of 24 below.
    EXPECT_EQ(dib.stride, 8u);
    EXPECT_EQ(dib.header->biSize, 40u);
    EXPECT_EQ(dib.header->biWidth, 5);
    EXPECT_EQ(dib.header->biHeight, 3);
    EXPECT_EQ(dib.header->biBitCount, 8);
    EXPECT_EQ(dib.header->biSizeImage, 24u);
    EXPECT_EQ(dib.header->biClrUsed, 256u);
    // The pixels follow the 40-byte header and a colour table of 256 entries of four bytes.
    EXPECT_EQ(dib.bits - reinterpret_cast<uint8_t*>(dib.header), 40 + 1024);
    struct Case {
        int32_t w, h;
        int bits, colours;
    } refused[] = {{0, 3, 8, 0},   {3, 0, 8, 0}, {40000, 1, 8, 0}, {1, 40000, 24, 0},
                   {3, 3, 8, 257}, {3, 3, 1, 3}, {3, 3, 7, 0},     {3, 3, 24, -1}};
    // The DIB still holds the 5 x 3 image when the first bad request comes; each refusal must
    // leave it empty, without a block or a stride from before.
    for (const Case& c : refused) {
        EXPECT_EQ(DibCreate(&dib, c.w, c.h, c.bits, c.colours), 0) << c.w << "x" << c.h;
        EXPECT_EQ(dib.block, nullptr);
        EXPECT_EQ(dib.stride, 0u);
    }
    DibDestroy(&dib);
}

TEST(DibImage, StretchDrawCountsSourceRowsFromTheTop) {
    DibImage dib;
    DibInit(&dib);
    MakeFourColours(&dib);
    MemoryCanvas canvas(2, 2, 24);
    // A source size of -1 by -1 takes the whole image; the result is the number of rows, 2 here.
    EXPECT_EQ(DibStretchDraw(&dib, canvas.dc, 0, 0, 2, 2, 0, 0, -1, -1, DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0),
                                                      RGB(0, 0, 255), RGB(255, 255, 255)}));
    // Source row 1 from the top is the bottom row: blue, white, stretched over both rows.
    canvas.Clear(RGB(0, 0, 0));
    DibStretchDraw(&dib, canvas.dc, 0, 0, 2, 2, 0, 1, 2, 1, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(canvas.Pixels(), (std::vector<COLORREF>{RGB(0, 0, 255), RGB(255, 255, 255),
                                                      RGB(0, 0, 255), RGB(255, 255, 255)}));

    HBITMAP bitmap = DibCreateBitmap(&dib, nullptr);
    ASSERT_NE(bitmap, nullptr);
    MemoryCanvas made(bitmap);
    EXPECT_EQ(GetPixel(made.dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(made.dc, 0, 1), RGB(0, 0, 255));

    // Once freed, the DIB draws nothing and makes no bitmap: the two calls give 0 and null.
    DibFree(&dib);
    EXPECT_EQ(DibStretchDraw(&dib, canvas.dc, 0, 0, 2, 2, 0, 0, -1, -1, DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(DibCreateBitmap(&dib, nullptr), nullptr);
}
