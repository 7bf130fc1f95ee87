// The layer's GDI on DIB sections, each case beside memcpy of the bytes it touches and, where
// it has one, pixman's equivalent: copies and raster operations from L1 sizes to beyond the
// last cache, solid fills and inversion, a sprite through a mono mask and a page of eight,
// 8-bit bits to true colour, a halving stretch, and a copy within one surface.
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "win/win32.h"

namespace {

using bench::Comparison;
using bench::Goal;
using bench::MemcpyRows;
using bench::MemsetRows;
using bench::Work;

// Rounds a row up to whole 32-bit words, as DIB rows require, and returns bytes. Five pixels at 24
// bits are 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes for 15 of pixels.
int StrideOf(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// Matches the memory layout of uncompressed DIBs: 16 bits means 5-5-5, and 24 bits has blue at the
// lowest address on a little-endian machine. For 8 bits, a8 just moves the index bytes without
// looking at a colour table. Every other depth is treated as 32 bits.
pixman_format_code_t PixmanFormat(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: return PIXMAN_a8;
    case 16: return PIXMAN_x1r5g5b5;
    case 24: return PIXMAN_r8g8b8;
    default: return PIXMAN_x8r8g8b8;
    }
}

// BITMAPINFO declares room for one colour only, so this gives the full table of 256. It is passed
// to GDI by a cast, which needs the colours to stay directly behind the header.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// A colour table whose entries all differ.
DibInfo InfoOf(int width, int height, int bitsPerPixel) {
    // The sign of height sets the row order: negative means top-down, positive bottom-up. Dib
    // passes -h, AddSetDIBits a positive height.
    DibInfo info{};
    info.header = {
        sizeof(BITMAPINFOHEADER),      width, height, 1, WORD(bitsPerPixel), BI_RGB, 0, 0, 0,
        bitsPerPixel == 8 ? 256u : 0u, 0};
    // Blue equals i, which alone makes the entries distinct; green wraps at 256. Entry 100 is blue
    // 100, green 188 (700 - 512), red 155.
    for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{BYTE(i), BYTE(i * 7), BYTE(255 - i), 0};
    return info;
}

// A top-down DIB section in a memory DC, with a pixman image over the same bits.
struct Dib {
    int width, height, bitsPerPixel;
    // Points into the section's memory, which belongs to bitmap; the pixman image borrows the same
    // memory. Neither may be used once bitmap is deleted.
    uint8_t* pixels = nullptr;
    ptrdiff_t stride;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    pixman_image_t* image;
    Dib(int w, int h, int bpp) : width(w), height(h), bitsPerPixel(bpp), stride(StrideOf(w, bpp)) {
        DibInfo info = InfoOf(w, -h, bpp);
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                  &bits, nullptr, 0);
        pixels = static_cast<uint8_t*>(bits);
        // Fills the padding too. As 13 is odd, the products run through all 256 byte values before
        // repeating, and the shift adds one more every 512 bytes: byte 0 is 0, byte 512 is 1.
        for (ptrdiff_t i = 0; i < stride * h; ++i) pixels[i] = uint8_t(i * 13 + (i >> 9));
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
        // This call takes the stride in bytes, unlike pixman_fill further down, which wants it in
        // 32-bit words.
        image = pixman_image_create_bits(PixmanFormat(bpp), w, h, reinterpret_cast<uint32_t*>(bits),
                                         int(stride));
    }
    // The order matters: the image goes before the bits it refers to, and the bitmap is taken out
    // of the DC before deletion, because GDI does not delete a bitmap that is still selected.
    ~Dib() {
        pixman_image_unref(image);
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    // Pixel bytes without row padding. The division works for whole-byte depths only, and the
    // parameter hides the member of the same name.
    size_t RowBytes(int pixels) const { return size_t(pixels) * size_t(bitsPerPixel / 8); }
    // No bounds check. On a 480-wide 24-bit page, At(100, 80) lies 80 * 1440 + 300 = 115,500 bytes
    // in. Rows go upwards in memory because the section is top-down.
    uint8_t* At(int x, int y) const { return pixels + y * stride + ptrdiff_t(RowBytes(x)); }
};

using DibPtr = std::shared_ptr<Dib>;

std::string SizeName(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// Source and mask are read from their top left corner; x and y place the result in the destination
// only. A null mask means the whole rectangle is composited.
void Composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, pixman_image_t* dst,
               int x, int y, int w, int h) {
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, x, y, w, h);
}

// BitBlt between two DIB sections of one depth.
void AddBlit(const char* ropName, DWORD rop, int bpp, int w, int h, double goal) {
    std::string name = std::string(ropName) + "/" + std::to_string(bpp) + "bit/" + SizeName(w, h);
    bench::AddCase(name, [=] {
        DibPtr from = std::make_shared<Dib>(w, h, bpp), to = std::make_shared<Dib>(w, h, bpp);
        Comparison c;
        // The blit closures copy the DibPtrs, but MemcpyRows receives bare addresses, so the
        // surfaces must also be held here.
        c.keep = {from, to};
        c.work = [=] { BitBlt(to->dc, 0, 0, w, h, from->dc, 0, 0, rop); };
        c.references.push_back({"memcpy", MemcpyRows(from->pixels, from->stride, to->pixels,
                                                     to->stride, from->RowBytes(w), h)});
        // PIXMAN_OP_SRC is a plain copy, so it is a fair counterpart of SRCCOPY alone; the other
        // raster operations get memcpy only.
        if (rop == SRCCOPY)
            c.references.push_back(
                {"pixman",
                 [=] { Composite(PIXMAN_OP_SRC, from->image, nullptr, to->image, 0, 0, w, h); }});
        c.pixels = int64_t(w) * h;
        // A goal of 0 registers the case for its figures only.
        if (goal > 0) c.goals.push_back({"of_memcpy", goal});
        return c;
    });
}

// A solid fill or an inversion: PatBlt, or FillRect with a brush.
void AddFill(const char* what, int bpp, int w, int h, bool fillRect, DWORD rop, double goal) {
    std::string name = std::string(what) + "/" + std::to_string(bpp) + "bit/" + SizeName(w, h);
    bench::AddCase(name, [=] {
        DibPtr from = std::make_shared<Dib>(w, h, bpp), to = std::make_shared<Dib>(w, h, bpp);
        // On 8 bits, PALETTEINDEX names entry 77 directly, so no colour matching enters the
        // figure.
        COLORREF colour = bpp == 8 ? PALETTEINDEX(77) : RGB(30, 140, 200);
        auto brush = std::shared_ptr<void>(CreateSolidBrush(colour), DeleteObject);
        // PatBlt paints with the brush selected here, while FillRect is handed the brush as an
        // argument.
        SelectObject(to->dc, brush.get());
        Comparison c;
        c.keep = {from, to, brush};
        RECT all{0, 0, w, h};
        if (fillRect)
            c.work = [=] { FillRect(to->dc, &all, static_cast<HBRUSH>(brush.get())); };
        else
            c.work = [=] { PatBlt(to->dc, 0, 0, w, h, rop); };
        c.references.push_back({"memcpy", MemcpyRows(from->pixels, from->stride, to->pixels,
                                                     to->stride, from->RowBytes(w), h)});
        c.references.push_back(
            {"memset", MemsetRows(to->pixels, to->stride, to->RowBytes(w), h, 0x5A)});
        // Not offered for inversion, which is no fill, nor for 24 bits, which pixman_fill does not
        // handle. The value 0x1E8CC8 is RGB(30, 140, 200) in 32-bit form; lower depths use just
        // its low bits.
        if (rop == PATCOPY && bpp != 24)
            c.references.push_back({"pixman", [=] {
                                        pixman_fill(reinterpret_cast<uint32_t*>(to->pixels),
                                                    int(to->stride / 4), bpp, 0, 0, w, h, 0x1E8CC8);
                                    }});
        c.pixels = int64_t(w) * h;
        // An inversion reads and writes each pixel, so it is measured against memcpy; a fill only
        // writes, so its measure is memset.
        c.goals.push_back({rop == DSTINVERT ? "of_memcpy" : "of_memset", goal});
        return c;
    });
}

constexpr int kSpriteW = 160, kSpriteH = 120, kPageW = 480, kPageH = 360;

// A sprite: a disc of colour on black, its mono mask (white outside, black on the disc), and
// the same mask as an a8 image for pixman.
struct Sprite {
    DibPtr image;
    HDC maskDc;
    HBITMAP mask;
    HGDIOBJ previous;
    // Storage behind alphaImage. It must not be resized while that image exists, and the
    // destructor releases the image before this vector goes.
    std::vector<uint8_t> alpha;
    pixman_image_t* alphaImage;
    explicit Sprite(int bpp) : image(std::make_shared<Dib>(kSpriteW, kSpriteH, bpp)) {
        // CreateBitmap expects rows padded to 16 bits, not to the 32 bits of a DIB: 160 pixels
        // take 10 words, or 20 bytes.
        int maskStride = ((kSpriteW + 15) / 16) * 2;
        std::vector<uint8_t> bits(size_t(maskStride) * kSpriteH, 0);
        alpha.assign(size_t(StrideOf(kSpriteW, 8)) * kSpriteH, 0);
        for (int y = 0; y < kSpriteH; ++y)
            for (int x = 0; x < kSpriteW; ++x) {
                // Scales the offset from the centre so that the sprite's edges lie at -1 and 1,
                // which fits the shape to 160 x 120. Pixel (40, 60) gives -0.5 and 0, so it is
                // inside; corner (0, 0) gives a sum of 2 and is outside.
                double dx = (x - kSpriteW / 2.0) / (kSpriteW / 2.0);
                double dy = (y - kSpriteH / 2.0) / (kSpriteH / 2.0);
                bool inside = dx * dx + dy * dy < 1;
                if (!inside) {
                    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. The image
                    // is blackened at the same pixel, since Draw ORs it onto the page and black
                    // leaves the page unchanged.
                    bits[size_t(y * maskStride + x / 8)] |= uint8_t(0x80 >> (x & 7));
                    std::memset(image->At(x, y), 0, image->RowBytes(1));
                }
                alpha[size_t(y * StrideOf(kSpriteW, 8) + x)] = inside ? 255 : 0;
            }
        // CreateBitmap copies the bits, so the local buffer may go at the end of the constructor.
        mask = CreateBitmap(kSpriteW, kSpriteH, 1, 1, bits.data());
        maskDc = CreateCompatibleDC(nullptr);
        previous = SelectObject(maskDc, mask);
        alphaImage = pixman_image_create_bits(PIXMAN_a8, kSpriteW, kSpriteH,
                                              reinterpret_cast<uint32_t*>(alpha.data()),
                                              StrideOf(kSpriteW, 8));
    }
    ~Sprite() {
        pixman_image_unref(alphaImage);
        SelectObject(maskDc, previous);
        DeleteObject(mask);
        DeleteDC(maskDc);
    }
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    // With the DC's default colours, mask bits of 1 turn white and 0 black. The AND thus keeps the
    // page outside the disc and clears it inside, then the OR puts the colours into the cleared
    // area. In the reverse order the AND would wipe out the disc just drawn.
    void Draw(HDC dc, int x, int y) const {
        BitBlt(dc, x, y, kSpriteW, kSpriteH, maskDc, 0, 0, SRCAND);
        BitBlt(dc, x, y, kSpriteW, kSpriteH, image->dc, 0, 0, SRCPAINT);
    }
    void DrawPixman(pixman_image_t* dst, int x, int y) const {
        // The sprite's pixels have no alpha and count as opaque, so the mask decides: 255 replaces
        // the page pixel, 0 leaves it. PIXMAN_OP_SRC would clear the pixels outside the disc
        // instead.
        Composite(PIXMAN_OP_OVER, image->image, alphaImage, dst, x, y, kSpriteW, kSpriteH);
    }
};

void AddSprite(int bpp, double goal) {
    bench::AddCase("sprite SRCAND+SRCPAINT/" + std::to_string(bpp) + "bit/160x120", [=] {
        auto sprite = std::make_shared<Sprite>(bpp);
        DibPtr page = std::make_shared<Dib>(kPageW, kPageH, bpp);
        Comparison c;
        c.keep = {sprite, page};
        // The sprite covers x 100 to 259 and y 80 to 199, wholly on the page, so nothing is
        // clipped. Drawing it again gives the same pixels, so the runs need no reset.
        c.work = [=] { sprite->Draw(page->dc, 100, 80); };
        c.references.push_back(
            {"memcpy", MemcpyRows(sprite->image->pixels, sprite->image->stride, page->At(100, 80),
                                  page->stride, page->RowBytes(kSpriteW), kSpriteH)});
        c.references.push_back({"pixman", [=] { sprite->DrawPixman(page->image, 100, 80); }});
        c.pixels = int64_t(kSpriteW) * kSpriteH;
        c.goals.push_back({"of_memcpy", goal});
        return c;
    });
}

// A page: the background copied, then eight sprites through their masks.
void AddPage(int bpp, bool goals) {
    bench::AddCase("page of 8 sprites/" + std::to_string(bpp) + "bit/480x360", [=] {
        auto sprite = std::make_shared<Sprite>(bpp);
        DibPtr back = std::make_shared<Dib>(kPageW, kPageH, bpp);
        DibPtr page = std::make_shared<Dib>(kPageW, kPageH, bpp);
        std::vector<POINT> at;
        // Two rows of four. Sprite 5 stands at x = 109, y = 220. The step of 106 is less than the
        // width of 160, so neighbours overlap and later sprites cover earlier ones.
        for (int i = 0; i < 8; ++i) at.push_back(POINT{(i % 4) * 106 + 3, (i / 4) * 200 + 20});
        Comparison c;
        c.keep = {sprite, back, page};
        c.work = [=] {
            // The background comes first because it also removes the sprites of the previous run.
            BitBlt(page->dc, 0, 0, kPageW, kPageH, back->dc, 0, 0, SRCCOPY);
            for (POINT p : at) sprite->Draw(page->dc, p.x, p.y);
        };
        Work copyBack = MemcpyRows(back->pixels, back->stride, page->pixels, page->stride,
                                   page->RowBytes(kPageW), kPageH);
        // One copy per sprite rectangle, run after the background copy, so that memcpy moves the
        // overlapping areas repeatedly, as the sprites do.
        std::vector<Work> copySprites;
        for (POINT p : at)
            copySprites.push_back(MemcpyRows(sprite->image->pixels, sprite->image->stride,
                                             page->At(p.x, p.y), page->stride,
                                             page->RowBytes(kSpriteW), kSpriteH));
        c.references.push_back({"memcpy", [=] {
                                    copyBack();
                                    for (const Work& w : copySprites) w();
                                }});
        c.references.push_back({"pixman", [=] {
                                    Composite(PIXMAN_OP_SRC, back->image, nullptr, page->image, 0,
                                              0, kPageW, kPageH);
                                    for (POINT p : at) sprite->DrawPixman(page->image, p.x, p.y);
                                }});
        // Counts the page once and not the pixels drawn over it, so the throughput figure is in
        // finished page pixels.
        c.pixels = int64_t(kPageW) * kPageH;
        if (goals) {
            c.goals.push_back({"of_pixman", 1.5});
            c.goals.push_back({"Gpix/s", 1.0, true});
        }
        return c;
    });
}

// 8-bit DIB bits with a colour table onto a true-colour DIB section.
void AddSetDIBits(int bpp) {
    bench::AddCase("SetDIBitsToDevice 8 to " + std::to_string(bpp) + "bit/480x360", [=] {
        // The positive height makes GDI read the index rows bottom-up, while pixman reads the same
        // bytes top-down. The two results are upside down to each other, though the number of
        // pixels converted is equal.
        auto info = std::make_shared<DibInfo>(InfoOf(kPageW, kPageH, 8));
        DibPtr indices = std::make_shared<Dib>(kPageW, kPageH, 8);
        // Serves only as the source of the memcpy reference, which needs rows of the destination's
        // depth.
        DibPtr from = std::make_shared<Dib>(kPageW, kPageH, bpp);
        DibPtr to = std::make_shared<Dib>(kPageW, kPageH, bpp);
        auto palette = std::make_shared<pixman_indexed_t>();
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD& q = info->colors[i];
            // Repacks a table entry as alpha, red, green, blue from the top byte down. Entry 100
            // becomes 0xFF9BBC64.
            palette->rgba[i] =
                0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
        }
        auto c8 = std::shared_ptr<pixman_image_t>(
            pixman_image_create_bits(PIXMAN_c8, kPageW, kPageH,
                                     reinterpret_cast<uint32_t*>(indices->pixels),
                                     int(indices->stride)),
            pixman_image_unref);
        // The image keeps the address of the table and does not copy it, which is why palette is
        // listed in c.keep.
        pixman_image_set_indexed(c8.get(), palette.get());
        Comparison c;
        c.keep = {info, indices, from, to, palette, c8};
        c.work = [=] {
            SetDIBitsToDevice(to->dc, 0, 0, kPageW, kPageH, 0, 0, 0, kPageH, indices->pixels,
                              reinterpret_cast<BITMAPINFO*>(info.get()), DIB_RGB_COLORS);
        };
        c.references.push_back({"memcpy", MemcpyRows(from->pixels, from->stride, to->pixels,
                                                     to->stride, to->RowBytes(kPageW), kPageH)});
        c.references.push_back({"pixman", [=] {
                                    Composite(PIXMAN_OP_SRC, c8.get(), nullptr, to->image, 0, 0,
                                              kPageW, kPageH);
                                }});
        c.pixels = int64_t(kPageW) * kPageH;
        c.goals.push_back({"of_pixman", 1.0});
        return c;
    });
}

// StretchBlt to half size in BLACKONWHITE mode, beside pixman's nearest-pixel scaling.
void AddHalving(int bpp) {
    bench::AddCase("StretchBlt halving BLACKONWHITE/" + std::to_string(bpp) + "bit/480x360", [=] {
        DibPtr from = std::make_shared<Dib>(kPageW, kPageH, bpp);
        DibPtr to = std::make_shared<Dib>(kPageW / 2, kPageH / 2, bpp);
        // A second image over the same pixels, so that the scaling set below does not affect
        // from->image. It does not own the pixels; c.keep holds from for it.
        auto scaled = std::shared_ptr<pixman_image_t>(
            pixman_image_create_bits(PixmanFormat(bpp), kPageW, kPageH,
                                     reinterpret_cast<uint32_t*>(from->pixels), int(from->stride)),
            pixman_image_unref);
        pixman_transform_t half;
        // A pixman transform maps destination to source, so a factor of 2 halves the picture: each
        // step of one pixel in the result moves two in the source.
        pixman_transform_init_scale(&half, pixman_int_to_fixed(2), pixman_int_to_fixed(2));
        pixman_image_set_transform(scaled.get(), &half);
        pixman_image_set_filter(scaled.get(), PIXMAN_FILTER_NEAREST, nullptr, 0);
        // The mode is a state of the destination DC and is set once, outside the timed work.
        // BLACKONWHITE combines the dropped rows and columns into the kept ones with AND, so a
        // result pixel depends on a 2 x 2 block, whereas nearest scaling reads one pixel.
        SetStretchBltMode(to->dc, BLACKONWHITE);
        Comparison c;
        c.keep = {from, to, scaled};
        c.work = [=] {
            StretchBlt(to->dc, 0, 0, kPageW / 2, kPageH / 2, from->dc, 0, 0, kPageW, kPageH,
                       SRCCOPY);
        };
        c.references.push_back(
            {"memcpy", MemcpyRows(from->pixels, from->stride, to->pixels, to->stride,
                                  to->RowBytes(kPageW / 2), kPageH / 2)});
        c.references.push_back({"pixman", [=] {
                                    Composite(PIXMAN_OP_SRC, scaled.get(), nullptr, to->image, 0, 0,
                                              kPageW / 2, kPageH / 2);
                                }});
        // Counts the 43,200 pixels written, a quarter of those in the source; the memcpy reference
        // also moves just the result's size.
        c.pixels = int64_t(kPageW / 2) * (kPageH / 2);
        c.goals.push_back({"of_pixman", 1.0});
        return c;
    });
}

// A copy down by 8 rows within one surface, as ScrollWindow and the transitions move pixels.
void AddScroll(int bpp) {
    bench::AddCase("copy within one surface/" + std::to_string(bpp) + "bit/480x360", [=] {
        DibPtr page = std::make_shared<Dib>(kPageW, kPageH, bpp);
        Comparison c;
        c.keep = {page};
        // Source and destination share 344 rows, so the blit has to act as if all of the source
        // were read before being overwritten.
        c.work = [=] { BitBlt(page->dc, 0, 8, kPageW, kPageH - 8, page->dc, 0, 0, SRCCOPY); };
        c.references.push_back({"memcpy", [=] {
                                    // Goes from the bottom up: row 351 moves to 359 first and row
                                    // 0 to 8 last, so each row is copied before it is overwritten.
                                    // From the top down, the first eight rows would repeat down
                                    // the page.
                                    for (int y = kPageH - 9; y >= 0; --y)
                                        std::memmove(page->At(0, y + 8), page->At(0, y),
                                                     page->RowBytes(kPageW));
                                    benchmark::ClobberMemory();
                                }});
        c.pixels = int64_t(kPageW) * (kPageH - 8);
        c.goals.push_back({"of_memcpy", 1.5});
        return c;
    });
}

void AddCases() {
    struct Size {
        int w, h;
        double copyGoal; // 0: no goal at this size
    };
    // At 24 bits these run from 12,288 bytes to about 37.7 million per surface. The loop below
    // uses the first two by index, so they must stay in front.
    const Size sizes[] = {{64, 64, 3.0}, {480, 360, 1.5}, {640, 480, 0}, {4096, 3072, 0}};
    AddBlit("SRCCOPY", SRCCOPY, 24, 16, 16, 0); // what a call costs beyond its bytes
    for (const Size& s : sizes) AddBlit("SRCCOPY", SRCCOPY, 24, s.w, s.h, s.copyGoal);
    for (const Size& s : {sizes[0], sizes[1]}) {
        // Leaves out 24 bits, which the loop over all sizes has already registered.
        for (int bpp : {8, 16, 32}) AddBlit("SRCCOPY", SRCCOPY, bpp, s.w, s.h, s.copyGoal);
        AddBlit("SRCAND", SRCAND, 24, s.w, s.h, s.copyGoal);
        AddBlit("SRCPAINT", SRCPAINT, 32, s.w, s.h, s.copyGoal);
        AddBlit("SRCINVERT", SRCINVERT, 24, s.w, s.h, s.copyGoal);
        AddBlit("NOTSRCCOPY", NOTSRCCOPY, 8, s.w, s.h, s.copyGoal);
    }
    for (int bpp : {8, 16, 24, 32}) AddFill("PATCOPY solid", bpp, 480, 360, false, PATCOPY, 1.5);
    AddFill("PATCOPY solid", 32, 4096, 3072, false, PATCOPY, 1.5);
    AddFill("FillRect solid", 24, 480, 360, true, PATCOPY, 1.5);
    AddFill("DSTINVERT", 24, 480, 360, false, DSTINVERT, 1.5);
    AddFill("DSTINVERT", 24, 4096, 3072, false, DSTINVERT, 1.5);
    for (int bpp : {24, 32}) AddSprite(bpp, 4.0);
    AddPage(32, true);
    AddPage(24, false);
    for (int bpp : {24, 32}) AddSetDIBits(bpp);
    for (int bpp : {24, 32}) AddHalving(bpp);
    AddScroll(32);
}

} // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a value already in the environment, so another backend can be chosen from
    // outside.
    setenv("DAUBEL_BACKEND", "headless", 0);
    AddCases();
    return bench::Main(argc, argv);
}
