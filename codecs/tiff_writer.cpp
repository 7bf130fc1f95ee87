/*
 * Writes a picture, or an inclusive part of it, as a single-strip TIFF stream. The header is built
 * in memory with its offsets worked out beforehand, so header, colour map and pixel data must
 * follow one another in the file without gaps. Each row is fetched from the row source or the
 * frame, brought to the layout of the save code, then gathered into blocks or passed to the
 * deflate stream. Once the Writer record is set up and its file is open, the exits go through
 * Finish, which uses the record's flags to tell what has to be released. A compressed strip's
 * length is patched into the directory at the end.
 */
#include "codecs/tiff_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/compressed_stream.h"
#include "codecs/tiff_file.h"
#include "core/busy.h"
#include "core/files.h"
#include "core/memory.h"
#include "core/settings_shared.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "image/pixel_rows.h"
#include "image/quantizer.h"
#include "image/row_converter.h"
#include "resources/resource.h"
#include "win/files.h"

namespace {

// The directory values that follow from a save code; photometric is the TIFF code: 1 black is
// zero, 2 RGB, 3 palette, 5 separated inks.
struct Kind {
    int samples, bits, photometric;
    bool colourMap;
};

// The default stands for kSaveCmyk, because TiffWriteStream has already refused codes outside the
// range.
Kind KindOf(int saveCode) {
    switch (saveCode) {
    case kSaveGray: return {1, 8, 1, false};
    case kSaveThreshold:
    case kSaveDithered: return {1, 1, 1, false};
    case kSavePalette:
    case kSavePalette256: return {1, 8, 3, true};
    case kSaveRgb: return {3, 8, 2, false};
    default: return {4, 8, 5, false};
    }
}

// Low byte first, as the "II" mark at the head of the file promises.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF), Put16(b, v >> 16);
}

// One 12-byte directory entry. A single SHORT can be put as 32 bits because, low byte first, it
// lands in the first two bytes of the value field, where TIFF expects it.
void PutEntry(std::vector<uint8_t>& b, uint16_t tag, uint16_t type, uint32_t count,
              uint32_t value) {
    Put16(b, tag), Put16(b, type), Put32(b, count), Put32(b, value);
}

struct Header {
    std::vector<uint8_t> bytes;
    size_t byteCountField; // where the StripByteCounts value sits
    uint32_t dataOffset;
};

// Lays out everything before the pixel data except the colour map's contents. Gray, for example,
// has 13 entries, so the directory ends at 10 + 156 + 4 = 170, the resolutions sit at 170 and 178,
// and the data starts at 186.
Header BuildHeader(const Kind& k, int32_t w, int32_t rows, int32_t dpi, bool compress,
                   uint32_t dataBytes) {
    // Must equal the number of PutEntry calls below, as every later offset is derived from it.
    const uint16_t n = k.colourMap ? 14 : 13;
    const uint32_t afterDirectory = 10 + 12u * n + 4;
    const uint32_t bitsAt = afterDirectory;
    // Only several samples need a BitsPerSample array outside the entry: 6 bytes for RGB, 8 for
    // CMYK.
    const uint32_t xAt = bitsAt + (k.samples > 1 ? 2u * k.samples : 0);
    const uint32_t yAt = xAt + 8, mapAt = yAt + 8;
    // The map takes 3 x 256 SHORTs, 1536 bytes. The caller writes it straight after these bytes,
    // so a palette file's data starts at 198 + 1536 = 1734.
    const uint32_t dataAt = mapAt + (k.colourMap ? 1536 : 0);
    Header h{{}, 0, dataAt};
    std::vector<uint8_t>& b = h.bytes;
    b.push_back('I'), b.push_back('I');
    Put16(b, 42), Put32(b, 8), Put16(b, n);
    // TIFF wants the entries in ascending order of tag.
    PutEntry(b, 255, kTiffShort, 1, 1);
    PutEntry(b, 256, kTiffShort, 1, uint32_t(w));
    PutEntry(b, 257, kTiffShort, 1, uint32_t(rows));
    PutEntry(b, 258, kTiffShort, uint32_t(k.samples), k.samples > 1 ? bitsAt : uint32_t(k.bits));
    PutEntry(b, 259, kTiffShort, 1, compress ? 99 : 1);
    PutEntry(b, 262, kTiffShort, 1, uint32_t(k.photometric));
    PutEntry(b, 273, kTiffLong, 1, dataAt);
    PutEntry(b, 277, kTiffShort, 1, uint32_t(k.samples));
    // The value follows the tag (2 bytes), type (2) and count (4) of the entry put next.
    h.byteCountField = b.size() + 8;
    PutEntry(b, 279, kTiffLong, 1, dataBytes);
    PutEntry(b, 282, kTiffRational, 1, xAt);
    PutEntry(b, 283, kTiffRational, 1, yAt);
    PutEntry(b, 284, kTiffShort, 1, 1);
    PutEntry(b, 296, kTiffShort, 1, 2);
    if (k.colourMap) PutEntry(b, 320, kTiffShort, 768, mapAt);
    // Offset 0 of the next directory: there is none. The values that follow must come in the order
    // of bitsAt, xAt and yAt.
    Put32(b, 0);
    for (int s = 0; k.samples > 1 && s < k.samples; ++s) Put16(b, 8);
    // Two rationals, dpi / 1 across and down.
    Put32(b, uint32_t(dpi)), Put32(b, 1), Put32(b, uint32_t(dpi)), Put32(b, 1);
    return h;
}

// Plain rows are gathered into blocks of about 64 KB before they are written.
constexpr size_t kOutputBlock = 65536;

// What Finish has to undo. A flag is set once its resource may need release and cleared when the
// stream has already been closed.
struct Writer {
    HFILE handle;
    const char* path;
    bool ownFile;
    bool deflating = false;
    bool quantizing = false;
    RowConverter converter{};
};

// Rounded to the nearest kilobyte, so 1536 bytes give 2, and capped to fit an int.
int Kilobytes(uint64_t bytes) {
    return int(std::min<uint64_t>((bytes + 512) / 1024, 0x7FFFFFFF));
}

// The drive's free space, asked again only when what is left of the last answer, less what has
// been written since, would not hold the next write. pending counts bytes gathered but not yet
// written, which the drive has not seen.
struct FreeSpace {
    const char* path;
    uint64_t left = 0;
    bool known = false;
    uint64_t pending = 0;
};

// Warning 30107 when the drive has fewer than bytes free; true when there is room.
bool Room(FreeSpace& space, uint64_t bytes, int neededKb) {
    if (!space.known || space.left < bytes) {
        const uint64_t free = AppFreeDiskSpace(space.path);
        // With 100000 bytes free and 40000 still pending, only 60000 are left to promise.
        space.left = free > space.pending ? free - space.pending : 0;
        space.known = true;
    }
    if (space.left >= bytes) {
        // The room is charged at once, so later calls can be answered without asking the drive.
        space.left -= bytes;
        return true;
    }
    std::string lower = space.path;
    StrToLower(lower.data());
    MsgWarning(IDS_NO_DISK_SPACE_K, lower.c_str(), neededKb, Kilobytes(space.left));
    return false;
}

bool Write(HFILE handle, const void* data, size_t n) {
    // A short write, as on a full disk, counts as a failure just like an error return.
    return _lwrite(handle, static_cast<LPCSTR>(data), UINT(n)) == UINT(n);
}

// Ends every exit: the stream, the quantizer, the converter and a file made here.
int Finish(Writer& w, int result) {
    if (w.deflating) ZsDeflateRelease();
    if (w.quantizing) QuantFree();
    ConvDone(&w.converter);
    if (w.ownFile) {
        _lclose(w.handle);
        if (result) DeleteFile(w.path);
    }
    BusyEnd();
    return result;
}

int WriteFailure(Writer& w) {
    MsgWarning(IDS_WRITE_ERROR, w.path);
    return Finish(w, -1);
}

// Matches the unpacked pixel size to a row kind for PixConvertRow; four bytes are taken as CMYK.
int RowKind(int pixelBytes) {
    return pixelBytes >= 4 ? kRowKindCmyk : pixelBytes == 3 ? kRowKindRgb : kRowKindGray;
}

} // namespace

// The stream routine gets a valid handle and so does not treat the file as its own; closing it,
// and deleting it after a failure, is done here.
int TiffWriteFile(const char* path, const ImageRowSource* rows, ImageFrame* frame,
                  const InclusiveRect* rect, int saveCode, int compress) {
    if (!path) return -1;
    HFILE handle = _lcreat(path, 0);
    if (handle == HFILE_ERROR) {
        MsgWarning(IDS_CANNOT_CREATE_FILE, path);
        return -1;
    }
    int result = TiffWriteStream(handle, path, rows, frame, rect, saveCode, compress);
    _lclose(handle);
    if (result) DeleteFile(path);
    return result;
}

int TiffWriteStream(HFILE handle, const char* path, const ImageRowSource* rows, ImageFrame* frame,
                    const InclusiveRect* rect, int saveCode, int compress) {
    // These refusals come before BusyBegin and need no clean-up.
    if (!frame || saveCode < kSaveGray || saveCode > kSaveCmyk) return -1;
    if (!path) path = "";
    const InclusiveRect whole{0, 0, frame->width - 1, frame->height - 1};
    const InclusiveRect r = rect ? *rect : whole;
    // Worked in 64 bits so that extreme edges cannot overflow; both edges count, so 0 to 99 is 100
    // pixels.
    const int64_t w64 = int64_t(r.right) - r.left + 1, rows64 = int64_t(r.bottom) - r.top + 1;
    // The directory holds sizes as SHORT; the reader takes up to 32767.
    if (w64 < 1 || rows64 < 1 || w64 > kFrameMaxSide || rows64 > kFrameMaxSide) return -1;
    const int32_t w = int32_t(w64), rowCount = int32_t(rows64);
    BusyBegin(1, 0);
    Writer wr{handle, path, handle < 0};
    if (wr.ownFile) {
        wr.handle = _lcreat(path, 0);
        if (wr.handle == HFILE_ERROR) {
            MsgWarning(IDS_CANNOT_CREATE_FILE, path);
            // Finish is not used here, because there is no open handle to close.
            BusyEnd();
            return -1;
        }
    }
    const Kind kind = KindOf(saveCode);
    const int pixelBytes = PixUnpackedBytes(frame->type);
    // 1-bit rows are padded to whole bytes: 10 pixels take 2 bytes, while 10 RGB pixels take 30.
    const int fileRowBytes = kind.bits == 1 ? (w + 7) / 8 : w * kind.samples;
    std::vector<uint8_t> pixelRow(size_t(w) * 4 + 16), grayRow(size_t(w) + 16),
        fileRow(size_t(w) * 4 + 16);
    // The stream may begin inside a container, so the later seeks add this position to the
    // header's offsets.
    const LONG start = _llseek(wr.handle, 0, 1);
    const uint64_t dataBytes = uint64_t(fileRowBytes) * rowCount;
    // The byte count is final for plain rows; for a compressed strip it only holds the place until
    // the patch at the end.
    Header header = BuildHeader(kind, w, rowCount, frame->dpi, compress,
                                uint32_t(std::min<uint64_t>(dataBytes, 0xFFFFFFFF)));
    if (start < 0) return WriteFailure(wr);
    FreeSpace space{path};
    if (!Room(space, header.bytes.size(), Kilobytes(header.bytes.size()))) return Finish(wr, -1);
    if (!Write(wr.handle, header.bytes.data(), header.bytes.size())) return WriteFailure(wr);

    if (kind.colourMap) {
        const DocumentSettings& d = CfgShared().document;
        uint8_t palette[256][3] = {};
        // Set before the call so that a failed palette build is released too.
        wr.quantizing = true;
        if (!QuantBuildPalette(rows, frame, palette, 256, nullptr, 0, d.quantizer[0],
                               d.quantizer[1], d.quantizer[2], w))
            return WriteFailure(wr);
        std::vector<uint8_t> map(1536);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) {
                // TIFF colour maps use 16-bit levels: 255 becomes 65280.
                const uint16_t v = uint16_t(palette[i][c] << 8);
                // All reds come first, then all greens, then all blues: green of entry 1 goes to
                // byte 2 x (256 + 1) = 514.
                map[size_t(2 * (c * 256 + i))] = uint8_t(v);
                map[size_t(2 * (c * 256 + i) + 1)] = uint8_t(v >> 8);
            }
        if (!Room(space, map.size(), 2)) return Finish(wr, -1);
        if (!Write(wr.handle, map.data(), map.size())) return WriteFailure(wr);
    }
    // The pixels already have the file's layout, so they are written from where they lie.
    const bool asIs = (saveCode == kSaveRgb && frame->type == kPixRgb) ||
                      (saveCode == kSaveCmyk && frame->type == kPixCmyk);
    const bool throughConverter =
        frame->type == kPixPalette || ((saveCode == kSaveRgb || saveCode == kSaveCmyk) && !asIs);
    if (throughConverter) {
        const int32_t sourceType = frame->type == kPix1Bit ? kPixGray : frame->type;
        const int32_t targetType = saveCode == kSaveRgb    ? kPixRgb
                                   : saveCode == kSaveCmyk ? kPixCmyk
                                                           : kPixGray;
        if (!ConvSetup(&wr.converter, sourceType, frame->palette, targetType, nullptr, w,
                       kConvDiffuse)) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            return Finish(wr, -1);
        }
    }
    if (compress) {
        // The stream starts only after the header and map are out, so its first byte falls on
        // dataOffset.
        if (ZsDeflateBegin(wr.handle) < 0) return WriteFailure(wr);
        wr.deflating = true;
    }
    std::vector<uint8_t> output;
    // A row is added before the size is tested, so the buffer needs room for one row beyond a
    // block.
    if (!compress) output.reserve(kOutputBlock + size_t(fileRowBytes));
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        // A non-zero answer abandons the write, and a file made here is deleted.
        if (BusyProgress(y - r.top, rowCount, 0)) return Finish(wr, -1);
        const uint8_t* pixels = pixelRow.data();
        if (rows) {
            if (!rows->read(rows->context, r.left, y, w, pixelRow.data())) pixels = nullptr;
        } else {
            pixels = FrameGetPixelPtr(frame, r.left, y, 0);
        }
        if (!pixels) {
            MsgWarning(IDS_READ_ERROR, "");
            return Finish(wr, -1);
        }
        const uint8_t* row = fileRow.data();
        if (saveCode == kSavePalette || saveCode == kSavePalette256) {
            QuantMapRow(0, y, w, pixels, fileRow.data(), pixelBytes);
        } else if (saveCode == kSaveRgb || saveCode == kSaveCmyk) {
            if (asIs)
                row = pixels;
            else
                ConvRow(&wr.converter, pixels, fileRow.data(), y - r.top, w);
        } else {
            // Gray, threshold and dithered saves all pass through one gray byte per pixel; the
            // last two then pack those bytes into bits.
            const uint8_t* gray = pixels;
            if (throughConverter) {
                ConvRow(&wr.converter, pixels, grayRow.data(), y - r.top, w);
                gray = grayRow.data();
            } else if (pixelBytes > 1) {
                PixConvertRow(pixels, RowKind(pixelBytes), w, grayRow.data(), kRowKindGray);
                gray = grayRow.data();
            }
            if (saveCode == kSaveThreshold)
                PixPackBits(gray, w, fileRow.data());
            else if (saveCode == kSaveDithered)
                PixDitherRowToBits(y - r.top, gray, w, fileRow.data());
            else
                row = gray;
        }
        // Compressed rows are charged at their unpacked size as well, since their stored size is
        // not known yet.
        if (!Room(space, uint64_t(fileRowBytes), Kilobytes(uint64_t(fileRowBytes))))
            return Finish(wr, -1);
        bool ok = true;
        if (compress) {
            ok = ZsDeflateWrite(wr.handle, row, fileRowBytes) >= 0;
        } else {
            output.insert(output.end(), row, row + fileRowBytes);
            space.pending = output.size();
            // Rows of 300 bytes go out after 219 of them (65700 bytes); the last row flushes
            // whatever remains.
            if (output.size() >= kOutputBlock || y == r.bottom) {
                ok = Write(wr.handle, output.data(), output.size());
                output.clear();
                space.pending = 0;
            }
        }
        if (!ok) {
            wr.deflating = false; // a failed compressed write has closed the stream
            return WriteFailure(wr);
        }
    }
    if (compress) {
        // Cleared first, so that Finish does not release the stream again if ending it fails.
        wr.deflating = false;
        if (ZsDeflateFinish(wr.handle) < 0) return WriteFailure(wr);
        // The strip's length is known only now: patch StripByteCounts.
        const LONG end = _llseek(wr.handle, 0, 1);
        // A stream begun at 1000 with its data at 186 and its end at 6186 holds 5000 bytes.
        const uint32_t bytes = uint32_t(end - start - LONG(header.dataOffset));
        const uint8_t field[4] = {uint8_t(bytes), uint8_t(bytes >> 8), uint8_t(bytes >> 16),
                                  uint8_t(bytes >> 24)};
        // The last seek returns to the end, so a container can go on writing after this stream.
        if (end < 0 || _llseek(wr.handle, start + LONG(header.byteCountField), 0) < 0 ||
            !Write(wr.handle, field, 4) || _llseek(wr.handle, end, 0) != end)
            return WriteFailure(wr);
    }
    return Finish(wr, 0);
}
