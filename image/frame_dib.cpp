// Export of frames to packed DIBs and import from them. A packed DIB is a BITMAPINFOHEADER, its
// colour table of RGBQUADs and the rows, bottom row first, each padded to a multiple of 4 bytes.
#include <cstring>

#include "core/memory.h"
#include "core/rows.h"
#include "image/frame.h"
#include "image/frame_internal.h"
#include "win/gdi.h"

namespace {

// Rounds up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, 271 / 32 is 8 words, so 32
// bytes.
int64_t StrideOf(int64_t rowBits) {
    return (rowBits + 31) / 32 * 4;
}

// ---- export ----

int BitCountOf(int32_t type) {
    // CMYK counts as 24 because WriteDibRow converts it to three bytes. The 0 for other types
    // makes FrameToPackedDib give up.
    switch (type) {
    case kPix1Bit: return 1;
    case kPixGray:
    case kPixPalette: return 8;
    case kPixRgb:
    case kPixCmyk: return 24;
    default: return 0;
    }
}

// The table must have room for 256 entries unless the frame is 1-bit, where two are written.
// Palette entries hold red first and RGBQUAD blue first, hence the reversed indices.
void WriteColourTable(const ImageFrame* frame, RGBQUAD* table) {
    if (frame->type == kPix1Bit) {
        table[0] = {0, 0, 0, 0};
        table[1] = {255, 255, 255, 0};
        return;
    }
    // A palette frame without a palette falls back to the gray ramp, like a gray frame.
    const FramePalette* palette = frame->type == kPixPalette ? frame->palette : nullptr;
    for (int i = 0; i < 256; ++i) {
        if (palette)
            table[i] = {palette->entries[i][2], palette->entries[i][1], palette->entries[i][0], 0};
        else
            table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    }
}

// One frame row as DIB pixels: B, G, R for colour frames, the row itself otherwise.
void WriteDibRow(const ImageFrame* frame, const uint8_t* row, uint8_t* out) {
    const int n = frame->width;
    switch (frame->type) {
    case kPixRgb: RowSwapRB(row, out, n); break;
    case kPixCmyk:
        for (int i = 0; i < n; ++i, row += 4, out += 3) {
            const unsigned k = row[3];
            for (int c = 0; c < 3; ++c) {
                // Index 2 - c reverses the channels, so blue is written first. The fourth byte
                // then darkens: an ink of 55 gives v = 200, and k = 128 takes off 200 * 128 / 256
                // = 100, leaving 100.
                const unsigned v = 255u - row[2 - c];
                out[c] = uint8_t(v - ((v * k) >> 8));
            }
        }
        break;
    default: RowCopyFast(row, out, frame->rowBytes); break;
    }
}

// ---- import ----

struct DibLayout {
    // The header is a copy, but table and rows point into the caller's block, which must outlive
    // the layout.
    BITMAPINFOHEADER header;
    const RGBQUAD* table;
    int64_t tableCount;
    const uint8_t* rows;
    int64_t stride;
};

// Reads and checks the header, colour table and rows against the block's size.
bool ReadLayout(const uint8_t* dib, size_t bytes, DibLayout* layout) {
    if (bytes < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER& h = layout->header;
    std::memcpy(&h, dib, sizeof h);
    // Longer headers are accepted and their extra fields skipped, since the table is looked for at
    // biSize. Compressed DIBs are refused.
    if (h.biSize < sizeof h || h.biSize > bytes || h.biCompression != BI_RGB) return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24) return false;
    // A negative height, which marks a top-down DIB, is refused here; DibRow relies on the bottom
    // row coming first.
    if (h.biWidth < 1 || h.biHeight < 1) return false;
    // Up to 8 bits the table has at most 2^bits entries; deeper DIBs have none unless biClrUsed
    // names some.
    int64_t count = h.biClrUsed;
    if (bits <= 8) {
        // At 8 bits, biClrUsed of 16 gives 16 entries, while 0 or 300 gives 256. The count is thus
        // at least 1, which ImportBits needs to read entry 0.
        const int64_t full = int64_t(1) << bits;
        count = count == 0 || count > full ? full : count;
    }
    layout->tableCount = count;
    layout->stride = StrideOf(int64_t(h.biWidth) * bits);
    const uint64_t tableAt = h.biSize;
    const uint64_t rowsAt = tableAt + uint64_t(count) * sizeof(RGBQUAD);
    const uint64_t rowBytes = uint64_t(layout->stride) * uint64_t(h.biHeight);
    // Testing rowsAt first keeps the subtraction from wrapping. The row total fits in 64 unsigned
    // bits even for the largest width and height.
    if (rowsAt > bytes || rowBytes > bytes - rowsAt) return false;
    // The table may sit at any byte offset: entries are read through memcpy-safe RGBQUADs.
    layout->table = reinterpret_cast<const RGBQUAD*>(dib + tableAt);
    layout->rows = dib + rowsAt;
    return true;
}

// The index isn't checked: callers keep it below tableCount.
RGBQUAD TableEntry(const DibLayout& dib, int64_t i) {
    RGBQUAD entry;
    std::memcpy(&entry, reinterpret_cast<const uint8_t*>(dib.table) + i * sizeof entry,
                sizeof entry);
    return entry;
}

bool TableIsGray(const DibLayout& dib) {
    for (int64_t i = 0; i < dib.tableCount; ++i) {
        const RGBQUAD e = TableEntry(dib, i);
        if (e.rgbBlue != e.rgbRed) return false;
    }
    return true;
}

int32_t DpiOf(const BITMAPINFOHEADER& h) {
    // Converts pixels per metre to dots per inch: 2835 * 254 / 10000 is 72. The product is taken
    // in 64 bits because it can exceed 32. A missing or negative resolution becomes 75.
    const int64_t dpi = int64_t(h.biXPelsPerMeter) * 254 / 10000;
    return dpi > 0 ? int32_t(dpi) : 75;
}

// The DIB row shown as frame row y.
const uint8_t* DibRow(const DibLayout& dib, int32_t y) {
    // In a DIB 10 rows high, frame row 0 is stored row 9.
    return dib.rows + (int64_t(dib.header.biHeight) - 1 - y) * dib.stride;
}

ImageFrame* ImportBits(const DibLayout& dib, int32_t width, int32_t height, int32_t dpi) {
    ImageFrame* frame = FrameCreate(kPix1Bit, width, height, dpi);
    if (!frame) return nullptr;
    // A set bit is white in a 1-bit frame, as WriteColourTable shows, so a DIB whose index 0 has
    // any blue has its bits flipped.
    const bool invert = TableEntry(dib, 0).rgbBlue != 0;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = FrameGetRowRaw(frame, 0, y);
        RowCopyFast(DibRow(dib, y), row, frame->rowBytes);
        if (invert) RowInvert(row, frame->rowBytes);
    }
    return frame;
}

// Handles 4 and 8 bits only. At 4 bits the left pixel is in the high half: byte 0x3A gives 3 for x
// = 0 and 10 for x = 1.
int IndexAt(const uint8_t* row, int bits, int32_t x) {
    if (bits == 8) return row[x];
    const uint8_t pair = row[x / 2];
    return x % 2 ? pair & 0x0F : pair >> 4;
}

ImageFrame* ImportIndexed(const DibLayout& dib, int32_t width, int32_t height, int32_t dpi) {
    const int bits = dib.header.biBitCount;
    if (TableIsGray(dib)) {
        ImageFrame* frame = FrameCreate(kPixGray, width, height, dpi);
        if (!frame) return nullptr;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* in = DibRow(dib, y);
            uint8_t* out = FrameGetRowRaw(frame, 0, y);
            if (bits == 8) {
                RowCopyFast(in, out, width);
            } else {
                for (int32_t x = 0; x < width; ++x) out[x] = uint8_t(IndexAt(in, bits, x));
            }
        }
        return frame;
    }
    ImageFrame* frame = FrameCreate(kPixRgb, width, height, dpi);
    if (!frame) return nullptr;
    // The pixels are expanded to RGB, yet the frame keeps the DIB's colours as its palette too.
    frame->palette = PalCreateEmpty();
    if (!frame->palette) {
        FrameSetError(kFrameErrNoMemory);
        // The frame isn't handed out yet, so it has to be freed here.
        FrameFree(frame);
        return nullptr;
    }
    FramePalette* palette = frame->palette;
    // The count is the full 256 even when the DIB's table is shorter, so any 8-bit index finds an
    // entry; those past tableCount keep what PalCreateEmpty put there.
    palette->count = 256;
    for (int64_t i = 0; i < dib.tableCount; ++i) {
        const RGBQUAD e = TableEntry(dib, i);
        palette->entries[i][0] = e.rgbRed;
        palette->entries[i][1] = e.rgbGreen;
        palette->entries[i][2] = e.rgbBlue;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = DibRow(dib, y);
        uint8_t* out = FrameGetRowRaw(frame, 0, y);
        for (int32_t x = 0; x < width; ++x, out += 3)
            std::memcpy(out, palette->entries[IndexAt(in, bits, x)], 3);
    }
    return frame;
}

// Multiplying by 8 would leave full intensity at 248, so 31 is mapped to 255: 16 gives 128, 30
// gives 240.
uint8_t Expand5(unsigned v) {
    return v == 31 ? 255 : uint8_t(v * 8);
}

ImageFrame* ImportColour(const DibLayout& dib, int32_t width, int32_t height, int32_t dpi) {
    ImageFrame* frame = FrameCreate(kPixRgb, width, height, dpi);
    if (!frame) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = DibRow(dib, y);
        uint8_t* out = FrameGetRowRaw(frame, 0, y);
        if (dib.header.biBitCount == 24) {
            RowSwapRB(in, out, width);
            continue;
        }
        for (int32_t x = 0; x < width; ++x, in += 2, out += 3) {
            // The word is stored low byte first with five bits a channel, red highest, and its top
            // bit is ignored: 0x7C00 becomes 255, 0, 0.
            const unsigned word = in[0] | unsigned(in[1]) << 8;
            out[0] = Expand5((word >> 10) & 31);
            out[1] = Expand5((word >> 5) & 31);
            out[2] = Expand5(word & 31);
        }
    }
    return frame;
}

} // namespace

// The caller owns the returned block, which comes from MemAlloc. A null frame or unsupported type
// returns null without an error code; only failed allocation sets one.
void* FrameToPackedDib(ImageFrame* frame) {
    if (!frame) return nullptr;
    const int bits = BitCountOf(frame->type);
    if (!bits) return nullptr;
    // FrameRowAddress below ignores a pending unpacked row, so it's packed first. It stays
    // pending, and a writer's pointer to it remains good.
    FrameSyncRow(frame, frame->unpackedRow);
    const int tableCount = bits == 1 ? 2 : bits == 8 ? 256 : 0;
    const int64_t stride = StrideOf(int64_t(frame->width) * bits);
    const int64_t headerBytes = int64_t(sizeof(BITMAPINFOHEADER)) + tableCount * 4;
    auto* dib = static_cast<uint8_t*>(MemAlloc(size_t(headerBytes + stride * frame->height)));
    if (!dib) {
        FrameSetError(kFrameErrNoMemory);
        return nullptr;
    }
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = frame->width;
    h.biHeight = frame->height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(stride * frame->height);
    h.biXPelsPerMeter = h.biYPelsPerMeter = LONG(int64_t(frame->dpi) * 10000 / 254);
    h.biClrUsed = h.biClrImportant = DWORD(tableCount);
    std::memcpy(dib, &h, sizeof h);
    if (tableCount) {
        RGBQUAD table[256];
        WriteColourTable(frame, table);
        std::memcpy(dib + sizeof h, table, size_t(tableCount) * sizeof(RGBQUAD));
    }
    // Row bytes past the pixels, and the bits past the width in the last byte of a 1-bit row,
    // are zero: the block goes to the clipboard and other programs.
    const int64_t used = (int64_t(frame->width) * bits + 7) / 8;
    // A 1-bit frame 10 wide has used = 2 and tailBits = 2; 0xFF00 >> 2 cut to a byte is 0xC0,
    // which keeps the two top bits. At 8 and 24 bits tailBits is 0.
    const int tailBits = int(int64_t(frame->width) * bits % 8);
    uint8_t* out = dib + headerBytes;
    for (int32_t y = frame->height - 1; y >= 0; --y, out += stride) {
        WriteDibRow(frame, FrameRowAddress(frame, y), out);
        if (tailBits) out[used - 1] &= uint8_t(0xFF00 >> tailBits);
        RowZero(out + used, int(stride - used));
    }
    return dib;
}

// The block is only read and its pixels are copied, so the frame doesn't depend on it afterwards.
// A DIB that ReadLayout refuses returns null without setting an error code.
ImageFrame* FrameFromPackedDib(const void* dib, size_t dibBytes) {
    if (!dib) return nullptr;
    DibLayout layout;
    if (!ReadLayout(static_cast<const uint8_t*>(dib), dibBytes, &layout)) return nullptr;
    const BITMAPINFOHEADER& h = layout.header;
    const int32_t dpi = DpiOf(h);
    switch (h.biBitCount) {
    case 1: return ImportBits(layout, h.biWidth, h.biHeight, dpi);
    case 4:
    case 8: return ImportIndexed(layout, h.biWidth, h.biHeight, dpi);
    default: return ImportColour(layout, h.biWidth, h.biHeight, dpi);
    }
}
