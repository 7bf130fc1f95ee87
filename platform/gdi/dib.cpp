// DIBs: CreateDIBitmap, CreateDIBSection, GetDIBits, SetDIBits, SetDIBitsToDevice,
// StretchDIBits and the DIB section colour table.
#include "platform/gdi/dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/screen_surface.h"
#include "platform/gdi/system_palette.h"
#include "win/errors.h"

namespace gdi {

HBITMAP NewDeviceBitmap(int width, int height, int bitsPerPixel,
                        const std::vector<RGBQUAD>* colors);
const std::vector<RGBQUAD>& MonoColors();
const std::vector<RGBQUAD>& VgaColors();

// Checks a header and reduces it to the layout that the other functions here work from. On failure
// the layout may be partly filled, so it must be used only after a true result. The pixel and
// colour data are not read, so the caller answers for their being there.
bool DibParse(const BITMAPINFO* info, DibLayout& layout) {
    layout = DibLayout{};
    if (!info) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024) return false;
    // These limits keep the 64-bit size sums below small and make the later narrowing to int
    // exact. A negative height is valid and means that the top row is stored first.
    if (h.biWidth <= 0 || h.biWidth > 65536 || h.biHeight == 0 || h.biHeight < -65536 ||
        h.biHeight > 65536 || h.biPlanes != 1)
        return false;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    const uint8_t* tableStart = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        // Only the masks that match the plain layouts: 5-5-5 and 8-8-8. The masks follow the
        // first 40 bytes of the header: after it for the plain header, inside the longer ones.
        const DWORD* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const uint8_t*>(info) +
                                                            sizeof(BITMAPINFOHEADER));
        bool plain =
            (bpp == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) ||
            (bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
        if (!plain) return false;
        // With a 40-byte header the three masks lie between header and colours, so the table
        // starts at byte 52. Longer headers contain the masks and need no shift.
        if (h.biSize == sizeof(BITMAPINFOHEADER)) tableStart += 3 * sizeof(DWORD);
    } else if (h.biCompression == BI_RLE8) {
        // The decoder has no other bound on its input than biSizeImage, so a zero size is refused.
        // Top-down compressed bitmaps are refused too.
        if (bpp != 8 || h.biHeight < 0 || h.biSizeImage == 0) return false;
        layout.rle8 = true;
        layout.compressedSize = h.biSizeImage;
    } else if (h.biCompression != BI_RGB) {
        return false;
    }
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so
    // 16 bytes.
    int64_t stride = ((int64_t(h.biWidth) * bpp + 31) / 32) * 4;
    int64_t rows = std::abs(int64_t(h.biHeight));
    // The largest allowed width and height at 32 bits would need 16 GiB, so the product is capped
    // at 1 GiB. That also lets image sizes fit a DWORD later on.
    if (stride * rows > (int64_t(1) << 30)) return false;
    layout.width = h.biWidth;
    layout.height = int(rows);
    layout.bottomUp = h.biHeight > 0;
    layout.bitsPerPixel = bpp;
    layout.stride = int(stride);
    layout.colorTable = tableStart;
    layout.colorCount = 0;
    if (bpp <= 8) {
        int full = 1 << bpp;
        // Zero means a full table, and a count above the maximum is cut to it. For 4 bits, 0 and
        // 300 both give 16 while 5 stays 5. Depths above 8 keep a count of 0.
        layout.colorCount = h.biClrUsed == 0 || h.biClrUsed > DWORD(full) ? full : int(h.biClrUsed);
    }
    return true;
}

// Uncompressed bits are returned as they are, without a copy. Compressed ones are expanded into
// `decoded`, which must outlive the returned pointer and any surface made from it. The expanded
// rows keep the stored order, bottom row first.
const uint8_t* DibRows(const DibLayout& layout, const void* bits, std::vector<uint8_t>& decoded) {
    if (!layout.rle8 || !bits) return static_cast<const uint8_t*>(bits);
    // Runs of (count, index) pairs; a zero count escapes: 0 ends a row, 1 the bitmap, 2 moves
    // by (dx, dy), more copies that many literal bytes (padded to a WORD). Data that runs off
    // the bitmap or off biSizeImage is dropped.
    decoded.assign(size_t(layout.stride) * size_t(layout.height), 0);
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    size_t size = layout.compressedSize, i = 0;
    int64_t x = 0, y = 0;
    // Writes outside the bitmap are dropped, but x still advances, so a run that is too long is
    // cut at the row's end and does not wrap into the next row.
    auto put = [&](uint8_t value) {
        if (x >= 0 && x < layout.width && y >= 0 && y < layout.height)
            decoded[size_t(y) * size_t(layout.stride) + size_t(x)] = value;
        ++x;
    };
    // Two bytes are needed for each step, so a lone last byte is ignored. The loop also ends once
    // y passes the last row.
    while (i + 1 < size && y < layout.height) {
        uint8_t count = in[i], value = in[i + 1];
        i += 2;
        if (count) {
            // The pair (3, 7) writes index 7 three times.
            for (int k = 0; k < count; ++k) put(value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 1 >= size) break;
            // Both offsets are unsigned bytes, so a move goes right and towards later rows, never
            // back.
            x += in[i];
            y += in[i + 1];
            i += 2;
        } else {
            // A literal block that would run past the input is dropped whole and ends the
            // decoding.
            if (i + value > size) break;
            for (int k = 0; k < value; ++k) put(in[i + size_t(k)]);
            // Literal blocks take an even number of bytes: 3 pixels use 4 bytes, and without
            // skipping the pad byte the next pair would be read out of step.
            i += value + (value & 1);
        }
    }
    return decoded.data();
}

// Turns the table behind the header into real colours. With DIB_PAL_COLORS it holds 16-bit indices
// into the DC's palette; an index past its end, or a missing DC or palette, leaves that colour
// black.
std::vector<RGBQUAD> DibColors(const DibLayout& layout, UINT usage, Dc* dc) {
    std::vector<RGBQUAD> colors(static_cast<size_t>(layout.colorCount), RGBQUAD{0, 0, 0, 0});
    if (usage == DIB_PAL_COLORS) {
        PaletteObject* palette = dc ? PaletteOf(dc->state.palette) : nullptr;
        // The table follows a header of any size, so its words may sit at odd addresses.
        for (int i = 0; i < layout.colorCount; ++i) {
            WORD k;
            std::memcpy(&k, layout.colorTable + size_t(i) * sizeof(WORD), sizeof k);
            if (palette && k < palette->entries.size()) {
                const PALETTEENTRY& e = palette->entries[k];
                colors[size_t(i)] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
            }
        }
    } else if (layout.colorCount > 0) {
        std::memcpy(colors.data(), layout.colorTable, size_t(layout.colorCount) * sizeof(RGBQUAD));
        // The fourth byte of a colour comes from the caller and may hold anything, so it is
        // cleared.
        for (RGBQUAD& q : colors) q.rgbReserved = 0;
    }
    return colors;
}

// Makes a view on the caller's memory without copying, so the bits must outlive the surface.
// `rows` is the number of scans actually present, which may be fewer than the DIB's height. The
// colours are left for the caller to set.
Surface DibSurface(const DibLayout& layout, const uint8_t* bits, int rows) {
    Surface s;
    s.width = layout.width;
    s.height = rows;
    s.bitsPerPixel = layout.bitsPerPixel;
    uint8_t* base = const_cast<uint8_t*>(bits);
    if (layout.bottomUp) {
        // The top row is stored last and the stride is negative: with 10 rows of 16 bytes, top is
        // base + 144 and the next row down is at base + 128.
        s.top = base + ptrdiff_t(rows - 1) * layout.stride;
        s.stride = -layout.stride;
    } else {
        s.top = base;
        s.stride = layout.stride;
    }
    return s;
}

SourceMap DibSourceMap(const Surface& dib, const DibLayout& layout, UINT usage, Dc* dc,
                       const Surface& to) {
    // Palette indices are translated directly to device values, so entries of a mapped palette
    // reach their own system slots. Going through colours could merge entries that look alike but
    // have different slots.
    if (usage == DIB_PAL_COLORS && dc && layout.bitsPerPixel <= 8) {
        SourceMap map;
        map.kind = SourceMap::Lookup;
        // The table covers each value a pixel can hold, not just colorCount, so pixels beyond a
        // short colour table still index inside it and give 0.
        map.lookup.assign(size_t(1) << layout.bitsPerPixel, 0);
        for (int i = 0; i < layout.colorCount; ++i) {
            WORD k; // at any address, as above
            std::memcpy(&k, layout.colorTable + size_t(i) * sizeof(WORD), sizeof k);
            map.lookup[size_t(i)] = DcColorValue(*dc, to, PALETTEINDEX(k));
        }
        SourceMapDropIdentity(map);
        return map;
    }
    // This path works from the colours of `dib`, so callers must fill them before asking for the
    // map.
    return SourceMapByColor(dib, to);
}

} // namespace gdi

using namespace gdi;

namespace {

// The result refers to `storage`, which must live until the blit that uses it is done.
const Region& wholeSurface(const Surface& s, Region& storage) {
    storage = RegionFromRect(RECT{0, 0, s.width, s.height});
    return storage;
}

// Writes DIB scans [start, start + lines) into a surface whose rows match the DIB's.
int putScans(Surface& target, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
             UINT usage, Dc* dc) {
    DibLayout layout;
    if (!bits || !DibParse(info, layout)) return 0;
    if (start >= UINT(layout.height)) return 0;
    int count = int(std::min<UINT>(lines, UINT(layout.height) - start));
    if (count <= 0) return 0;
    std::vector<uint8_t> decoded;
    const uint8_t* rows = DibRows(layout, bits, decoded);
    // Plain bits begin at scan `start`, but compressed data is decoded from scan 0, so the rows
    // before `start` are stepped over here.
    if (layout.rle8) rows += size_t(start) * size_t(layout.stride);
    Surface band = DibSurface(layout, rows, count);
    std::vector<RGBQUAD> colors = DibColors(layout, usage, dc);
    band.colors = colors;
    Region clip;
    BlitJob job;
    job.dest = &target;
    job.clip = &wholeSurface(target, clip);
    job.x = 0;
    job.width = layout.width;
    job.height = count;
    // Bottom-up scans count from the bottom row of the whole DIB.
    job.y = layout.bottomUp ? layout.height - int(start) - count : int(start);
    job.source = &band;
    job.srcWidth = layout.width;
    job.srcHeight = count;
    job.map = DibSourceMap(band, layout, usage, dc, target);
    // 0xCC is the table of SRCCOPY: the source replaces the destination.
    job.table = 0xCC;
    Blit(job);
    return count;
}

// The colour table GetDIBits writes for an indexed depth.
// 8-bit device pixels are system slots: with the default palette the table is the system
// palette and the slots are the indices; with a palette realized, each slot goes back to the
// entry that holds it, and other slots to the nearest colour of the table.
SourceMap systemSlotsToTable(Dc& dc, const Surface& band) {
    SourceMap map;
    PaletteObject* palette = PaletteOf(dc.state.palette);
    if (!palette || palette->stock) return map;
    // This surface has no pixels; it exists to describe 8-bit system slots to SourceMapByColor.
    Surface system;
    system.bitsPerPixel = 8;
    system.systemIndexed = true;
    map = SourceMapByColor(system, band);
    // Going from the last entry to the first lets the lowest index win when entries share a slot:
    // if entries 3 and 7 both sit in slot 12, slot 12 maps to 3. Entries from 256 up have no place
    // in the table.
    if (PaletteIsMapped(*palette))
        for (size_t k = palette->entries.size(); k-- > 0;)
            if (k < 256) map.lookup[size_t(palette->systemIndex[k])] = uint32_t(k);
    return map;
}

// For 8 bits the first match decides: a palette selected by the program, then the bitmap's own
// table, then the system palette. GetDIBits writes the result to the caller and also converts
// pixels against it, so both agree.
std::vector<RGBQUAD> tableFor(int bpp, const Surface& source, Dc* dc) {
    if (bpp == 1) return MonoColors();
    if (bpp == 4) return VgaColors();
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    PaletteObject* palette = dc ? PaletteOf(dc->state.palette) : nullptr;
    if (palette && !palette->stock) {
        for (size_t i = 0; i < palette->entries.size() && i < 256; ++i) {
            const PALETTEENTRY& e = palette->entries[i];
            table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        }
        return table;
    }
    if (source.bitsPerPixel == 8 && !source.systemIndexed) {
        // A bitmap may have fewer than 256 colours; the rest of the table stays black.
        std::copy(source.colors.begin(),
                  source.colors.begin() + std::min<size_t>(256, source.colors.size()),
                  table.begin());
        return table;
    }
    const PALETTEENTRY* system = SystemPaletteEntries();
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = RGBQUAD{system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
    // The cube takes slots 10 to 225, with blue changing fastest. For i = 43 the three digits are
    // 1, 1 and 1, so slot 53 is the grey 51, 51, 51.
    if (!source.systemIndexed) {
        // For true-colour sources: the static colours around a 6x6x6 cube and a grey ramp.
        for (int i = 0; i < 216; ++i)
            table[size_t(10 + i)] =
                RGBQUAD{BYTE((i % 6) * 51), BYTE((i / 6 % 6) * 51), BYTE((i / 36) * 51), 0};
        // The greys take slots 226 to 245 and run from 8 to 236 in steps of 12. Slots 0 to 9 and
        // 246 to 255 keep their system colours.
        for (int i = 0; i < 20; ++i) {
            BYTE g = BYTE(8 + i * 12);
            table[size_t(226 + i)] = RGBQUAD{g, g, g, 0};
        }
    }
    return table;
}

} // namespace

HBITMAP CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    Dc* dc = handle ? DcOf(handle) : nullptr;
    // Zero sizes pass here, unlike in DibParse, because this header gives just the size of the new
    // bitmap; `info` describes the pixels that are copied in.
    if ((handle && !dc) || !header || header->biWidth < 0 || header->biWidth > 65536 ||
        header->biHeight < -65536 || header->biHeight > 65536) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DibLayout layout;
    // The source is checked before the bitmap is made, so a bad one leaves nothing to clean up.
    if ((init & CBM_INIT) && (!bits || !DibParse(info, layout))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int width = header->biWidth;
    int height = std::abs(header->biHeight);
    HBITMAP bitmap = handle ? CreateCompatibleBitmap(handle, width, height)
                            : NewDeviceBitmap(width, height, ScreenSurface().bitsPerPixel, nullptr);
    BitmapObject* b = BitmapOf(bitmap);
    if (!b) return nullptr;
    // Creation can hand back the shared stock bitmap, which must not be painted on.
    if ((init & CBM_INIT) && !b->stock)
        putScans(b->surface, 0, UINT(layout.height), bits, info, usage, dc);
    return bitmap;
}

HBITMAP CreateDIBSection(HDC handle, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD) {
    // Cleared first, so the caller finds null after a failure.
    if (bits) *bits = nullptr;
    DibLayout layout;
    Dc* dc = handle ? DcOf(handle) : nullptr;
    // Pixels always live in the bitmap's own storage, so a section handle is refused. Compressed
    // data is refused since the program must be able to write pixels directly. Palette indices
    // need a DC to resolve them.
    if (section || !DibParse(info, layout) || layout.rle8 || (usage == DIB_PAL_COLORS && !dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* b = new BitmapObject;
    b->type = OBJ_BITMAP;
    b->dibSection = true;
    // surface.top and the pointer given to the caller both point into this storage, so it must not
    // be resized while the bitmap exists.
    b->surface.storage.assign(size_t(layout.stride) * size_t(layout.height), 0);
    b->surface.width = layout.width;
    b->surface.height = layout.height;
    b->surface.bitsPerPixel = layout.bitsPerPixel;
    Surface view = DibSurface(layout, b->surface.storage.data(), layout.height);
    b->surface.top = view.top;
    b->surface.stride = view.stride;
    // Palette indices are resolved to colours once, here; selecting another palette later does not
    // alter this table.
    b->surface.colors = DibColors(layout, usage, dc);
    b->dibHeader = info->bmiHeader;
    // Just the basic header is kept, so its size field must say so even if the caller passed a
    // longer one. Image size and colour count are replaced by the computed values.
    b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
    b->dibHeader.biSizeImage = DWORD(layout.stride) * DWORD(layout.height);
    b->dibHeader.biClrUsed = DWORD(layout.colorCount);
    HBITMAP made = static_cast<HBITMAP>(ObjectRegister(b));
    // This is the first stored row, which for a bottom-up DIB is the bottom of the picture, while
    // surface.top points to the top row.
    if (made && bits) *bits = b->surface.storage.data();
    return made;
}

int SetDIBits(HDC handle, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    BitmapObject* b = BitmapOf(bitmap);
    Dc* dc = handle ? DcOf(handle) : nullptr;
    // The DC is needed only to resolve palette indices; with plain RGB colours it may be null.
    if (!b || b->stock || (usage == DIB_PAL_COLORS && !dc)) return 0;
    int n = putScans(b->surface, start, lines, bits, info, usage, dc);
    SurfaceTouched(b->surface);
    return n;
}

int GetDIBits(HDC handle, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
              UINT usage) {
    BitmapObject* b = BitmapOf(bitmap);
    Dc* dc = DcOf(handle);
    if (!b || !dc || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    const Surface& s = b->surface;
    // A zero bit count is a query: the header is filled from the bitmap, with no colour table, and
    // the height is returned. Asking for pixels in the same call gives 0.
    if (h.biBitCount == 0) {
        // Describe the bitmap only.
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = WORD(s.bitsPerPixel);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(RowBytes(s.width, s.bitsPerPixel, 4)) * DWORD(s.height);
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return bits ? 0 : s.height;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    if (h.biWidth <= 0) h.biWidth = s.width;
    if (h.biHeight == 0) h.biHeight = s.height;
    h.biPlanes = 1;
    // Compression and colour count are overwritten before DibParse reads them, so old values of
    // the caller cannot select masks or a shorter table. The caller's buffer must therefore have
    // room for the full table of the depth.
    h.biCompression = BI_RGB;
    h.biClrUsed = 0;
    std::vector<RGBQUAD> table;
    if (bpp <= 8) {
        table = tableFor(bpp, s, dc);
        uint8_t* out = reinterpret_cast<uint8_t*>(info) + h.biSize;
        if (usage == DIB_PAL_COLORS) {
            for (size_t i = 0; i < table.size(); ++i) { // at any address after the header
                // The indices are simply 0, 1, 2 and so on, two bytes each, because pixels are
                // converted to positions in this same table.
                WORD k = WORD(i);
                std::memcpy(out + i * sizeof(WORD), &k, sizeof k);
            }
        } else {
            std::memcpy(out, table.data(), table.size() * sizeof(RGBQUAD));
        }
    }
    DibLayout layout;
    if (!DibParse(info, layout) || layout.rle8) return 0;
    h.biSizeImage = DWORD(layout.stride) * DWORD(layout.height);
    // Without a buffer, the header and colour table are still filled in and the bitmap's height is
    // returned.
    if (!bits) return s.height;
    if (start >= UINT(layout.height)) return 0;
    int count = int(std::min<UINT>(lines, UINT(layout.height) - start));
    // Here the DIB is the destination: the blit writes through this view into the caller's buffer.
    Surface band = DibSurface(layout, static_cast<uint8_t*>(bits), count);
    band.colors = table;
    // The band's rows: scans [start, start + count) of the DIB, which has the bitmap's rows.
    int firstBitmapRow = layout.bottomUp ? layout.height - int(start) - count : int(start);
    Region clip = RegionFromRect(RECT{0, 0, band.width, band.height});
    BlitJob job;
    job.dest = &band;
    job.clip = &clip;
    job.width = band.width;
    job.height = count;
    job.source = &s;
    job.ySrc = firstBitmapRow;
    job.srcWidth = band.width;
    job.srcHeight = count;
    job.map = SourceMapByColor(s, band);
    // Matching by colour could merge slots that look the same, so 8-bit system pixels get a map
    // made from the slots themselves.
    if (s.systemIndexed && bpp == 8) job.map = systemSlotsToTable(*dc, band);
    Blit(job);
    return std::min(count, std::max(0, s.height - int(start)));
}

int SetDIBitsToDevice(HDC handle, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                      int ySrc, UINT startScan, UINT lines, const void* bits,
                      const BITMAPINFO* info, UINT usage) {
    Dc* dc = DcOf(handle);
    DibLayout layout;
    if (!dc || !bits || !DibParse(info, layout) || width > 65536 || height > 65536) return 0;
    if (startScan >= UINT(layout.height)) return 0;
    int count = int(std::min<UINT>(lines, UINT(layout.height) - startScan));
    if (count <= 0) return 0;
    Surface* to = DcSurface(*dc);
    if (!to) return 0;
    // A DC that is fully clipped still counts as success. The call must also come before
    // DcToSurface, which uses the origin it refreshes.
    if (!DcPrepare(*dc)) return count;
    std::vector<uint8_t> decoded;
    const uint8_t* rows = DibRows(layout, bits, decoded);
    if (layout.rle8) rows += size_t(startScan) * size_t(layout.stride);
    // Row 0 of the band is its topmost scan, so a bottom-up ySrc has to be turned round: with
    // startScan 0, 100 scans, ySrc 10 and height 20, the source starts at row 70.
    Surface band = DibSurface(layout, rows, count);
    band.colors = DibColors(layout, usage, dc);
    int w = int(width), h = int(height);
    BlitJob job;
    job.dest = to;
    job.clip = &dc->effectiveClip;
    POINT p = DcToSurface(*dc, xDest, yDest);
    job.x = p.x;
    job.y = p.y;
    job.width = w;
    job.height = h;
    job.source = &band;
    job.xSrc = ClampCoordinate(xSrc);
    // Bottom-up: ySrc counts from the bottom; the band holds scans from startScan upward.
    job.ySrc = ClampCoordinate(layout.bottomUp ? int64_t(startScan) + count - ySrc - h
                                               : int64_t(ySrc) - startScan);
    job.srcWidth = w;
    job.srcHeight = h;
    job.map = DibSourceMap(band, layout, usage, dc, *to);
    Blit(job);
    return count;
}

int StretchDIBits(HDC handle, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop) {
    Dc* dc = DcOf(handle);
    DibLayout layout;
    if (!dc || !DibParse(info, layout)) return 0;
    uint8_t table = Rop3Table(rop);
    // Operations that ignore the source, such as a pattern fill, may come without bits.
    if (RopUsesSource(table) && !bits) return 0;
    Surface* to = DcSurface(*dc);
    if (!to) return 0;
    // The absolute value is taken in 64 bits, since the most negative int has no positive
    // counterpart, and is then cut to fit the result.
    int lines = int(std::min<int64_t>(std::abs(int64_t(srcHeight)), INT32_MAX));
    if (!DcPrepare(*dc)) return lines;
    std::vector<uint8_t> decoded;
    Surface dib = DibSurface(layout, DibRows(layout, bits, decoded), layout.height);
    dib.colors = DibColors(layout, usage, dc);
    BlitJob job;
    job.dest = to;
    job.clip = &dc->effectiveClip;
    POINT p = DcToSurface(*dc, xDest, yDest);
    job.x = p.x;
    job.y = p.y;
    // Both corners are converted and subtracted, so a negative size stays negative and still tells
    // the blit to mirror.
    SIZE extent = DcExtentToSurface(*dc, xDest, yDest, destWidth, destHeight);
    job.width = extent.cx;
    job.height = extent.cy;
    job.table = table;
    job.stretchMode = dc->state.stretchMode;
    if (RopUsesSource(table)) {
        job.source = &dib;
        job.xSrc = ClampCoordinate(xSrc);
        // Bottom-up: ySrc counts from the bottom row; a negative height mirrors from there.
        int64_t fromBottom = int64_t(layout.height) - ySrc - srcHeight - (srcHeight < 0 ? 2 : 0);
        // For a DIB of 100 rows, ySrc 10 and srcHeight 20 give row 70; ySrc 99 and srcHeight -100
        // give row 99, the bottom one.
        job.ySrc = ClampCoordinate(layout.bottomUp ? fromBottom : ySrc);
        job.srcWidth = srcWidth;
        job.srcHeight = srcHeight;
        job.map = DibSourceMap(dib, layout, usage, dc, *to);
    }
    // Declared outside the block because the job keeps a pointer to it until Blit has run.
    Ink ink;
    if (RopUsesPattern(table)) {
        ink = InkFromBrush(*dc, *to, nullptr, table);
        // A brush that paints nothing ends the call early, yet the lines are reported as done.
        if (ink.none) return lines;
        job.pattern = &ink;
    }
    Blit(job);
    return lines;
}

namespace {

// Finds the bitmap whose colour table may be read or changed: a DIB section of at most 8 bits,
// selected into a memory DC. Other cases give null, and both callers then return 0.
BitmapObject* selectedDibSection(HDC handle) {
    Dc* dc = DcOf(handle);
    if (!dc || !dc->memory) return nullptr;
    BitmapObject* b = BitmapOf(dc->state.bitmap);
    return b && b->dibSection && b->surface.bitsPerPixel <= 8 ? b : nullptr;
}

} // namespace

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
    BitmapObject* b = selectedDibSection(dc);
    if (!b || !colors || start >= b->surface.colors.size()) return 0;
    // The range is cut at the table's end, which can lie below 256 when the section was made with
    // fewer colours: with 16 entries, start 10 and count 20 give 6.
    UINT n = UINT(std::min<size_t>(count, b->surface.colors.size() - start));
    std::copy(b->surface.colors.begin() + start, b->surface.colors.begin() + start + n, colors);
    return n;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
    BitmapObject* b = selectedDibSection(dc);
    if (!b || !colors || start >= b->surface.colors.size()) return 0;
    UINT n = UINT(std::min<size_t>(count, b->surface.colors.size() - start));
    // Only the table changes. Pixels keep their indices, so the picture takes on the new colours
    // when it is next drawn from.
    std::copy(colors, colors + n, b->surface.colors.begin() + start);
    return n;
}
