/*
 * Checks the conversion between frames and packed DIBs in both directions. Export writes a 40-byte
 * header, a colour table where the type needs one, and rows from the bottom up, padded to four
 * bytes. Import reads the same layout from a pointer and a byte count, and has to check every
 * offset it derives from the header against that count. Some tests build DIBs by hand to fix the
 * exact bytes, while others send a frame out and back to see that the two directions agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "frame_fixture.h"
#include "image/frame.h"
#include "win/gdi.h"

namespace {

using Bytes = std::vector<uint8_t>;
using FrameDib = FrameTest;

// Copied out bytewise, so the DIB's address needs no particular alignment.
BITMAPINFOHEADER headerOf(const void* dib) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    return h;
}

// The exported DIB is a global memory block, and its size is asked from the block. GlobalSize may
// report more than was requested, so import has to accept bytes after the rows.
size_t dibBytes(const void* dib) {
    return GlobalSize(GlobalHandle(dib));
}

// A packed DIB built by hand: header, table entries (B, G, R, 0) and rows, bottom row first.
Bytes makeDib(int bits, int width, int height, const std::vector<RGBQUAD>& table, const Bytes& rows,
              DWORD clrUsed, LONG xPels = 2952) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    h.biXPelsPerMeter = h.biYPelsPerMeter = xPels;
    // The count is given apart from the table, so that a header can disagree with the entries that
    // follow it, or use 0 for the full table.
    h.biClrUsed = clrUsed;
    Bytes dib(sizeof h);
    std::memcpy(dib.data(), &h, sizeof h);
    for (const RGBQUAD& q : table) dib.insert(dib.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    dib.insert(dib.end(), rows.begin(), rows.end());
    return dib;
}

// Null if the export fails. The DIB is freed before the frame is returned, so the import must have
// copied the pixels. The caller owns the frame.
ImageFrame* roundTrip(ImageFrame* frame) {
    void* dib = FrameToPackedDib(frame);
    if (!dib) return nullptr;
    ImageFrame* back = FrameFromPackedDib(dib, dibBytes(dib));
    MemFree(dib);
    return back;
}

// The stride is the row rounded up to four bytes: 33 one-bit pixels take 5 bytes and become 8, and
// 5 RGB pixels take 15 and become 16. CMYK has no DIB form here and goes out as 24 bits without a
// table.
TEST_F(FrameDib, ExportHeaderAndPaddingOfEachType) {
    const struct {
        int32_t type, width;
        int bits, stride, tableCount;
    } cases[] = {{kPix1Bit, 33, 1, 8, 2},
                 {kPixGray, 5, 8, 8, 256},
                 {kPixPalette, 5, 8, 8, 256},
                 {kPixRgb, 5, 24, 16, 0},
                 {kPixCmyk, 5, 24, 16, 0}};
    for (const auto& c : cases) {
        ImageFrame* f = make(c.type, c.width, 3);
        FrameSetFillValue(f, 0xAB); // every row of the frame filled, padding must still be 0
        void* dib = FrameToPackedDib(f);
        ASSERT_NE(dib, nullptr) << c.type;
        const BITMAPINFOHEADER h = headerOf(dib);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, 3);
        EXPECT_EQ(h.biSizeImage, DWORD(c.stride * 3));
        // 75 dpi in pixels per metre is 75 / 0.0254 = 2952.7, cut to 2952.
        EXPECT_EQ(h.biXPelsPerMeter, 2952);
        EXPECT_EQ(h.biClrUsed, DWORD(c.tableCount));
        const auto* rows = static_cast<const uint8_t*>(dib) + 40 + 4 * c.tableCount;
        const int used = (c.width * c.bits + 7) / 8;
        for (int y = 0; y < 3; ++y)
            for (int i = used; i < c.stride; ++i) ASSERT_EQ(rows[y * c.stride + i], 0) << c.type;
        MemFree(dib);
    }
}

// The last byte in use is masked to the width: 12 pixels leave 0xF0 of it and 1 pixel leaves 0x80.
// At width 16 no bits are left over, and the last byte must stay whole instead of being cleared.
TEST_F(FrameDib, ExportClearsTheBitsPastTheWidthOfOneBitRows) {
    const struct {
        int32_t width;
        Bytes row; // the exported row, stride bytes
    } cases[] = {{12, {0xFF, 0xF0, 0, 0}}, {1, {0x80, 0, 0, 0}}, {16, {0xFF, 0xFF, 0, 0}}};
    for (const auto& c : cases) {
        ImageFrame* f = make(kPix1Bit, c.width, 1);
        FrameSetFillValue(f, 0xFF); // every bit of the row set, those past the width too
        void* dib = FrameToPackedDib(f);
        ASSERT_NE(dib, nullptr) << c.width;
        // The rows start after the header and two table entries of 4 bytes each.
        const auto* row = static_cast<const uint8_t*>(dib) + 40 + 8;
        EXPECT_EQ(Bytes(row, row + 4), c.row) << c.width;
        MemFree(dib);
    }
}

// Row 0 has been changed only in its unpacked line, so export has to pack it first. With a stride
// of 4 it is the second row of the DIB.
TEST_F(FrameDib, ExportWritesTheLastPendingOneBitRow) {
    ImageFrame* f = make(kPix1Bit, 8, 2);
    std::memset(f->pixels, 0, 2);
    FrameGetPixelPtr(f, 0, 0, 1)[0] = 255; // top row, pending
    void* dib = FrameToPackedDib(f);
    ASSERT_NE(dib, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(dib);
    EXPECT_EQ(bytes[40 + 4], 255);  // white table entry
    EXPECT_EQ(bytes[48 + 4], 0x80); // the top row is the DIB's last row
    MemFree(dib);
}

TEST_F(FrameDib, ExportColoursAndRoundTrip) {
    ImageFrame* rgb = make(kPixRgb, 2, 1);
    const Bytes pixels{10, 20, 30, 40, 50, 60};
    std::memcpy(FrameGetRowRaw(rgb, 0, 0), pixels.data(), 6);
    // Red and blue are swapped on the way out and again on the way in, so this shows only that
    // both sides agree. The byte order itself is fixed by the 24-bit case in ImportKinds.
    ImageFrame* back = keep(roundTrip(rgb));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(FrameGetType(back), kPixRgb);
    EXPECT_EQ(FrameGetDpi(back), 74); // 2952 x 254 / 10000
    EXPECT_EQ(Bytes(back->pixels, back->pixels + 6), pixels);

    ImageFrame* cmyk = make(kPixCmyk, 1, 1);
    const Bytes ink{0, 0, 0, 255};
    std::memcpy(FrameGetRowRaw(cmyk, 0, 0), ink.data(), 4);
    void* dib = FrameToPackedDib(cmyk);
    ASSERT_NE(dib, nullptr);
    const auto* px = static_cast<const uint8_t*>(dib) + 40;
    // Full black ink comes out as 1 in each channel, not 0.
    EXPECT_EQ(Bytes(px, px + 3), (Bytes{1, 1, 1}));
    MemFree(dib);

    ImageFrame* pal = make(kPixPalette, 3, 2);
    FramePalette* p = FrameGetPalette(pal);
    // Only two entries are in use, yet the export writes all 256, and that is the count the
    // imported palette has.
    p->count = 2;
    std::memcpy(p->entries[0], Bytes{255, 0, 0}.data(), 3);
    std::memcpy(p->entries[1], Bytes{0, 0, 255}.data(), 3);
    std::memset(pal->pixels, 1, 6);
    back = keep(roundTrip(pal));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(FrameGetType(back), kPixRgb); // a colour table imports as RGB with its palette
    EXPECT_EQ(Bytes(back->pixels, back->pixels + 3), (Bytes{0, 0, 255}));
    ASSERT_NE(FrameGetPalette(back), nullptr);
    EXPECT_EQ(FrameGetPalette(back)->count, 256);
    EXPECT_EQ(FrameGetPalette(back)->entries[0][0], 255);

    ImageFrame* bits = make(kPix1Bit, 12, 2);
    // The low four bits of each second byte lie past the width of 12 and are zero here, because
    // export clears them and the comparison would otherwise fail.
    const Bytes packed{0xA5, 0xF0, 0x3C, 0x30};
    std::memcpy(bits->pixels, packed.data(), 4);
    back = keep(roundTrip(bits));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Bytes(back->pixels, back->pixels + 4), packed);
}

TEST_F(FrameDib, ImportKinds) {
    // 8 bits, blue equal to red in every entry: gray, the indexes themselves.
    Bytes dib = makeDib(8, 3, 1, {{0, 10, 0, 0}, {5, 99, 5, 0}}, {1, 0, 7, 0}, 2);
    ImageFrame* f = keep(FrameFromPackedDib(dib.data(), dib.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FrameGetType(f), kPixGray);
    // The table has only two entries, but index 7 is kept: a gray import does not look its pixels
    // up. The differing green values do not matter either.
    EXPECT_EQ(Bytes(f->pixels, f->pixels + 3), (Bytes{1, 0, 7}));

    // 4 bits: high nibble first, exactly width pixels.
    dib = makeDib(4, 3, 1, {{0, 0, 255, 0}, {255, 0, 0, 0}}, {0x10, 0x00, 0, 0}, 2);
    f = keep(FrameFromPackedDib(dib.data(), dib.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FrameGetType(f), kPixRgb);
    // The nibbles are 1, 0, 0 and an unused one. Entry 1 is blue and entry 0 red, as the table
    // stores blue first.
    EXPECT_EQ(Bytes(f->pixels, f->pixels + 9), (Bytes{0, 0, 255, 255, 0, 0, 255, 0, 0}));

    // 1 bit with a white first entry: inverted so that a set bit is white.
    dib = makeDib(1, 8, 2, {{255, 255, 255, 0}, {0, 0, 0, 0}}, {0x0F, 0, 0, 0, 0xF0, 0, 0, 0}, 0);
    // A count of 0 means the full table, two entries at 1 bit, so the rows begin 8 bytes after the
    // header.
    f = keep(FrameFromPackedDib(dib.data(), dib.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pixels[0], 0x0F); // the DIB's last row is the top
    EXPECT_EQ(f->pixels[1], 0xF0);

    // 16 bits: 5-5-5, 31 becomes 255.
    dib = makeDib(16, 1, 1, {}, {0x1F, 0x7C, 0, 0}, 0, 0);
    f = keep(FrameFromPackedDib(dib.data(), dib.size()));
    ASSERT_NE(f, nullptr);
    // The bytes form 0x7C1F, low byte first: red 31, green 0, blue 31.
    EXPECT_EQ(Bytes(f->pixels, f->pixels + 3), (Bytes{255, 0, 255}));
    // The header gives 0 pixels per metre, and the frame falls back to 75 dpi.
    EXPECT_EQ(FrameGetDpi(f), 75);

    // 24 bits without a table (biClrUsed 0): the rows follow the header at once.
    dib = makeDib(24, 1, 1, {}, {1, 2, 3, 0}, 0);
    f = keep(FrameFromPackedDib(dib.data(), dib.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Bytes(f->pixels, f->pixels + 3), (Bytes{3, 2, 1}));
}

TEST_F(FrameDib, HostileDibsAreRefused) {
    const Bytes good = makeDib(24, 2, 2, {}, Bytes(16, 1), 0);
    ASSERT_NE(keep(FrameFromPackedDib(good.data(), good.size())), nullptr);
    // Two pixels take 6 bytes, padded to 8, so the whole DIB is 40 + 2 x 8 = 56 bytes and one byte
    // less is too short.
    EXPECT_EQ(FrameFromPackedDib(good.data(), good.size() - 1), nullptr); // rows cut short
    // One byte less than the header.
    EXPECT_EQ(FrameFromPackedDib(good.data(), 39), nullptr);
    EXPECT_EQ(FrameFromPackedDib(nullptr, 100), nullptr);

    // Changes one header field of the good DIB, leaving the rest and the byte count alone, so a
    // refusal comes from that field.
    const auto edited = [&](auto change) {
        Bytes dib = good;
        BITMAPINFOHEADER h = headerOf(dib.data());
        change(h);
        std::memcpy(dib.data(), &h, sizeof h);
        return FrameFromPackedDib(dib.data(), dib.size());
    };
    // Top-down rows, which Windows marks with a negative height, are not supported, and neither
    // are 32 bits per pixel.
    EXPECT_EQ(edited([](BITMAPINFOHEADER& h) { h.biHeight = -2; }), nullptr);
    EXPECT_EQ(edited([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), nullptr);
    EXPECT_EQ(edited([](BITMAPINFOHEADER& h) { h.biBitCount = 32; }), nullptr);
    EXPECT_EQ(edited([](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }), nullptr);
    EXPECT_EQ(edited([](BITMAPINFOHEADER& h) { h.biSize = 12; }), nullptr);
    // At 4 bytes an entry this table is 2^32 bytes, which wraps to 0 in 32 bits and would then
    // look like no table at all.
    EXPECT_EQ(edited([](BITMAPINFOHEADER& h) { h.biClrUsed = 0x40000000; }), nullptr);
    // The stride of 8 times this height does not fit in 32 bits either, so the size has to be
    // worked out in a wider type or bounded first.
    EXPECT_EQ(edited([](BITMAPINFOHEADER& h) { h.biHeight = 0x7FFFFFFF; }), nullptr);
    FrameClearError();
    EXPECT_EQ(edited([](BITMAPINFOHEADER& h) {
                  // A row of 40000 pixels needs 120000 bytes where 16 are present, and the width
                  // is also over the frame limit of 32767.
                  h.biWidth = 40000;
                  h.biHeight = 1;
              }),
              nullptr);

    // An 8-bit DIB naming more entries than 8 bits allow keeps a table of 256.
    Bytes wide =
        makeDib(8, 1, 1, std::vector<RGBQUAD>(256, RGBQUAD{9, 0, 9, 0}), {3, 0, 0, 0}, 1000);
    // The rows are found at 40 + 4 x 256 = 1064, with 4 bytes left in the block. Taking the count
    // of 1000 at its word would put them at 4040, far past the end.
    ImageFrame* f = keep(FrameFromPackedDib(wide.data(), wide.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pixels[0], 3);
}

TEST_F(FrameDib, ExportOutOfMemorySetsCode3) {
    ImageFrame* f = make(kPixRgb, 300, 300);
    // Rows of 900 bytes need no padding, so the DIB takes 40 + 270000 bytes. The frame is made
    // before the limit is set, and 274096 bytes cannot cover its pixels and the DIB together.
    winlayer::SetMemoryLimit(300 * 300 * 3 + 4096);
    EXPECT_EQ(FrameToPackedDib(f), nullptr);
    EXPECT_EQ(FrameGetError(), kFrameErrNoMemory);
}

} // namespace
