/*
 * Writes a frame, or a rectangle of it, as an uncompressed bottom-up bitmap with a 40-byte header.
 * BmpWriteFile derives the sizes from the save code, writes the header and any colour table, then
 * takes rows from the row source or the frame and turns each into the stored layout. The
 * 256-colour path needs FillTable first, since its rows are mapped with what the quantizer built
 * there. Writer has no destructor: once it exists, each return must go through Finish, which
 * releases everything and deletes a partial file on failure. Free space is checked before each
 * write.
 */
#include "codecs/bmp_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/bmp_reader.h"
#include "core/busy.h"
#include "core/files.h"
#include "core/rows.h"
#include "core/settings_shared.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "image/pixel_rows.h"
#include "image/quantizer.h"
#include "image/row_converter.h"
#include "resources/resource.h"
#include "win/files.h"

namespace {

// Threshold ranks 1 to 64, each used once. Scaled by 255 / 65 they run from 3 to 251, so 0 stays
// dark and 255 is lit at every position.
constexpr uint8_t kBayer8[8][8] = {
    {1, 33, 9, 41, 3, 35, 11, 43},  {49, 17, 57, 25, 51, 19, 59, 27},
    {13, 45, 5, 37, 15, 47, 7, 39}, {61, 29, 53, 21, 63, 31, 55, 23},
    {4, 36, 12, 44, 2, 34, 10, 42}, {52, 20, 60, 28, 50, 18, 58, 26},
    {16, 48, 8, 40, 14, 46, 6, 38}, {64, 32, 56, 24, 62, 30, 54, 22}};

struct Layout {
    int bits;
    int colours;
};

// Bits and colour-table entries of a save code; bits 0 for a code the writer does not know.
Layout LayoutOf(int saveCode) {
    switch (saveCode) {
    case kSaveGray: return {8, 256};
    case kSaveThreshold:
    case kSaveDithered: return {1, 2};
    case kSavePalette: return {4, 16};
    case kSavePalette256: return {8, 256};
    case kSaveRgb:
    case kSaveCmyk: return {24, 0};
    default: return {0, 0};
    }
}

// The pointer is taken by reference and moves on, so the order of the calls is the order of the
// fields in the file. The low byte goes first.
void Put16(uint8_t*& p, uint32_t v) {
    *p++ = uint8_t(v), *p++ = uint8_t(v >> 8);
}

void Put32(uint8_t*& p, uint32_t v) {
    Put16(p, v & 0xFFFF), Put16(p, v >> 16);
}

// The messages name the path in lower case; the caller's path is left as it is, since the file
// is deleted and moved back by it.
std::string Lower(const char* path) {
    std::string lower = path;
    StrToLower(lower.data());
    return lower;
}

// Rounds to the nearest kilobyte and caps the result to fit an int: 1536 bytes give 2, 500 give 0.
int Kilobytes(uint64_t bytes) {
    return int(std::min<uint64_t>((bytes + 512) / 1024, 0x7FFFFFFF));
}

struct Writer {
    const char* path;
    HFILE file = HFILE_ERROR;
    bool quantizing = false;
    ImageFrame* converted = nullptr; // an RGB copy of a palette frame
    // Ends every exit; a failure deletes the file.
    int Finish(int result) {
        if (quantizing) QuantFree();
        FrameFree(converted);
        // The handle is closed before the delete, since an open file may refuse it. When _lcreat
        // failed there is no handle, and whatever is at the path is left alone.
        if (file != HFILE_ERROR) {
            _lclose(file);
            if (result) DeleteFile(path);
        }
        BusyEnd();
        return result;
    }
    int WriteFailure() {
        MsgWarning(IDS_WRITE_ERROR, path);
        return Finish(-1);
    }
    bool Write(const void* data, size_t n) {
        return _lwrite(file, static_cast<LPCSTR>(data), UINT(n)) == UINT(n);
    }
    // Warning 30108 (bytes) when the drive has fewer than bytes free.
    bool RoomBytes(uint64_t bytes) {
        const uint64_t free = AppFreeDiskSpace(path);
        if (free >= bytes) return true;
        MsgWarning(IDS_NO_DISK_SPACE, Lower(path).c_str(), int(bytes),
                   int(std::min<uint64_t>(free, 0x7FFFFFFF)));
        return false;
    }
    // Warning 30107 (kilobytes) when the drive has fewer than bytes free.
    bool RoomKilobytes(uint64_t bytes, int neededKb) {
        const uint64_t free = AppFreeDiskSpace(path);
        if (free >= bytes) return true;
        MsgWarning(IDS_NO_DISK_SPACE_K, Lower(path).c_str(), neededKb, Kilobytes(free));
        return false;
    }
};

// The colour table of a save code, as blue, green, red, 0 entries.
bool FillTable(int saveCode, const ImageRowSource* rows, ImageFrame* frame, int32_t width,
               uint8_t* table) {
    uint8_t* p = table;
    switch (saveCode) {
    case kSaveGray:
        for (int i = 0; i < 256; ++i)
            *p++ = uint8_t(i), *p++ = uint8_t(i), *p++ = uint8_t(i), *p++ = 0;
        return true;
    // Entry 0 is black and entry 1 white, so set bits are light and BmpReadFile takes them back
    // without inverting.
    case kSaveThreshold:
    case kSaveDithered: std::memcpy(table, "\0\0\0\0\xFF\xFF\xFF\0", 8); return true;
    // Bit 0 of the index is blue, bit 1 green and bit 2 red, matching the pixels BmpDitherRow4
    // makes: index 5 is blue plus red. Bit 3 is ignored, so entries 8 to 15 repeat 0 to 7.
    case kSavePalette:
        for (int j = 0; j < 16; ++j) {
            *p++ = j & 1 ? 255 : 0, *p++ = j & 2 ? 255 : 0, *p++ = j & 4 ? 255 : 0, *p++ = 0;
        }
        return true;
    case kSavePalette256: {
        const DocumentSettings& d = CfgShared().document;
        uint8_t palette[256][3] = {};
        if (!QuantBuildPalette(rows, frame, palette, 256, nullptr, 0, d.quantizer[0],
                               d.quantizer[1], d.quantizer[2], width))
            return false;
        for (int i = 0; i < 256; ++i)
            *p++ = palette[i][2], *p++ = palette[i][1], *p++ = palette[i][0], *p++ = 0;
        return true;
    }
    default: return true;
    }
}

} // namespace

void BmpDitherRow4(int32_t rowType, const uint8_t* row, uint8_t* out, int width, int y) {
    // The double remainder keeps the row within 0 to 7 for a negative y too: -3 gives 5.
    const uint8_t* thresholds = kBayer8[((y % 8) + 8) % 8];
    for (int x = 0; x < width; ++x) {
        // At x = 1, y = 0 the threshold is 33 * 255 / 65 = 129, so RGB 200, 100, 100 lights only
        // red and gives 4, while gray 100 gives 0.
        const int t = thresholds[x % 8] * 255 / 65;
        int pixel;
        if (rowType == kPixRgb) {
            const uint8_t* rgb = row + size_t(x) * 3;
            pixel = (rgb[0] >= t ? 4 : 0) | (rgb[1] >= t ? 2 : 0) | (rgb[2] >= t ? 1 : 0);
        } else {
            pixel = row[x] >= t ? 7 : 0;
        }
        // An even pixel assigns the whole byte and an odd one adds the low half, so out needs no
        // clearing between rows and an odd width leaves the last low half zero.
        if (x & 1)
            out[x / 2] = uint8_t(out[x / 2] | pixel);
        else
            out[x / 2] = uint8_t(pixel << 4);
    }
}

int BmpWriteFile(const char* path, const ImageRowSource* rows, ImageFrame* frame,
                 const InclusiveRect* rect, int saveCode, int) {
    const Layout layout = LayoutOf(saveCode);
    // Nothing to write, or a kind of file the writer does not make: no file, no message.
    if (!path || !frame || !layout.bits) return -1;
    const InclusiveRect whole{0, 0, frame->width - 1, frame->height - 1};
    const InclusiveRect r = rect ? *rect : whole;
    const int64_t w64 = int64_t(r.right) - r.left + 1, h64 = int64_t(r.bottom) - r.top + 1;
    if (w64 < 1 || h64 < 1 || w64 > kFrameMaxSide || h64 > kFrameMaxSide) return -1;
    const int32_t w = int32_t(w64), h = int32_t(h64);
    const int64_t rowBytes = layout.bits == 24 ? w64 * 3 : (w64 * layout.bits + 7) / 8;
    const int64_t storedBytes = (rowBytes + 3) & ~int64_t(3);
    const uint32_t tableBytes = uint32_t(layout.colours) * 4;
    // With 256 colours the rows start at 14 + 40 + 1024 = 1078.
    const uint32_t offBits = 14 + 40 + tableBytes;
    const int64_t dataBytes = storedBytes * h;
    // The row in the frame's layout, as RGB or gray, and the stored row (padding zero).
    BusyBegin(1, 0);
    Writer wr{path};
    std::vector<uint8_t> pixels(size_t(w) * 4), rgb(size_t(w) * 3), gray(static_cast<size_t>(w)),
        stored(static_cast<size_t>(storedBytes), 0);
    // The quantizer takes rows of gray, RGB or CMYK: a palette frame is written from its colours.
    if (!rows && frame->type == kPixPalette) {
        // Done before the file is created, so a failure here leaves an existing file as it was.
        // From here on frame is the RGB copy, and the row loop takes its layout from that.
        if (!(wr.converted = FrameConvertType(frame, kPixRgb, nullptr))) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            return wr.Finish(-1);
        }
        frame = wr.converted;
    }
    wr.file = _lcreat(path, 0);
    if (wr.file == HFILE_ERROR) {
        MsgWarning(IDS_CANNOT_CREATE_FILE, path);
        return wr.Finish(-1);
    }

    uint8_t header[54];
    uint8_t* p = header;
    // The division truncates: 72 dpi gives 720000 / 254 = 2834, which the reader's DpiOf rounds
    // back to 72.
    const uint32_t pelsPerMeter = uint32_t(int64_t(frame->dpi) * 10000 / 254);
    Put16(p, kBmpType), Put32(p, uint32_t(offBits + dataBytes)), Put16(p, 0), Put16(p, 0);
    Put32(p, offBits), Put32(p, 40), Put32(p, uint32_t(w)), Put32(p, uint32_t(h)), Put16(p, 1);
    Put16(p, uint32_t(layout.bits)), Put32(p, 0), Put32(p, uint32_t(dataBytes));
    Put32(p, pelsPerMeter), Put32(p, pelsPerMeter), Put32(p, 0), Put32(p, 0);
    if (!wr.RoomBytes(sizeof header)) return wr.Finish(-1);
    if (!wr.Write(header, sizeof header)) return wr.WriteFailure();

    if (layout.colours) {
        uint8_t table[256 * 4];
        // Set before FillTable, so that Finish frees the quantizer even when building the palette
        // fails.
        wr.quantizing = saveCode == kSavePalette256;
        if (!FillTable(saveCode, rows, frame, w, table)) return wr.WriteFailure();
        if (layout.bits == 1 ? !wr.RoomKilobytes(tableBytes, 8) : !wr.RoomBytes(tableBytes))
            return wr.Finish(-1);
        if (!wr.Write(table, tableBytes)) return wr.WriteFailure();
    }

    // A row source must deliver rows in the frame's own type, since their layout is taken from it.
    const int pixelBytes = PixUnpackedBytes(frame->type);
    int rowsWritten = 0;
    for (int32_t y = r.bottom; y >= r.top; --y, ++rowsWritten) {
        if (BusyProgress(rowsWritten, h, 0)) return wr.Finish(-1);
        const uint8_t* row = pixels.data();
        if (rows) {
            if (!rows->read(rows->context, r.left, y, w, pixels.data())) row = nullptr;
        } else {
            row = FrameGetPixelPtr(frame, r.left, y, 0);
        }
        if (!row) {
            MsgWarning(IDS_READ_ERROR, "");
            return wr.Finish(-1);
        }
        if (saveCode == kSavePalette256) {
            QuantMapRow(0, y, w, row, stored.data(), pixelBytes);
        } else {
            // Palette rows from a row source go through the frame's colours; every other row is
            // gray, RGB or CMYK.
            int kind = pixelBytes == 4   ? kRowKindCmyk
                       : pixelBytes == 3 ? kRowKindRgb
                                         : kRowKindGray;
            // Reached only with a row source, as a palette frame without one has been converted
            // above.
            if (frame->type == kPixPalette && frame->palette) {
                for (int32_t x = 0; x < w; ++x)
                    std::memcpy(&rgb[size_t(x) * 3], frame->palette->entries[row[x]], 3);
                row = rgb.data(), kind = kRowKindRgb;
            }
            if (layout.bits == 24) {
                // This conversion never runs in place: a row already in rgb has kind kRowKindRgb
                // and skips it.
                if (kind != kRowKindRgb) {
                    PixConvertRow(row, kind, w, rgb.data(), kRowKindRgb);
                    row = rgb.data();
                }
                RowSwapRB(row, stored.data(), w);
            } else if (saveCode == kSavePalette) {
                if (kind == kRowKindCmyk) {
                    PixConvertRow(row, kind, w, rgb.data(), kRowKindRgb);
                    row = rgb.data(), kind = kRowKindRgb;
                }
                // y is the frame's row, so the pattern stays fixed to the frame whatever rectangle
                // is written; the 1-bit dither below counts from the first row written.
                BmpDitherRow4(kind == kRowKindRgb ? kPixRgb : kPixGray, row, stored.data(), w, y);
            } else {
                if (kind != kRowKindGray) {
                    PixConvertRow(row, kind, w, gray.data(), kRowKindGray);
                    row = gray.data();
                }
                if (saveCode == kSaveThreshold)
                    PixPackBits(row, w, stored.data());
                else if (saveCode == kSaveDithered)
                    PixDitherRowToBits(rowsWritten, row, w, stored.data());
                else
                    std::memcpy(stored.data(), row, size_t(w));
            }
        }
        // Asked again for each row, so a drive that fills up midway ends with the disk-space
        // warning.
        if (!wr.RoomKilobytes(uint64_t(storedBytes), Kilobytes(uint64_t(storedBytes))))
            return wr.Finish(-1);
        if (!wr.Write(stored.data(), size_t(storedBytes))) return wr.WriteFailure();
    }
    return wr.Finish(0);
}
