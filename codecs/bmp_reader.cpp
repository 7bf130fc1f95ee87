/*
 * Turns a bitmap file into a new frame one row at a time. BmpReadFile reads the file header, the
 * info header and the colour table, settles the frame's type, then seeks to the pixel rows and
 * expands, converts and places each one. The headers must be read in file order, because ReadInfo
 * continues where BmpReadFileHeader stopped. A Reader holds the file handle and the unfinished
 * frame, so every return after it exists releases both and ends the busy state.
 */
#include "codecs/bmp_reader.h"

#include <cstring>
#include <vector>

#include "codecs/tiff_header.h"
#include "core/busy.h"
#include "core/rows.h"
#include "core/warnings.h"
#include "image/pixel_rows.h"
#include "resources/resource.h"
#include "win/files.h"

namespace {

uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Each byte is widened before its shift: as an int, a top byte of 0x80 or more would overflow at
// << 24.
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A failed read returns HFILE_ERROR, which as a UINT matches no length used here, so errors and
// short reads end the same way.
bool ReadExactly(HFILE file, void* buffer, uint32_t n) {
    return _lread(file, buffer, UINT(n)) == UINT(n);
}

// An offset past 0x7FFFFFFF would turn negative as a LONG, so it is refused before the call.
bool SeekTo(HFILE file, uint32_t offset) {
    return offset <= 0x7FFFFFFF && _llseek(file, LONG(offset), 0) == LONG(offset);
}

struct Info {
    uint32_t headerSize;
    int64_t width, height; // as stored; a negative height is a top-down file
    int bits;
    uint32_t compression;
    int32_t xPelsPerMeter;
    uint32_t colours;
};

// The info or core header after the file header; false for a short read or a header size the
// reader does not know.
bool ReadInfo(HFILE file, Info* info) {
    uint8_t b[40];
    if (!ReadExactly(file, b, 4)) return false;
    info->headerSize = Get32(b);
    if (info->headerSize == 12) {
        // The core header's 16-bit width and height are unsigned, so it cannot describe a top-down
        // file. Its colour count is set to zero, which makes the caller take the full table.
        if (!ReadExactly(file, b + 4, 8)) return false;
        *info = {12, Get16(b + 4), Get16(b + 6), Get16(b + 10), 0, 0, 0};
        return true;
    }
    // Of a longer header only the first 40 bytes are read; the table and the rows are reached by
    // seeking, so the rest is skipped.
    if (info->headerSize < 40 || !ReadExactly(file, b + 4, 36)) return false;
    *info = {info->headerSize, int32_t(Get32(b + 4)),  int32_t(Get32(b + 8)), Get16(b + 14),
             Get32(b + 16),    int32_t(Get32(b + 24)), Get32(b + 32)};
    return true;
}

struct Table {
    uint8_t rgb[256][3]; // entries past those in the file stay black
    bool gray;
    bool identity;
};

// Reads n entries of 3 or 4 bytes; false for a failed seek or a short read.
bool ReadTable(HFILE file, const Info& info, uint32_t n, Table* table) {
    std::memset(table, 0, sizeof *table);
    table->gray = true;
    // A 24-bit file has no table and leaves here with gray still true, so the caller must also
    // test n.
    if (!n) return true;
    const uint32_t entryBytes = info.headerSize == 12 ? 3 : 4;
    uint8_t raw[256 * 4];
    // The caller keeps n within 256, which raw can hold, and has checked headerSize + 14 against
    // offBits in 64 bits, so this sum cannot wrap.
    if (!SeekTo(file, 14 + info.headerSize) || !ReadExactly(file, raw, n * entryBytes))
        return false;
    table->identity = n == 256;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = raw + i * entryBytes;
        table->rgb[i][0] = e[2], table->rgb[i][1] = e[1], table->rgb[i][2] = e[0];
        const bool gray = e[0] == e[1] && e[1] == e[2];
        table->gray = table->gray && gray;
        table->identity = table->identity && gray && e[0] == i;
    }
    return true;
}

int DpiOf(int32_t pelsPerMeter) {
    if (pelsPerMeter == 0) return 75;
    // Rounds to the nearest dot per inch: 2835 gives (720090 + 5000) / 10000 = 72. Negative values
    // and results of 0 or 1 fall back to 75.
    const int64_t dpi = (int64_t(pelsPerMeter) * 254 + 5000) / 10000;
    return dpi <= 1 || dpi > 0x7FFFFFFF ? 75 : int(dpi);
}

int KindOfType(int32_t type) {
    switch (type) {
    case kPixGray: return kRowKindGray;
    case kPixRgb: return kRowKindRgb;
    case kPixCmyk: return kRowKindCmyk;
    default: return kRowKindBits;
    }
}

// Puts a row of width pixels of the given kind into frame row y in the frame's own type.
void PutRow(ImageFrame* frame, int32_t y, const uint8_t* row, int kind, uint8_t* conversion) {
    const int32_t w = frame->width;
    // A 1-bit frame takes its pixels by way of gray bytes, which are packed straight into its raw
    // row.
    if (frame->type == kPix1Bit) {
        const uint8_t* gray = row;
        if (kind != kRowKindGray) {
            PixConvertRow(row, kind, w, conversion, kRowKindGray);
            gray = conversion;
        }
        PixPackBits(gray, w, FrameGetRowRaw(frame, 0, y));
        return;
    }
    const int target = KindOfType(frame->type);
    if (kind == target) {
        FrameWriteRowScaled(frame, 0, y, w, row, w);
    } else {
        PixConvertRow(row, kind, w, conversion, target);
        FrameWriteRowScaled(frame, 0, y, w, conversion, w);
    }
}

struct Reader {
    HFILE file = HFILE_ERROR;
    ImageFrame* frame = nullptr;
    ~Reader() {
        if (file != HFILE_ERROR) _lclose(file);
        FrameFree(frame);
        BusyEnd();
    }
    // A warning of 0 fails without a message, as when BusyProgress stops the read.
    ImageFrame* Fail(UINT warning, const char* path) {
        if (warning) MsgWarning(warning, path);
        return nullptr;
    }
};

} // namespace

int BmpReadFileHeader(HFILE file, BmpFileHeader* header) {
    uint8_t b[14];
    if (!header || !ReadExactly(file, b, 14)) return -1;
    *header = {Get16(b), Get32(b + 2), Get16(b + 6), Get16(b + 8), Get32(b + 10)};
    if (header->type != kBmpType) {
        MsgWarning(IDS_BMP_INVALID_TYPE);
        return -1;
    }
    return 0;
}

ImageFrame* BmpReadFile(const char* path, int targetType, int* saveCodeOut) {
    if (!path) return nullptr;
    BusyBegin(1, 0);
    Reader r;
    r.file = _lopen(path, OF_READ);
    if (r.file == HFILE_ERROR) return r.Fail(IDS_FILE_NOT_FOUND, path);
    BmpFileHeader fileHeader;
    Info info{};
    // The pixel rows come after the headers.
    if (BmpReadFileHeader(r.file, &fileHeader) < 0 || !ReadInfo(r.file, &info) ||
        uint64_t(info.headerSize) + 14 > fileHeader.offBits)
        return r.Fail(IDS_READ_ERROR, path);
    if (info.compression != 0) return r.Fail(IDS_BMP_COMPRESSED, path);
    // Negating in 64 bits keeps the lowest stored height, -2147483648, from overflowing.
    const bool topDown = info.height < 0;
    const int64_t width = info.width, height = topDown ? -info.height : info.height;
    if (width < 1 || height < 1) return r.Fail(IDS_READ_ERROR, path);
    if (width > kFrameMaxSide || height > kFrameMaxSide) {
        // Refused before any size is computed from them.
        FrameSetError(width > kFrameMaxSide ? kFrameErrTooWide : kFrameErrTooTall);
        MsgImageError(IDS_CANNOT_OPEN_IMAGE);
        return nullptr;
    }
    const int32_t w = int32_t(width), h = int32_t(height);
    uint32_t limit = 0;
    int32_t ownType = kPixRgb;
    int64_t rowBytes = 0;
    switch (info.bits) {
    case 1: limit = 2, ownType = kPix1Bit, rowBytes = (w + 7) / 8; break;
    case 4: limit = 16, rowBytes = (w + 1) / 2; break;
    case 8: limit = 256, rowBytes = w; break;
    case 24: rowBytes = int64_t(w) * 3; break;
    default: return r.Fail(IDS_READ_ERROR, path);
    }
    // A count of zero or above the limit means the full table: a 4-bit file that claims 20 colours
    // gets 16. The cap keeps ReadTable within its buffers.
    const uint32_t n = info.colours == 0 || info.colours > limit ? limit : info.colours;
    // Stored rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 15 bytes, stored
    // as 16.
    const int64_t storedBytes = (rowBytes + 3) & ~int64_t(3);
    Table table;
    if (!ReadTable(r.file, info, n, &table)) return r.Fail(0, path);
    int saveCode = kSaveRgb;
    if (info.bits == 1) saveCode = kSaveThreshold;
    if (info.bits == 4) saveCode = table.gray ? kSaveGray : kSavePalette;
    if (info.bits == 8) saveCode = table.gray ? kSaveGray : kSavePalette256;
    if (ownType == kPixRgb && n && table.gray) ownType = kPixGray;
    // Set before the rows are read, so it can hold a code even when the result is null.
    if (saveCodeOut) *saveCodeOut = saveCode;
    // A palette frame has no colours to take: such a request gets the file's own type.
    const int32_t target =
        targetType >= 0 && targetType < kPixTypeCount && targetType != kPixPalette ? targetType
                                                                                   : ownType;
    if (!SeekTo(r.file, fileHeader.offBits)) return r.Fail(0, path);

    std::vector<uint8_t> stored(static_cast<size_t>(storedBytes)), expanded(size_t(w) * 3),
        conversion(size_t(w) * 4);
    r.frame = FrameCreate(target, w, h, DpiOf(info.xPelsPerMeter));
    if (!r.frame) {
        MsgImageError(IDS_CANNOT_OPEN_IMAGE);
        return nullptr;
    }
    // Colour 0 not black: the file's set bits are dark, the frame's are white.
    const bool invert = table.rgb[0][0] != 0;
    for (int32_t i = 0; i < h; ++i) {
        if (BusyProgress(i, h, 0)) return r.Fail(0, path);
        // In a bottom-up file of 3 rows, the first stored row goes to y = 2.
        const int32_t y = topDown ? i : h - 1 - i;
        uint8_t* row = stored.data();
        if (!ReadExactly(r.file, row, uint32_t(storedBytes))) return r.Fail(IDS_READ_ERROR, path);
        switch (info.bits) {
        case 1:
            if (invert)
                for (int64_t k = 0; k < rowBytes; ++k) row[k] = uint8_t(~row[k]);
            if (target == kPix1Bit) {
                std::memcpy(FrameGetRowRaw(r.frame, 0, y), row, size_t(rowBytes));
            } else {
                PixExpandBits(row, w, expanded.data(), 1);
                PutRow(r.frame, y, expanded.data(), kRowKindGray, conversion.data());
            }
            break;
        case 4:
        case 8:
            // With the identity table each index is already its gray value, so the row needs no
            // look-up.
            if (info.bits == 8 && table.identity && target == kPixGray) {
                FrameWriteRowScaled(r.frame, 0, y, w, row, w);
                break;
            }
            for (int32_t x = 0; x < w; ++x) {
                // 4-bit pixels come high half first: byte 0x3A gives index 3, then 10.
                const int index =
                    info.bits == 8 ? row[x] : (x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4);
                std::memcpy(&expanded[size_t(x) * 3], table.rgb[index], 3);
            }
            PutRow(r.frame, y, expanded.data(), kRowKindRgb, conversion.data());
            break;
        default:
            RowSwapRB(row, expanded.data(), w);
            PutRow(r.frame, y, expanded.data(), kRowKindRgb, conversion.data());
            break;
        }
    }
    ImageFrame* frame = r.frame;
    // Gives the frame up to the caller; otherwise the destructor would free it on return.
    r.frame = nullptr;
    return frame;
}
