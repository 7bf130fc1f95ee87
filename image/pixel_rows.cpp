/*
 * Converts, dithers and resamples single pixel rows in buffers supplied by the caller. Conversion
 * picks a routine from a table by source and target kind, each one a reader and writer pair joined
 * at compile time. Resampling steps through the source in 16.16 fixed point. Only the dither keeps
 * state between calls, so its rows must come in order, one image at a time.
 */
#include "image/pixel_rows.h"

#include "core/memory.h"
#include "core/rows.h"
#include "image/pixel_kinds.h"

using namespace pixkinds;

namespace {

typedef void (*KindRoutine)(const uint8_t* source, uint8_t* target, int n);

template <class Reader, class Writer>
void ConvertKinds(const uint8_t* source, uint8_t* target, int n) {
    Writer writer{};
    writer.Row(Reader{}, source, target, n);
}

// The columns here and the rows of kKindRoutines follow the numbering of the row kinds, which
// PixConvertRow uses directly as indexes.
template <class Reader>
constexpr KindRoutine kToKinds[5] = {
    ConvertKinds<Reader, BitsWriter>,   ConvertKinds<Reader, GrayWriter>,
    ConvertKinds<Reader, Word15Writer>, ConvertKinds<Reader, RgbWriter>,
    ConvertKinds<Reader, CmykWriter>,
};

const KindRoutine* const kKindRoutines[5] = {
    kToKinds<BitsReader>, kToKinds<GrayReader>, kToKinds<Word15Reader>,
    kToKinds<RgbReader>,  kToKinds<CmykReader>,
};

// The dithered save's error row and noise register live for the whole run.
struct DitherState {
    int32_t* errors = nullptr; // n + 1 entries
    int n = 0;
    uint32_t noise = 0xDEADBABA;
};
// One state serves all callers. The noise register is never set back to its seed, so dithering the
// same image twice can give different bits.
DitherState& Dither() {
    static DitherState state;
    return state;
}

template <int Bytes>
void Resample(const uint8_t* source, int offset, uint8_t* target, int first, int end, Fixed step) {
    // Starts half a step in, to sample the middle of each output pixel: a step of 2.0 takes pixels
    // 1, 3, 5, a step of 0.5 takes 0, 0, 1, 1. Counting from first lets a row be done in pieces
    // with the same result. The position wraps at 65,536 source pixels.
    uint32_t position = uint32_t(first) * uint32_t(step) + uint32_t(step) / 2;
    for (int k = 0; k < end - first; ++k, position += uint32_t(step), target += Bytes) {
        const uint8_t* p = source + (offset + int(position >> 16)) * Bytes;
        for (int b = 0; b < Bytes; ++b) target[b] = p[b];
    }
}

} // namespace

void PixConvertRow(const uint8_t* source, int sourceKind, int n, uint8_t* target, int targetKind) {
    if (sourceKind < 0 || sourceKind > 4 || targetKind < 0 || targetKind > 4 || n <= 0) return;
    if (sourceKind == targetKind) {
        static const int bytes[5] = {0, 1, 2, 3, 4};
        // Bit rows have no whole bytes per pixel and round up: 10 pixels copy 2 bytes.
        RowCopyFast(source, target, sourceKind ? n * bytes[sourceKind] : (n + 7) / 8);
        return;
    }
    kKindRoutines[sourceKind][targetKind](source, target, n);
}

void PixExpandBits(const uint8_t* source, int n, uint8_t* target, int white) {
    const uint8_t set = white ? 255 : 0;
    for (int i = 0; i < n; ++i) target[i] = BitAt(source, i) ? set : uint8_t(255 - set);
}

void PixPackBits(const uint8_t* source, int n, uint8_t* target) {
    // The guard matters for a negative n, which would skip the writer's loop but still store a
    // last byte.
    if (n > 0) BitsWriter{}.Row(GrayReader{}, source, target, n);
}

void PixDitherRowToBits(int rowIndex, const uint8_t* source, int n, uint8_t* target) {
    if (n <= 0) return;
    DitherState& state = Dither();
    if (n != state.n) {
        MemFree(state.errors);
        state.errors = static_cast<int32_t*>(MemAlloc((size_t(n) + 1) * sizeof(int32_t)));
        // After a failed allocation n is 0, so the next call tries again; this row's target stays
        // unwritten.
        state.n = state.errors ? n : 0;
        if (!state.errors) return;
        // The new error row is uninitialised, so the clearing below must run whatever row the
        // caller is at.
        rowIndex = 0;
    }
    int32_t* error = state.errors;
    if (rowIndex == 0) RowZero(reinterpret_cast<uint8_t*>(error), (n + 1) * int(sizeof(int32_t)));
    int byte = 0;
    for (int x = 0; x < n; ++x) {
        // error[x] holds what the row above left here plus any carry from the left. Source 100
        // with error 40 gives 140: a light pixel, passing on 140 - 255 = -115.
        int32_t v = source[x] + error[x];
        const bool light = v > 127;
        if (light) v -= 255;
        // Sends the whole error one way: right, clearing this column for the next row, or down, by
        // leaving it in place. The last pixel's right carry goes into the extra entry, which no
        // pixel reads.
        if (state.noise & (1u << 17)) {
            state.noise = (state.noise << 1) ^ 0x27;
            error[x] = 0;
            error[x + 1] += v;
        } else {
            state.noise <<= 1;
            error[x] = v;
        }
        byte = byte << 1 | light;
        if ((x & 7) == 7) *target++ = uint8_t(byte), byte = 0;
    }
    const int rest = n & 7;
    if (rest) *target = uint8_t(byte << (8 - rest) | ((1 << (8 - rest)) - 1));
}

void PixResampleRow8(const uint8_t* source, int offset, uint8_t* target, int first, int end,
                     Fixed step) {
    Resample<1>(source, offset, target, first, end, step);
}

void PixResampleRowRgb(const uint8_t* source, int offset, uint8_t* target, int first, int end,
                       Fixed step) {
    Resample<3>(source, offset, target, first, end, step);
}

void PixResampleRow32(const uint8_t* source, int offset, uint8_t* target, int first, int end,
                      Fixed step) {
    Resample<4>(source, offset, target, first, end, step);
}

void PixResampleRow1(const uint8_t* source, int firstBit, uint8_t* target, int n, Fixed step) {
    int byte = 0;
    // Starts at 0, not half a step in as Resample does: a step of 2.0 takes bits 0, 2, 4.
    uint32_t position = 0;
    for (int k = 0; k < n; ++k, position += uint32_t(step)) {
        byte = byte << 1 | BitAt(source, firstBit + int(position >> 16));
        if ((k & 7) == 7) *target++ = uint8_t(byte), byte = 0;
    }
    if (n & 7) *target = uint8_t(byte << (8 - (n & 7)));
}
