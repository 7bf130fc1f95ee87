/*
 * Turns a TIFF's header and directory into the record that the row reader works from.
 * TiffReadHeader empties the record, opens the file if it was given no handle, and lets Parse
 * follow the directories, settle the strips, choose a layout and check the sizes before any row
 * buffer is allocated. The strip arrays belong to the local fields until every check has passed,
 * then to the record, and TiffFreeState frees them. After success a handle passed in by the caller
 * stands at the first strip. Byte order and base live in the file layer's shared state, so one
 * stream is parsed at a time.
 */
#include "codecs/tiff_header.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "codecs/tiff_file.h"
#include "core/memory.h"
#include "core/warnings.h"
#include "image/frame.h"
#include "resources/resource.h"
#include "win/files.h"

namespace {

// The longest IFD chain followed before the file counts as broken.
constexpr int kMaxDirectories = 16;
// The most pixels a TIFF may hold, and how far zlib can shrink them (its best ratio).
constexpr int64_t kMaxPixels = int64_t(1) << 28;
constexpr int64_t kBestDeflateRatio = 1032;

// The initial values stand for tags the file leaves out: one sample of one bit, uncompressed,
// resolution in inches. Offsets are kept as the file gives them, relative to the stream's base.
struct Fields {
    int64_t width = 0, height = 0;
    int bitCount = 1;
    int bitValues[4] = {1, 0, 0, 0};
    int samples = 1;
    int photometric = 0;
    int predictor = 1;
    int maxSample = 255;
    int planar = 0;
    int compressed = 0;
    int fastPath = 1;
    int resolutionUnit = 2;
    uint32_t xResolution = 0; // offset of the rational, 0 when absent
    // The count is entries per colour, not values: a map of 768 values has 256.
    uint32_t colourMapOffset = 0, colourMapCount = 0;
    uint32_t offsetCount = 0, byteCountCount = 0;
    uint32_t* offsets = nullptr;
    uint32_t* byteCounts = nullptr;
};

// How file rows of one sample layout become frame rows. factor is how many bytes one file byte can
// grow into, and sizes the row buffer: 8 for 1-bit pixels, 6 for 4-bit palette pixels expanded to
// RGB. A null expander means that the rows need no widening.
struct Layout {
    int naturalType;
    TiffRowHandler expander;
    int factor;
    TiffResampler resampler;
    TiffRowHandler predictor;
    int64_t rowBytes;
    int saveCode;
};

// For failures before the arrays are handed to the read state; clearing the pointers keeps a
// second call from freeing them again.
void Free(Fields& f) {
    MemFree(f.offsets);
    MemFree(f.byteCounts);
    f.offsets = f.byteCounts = nullptr;
}

// Reads the count values of a strip entry into a new block; false on a bad count or read.
bool ReadStripValues(HFILE handle, const TiffEntry& entry, int64_t streamBytes, uint32_t** out,
                     uint32_t* countOut, const char* name) {
    const int size = TiffTypeSize(entry.type);
    if ((entry.type != kTiffShort && entry.type != kTiffLong) || entry.count == 0) return false;
    // Each value is either in the entry or in the stream, and every strip has a byte.
    if (streamBytes >= 0 && int64_t(entry.count) * size > streamBytes + 4) return false;
    // A repeated tag, or one already met in a skipped directory, may have left an array here.
    MemFree(*out);
    *out = static_cast<uint32_t*>(MemAlloc(size_t(entry.count) * sizeof(uint32_t)));
    if (!*out) {
        MsgWarning(IDS_NO_MEMORY_OPERATION, name);
        return false;
    }
    // After a failed read the array stays in *out, where the caller's clean-up finds it.
    for (uint32_t i = 0; i < entry.count; ++i)
        if (!TiffEntryValue(handle, entry, i, &(*out)[i])) return false;
    *countOut = entry.count;
    return true;
}

bool ReadRational(HFILE handle, uint32_t offset, uint32_t* numerator, uint32_t* denominator) {
    const TiffStream& s = TiffStreamState();
    const int64_t at = int64_t(s.base) + offset;
    return at <= 0x7FFFFFFF && TiffSeek(handle, LONG(at), 0) >= 0 &&
           TiffReadSwapped(handle, numerator, 4) == 4 &&
           TiffReadSwapped(handle, denominator, 4) == 4;
}

// Gives whole dots per inch, or 75 when the tag is missing, unreadable, has a zero denominator or
// falls outside 1..32767. The read moves the file position, which Parse sets again before it
// finishes.
int DpiOf(HFILE handle, const Fields& f) {
    uint32_t numerator = 0, denominator = 0;
    if (!f.xResolution || !ReadRational(handle, f.xResolution, &numerator, &denominator) ||
        denominator == 0)
        return 75;
    int64_t dpi = numerator / denominator;
    // Unit 3 is the centimetre. Multiplying before dividing keeps the precision: 118/1 gives 118 *
    // 254 / 100 = 299.
    if (f.resolutionUnit == 3) dpi = int64_t(numerator) * 254 / (int64_t(denominator) * 100);
    return dpi >= 1 && dpi <= 0x7FFF ? int(dpi) : 75;
}

// Needs a count of at most 256, which ReadDirectory ensures, or the values would overrun the
// array.
bool ReadColourMap(HFILE handle, const Fields& f, uint8_t (*map)[3]) {
    const uint32_t count = f.colourMapCount;
    uint16_t values[3 * 256];
    const TiffStream& s = TiffStreamState();
    const int64_t at = int64_t(s.base) + f.colourMapOffset;
    if (at > 0x7FFFFFFF || TiffSeek(handle, LONG(at), 0) < 0) return false;
    for (uint32_t i = 0; i < 3 * count; ++i)
        if (TiffReadSwapped(handle, &values[i], 2) != 2) return false;
    // Maps come with 16-bit or with 8-bit values. One value above 255 marks the whole map as
    // 16-bit, and the high bytes are used: 65535 becomes 255. Otherwise 200 stays 200.
    const bool wide = std::any_of(values, values + 3 * count, [](uint16_t v) { return v > 255; });
    for (uint32_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) {
            // The file holds all reds, then all greens, then all blues: with 256 entries, the
            // green of entry 5 is value 261.
            uint16_t v = values[c * count + i];
            map[i][c] = uint8_t(wide ? v >> 8 : v);
        }
    return true;
}

// The row handling of the supported sample layouts; false for any other.
bool ChooseLayout(const Fields& f, bool colourMap, int keepPalette, Layout* out) {
    const int64_t w = f.width;
    // The file's sample count may be anything; only the first four have their bits read.
    const bool eightEach =
        f.samples >= 1 && f.samples <= 4 &&
        std::all_of(f.bitValues, f.bitValues + f.samples, [](int bits) { return bits == 8; });
    // In planar files a row holds a single sample per pixel, so 100 RGB pixels take 100 bytes
    // instead of 300.
    if (f.samples == 3 && eightEach) {
        *out = {kPixRgb, nullptr, 1, TiffResampleRgb, TiffUndoPredictor3, f.planar ? w : 3 * w,
                kSaveRgb};
    } else if (f.samples == 4 && eightEach) {
        *out = {kPixCmyk, nullptr, 1, TiffResample32, TiffUndoPredictor4, f.planar ? w : 4 * w,
                kSaveCmyk};
    } else if (f.samples == 1 && f.bitCount == 1) {
        *out = {kPix1Bit, nullptr, 8, TiffResample1, nullptr, (w + 7) / 8, kSaveThreshold};
    } else if (f.samples == 1 && f.bitCount == 4) {
        // Two pixels share a byte and an odd width rounds up: 5 pixels take 3 bytes. With a colour
        // map the pixels either stay indices, in a one-byte type, or become RGB, which makes six
        // bytes from each file byte.
        if (!colourMap)
            *out = {kPixGray, TiffExpand4, 2, TiffResample8, nullptr, (w + 1) / 2, kSaveGray};
        else if (keepPalette)
            *out = {kPixGray,    TiffExpandIndex4, 2, TiffResample8, nullptr,
                    (w + 1) / 2, kSavePalette256};
        else
            *out = {kPixRgb,     TiffExpandPal4, 6, TiffResampleRgb, nullptr,
                    (w + 1) / 2, kSavePalette256};
    } else if (f.samples == 1 && f.bitCount == 8) {
        // A maximum of 63 matters only to gray rows, which then go through TiffExpand6. With a
        // colour map the bytes are indices and are not scaled.
        const bool six = f.maxSample == 63;
        if (!colourMap)
            *out = {kPixGray, six ? TiffExpand6 : nullptr, 1, TiffResample8, TiffUndoPredictor1, w,
                    kSaveGray};
        else if (keepPalette)
            *out = {kPixGray, nullptr, 1, TiffResample8, TiffUndoPredictor1, w, kSavePalette256};
        else
            *out = {kPixRgb, TiffExpandPal8, 3, TiffResampleRgb, TiffUndoPredictor1,
                    w,       kSavePalette256};
    } else {
        return false;
    }
    // Only the RGB and CMYK layouts get here with more than one sample; both have factor 1 and no
    // expander, so nothing else needs changing.
    if (f.planar && f.samples > 1) {
        // Each plane row holds one byte a pixel: resample and predict it as such.
        out->resampler = TiffResample8;
        out->predictor = TiffUndoPredictor1;
    }
    return true;
}

// Reads the entries of one IFD into the fields. 1 done, 0 failure, -1 move on to *next.
int ReadDirectory(HFILE handle, const char* name, int64_t streamBytes, Fields& f, uint32_t* next) {
    uint16_t count = 0;
    if (TiffReadSwapped(handle, &count, 2) != 2) return 0;
    // An entry takes 12 bytes, so a count that the stream could not hold is refused before the
    // loop.
    if (streamBytes >= 0 && int64_t(count) * 12 > streamBytes) return 0;
    // Position of the first entry, from which the link to the next directory is found.
    const LONG first = TiffSeek(handle, 0, 1);
    for (uint16_t i = 0; i < count; ++i) {
        TiffEntry e;
        if (TiffReadEntry(handle, &e) != 12) return 0;
        const LONG after = TiffSeek(handle, 0, 1);
        switch (e.tag) {
        case 255:
            // Type 1 is the full-resolution image; any other type sends Parse on to the next
            // directory, and a directory without this tag is taken as it is. A link of 0 ends the
            // chain, which fails the read.
            if (e.value != 1) {
                // The link follows the last entry: with the first entry at 10 and 5 entries, it is
                // at 70.
                const int64_t at = int64_t(first) + int64_t(count) * 12;
                if (at > 0x7FFFFFFF || TiffSeek(handle, LONG(at), 0) < 0 ||
                    TiffReadSwapped(handle, next, 4) != 4 || *next == 0)
                    return 0;
                return -1;
            }
            break;
        case 256: f.width = e.value; break;
        case 257: f.height = e.value; break;
        case 258: {
            // At most four values fit in bitValues. bitCount becomes their sum, so 8, 8, 8 gives
            // 24.
            if (e.count == 0 || e.count > 4) return 0;
            f.bitCount = 0;
            for (uint32_t k = 0; k < e.count; ++k) {
                uint32_t bits = 0;
                if (e.count == 1)
                    bits = e.value;
                else if (!TiffEntryValue(handle, e, k, &bits))
                    return 0;
                // The cap keeps a nonsensical value from overflowing the sum; ChooseLayout refuses
                // such a depth anyway.
                f.bitValues[k] = int(std::min<uint32_t>(bits, 64));
                f.bitCount += f.bitValues[k];
            }
            break;
        }
        // Value 99 marks the strips as compressed and 1 as plain; anything else stops the read, as
        // the rows could not be decoded.
        case 259:
            if (e.value == 99) {
                f.compressed = 1;
                f.fastPath = 0;
            } else if (e.value == 1) {
                f.compressed = 0;
            } else {
                MsgWarning(IDS_TIFF_COMPRESSION, name);
                return 0;
            }
            break;
        case 262:
            f.photometric = int(e.value);
            // An unexpected value only warns. Later steps look just for 0, which inverts, and 3,
            // which uses the colour map.
            if (e.value > 5 || e.value == 4) MsgWarning(IDS_TIFF_PHOTOMETRIC, name);
            break;
        case 266:
            // Like an unusual orientation below, this warns and reads on, but closes the fast
            // path.
            if (e.value != 1) {
                MsgWarning(IDS_TIFF_FILL_ORDER, name);
                f.fastPath = 0;
            }
            break;
        case 273:
            if (!ReadStripValues(handle, e, streamBytes, &f.offsets, &f.offsetCount, name))
                return 0;
            break;
        case 279:
            if (!ReadStripValues(handle, e, streamBytes, &f.byteCounts, &f.byteCountCount, name))
                return 0;
            break;
        case 274:
            if (e.value != 1) {
                MsgWarning(IDS_TIFF_ORIENTATION, name);
                f.fastPath = 0;
            }
            break;
        case 277: f.samples = int(e.value); break;
        case 281: f.maxSample = int(e.value); break;
        case 282:
            // A rational needs eight bytes, so the field holds its offset. Any other type is
            // passed over, and the resolution falls back to 75.
            if (e.type == kTiffRational) f.xResolution = e.value;
            break;
        case 284:
            if (e.value == 2) {
                f.planar = 1;
                f.fastPath = 0;
            }
            break;
        case 296: f.resolutionUnit = int(e.value); break;
        case 317: f.predictor = int(e.value); break;
        case 320:
            // A map of another type is passed over, which leaves the count at 0 and the image
            // treated as having no map.
            if (e.type != kTiffShort) break;
            f.colourMapOffset = e.value;
            f.colourMapCount = std::min<uint32_t>(e.count / 3, 256);
            break;
        case 336: {
            uint32_t dropped;
            // The values are not kept. When they lie outside the entry, the first two must be
            // readable or the directory fails.
            if (uint64_t(TiffTypeSize(e.type)) * e.count > 4 &&
                !(TiffEntryValue(handle, e, 0, &dropped) && TiffEntryValue(handle, e, 1, &dropped)))
                return 0;
            break;
        }
        default: break;
        }
        // Returns to the next entry, wherever the case above has moved the position.
        if (TiffSeek(handle, after, 0) < 0) return 0;
    }
    return 1;
}

// Checks the strips and fills in missing byte counts; false for a layout that can't be read.
bool SettleStrips(Fields& f, const char* name) {
    if (!f.offsets) return false;
    // The two tags can come in either order, so their counts are compared only now, once the whole
    // directory has been read.
    if (f.byteCounts) return f.byteCountCount == f.offsetCount;
    f.byteCounts = static_cast<uint32_t*>(MemAlloc(f.offsetCount * sizeof(uint32_t)));
    if (!f.byteCounts) {
        MsgWarning(IDS_NO_MEMORY_OPERATION, name);
        return false;
    }
    // Each strip is taken to run up to the next one: offsets 8, 1008 and 2008 give 1000 bytes for
    // each of the first two. Offsets that don't rise can't be settled this way and are refused.
    for (uint32_t i = 0; i + 1 < f.offsetCount; ++i) {
        const int64_t bytes = int64_t(f.offsets[i + 1]) - f.offsets[i];
        if (bytes < 1) return false;
        f.byteCounts[i] = uint32_t(bytes);
    }
    // The last strip has no follower to measure against, so it gets a large upper bound. The index
    // is valid because ReadStripValues refuses an empty entry.
    f.byteCounts[f.offsetCount - 1] = 0x40000000;
    f.byteCountCount = f.offsetCount;
    return true;
}

// Whether the stream can hold the image's rows at all, so that a tiny file never asks for a
// huge frame.
bool RowsCouldFit(const Fields& f, int64_t rowBytes, int64_t streamBytes) {
    // Parse has already limited both sides, which keeps this product within range.
    const int64_t pixels = f.width * f.height;
    if (pixels > kMaxPixels) return false;
    // A stream of unknown length can't be compared, so only the pixel limit applies to it.
    if (streamBytes < 0) return true;
    const int64_t planes = f.planar ? f.samples : 1;
    const int64_t needed = rowBytes * f.height * planes;
    // An RGB image of 1000 x 1000 needs 3,000,000 bytes. Plain, the stream must be at least that
    // long; compressed, 2904 bytes pass, since 2904 * 1032 + 4096 is 3,001,024.
    return f.compressed ? needed <= streamBytes * kBestDeflateRatio + 4096 : needed <= streamBytes;
}

int Parse(HFILE handle, const char* name, int targetType, int* saveCodeOut, int keepPalette,
          TiffReadState* state) {
    TiffStream& s = TiffStreamState();
    // The TIFF starts wherever the handle stands, so one embedded in a larger file can be read;
    // every offset in it is counted from here.
    s.base = TiffSeek(handle, 0, 1);
    s.stripPosition = 0;
    if (s.base < 0) return 0;
    uint8_t order[2];
    if (TiffRead(handle, order, 2) != 2 || order[0] != order[1] ||
        (order[0] != 'I' && order[0] != 'M')) {
        MsgWarning(IDS_TIFF_INVALID, name);
        return 0;
    }
    // Has to be set before the first swapped read, which depends on it.
    s.byteOrder = order[0] == 'I' ? kTiffLittleEndian : kTiffBigEndian;
    uint16_t version = 0;
    uint32_t offset = 0;
    if (TiffReadSwapped(handle, &version, 2) != 2) return 0;
    // A wrong version number only warns; the checks that follow decide whether the file can be
    // read.
    if (version != 42) MsgWarning(IDS_TIFF_VERSION, name);
    if (TiffReadSwapped(handle, &offset, 4) != 4) return 0;
    const int64_t streamBytes = TiffBytesAfterBase(handle);

    Fields f;
    // Memory streams don't take the fast path, whatever their tags say.
    f.fastPath = handle != kTiffMemoryHandle;
    std::set<uint32_t> visited;
    int result = -1;
    while (result < 0) {
        // An offset met before means that the chain loops. Leaving here keeps result at -1, which
        // counts as failure below.
        if (!visited.insert(offset).second || int(visited.size()) > kMaxDirectories) break;
        const int64_t at = int64_t(s.base) + offset;
        if (at > 0x7FFFFFFF || TiffSeek(handle, LONG(at), 0) < 0) break;
        result = ReadDirectory(handle, name, streamBytes, f, &offset);
    }
    bool ok = result == 1 && SettleStrips(f, name) && f.width >= 1 && f.height >= 1 &&
              f.width <= kFrameMaxSide && f.height <= kFrameMaxSide;
    // The fast path needs strips that follow each other without gaps: 1000 bytes at offset 8 must
    // be followed by a strip at 1008.
    if (ok && f.fastPath && f.offsetCount > 1)
        for (uint32_t i = 0; i + 1 < f.offsetCount; ++i)
            if (int64_t(f.offsets[i]) + f.byteCounts[i] != f.offsets[i + 1]) f.fastPath = 0;
    // A map counts only when the photometric value calls for one; otherwise the samples are taken
    // as gray.
    const bool colourMap = f.photometric == 3 && f.colourMapCount > 0;
    Layout layout{};
    if (ok) ok = ChooseLayout(f, colourMap, keepPalette, &layout);
    if (ok) ok = RowsCouldFit(f, layout.rowBytes, streamBytes);
    if (ok && colourMap) ok = ReadColourMap(handle, f, state->colourMap);
    const int dpi = ok ? DpiOf(handle, f) : 75;
    if (ok) {
        // This seek comes after the colour map and resolution reads, since both move the position.
        const int64_t at = int64_t(s.base) + f.offsets[0];
        ok = at <= 0x7FFFFFFF && TiffSeek(handle, LONG(at), 0) >= 0;
    }
    // A negative targetType asks for the layout's own type.
    const int target = targetType >= 0 ? targetType : layout.naturalType;
    // A plane row holds one sample a pixel; it is interleaved straight into the frame.
    if (ok && f.planar && f.samples > 1 && target != layout.naturalType) ok = false;
    // Rows become palette indices only as the colour-map indices they are.
    if (ok && target == kPixPalette && !(colourMap && keepPalette)) ok = false;
    // The type must be valid before PixBytesPerPixel is asked about it further down.
    if (ok && (target < 0 || target >= kPixTypeCount)) ok = false;
    if (!ok) {
        Free(f);
        return 0;
    }
    if (saveCodeOut) *saveCodeOut = layout.saveCode;
    state->width = int32_t(f.width);
    state->height = int32_t(f.height);
    state->planes = f.planar ? f.samples : 1;
    state->naturalType = layout.naturalType;
    state->targetType = target;
    state->fileRowBytes = int32_t(layout.rowBytes);
    // Photometric 0 stores white as zero, so the rows have to be inverted.
    state->invert = f.photometric == 0;
    state->compressed = f.compressed;
    state->hasColourMap = colourMap;
    // The fast path is left only to rows that need no conversion: no colour map, no 4-bit or 6-bit
    // samples and no change of pixel type.
    state->fastPath = f.fastPath && !colourMap && f.bitCount != 4 && f.maxSample != 63 &&
                      target == layout.naturalType;
    state->dpi = dpi;
    state->expander = layout.expander;
    state->resampler = layout.resampler;
    // Value 2 is horizontal differencing, undone only in compressed data.
    state->predictor = f.compressed && f.predictor == 2 ? layout.predictor : nullptr;
    state->stripCount = int32_t(f.offsetCount);
    // The strip arrays now belong to the state, so from here on Free must not be called on the
    // fields.
    state->stripOffsets = f.offsets;
    state->stripByteCounts = f.byteCounts;
    // Room for a row after expansion: 100 palette pixels of 4 bits are 50 bytes in the file, times
    // 6 for RGB, plus 8, which makes 308.
    const size_t rowBlock = size_t(layout.rowBytes) * size_t(layout.factor) + 8;
    state->rowBuffer = static_cast<uint8_t*>(MemAlloc(rowBlock));
    // Reserves at least a byte a pixel, even for a type that PixBytesPerPixel puts lower.
    const int targetBytes = std::max(PixBytesPerPixel(target), 1);
    state->conversionBuffer = static_cast<uint8_t*>(MemAlloc(size_t(f.width) * targetBytes + 8));
    // Whatever was allocated stays in the state and is freed by TiffFreeState or by the next
    // header read into it.
    if (!state->rowBuffer || !state->conversionBuffer) {
        MsgWarning(IDS_NO_MEMORY_OPERATION, name);
        return 0;
    }
    std::memset(state->rowBuffer, 0, rowBlock);
    return 1;
}

} // namespace

// The record used by callers that pass no state of their own; each header read into it replaces
// the last.
TiffReadState& TiffState() {
    static TiffReadState state{};
    return state;
}

int TiffReadHeader(HFILE handle, const char* name, int targetType, int* saveCodeOut,
                   int keepPalette, TiffReadState* state) {
    if (!state) state = &TiffState();
    // Frees what an earlier read left, so a state passed in must have been zeroed or filled by
    // this function before; stray pointers would be freed here.
    TiffFreeState(state);
    // A negative handle means that name is a path to open. That file is closed again before
    // returning, so the caller has to reopen it to read the rows.
    const bool own = handle < 0;
    if (own) {
        handle = TiffOpen(name, OF_READ);
        if (handle < 0) {
            MsgWarning(IDS_FILE_NOT_FOUND, name ? name : "");
            return 0;
        }
    }
    int result = Parse(handle, name ? name : "", targetType, saveCodeOut, keepPalette, state);
    if (own) TiffClose(handle);
    return result;
}

// Frees the buffers and strip arrays, then resets the whole record so that no pointer to a freed
// block remains. Null stands for the shared record.
void TiffFreeState(TiffReadState* state) {
    if (!state) state = &TiffState();
    MemFree(state->rowBuffer);
    MemFree(state->conversionBuffer);
    MemFree(state->stripOffsets);
    MemFree(state->stripByteCounts);
    *state = TiffReadState{};
}
