// Frames drawn into device contexts and turned into bitmaps through the display engine on a
// true-colour screen, bitmaps turned into packed DIBs, and centred blits.
#include "image/gdi_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/app_state.h"
#include "core/memory.h"
#include "frame_fixture.h"
#include "image/display.h"
#include "memory_canvas.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// Puts a live display engine behind App().display, without which GdiFrameToBitmap returns null.
// The screen is rebuilt before its device context is taken, and the engine, built on that context,
// is destroyed before the context is released.
struct GdiFrames : FrameTest {
    HDC screen = nullptr;
    void SetUp() override {
        FrameTest::SetUp();
        winlayer::ScreenRecreate(640, 480, 24);
        screen = GetDC(nullptr);
        App().display = DispCreate(screen, nullptr, 1, 1);
        ASSERT_NE(App().display, nullptr);
    }
    void TearDown() override {
        DispDestroy(App().display);
        App().display = nullptr;
        ReleaseDC(nullptr, screen);
        FrameTest::TearDown();
    }
    // An RGB frame of w x h whose pixel (x, y) is (40x, 40y, 100).
    ImageFrame* Grid(int32_t w, int32_t h) {
        ImageFrame* f = make(kPixRgb, w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* p = FrameGetRowRaw(f, x, y);
                p[0] = uint8_t(40 * x), p[1] = uint8_t(40 * y), p[2] = 100;
            }
        return f;
    }
    static COLORREF GridColour(int x, int y) { return RGB(40 * x, 40 * y, 100); }
};

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

} // namespace

TEST_F(GdiFrames, PaletteRowsToRgb) {
    FramePalette* palette = PalCreateEmpty();
    palette->count = 2;
    palette->entries[0][0] = 9, palette->entries[1][1] = 200;
    // Only indices below count are looked up: 1 gives (0, 200, 0), 0 gives (9, 0, 0), and 7 is
    // past the count of 2.
    const uint8_t row[3] = {1, 0, 7};
    const uint8_t* rgb = GdiPaletteRowToRgb(row, 3, palette);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 9),
              (std::vector<uint8_t>{0, 200, 0, 9, 0, 0, 9, 0, 0})); // 7 takes entry 0
    // Without a palette or without pixels the input pointer itself comes back, so a caller can't
    // count on a separate buffer.
    EXPECT_EQ(GdiPaletteRowToRgb(row, 3, nullptr), row);
    EXPECT_EQ(GdiPaletteRowToRgb(row, 0, palette), row);
    PalFree(palette);
}

TEST_F(GdiFrames, FrameToBitmapOfEveryType) {
    ImageFrame* grid = Grid(4, 3);
    HBITMAP whole = GdiFrameToBitmap(grid, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(SizeOf(whole).cx, 4);
    MemoryCanvas wholeCanvas(whole);
    EXPECT_EQ(GetPixel(wholeCanvas.dc, 3, 2), GridColour(3, 2));
    // A rectangle reaching past the frame is clamped to it.
    const InclusiveRect past{2, 1, 10, 10};
    HBITMAP part = GdiFrameToBitmap(grid, &past);
    ASSERT_NE(part, nullptr);
    // Columns 2 to 3 and rows 1 to 2 remain, both ends included, so the bitmap is 2 x 2 and its
    // corner is grid pixel (2, 1).
    EXPECT_EQ(SizeOf(part).cx, 2);
    EXPECT_EQ(SizeOf(part).cy, 2);
    MemoryCanvas partCanvas(part);
    EXPECT_EQ(GetPixel(partCanvas.dc, 0, 0), GridColour(2, 1));

    // Each fill byte covers the whole row: gray 77 goes into all three channels, 0xFF sets every
    // 1-bit pixel to white, and CMYK 0 is no ink, so white too.
    struct Case {
        int32_t type;
        uint8_t fill;
        COLORREF colour;
    } cases[] = {
        {kPixGray, 77, RGB(77, 77, 77)},
        {kPix1Bit, 0xFF, RGB(255, 255, 255)},
        {kPixCmyk, 0, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        ImageFrame* f = make(c.type, 5, 2);
        for (int32_t y = 0; y < 2; ++y)
            std::memset(FrameGetRowRaw(f, 0, y), c.fill, size_t(f->rowBytes));
        HBITMAP b = GdiFrameToBitmap(f, nullptr);
        ASSERT_NE(b, nullptr) << c.type;
        MemoryCanvas canvas(b);
        EXPECT_EQ(GetPixel(canvas.dc, 4, 1), c.colour) << c.type;
    }
    // No display context: nothing to draw with.
    DisplayContext* context = App().display;
    App().display = nullptr;
    EXPECT_EQ(GdiFrameToBitmap(grid, nullptr), nullptr);
    // TearDown destroys whatever App().display holds, so the context has to be back by then.
    App().display = context;
}

TEST_F(GdiFrames, DrawScaledEnlargesAndClips) {
    ImageFrame* grid = Grid(2, 2);
    MemoryCanvas canvas(6, 4, 24);
    canvas.Clear(RGB(0, 0, 0));
    // Ends are inclusive: 2 x 2 source pixels go to columns 1 to 4 and rows 0 to 3, doubling each
    // way. Canvas column 3 therefore shows grid column (3 - 1) / 2 = 1.
    const InclusiveRect source{0, 0, 1, 1}, dest{1, 0, 4, 3};
    ASSERT_EQ(GdiDrawFrameScaled(grid, canvas.dc, &source, &dest, nullptr), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const COLORREF want = x < 1 || x > 4 ? RGB(0, 0, 0) : GridColour((x - 1) / 2, y / 2);
            EXPECT_EQ(GetPixel(canvas.dc, x, y), want) << x << "," << y;
        }
    // A clip keeps the drawing to its part; a source past the frame is clamped into it.
    canvas.Clear(RGB(0, 0, 0));
    // The clip cuts without moving the picture: scaled into the clipped part alone, (3, 2) would
    // show grid pixel (0, 0) and not (1, 1).
    const InclusiveRect wide{0, 0, 9, 9}, clip{3, 2, 8, 8};
    ASSERT_EQ(GdiDrawFrameScaled(grid, canvas.dc, &wide, &dest, &clip), 1);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 2), GridColour(1, 1));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 3), GridColour(1, 1));
    // A gray frame drawn at its own size.
    ImageFrame* gray = make(kPixGray, 2, 1);
    FrameGetRowRaw(gray, 0, 0)[0] = 30, FrameGetRowRaw(gray, 0, 0)[1] = 220;
    const InclusiveRect graySource{0, 0, 1, 0}, grayDest{0, 0, 1, 0};
    ASSERT_EQ(GdiDrawFrameScaled(gray, canvas.dc, &graySource, &grayDest, nullptr), 1);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(220, 220, 220));
}

TEST_F(GdiFrames, BitmapsToPackedDibs) {
    // Depths 16, 24 and 32 come out as 24 bits with no colour table; 8 and 1 keep their depth and
    // get a full table of 256 or 2 colours.
    struct Case {
        int depth;
        int bits;
        DWORD colours;
    } cases[] = {{16, 24, 0}, {24, 24, 0}, {32, 24, 0}, {8, 8, 256}, {1, 1, 2}};
    for (const Case& c : cases) {
        HBITMAP bitmap = CreateBitmap(3, 2, 1, UINT(c.depth), nullptr);
        ASSERT_NE(bitmap, nullptr);
        void* dib = GdiBitmapToPackedDib(nullptr, bitmap, nullptr);
        ASSERT_NE(dib, nullptr) << c.depth;
        const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
        EXPECT_EQ(h->biBitCount, c.bits) << c.depth;
        EXPECT_EQ(h->biClrUsed, c.colours) << c.depth;
        EXPECT_EQ(h->biWidth, 3);
        EXPECT_EQ(h->biXPelsPerMeter, 2834);
        // DIB rows are padded to 4 bytes. At 24 bits, (72 + 31) / 32 = 3 words make 12 bytes a row
        // and 24 for two rows; at 8 and 1 bits a row takes 4 bytes, 8 in all.
        EXPECT_EQ(h->biSizeImage, DWORD((c.bits * 3 + 31) / 32 * 4 * 2)) << c.depth;
        MemFree(dib);
        DeleteObject(bitmap);
    }
    // The pixels come through: a red pixel of a true-colour bitmap is B, G, R in the bits.
    MemoryCanvas canvas(2, 2, 24);
    canvas.Clear(RGB(255, 0, 0));
    // GetDIBits needs a bitmap that is not selected into a device context, so it is taken out for
    // the call and put back after.
    SelectObject(canvas.dc, canvas.previous);
    void* dib = GdiBitmapToPackedDib(nullptr, canvas.bitmap, nullptr);
    SelectObject(canvas.dc, canvas.bitmap);
    ASSERT_NE(dib, nullptr);
    // With no colour table, the bits follow the 40-byte BITMAPINFOHEADER directly. Row order
    // doesn't matter here because all pixels are red.
    const uint8_t* bits = static_cast<const uint8_t*>(dib) + 40;
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 3), (std::vector<uint8_t>{0, 0, 255}));
    MemFree(dib);
}

TEST_F(GdiFrames, CentredBlits) {
    // A 2 x 2 bitmap: top-left red (the transparent colour), the others blue.
    MemoryCanvas picture(2, 2, 24);
    picture.Clear(RGB(0, 0, 255));
    SetPixel(picture.dc, 0, 0, RGB(255, 0, 0));
    // Taken out of its context because a bitmap can be selected into only one at a time, and a
    // blit needs it in a source context.
    SelectObject(picture.dc, picture.previous);

    MemoryCanvas target(6, 6, 24);
    target.Clear(RGB(0, 255, 0));
    // The left and top edges are at 3 - 2 / 2 = 2, so the bitmap covers 2 to 3 each way.
    GdiBlitCentered(target.dc, picture.bitmap, 3, 3);
    EXPECT_EQ(GetPixel(target.dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(target.dc, 3, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(target.dc, 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(target.dc, 4, 4), RGB(0, 255, 0));

    target.Clear(RGB(0, 255, 0));
    GdiBlitCenteredTransparent(target.dc, picture.bitmap, 3, 3);
    EXPECT_EQ(GetPixel(target.dc, 2, 2), RGB(0, 255, 0)); // transparent
    EXPECT_EQ(GetPixel(target.dc, 3, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(target.dc, 3, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(target.dc, 4, 4), RGB(0, 255, 0));
    // The bitmap given is left as it was.
    SelectObject(picture.dc, picture.bitmap);
    EXPECT_EQ(GetPixel(picture.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(picture.dc, 1, 1), RGB(0, 0, 255));
}
