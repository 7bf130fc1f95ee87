/*
 * Turns a TIFF into a new frame one row at a time. TiffReadStream opens the input when it has no
 * handle and calls ReadOpen, which has the header parsed into the shared TiffState, works out the
 * output geometry, creates the frame and hands over to ReadRows. There each kept row is read or
 * inflated and goes through predictor, expander, resampler, type conversion and inversion, where
 * they apply, before it lands in the frame. The state is one shared object that owns the row
 * buffers, so a read must end and free it before another begins.
 */
#include "codecs/tiff_reader.h"

#include <algorithm>

#include "codecs/compressed_stream.h"
#include "codecs/tiff_file.h"
#include "codecs/tiff_header.h"
#include "core/app_hooks.h"
#include "core/busy.h"
#include "core/fixed.h"
#include "core/rows.h"
#include "core/warnings.h"
#include "image/palette.h"
#include "image/pixel_rows.h"
#include "resources/resource.h"
#include "win/files.h"

namespace {

constexpr Fixed kOne = 0x10000;

// The two steps are reciprocal in sense: fitting 400 x 200 into 100 x 50 gives xStep 4.0 (0x40000)
// but yStep 0.25 (0x4000). Columns are picked per output pixel, while source rows arrive in file
// order and are each mapped to an output row.
struct Geometry {
    int32_t w, h;   // output size
    int32_t y0, y1; // first and last source rows
    int32_t x0;     // left source column
    Fixed xStep;    // source pixels per output pixel
    Fixed yStep;    // output rows per source row
    int32_t dpi;
};

Geometry GeometryOf(const TiffReadState& s, const InclusiveRect* rect, int crop) {
    Geometry g{s.width, s.height, 0, s.height - 1, 0, kOne, kOne, s.dpi};
    if (!rect) return g;
    if (crop) {
        // Edges are inclusive and clamped to the image: left 90 and right 150 in an image 100
        // pixels wide give x0 90 and w 10. Reversed edges still give a size of 1.
        g.x0 = std::clamp(rect->left, 0, s.width - 1);
        const int32_t right = std::clamp(rect->right, 0, s.width - 1);
        g.y0 = std::clamp(rect->top, 0, s.height - 1);
        g.y1 = std::clamp(rect->bottom, 0, s.height - 1);
        g.w = std::max(right - g.x0 + 1, 1);
        g.h = std::max(g.y1 - g.y0 + 1, 1);
        return g;
    }
    int32_t w = rect->right - rect->left + 1, h = rect->bottom - rect->top + 1;
    const Fixed scale = RectFitSize(&w, &h, s.width, s.height);
    // Fitting is for shrinking, so a result larger than the image or below one pixel falls back to
    // the full size.
    if (w > s.width || h > s.height || w < 1 || h < 1) w = s.width, h = s.height;
    g.w = w, g.h = h;
    g.dpi = std::max(FixMul(s.dpi, scale), 1);
    g.xStep = FixDiv(s.width, w);
    g.yStep = FixDiv(h, s.height);
    return g;
}

// 1-bit rows are rounded up to whole bytes: 10 pixels take 2.
int TargetRowBytes(int32_t type, int32_t w) {
    return type == kPix1Bit ? (w + 7) / 8 : w * PixBytesPerPixel(type);
}

// Reads the rows of every plane into the frame; 1, 0 after a warning, -1 cancelled.
int ReadRows(TiffReadState& s, const Geometry& g, HFILE handle, const char* name,
             ImageFrame* frame) {
    // A planar row holds one channel, so its samples are one byte each whatever the pixel type.
    const int natural = s.planes > 1 ? 1 : PixBytesPerPixel(s.naturalType);
    const bool bits = s.naturalType == kPix1Bit;
    // A 1-bit crop that starts inside a byte is shifted by the resampler, even at step 1.0.
    TiffResampler resampler = s.resampler;
    if (g.xStep == kOne && !(bits && g.x0 % 8)) resampler = nullptr;
    const int targetBytes = TargetRowBytes(s.targetType, g.w);
    int32_t rowsDone = 0;
    if (s.fastPath) {
        int result = FrameReadRaw(frame, handle, s.invert, BusyProgress);
        // -3 is passed on as a cancel, without a warning; other negative results are read errors.
        // Otherwise the result is the source row at which the loop below starts.
        if (result == -3) return -1;
        if (result < 0) {
            MsgWarning(IDS_READ_ERROR, name);
            return 0;
        }
        rowsDone = result;
    }
    for (int32_t p = 0; p < s.planes; ++p) {
        // With yStep 0.25 the accumulator runs 0.125, 0.375, 0.625, 0.875, all output row 0, then
        // 1.125, row 1: the first source row of each group is kept and the rest are skipped. It
        // restarts for each plane so that all planes pick the same rows.
        Fixed accumulator = g.yStep / 2;
        int32_t lastRow = -1, outRow = 0;
        for (int32_t y = rowsDone; y < s.height; ++y) {
            if (BusyProgress(y + p * s.height, s.planes * s.height, 0)) return -1;
            if (AppGetHooks().soundPump) AppGetHooks().soundPump();
            const int32_t row = accumulator >> 16;
            accumulator += g.yStep;
            const bool skipped = row == lastRow || row < g.y0 || row > g.y1 || outRow >= g.h;
            if (s.compressed) {
                // Inflated data comes strictly in sequence, so skipped rows are inflated as well
                // and then dropped. The predictor works within one row, so a dropped row need not
                // be undone.
                if (ZsInflateRead(handle, s.rowBuffer, s.fileRowBytes) < 0) {
                    MsgWarning(IDS_READ_ERROR, name);
                    return 0;
                }
                if (skipped) continue;
                if (s.predictor) s.predictor(s.rowBuffer, s.fileRowBytes);
            } else {
                // For a skipped row this just advances the strip position. A short count is
                // treated as a failure, which includes a row that crosses the end of a strip.
                if (TiffReadRow(s.rowBuffer, s.fileRowBytes, 1, handle, !skipped) !=
                    s.fileRowBytes) {
                    MsgWarning(IDS_READ_ERROR, name);
                    return 0;
                }
                if (skipped) continue;
            }
            lastRow = row;
            // Expansion must follow the predictor, which works on stored bytes, and precede
            // resampling, where x0 and w count expanded pixels.
            if (s.expander) s.expander(s.rowBuffer, s.fileRowBytes);
            uint8_t* source = s.rowBuffer;
            if (resampler)
                resampler(source, g.x0, g.w, g.xStep);
            else
                source += bits ? g.x0 / 8 : g.x0 * natural;
            uint8_t* destination = FrameGetRowRaw(frame, 0, outRow++);
            if (!destination) {
                MsgWarning(IDS_CANNOT_ACCESS_IMAGE, "");
                return 0;
            }
            // Colour-map indices kept as a palette frame's are copied as they are.
            const bool indices = s.naturalType == kPixGray && s.targetType == kPixPalette;
            if (s.planes == 1 && s.naturalType != s.targetType && !indices) {
                PixConvertRow(source, s.naturalType, g.w, s.conversionBuffer, s.targetType);
                source = s.conversionBuffer;
            }
            // Inversion follows conversion, so a chunky row is measured in target bytes; a planar
            // one still has one byte per pixel.
            if (s.invert) RowInvert(source, s.planes > 1 ? g.w : targetBytes);
            if (s.planes > 1)
                TiffInterleavePlane(source, destination + p, g.w, s.planes);
            else
                RowCopy(source, destination, targetBytes);
        }
        // The next plane starts in a strip of its own, so bytes left over in the current strip
        // must not be taken for its first row.
        TiffSkipStripRest();
    }
    return 1;
}

bool AttachColourMap(ImageFrame* frame, const TiffReadState& s) {
    FramePalette* palette = PalCreateEmpty();
    if (!palette) return false;
    palette->count = 256;
    std::copy(&s.colourMap[0][0], &s.colourMap[0][0] + 768, &palette->entries[0][0]);
    const int ok = PalCopyToFrame(frame, palette);
    PalFree(palette);
    return ok;
}

// On each return the state is left for the caller to free; once the frame exists, a failure or
// cancel frees it here.
ImageFrame* ReadOpen(HFILE handle, const char* name, int targetType, int* saveCodeOut,
                     int keepPalette, const InclusiveRect* rect, int crop, int* widthOut,
                     int* heightOut, int* dpiOut) {
    TiffReadState& s = TiffState();
    // Colour-map indices kept as they are make a palette frame.
    if (!TiffReadHeader(handle, name, targetType, saveCodeOut, keepPalette, &s)) {
        MsgWarning(IDS_READ_ERROR, name);
        return nullptr;
    }
    if (keepPalette && s.hasColourMap && targetType < 0) s.targetType = kPixPalette;
    // These are the file's dimensions, not the cropped or fitted ones, and they are set even if a
    // later step fails.
    if (widthOut) *widthOut = s.width;
    if (heightOut) *heightOut = s.height;
    if (dpiOut) *dpiOut = s.dpi;
    const Geometry g = GeometryOf(s, rect, crop);
    // The fast path takes the pixel block whole, which neither a crop nor a fit can use.
    if (rect) s.fastPath = 0;
    ImageFrame* frame = FrameCreate(s.targetType, g.w, g.h, g.dpi);
    if (!frame) {
        MsgImageError(IDS_CANNOT_OPEN_IMAGE);
        return nullptr;
    }
    if (keepPalette && s.hasColourMap && !AttachColourMap(frame, s)) {
        FrameFree(frame);
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return nullptr;
    }
    bool inflating = false;
    int result = 1;
    if (s.compressed) {
        if (ZsInflateBegin(handle) < 0) {
            MsgWarning(IDS_DECODE_ERROR);
            result = 0;
        } else {
            inflating = true;
        }
    }
    if (result == 1) result = ReadRows(s, g, handle, name, frame);
    // Runs after a failed or cancelled read too, to pair with ZsInflateBegin. A failure here warns
    // but does not discard a frame whose rows were all read.
    if (inflating && ZsInflateEnd(handle) < 0) MsgWarning(IDS_DECODE_ERROR);
    if (result != 1) {
        FrameFree(frame);
        return nullptr;
    }
    return frame;
}

} // namespace

ImageFrame* TiffReadFile(const char* path, int targetType, int* saveCodeOut, int keepPalette) {
    return TiffReadStream(-1, path, targetType, saveCodeOut, keepPalette, nullptr, 0, nullptr,
                          nullptr, nullptr);
}

ImageFrame* TiffReadMemory(const void* block, size_t size, int targetType, int* saveCodeOut,
                           int keepPalette) {
    HFILE handle = TiffOpenMemory(block, size);
    if (handle < 0) {
        MsgWarning(IDS_TIFF_INVALID, "");
        return nullptr;
    }
    return TiffReadStream(handle, "", targetType, saveCodeOut, keepPalette, nullptr, 0, nullptr,
                          nullptr, nullptr);
}

ImageFrame* TiffReadStream(HFILE handle, const char* name, int targetType, int* saveCodeOut,
                           int keepPalette, const InclusiveRect* rect, int crop, int* widthOut,
                           int* heightOut, int* dpiOut) {
    if (!name) name = "";
    BusyBegin(1, 0);
    const bool own = handle < 0;
    if (own) {
        // Opened here because TiffReadHeader, given a negative handle, would close its own file
        // again and leave ReadRows nothing to read from.
        handle = TiffOpen(name, OF_READ);
        if (handle < 0) {
            MsgWarning(IDS_FILE_NOT_FOUND, name);
            BusyEnd();
            return nullptr;
        }
    }
    ImageFrame* frame = ReadOpen(handle, name, targetType, saveCodeOut, keepPalette, rect, crop,
                                 widthOut, heightOut, dpiOut);
    TiffFreeState(&TiffState());
    if (own) TiffClose(handle);
    BusyEnd();
    return frame;
}
