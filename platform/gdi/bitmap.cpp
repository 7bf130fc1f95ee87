// Device bitmaps: CreateBitmap, CreateCompatibleBitmap, GetBitmapBits, SetBitmapBits, pixels.
#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/screen_surface.h"
#include "win/errors.h"

namespace gdi {

// Makes device bitmaps and moves raw bits or single pixels in and out of surfaces. The creation
// calls come down to NewDeviceBitmap, which allocates the surface, gives it the colours its depth
// needs and registers the object; a zero width or height yields the stock bitmap instead, so
// callers test stock before they write. CreateBitmap, GetBitmapBits and SetBitmapBits share
// moveBits, while CreateBitmapIndirect copies rows of the caller's own width. GetPixel and
// SetPixel work through a DC, with its coordinates and clip.
const std::vector<RGBQUAD>& MonoColors() {
    static const std::vector<RGBQUAD> colors{RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return colors;
}

// The 16 colours of a 4-bit device bitmap.
const std::vector<RGBQUAD>& VgaColors() {
    static const std::vector<RGBQUAD> colors = [] {
        const uint32_t rgb[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        std::vector<RGBQUAD> out;
        // RGBQUAD holds blue first, and blue is the low byte of c: 0x800000 becomes blue 0, green
        // 0, red 0x80.
        for (uint32_t c : rgb) out.push_back(RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0});
        return out;
    }();
    return colors;
}

// A new device bitmap, zeroed; null when the size or depth cannot be made.
HBITMAP NewDeviceBitmap(int width, int height, int bitsPerPixel,
                        const std::vector<RGBQUAD>* colors) {
    // Tested before the negative sizes, so 0 by -5 gives the stock bitmap and no error.
    if (width == 0 || height == 0) return StockBitmap();
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* b = new BitmapObject;
    b->type = OBJ_BITMAP;
    if (!SurfaceAllocate(b->surface, width, height, bitsPerPixel)) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A caller's table wins over the defaults. Depths above 8 hold colours directly and get no
    // table here.
    if (colors)
        b->surface.colors = *colors;
    else if (bitsPerPixel == 1)
        b->surface.colors = MonoColors();
    else if (bitsPerPixel == 4)
        b->surface.colors = VgaColors();
    else if (bitsPerPixel == 8)
        b->surface.systemIndexed = true;
    // A 1-bit bitmap with a table of its own is not mono: SourceMapBetween then converts it by its
    // colours and not by the DC's text and background colours.
    b->surface.mono = bitsPerPixel == 1 && !colors;
    return static_cast<HBITMAP>(ObjectRegister(b));
}

} // namespace gdi

using namespace gdi;

namespace {

// Gives the depth back if a device bitmap can have it, and 0 otherwise.
int deviceDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return bitsPerPixel;
    default: return 0;
    }
}

// Copies between a bitmap and WORD-aligned top-down rows; returns the bytes moved.
LONG moveBits(BitmapObject& b, LONG bytes, uint8_t* out, const uint8_t* in) {
    Surface& s = b.surface;
    // The caller's rows are padded to 2 bytes, but just the used bytes are copied. A 24-bit row
    // one pixel wide uses 3 bytes and takes 4.
    int rowBytes = RowBytes(s.width, s.bitsPerPixel, 2);
    int used = RowBytes(s.width, s.bitsPerPixel, 1);
    LONG moved = 0;
    // A row that does not fit whole is left out: with 4-byte rows and 10 bytes given, two rows
    // move and the result is 8.
    for (int y = 0; y < s.height && moved + rowBytes <= bytes; ++y) {
        uint8_t* row = s.top + ptrdiff_t(y) * s.stride;
        if (out)
            std::memcpy(out + moved, row, size_t(used));
        else
            std::memcpy(row, in + moved, size_t(used));
        moved += rowBytes;
    }
    return moved;
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    int depth = deviceDepth(int(planes * bitsPerPixel));
    // The depth is looked up from the product, yet more than one plane is refused: 4 planes of 1
    // bit pass the lookup and fail here.
    if (planes != 1 || depth == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP made = NewDeviceBitmap(width, height, depth, nullptr);
    BitmapObject* b = BitmapOf(made);
    // BitmapOf gives null for a failed creation, and the stock bitmap must not take the caller's
    // bits.
    if (b && bits && !b->stock) {
        LONG size = RowBytes(width, depth, 2) * height;
        moveBits(*b, size, nullptr, static_cast<const uint8_t*>(bits));
    }
    return made;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) return nullptr;
    // Made without bits, since CreateBitmap would read them as WORD-aligned rows and bmWidthBytes
    // may be larger.
    HBITMAP made = CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes,
                                bitmap->bmBitsPixel, nullptr);
    BitmapObject* b = BitmapOf(made);
    if (b && bitmap->bmBits && !b->stock) {
        // Rows of bmWidthBytes each; they must hold a whole row.
        int rowBytes = RowBytes(b->surface.width, b->surface.bitsPerPixel, 1);
        if (bitmap->bmWidthBytes < rowBytes) {
            // The bitmap already exists at this point, so it is deleted before the call fails.
            DeleteObject(made);
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const uint8_t* in = static_cast<const uint8_t*>(bitmap->bmBits);
        for (int y = 0; y < b->surface.height; ++y)
            std::memcpy(b->surface.top + ptrdiff_t(y) * b->surface.stride,
                        in + ptrdiff_t(y) * bitmap->bmWidthBytes, size_t(rowBytes));
    }
    return made;
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    Dc* dc = DcOf(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A DC on the screen decides by the screen's depth; a memory DC decides by the bitmap selected
    // into it.
    if (!dc->memory) return NewDeviceBitmap(width, height, ScreenSurface().bitsPerPixel, nullptr);
    BitmapObject* selected = BitmapOf(dc->state.bitmap);
    if (!selected) return nullptr;
    const Surface& s = selected->surface;
    // Passing no table keeps the new bitmap mono; passing the selected one's colours would clear
    // that flag.
    if (s.bitsPerPixel == 1 && s.mono) return NewDeviceBitmap(width, height, 1, nullptr);
    if (s.systemIndexed || s.bitsPerPixel > 8)
        return NewDeviceBitmap(width, height, s.bitsPerPixel, nullptr);
    // Bitmaps of up to 8 bits with their own table hand a copy of it on, so equal values mean
    // equal colours in both.
    return NewDeviceBitmap(width, height, s.bitsPerPixel, &s.colors);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits) {
    BitmapObject* b = BitmapOf(bitmap);
    if (!b || bytes < 0) return 0;
    // Without a buffer the result is the size needed, counted in WORD-aligned rows.
    if (!bits) return RowBytes(b->surface.width, b->surface.bitsPerPixel, 2) * b->surface.height;
    return moveBits(*b, bytes, static_cast<uint8_t*>(bits), nullptr);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
    BitmapObject* b = BitmapOf(bitmap);
    if (!b || !bits || b->stock) return 0;
    // moveBits takes a signed LONG, so a larger DWORD is capped before it could turn negative.
    LONG moved = moveBits(*b, LONG(std::min<DWORD>(bytes, 0x7FFFFFFF)), nullptr,
                          static_cast<const uint8_t*>(bits));
    SurfaceTouched(b->surface);
    return moved;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    Dc* dc = DcOf(handle);
    if (!dc || !DcPrepare(*dc)) return CLR_INVALID;
    Surface* s = DcSurface(*dc);
    POINT p = DcToSurface(*dc, x, y);
    // A point outside the clip gives CLR_INVALID, the same answer as a bad handle.
    if (!RegionContains(dc->effectiveClip, p.x, p.y)) return CLR_INVALID;
    return DcColorOfValue(*s, SurfaceGetValue(*s, p.x, p.y));
}

// SetPixel writes the colour as it is: GDI does not apply the DC's mix mode to it.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    Dc* dc = DcOf(handle);
    if (!dc || !DcPrepare(*dc)) return CLR_INVALID;
    Surface* s = DcSurface(*dc);
    POINT p = DcToSurface(*dc, x, y);
    if (!RegionContains(dc->effectiveClip, p.x, p.y)) return CLR_INVALID;
    uint32_t value = DcColorValue(*dc, *s, color);
    SurfaceWriteRow(*s, p.x, p.y, 1, &value);
    SurfaceTouched(*s);
    // Returns the colour of the value stored, which on a surface with few colours can differ from
    // the one asked for.
    return DcColorOfValue(*s, value);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    return SetPixel(dc, x, y, color) != CLR_INVALID;
}
