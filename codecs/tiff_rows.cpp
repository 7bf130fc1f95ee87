/*
 * Row transforms for the TIFF reader, and the reading of stored rows across strips. The expanders,
 * predictors and resamplers work in place, so the row buffer must already have room for the
 * expanded row. TiffReadRow and TiffSkipStripRest share the stream's strip position and the strip
 * tables in TiffState, so both depend on a parsed header.
 */
#include "codecs/tiff_rows.h"

#include <algorithm>
#include <array>

#include "codecs/tiff_file.h"
#include "codecs/tiff_header.h"
#include "image/pixel_rows.h"
#include "image/tone_curve.h"

namespace {

// Grows row from n stored bytes to n x factor bytes, from the end backwards.
template <int Factor, typename Expand> void ExpandBackwards(uint8_t* row, int n, Expand expand) {
    // Going from the end keeps unread bytes intact: with factor 2 and three bytes, byte 2 fills 4
    // and 5, byte 1 fills 2 and 3, and byte 0 comes last. Expand must take its byte by value,
    // since output 0 overwrites it.
    for (int i = n - 1; i >= 0; --i) expand(row[i], row + i * Factor);
}

// K is the distance in bytes to the same channel of the pixel on the left. It must run forwards,
// as each sum needs the restored value before it, and sums wrap at 256: 250 plus 10 gives 4.
template <int K> void UndoPredictor(uint8_t* row, int n) {
    for (int i = K; i < n; ++i) row[i] = uint8_t(row[i] + row[i - K]);
}

} // namespace

const uint8_t* TiffSixBitTable() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            int v = i % 64;
            // Spreads 0..63 over the full 0..255: 32 gives 128 + 2 = 130 and 63 gives 252 + 3 =
            // 255. The top two bits of the index are ignored.
            t[i] = uint8_t(4 * v + (v + 19) / 21);
        }
        return t;
    }();
    return table.data();
}

// The high nibble is the left pixel: 0xA5 becomes 0xA0, 0x50.
void TiffExpand4(uint8_t* row, int n) {
    ExpandBackwards<2>(row, n, [](uint8_t b, uint8_t* out) {
        out[1] = uint8_t((b & 0x0F) * 16);
        out[0] = uint8_t((b >> 4) * 16);
    });
}

// Nibbles stay unscaled so that they still index the colour map: 0xA5 becomes 10, 5.
void TiffExpandIndex4(uint8_t* row, int n) {
    ExpandBackwards<2>(row, n, [](uint8_t b, uint8_t* out) {
        out[1] = uint8_t(b & 0x0F);
        out[0] = uint8_t(b >> 4);
    });
}

void TiffExpandPal4(uint8_t* row, int n) {
    const auto& map = TiffState().colourMap;
    ExpandBackwards<6>(row, n, [&map](uint8_t b, uint8_t* out) {
        const uint8_t* low = map[b & 0x0F];
        const uint8_t* high = map[b >> 4];
        out[3] = low[0], out[4] = low[1], out[5] = low[2];
        out[0] = high[0], out[1] = high[1], out[2] = high[2];
    });
}

void TiffExpand6(uint8_t* row, int n) {
    ToneApplyRow(TiffSixBitTable(), row, n);
}

void TiffExpandPal8(uint8_t* row, int n) {
    const auto& map = TiffState().colourMap;
    ExpandBackwards<3>(row, n, [&map](uint8_t b, uint8_t* out) {
        out[0] = map[b][0], out[1] = map[b][1], out[2] = map[b][2];
    });
}

void TiffUndoPredictor1(uint8_t* row, int n) {
    UndoPredictor<1>(row, n);
}

void TiffUndoPredictor3(uint8_t* row, int n) {
    UndoPredictor<3>(row, n);
}

void TiffUndoPredictor4(uint8_t* row, int n) {
    UndoPredictor<4>(row, n);
}

// The caller offsets destination by the plane number: plane 1 of 3 fills bytes 1, 4, 7 and leaves
// the other channels alone.
void TiffInterleavePlane(const uint8_t* source, uint8_t* destination, int n, int step) {
    for (int j = 0; j < n; ++j) destination[j * step] = source[j];
}

// Column 13 is byte 1, bit 5. The result starts at the first bit of row.
void TiffResample1(uint8_t* row, int x0, int n, Fixed step) {
    PixResampleRow1(row + x0 / 8, x0 % 8, row, n, step);
}

void TiffResample8(uint8_t* row, int x0, int n, Fixed step) {
    PixResampleRow8(row + x0, 0, row, 0, n, step);
}

void TiffResampleRgb(uint8_t* row, int x0, int n, Fixed step) {
    PixResampleRowRgb(row + 3 * x0, 0, row, 0, n, step);
}

void TiffResample32(uint8_t* row, int x0, int n, Fixed step) {
    PixResampleRow32(row + 4 * x0, 0, row, 0, n, step);
}

int TiffReadRow(uint8_t* buffer, int size, int count, HFILE handle, int read) {
    TiffStream& s = TiffStreamState();
    const int64_t n = int64_t(size) * count;
    if (n < 0 || n > 0x7FFFFFFF) return -1;
    if (!read) {
        // Nothing is read or checked here; the move takes effect at the next real read.
        s.stripPosition += n;
        return int(n);
    }
    const TiffReadState& state = TiffState();
    if (state.stripCount <= 1) {
        // With one strip the position is just the distance still to skip: three skipped rows of
        // 100 bytes make one relative seek of 300, after which it returns to 0.
        if (s.stripPosition > 0) {
            if (s.stripPosition > 0x7FFFFFFF || TiffSeek(handle, LONG(s.stripPosition), 1) < 0)
                return -1;
            s.stripPosition = 0;
        }
        return TiffRead(handle, buffer, int(n));
    }
    int64_t start = 0;
    for (int32_t i = 0; i < state.stripCount; ++i) {
        const int64_t bytes = state.stripByteCounts[i];
        // With several strips the position counts through all strip data laid end to end. For two
        // strips of 1000 bytes, position 1200 is byte 200 of the second, and at most 800 bytes can
        // be returned.
        if (s.stripPosition < start + bytes) {
            const int64_t at = int64_t(s.base) + state.stripOffsets[i] + (s.stripPosition - start);
            const int wanted = int(std::min<int64_t>(n, start + bytes - s.stripPosition));
            if (at > 0x7FFFFFFF || TiffSeek(handle, LONG(at), 0) < 0) return -1;
            int got = TiffRead(handle, buffer, wanted);
            if (got < wanted) return -1;
            s.stripPosition += got;
            return got;
        }
        start += bytes;
    }
    return -1;
}

void TiffSkipStripRest() {
    TiffStream& s = TiffStreamState();
    const TiffReadState& state = TiffState();
    if (state.stripCount <= 1) return;
    int64_t start = 0;
    for (int32_t i = 0; i < state.stripCount; ++i) {
        const int64_t end = start + state.stripByteCounts[i];
        if (s.stripPosition < end) {
            // A strip only begun is left; one not yet touched is the next to read.
            if (s.stripPosition > start) s.stripPosition = end;
            return;
        }
        start = end;
    }
}
