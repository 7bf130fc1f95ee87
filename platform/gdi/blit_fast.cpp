// The blit engine's fast paths on row bytes.
#include "platform/gdi/blit_fast.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <type_traits>
#include <utility>

#include "platform/gdi/row_bits.h"

// The vector helpers below are always inlined into the functions compiled for AVX2, so no call
// between differently compiled code passes a 32-byte vector.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace gdi {
namespace {

bool g_generalOnly = false;

// Rows written a pixel at a time with 4-byte stores may run this far past their last pixel.
constexpr size_t kSlack = 8;

// Work rows kept from call to call, so that a small blit allocates nothing.
struct Scratch {
    std::vector<uint8_t> source;      // a source row in destination bytes
    std::vector<uint8_t> accumulated; // a shrink's source rows combined
    std::vector<uint8_t> solid;       // a solid pattern in destination bytes
    int solidBits = 0;
    uint32_t solidValue = 0;
    uint32_t packed[256] = {}; // an indexed source's values as destination pixel bytes
    // A 1-bit source's values eight pixels at a time, and the two pixels they were made of.
    // Slot 0 is spare, so that a load may start up to 32 bytes before any value's slot.
    alignas(32) uint8_t octetSlots[257][32] = {};
    uint8_t (*octets)[32] = octetSlots + 1;
    int octetBytes = 0;
    uint32_t octetPixels[2] = {};
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

bool fastDepth(int bitsPerPixel) {
    return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

uint8_t* rowAt(const Surface& s, int y) {
    return s.top + ptrdiff_t(y) * s.stride;
}

// The bytes of count device values at a depth, as the pixel writer puts them.
void packValues(int bitsPerPixel, const uint32_t* values, int count, uint8_t* out) {
    Surface row;
    row.width = count;
    row.height = 1;
    row.bitsPerPixel = bitsPerPixel;
    row.top = out;
    SurfaceWriteRow(row, 0, 0, count, values);
}

// At least `pixels` copies of a device value in destination bytes.
const uint8_t* solidRow(int bitsPerPixel, uint32_t value, int pixels) {
    Scratch& s = scratch();
    // Fills read three vectors of it, however narrow the surface.
    size_t bytes = std::max<size_t>(size_t(pixels) * size_t(bitsPerPixel / 8), 128);
    if (s.solidBits != bitsPerPixel || s.solidValue != value || s.solid.size() < bytes) {
        uint8_t one[4 + kSlack];
        packValues(bitsPerPixel, &value, 1, one);
        size_t pixelBytes = size_t(bitsPerPixel / 8);
        s.solid.resize(std::max(bytes, s.solid.size()));
        // The first pixel, then the filled part doubled: a change of colour costs a few copies.
        uint8_t* row = s.solid.data();
        size_t size = s.solid.size(), filled = std::min(std::max<size_t>(pixelBytes, 1), size);
        std::memcpy(row, one, filled);
        while (filled < size) {
            size_t n = std::min(filled, size - filled);
            std::memcpy(row + filled, row, n);
            filled += n;
        }
        s.solidBits = bitsPerPixel;
        s.solidValue = value;
    }
    return s.solid.data();
}

template <int B> void packOctets(Scratch& s) {
    uint8_t nibbles[16][4 * B];
    for (int v = 0; v < 16; ++v)
        for (int k = 0; k < 4; ++k)
            std::memcpy(nibbles[v] + k * B, &s.packed[(v >> (3 - k)) & 1], B);
    for (int b = 0; b < 256; ++b) {
        std::memcpy(s.octets[b], nibbles[b >> 4], 4 * B);
        std::memcpy(s.octets[b] + 4 * B, nibbles[b & 0xF], 4 * B);
    }
}

// The map's destination pixel for every value of a 1, 4 or 8-bit source, into the scratch.
void packSourceValues(const SourceMap& map, int sourceBits, int destBits) {
    Scratch& s = scratch();
    int n = 1 << sourceBits, bytes = destBits / 8;
    uint32_t values[256];
    for (int i = 0; i < n; ++i)
        values[i] = map.kind == SourceMap::Raw      ? uint32_t(i)
                    : size_t(i) < map.lookup.size() ? map.lookup[size_t(i)]
                                                    : 0;
    uint8_t packed[256 * 4 + kSlack];
    packValues(destBits, values, n, packed);
    for (int i = 0; i < n; ++i) {
        s.packed[i] = 0;
        std::memcpy(&s.packed[i], packed + i * bytes, size_t(bytes));
    }
    if (sourceBits != 1 || (s.octetBytes == bytes && s.octetPixels[0] == s.packed[0] &&
                            s.octetPixels[1] == s.packed[1]))
        return;
    switch (bytes) {
    case 1: packOctets<1>(s); break;
    case 2: packOctets<2>(s); break;
    case 3: packOctets<3>(s); break;
    default: packOctets<4>(s); break;
    }
    s.octetBytes = bytes;
    s.octetPixels[0] = s.packed[0];
    s.octetPixels[1] = s.packed[1];
}

// Pixels [x0, x0 + n) of a 1, 4 or 8-bit source row as destination bytes.
template <int B>
[[gnu::always_inline]] inline void expandRowBody(const uint8_t* row, int bits, int x0, int n,
                                                 uint8_t* out) {
    const Scratch& s = scratch();
    auto put = [out](int i, uint32_t v) { std::memcpy(out + size_t(i) * B, &v, B); };
    if (bits == 8) {
        const uint8_t* in = row + x0;
        for (int i = 0; i < n; ++i) put(i, s.packed[in[i]]);
    } else if (bits == 4) {
        for (int i = 0; i < n; ++i) {
            int px = x0 + i;
            uint8_t b = row[px >> 1];
            put(i, s.packed[(px & 1) ? (b & 0xF) : (b >> 4)]);
        }
    } else {
        auto bit = [row](int px) { return (row[px >> 3] >> (7 - (px & 7))) & 1; };
        int i = 0;
        for (; i < n && ((x0 + i) & 7); ++i) put(i, s.packed[bit(x0 + i)]);
        for (; i + 8 <= n; i += 8)
            std::memcpy(out + size_t(i) * B, s.octets[row[(x0 + i) >> 3]], 8 * B);
        for (; i < n; ++i) put(i, s.packed[bit(x0 + i)]);
    }
}

template <int B> void expandRowPlain(const uint8_t* row, int bits, int x0, int n, uint8_t* out) {
    expandRowBody<B>(row, bits, x0, n, out);
}

// Stores as wide as the row functions' loads, which then read them straight from the stores.
template <int B>
[[gnu::target("avx2")]] void expandRowAvx2(const uint8_t* row, int bits, int x0, int n,
                                           uint8_t* out) {
    expandRowBody<B>(row, bits, x0, n, out);
}

template <int B> void expandRow(const uint8_t* row, int bits, int x0, int n, uint8_t* out) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    (avx2 ? expandRowAvx2<B> : expandRowPlain<B>)(row, bits, x0, n, out);
}

// Eight pixels of 1, 2 and 4 bytes, and a third of eight pixels of 3 bytes.
using Bytes8 = uint32_t __attribute__((vector_size(8)));
using Bytes16 = uint32_t __attribute__((vector_size(16)));
using Bytes32 = uint32_t __attribute__((vector_size(32)));

// For 32 pixels of 24 bits, 96 bytes in three vectors: each byte's mask byte of the four, its
// bit there, and its byte of either value.
void monoLanes24(const uint32_t packed[2], uint64_t mask, uint8_t lanes[4][96]) {
    for (int g = 0; g < 96; ++g) {
        int pixel = g / 3, shift = 8 * (g % 3);
        lanes[0][g] = uint8_t(pixel >> 3);
        lanes[1][g] = uint8_t(0x80 >> (pixel & 7));
        lanes[2][g] = uint8_t((packed[0] & mask) >> shift);
        lanes[3][g] = uint8_t((packed[1] & mask) >> shift);
    }
}

// n (a multiple of 32) 24-bit pixels ANDed with their values, chosen by the mask bits.
[[gnu::target("avx2")]] void andMono24Wide(uint8_t* to, const uint8_t* bits, int n,
                                           const uint8_t lanes[4][96]) {
    __m256i select[3], bit[3], off[3], on[3];
    for (int k = 0; k < 3; ++k) {
        select[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[0] + 32 * k));
        bit[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[1] + 32 * k));
        off[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[2] + 32 * k));
        on[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[3] + 32 * k));
    }
    for (int i = 0; i < n; i += 32, to += 96, bits += 4) {
        uint32_t four;
        std::memcpy(&four, bits, 4);
        __m256i word = _mm256_set1_epi32(int(four));
        for (int k = 0; k < 3; ++k) {
            __m256i b = _mm256_and_si256(_mm256_shuffle_epi8(word, select[k]), bit[k]);
            __m256i v = _mm256_blendv_epi8(off[k], on[k], _mm256_cmpeq_epi8(b, bit[k]));
            auto* at = reinterpret_cast<__m256i*>(to + 32 * k);
            _mm256_storeu_si256(at, _mm256_and_si256(_mm256_loadu_si256(at), v));
        }
    }
}

// SRCAND from a 1-bit source, the sprite's mask: each destination byte ANDed with its pixel's
// bytes straight from the eight-pixel table, without a row in between.
// Runs of rows go in one call, so the table and the masks are set up once for all of them.
// With Avx2, 24-bit rows go 32 pixels at a time from the mask bits themselves.
template <int B, bool Avx2>
[[gnu::always_inline]] inline void andMonoRowBody(uint8_t* to, ptrdiff_t toStride,
                                                  const uint8_t* row, ptrdiff_t rowStride, int x0,
                                                  int n, int rows, uint64_t mask) {
    const Scratch& s = scratch();
    auto one = [&](int i) {
        int px = x0 + i;
        uint32_t v = s.packed[(row[px >> 3] >> (7 - (px & 7))) & 1];
        for (int k = 0; k < B; ++k) to[i * B + k] &= uint8_t((v & (mask >> (8 * k))) >> (8 * k));
    };
    // Eight pixels are B words, held in vectors so that nothing goes through memory between
    // the loads and the store: one vector, or at 24 bits one of 16 bytes and one of 8.
    using V = std::conditional_t<B == 4, Bytes32, std::conditional_t<B == 1, Bytes8, Bytes16>>;
    const uint64_t words[4] = {mask, mask, mask, mask};
    V m;
    Bytes8 m8;
    std::memcpy(&m, words, sizeof m);
    std::memcpy(&m8, words, sizeof m8);
    Bytes32 firstPart{}, m32{};
    if constexpr (B == 3) {
        const uint64_t parts[4] = {~0ull, ~0ull, ~0ull, 0};
        std::memcpy(&firstPart, parts, 32);
        std::memcpy(&m32, words, 32);
    }
    // Held here, since the stores below might otherwise be taken to change where it points.
    const uint8_t(*const octets)[32] = s.octets;
    alignas(32) uint8_t lanes[4][96];
    if constexpr (B == 3 && Avx2) monoLanes24(s.packed, mask, lanes);
    for (int r = 0; r < rows; ++r, to += toStride, row += rowStride) {
        int i = 0;
        for (; i < n && ((x0 + i) & 7); ++i) one(i);
        if constexpr (B == 3 && Avx2) {
            if (int wide = (n - i) & ~31) {
                andMono24Wide(to + i * 3, row + ((x0 + i) >> 3), wide, lanes);
                i += wide;
            }
        }
        if constexpr (B == 3) {
            // Sixteen pixels at once, 48 bytes: the first 32 from the first byte's 24 and the
            // second's first 8 (a load that ends where the second's slot begins 24 bytes in).
            for (; i + 16 <= n; i += 16) {
                const uint8_t* a = octets[row[(x0 + i) >> 3]];
                const uint8_t* b = octets[row[(x0 + i + 8) >> 3]];
                uint8_t* d = to + i * 3;
                Bytes32 av, bv, dv;
                std::memcpy(&av, a, 32);
                std::memcpy(&bv, b - 24, 32);
                std::memcpy(&dv, d, 32);
                dv &= ((av & firstPart) | (bv & ~firstPart)) & m32;
                std::memcpy(d, &dv, 32);
                Bytes16 b2, d2;
                std::memcpy(&b2, b + 8, 16);
                std::memcpy(&d2, d + 32, 16);
                d2 &= b2 & m;
                std::memcpy(d + 32, &d2, 16);
            }
        }
        for (; i + 8 <= n; i += 8) {
            const uint8_t* o = octets[row[(x0 + i) >> 3]];
            uint8_t* d = to + i * B;
            V dv, ov;
            std::memcpy(&dv, d, sizeof(V));
            std::memcpy(&ov, o, sizeof(V));
            dv &= ov & m;
            std::memcpy(d, &dv, sizeof(V));
            if constexpr (B == 3) {
                Bytes8 dt, ot;
                std::memcpy(&dt, d + 16, 8);
                std::memcpy(&ot, o + 16, 8);
                dt &= ot & m8;
                std::memcpy(d + 16, &dt, 8);
            }
        }
        for (; i < n; ++i) one(i);
    }
}

using AndMonoFunction = void (*)(uint8_t*, ptrdiff_t, const uint8_t*, ptrdiff_t, int, int, int,
                                 uint64_t);

template <int B>
void andMonoRowsPlain(uint8_t* to, ptrdiff_t toStride, const uint8_t* row, ptrdiff_t rowStride,
                      int x0, int n, int rows, uint64_t m) {
    andMonoRowBody<B, false>(to, toStride, row, rowStride, x0, n, rows, m);
}

template <int B>
[[gnu::target("avx2")]] void andMonoRowsAvx2(uint8_t* to, ptrdiff_t toStride, const uint8_t* row,
                                             ptrdiff_t rowStride, int x0, int n, int rows,
                                             uint64_t m) {
    andMonoRowBody<B, true>(to, toStride, row, rowStride, x0, n, rows, m);
}

// `rows` rows of n pixels ANDed with a mono source's pixels from x0 on.
void andMonoRows(int bytes, uint8_t* to, ptrdiff_t toStride, const uint8_t* row,
                 ptrdiff_t rowStride, int x0, int n, int rows, uint64_t mask) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    AndMonoFunction f = bytes == 1   ? (avx2 ? andMonoRowsAvx2<1> : andMonoRowsPlain<1>)
                        : bytes == 2 ? (avx2 ? andMonoRowsAvx2<2> : andMonoRowsPlain<2>)
                        : bytes == 3 ? (avx2 ? andMonoRowsAvx2<3> : andMonoRowsPlain<3>)
                                     : (avx2 ? andMonoRowsAvx2<4> : andMonoRowsPlain<4>);
    f(to, toStride, row, rowStride, x0, n, rows, mask);
}

void expandRowAt(int bytes, const uint8_t* row, int bits, int x0, int n, uint8_t* out) {
    switch (bytes) {
    case 1: expandRow<1>(row, bits, x0, n, out); break;
    case 2: expandRow<2>(row, bits, x0, n, out); break;
    case 3: expandRow<3>(row, bits, x0, n, out); break;
    default: expandRow<4>(row, bits, x0, n, out); break;
    }
}

// The pixels of a mono row's [x0, x0 + n) from its first to its last set bit, as [*from, *to)
// counted from x0; false when none is set.
bool monoInkSpan(const uint8_t* row, int x0, int n, int* from, int* to) {
    auto set = [row](int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; };
    int a = x0, b = x0 + n;
    while (a < b && (a & 7) && !set(a)) ++a;
    while (a + 8 <= b && !row[a >> 3]) a += 8;
    while (a < b && !set(a)) ++a;
    if (a == b) return false;
    while (b > a && (b & 7) && !set(b - 1)) --b;
    while (b - 8 >= a && !row[(b >> 3) - 1]) b -= 8;
    while (b > a && !set(b - 1)) --b;
    *from = a - x0;
    *to = b - x0;
    return true;
}

// The bytes a surface's rows span.
std::pair<const uint8_t*, const uint8_t*> bytesOf(const Surface& s) {
    if (s.height <= 0) return {s.top, s.top};
    const uint8_t* last = s.top + ptrdiff_t(s.height - 1) * s.stride;
    const uint8_t* low = std::min<const uint8_t*>(s.top, last);
    return {low, low + std::abs(s.stride) * ptrdiff_t(s.height)};
}

// Two surfaces over the same bits (a DIB section's bits handed back to it as DIB bits): the
// general engine, which reads each row before it writes it, decides what that gives.
bool sharesBits(const Surface& a, const Surface& b) {
    if (&a == &b) return false;
    auto [aLow, aHigh] = bytesOf(a);
    auto [bLow, bHigh] = bytesOf(b);
    return aLow < bHigh && bLow < aHigh;
}

// The pattern row of a job, or null when its operation takes no pattern; false when the
// pattern is one the fast paths do not draw.
bool jobPattern(const BlitJob& job, const uint8_t*& pattern) {
    pattern = nullptr;
    if (job.pattern && !job.pattern->skip.empty()) return false;
    if (!RopUsesPattern(job.table)) return true;
    if (!job.pattern || !job.pattern->pattern.empty()) return false;
    pattern = solidRow(job.dest->bitsPerPixel, job.pattern->solid, job.dest->width);
    return true;
}

// Unscaled, unmirrored blits. Rows within one surface go in the order that reads every source
// row before it is written, and a row that is its own source is copied first.
bool fastUnscaled(const BlitJob& job, const BlitGeometry& g) {
    Surface& dst = *job.dest;
    const Surface* src = job.source;
    if (RopUsesSource(job.table) && !src) return false;
    bool expand = false;
    if (src) {
        bool direct = job.map.kind == SourceMap::Raw && src->bitsPerPixel == dst.bitsPerPixel;
        expand = !direct && src->bitsPerPixel <= 8 &&
                 (job.map.kind == SourceMap::Lookup || job.map.kind == SourceMap::Raw);
        if (!direct && !expand) return false;
    }
    const uint8_t* pattern = nullptr;
    if (!jobPattern(job, pattern)) return false;

    const RECT& area = g.area;
    int bytes = dst.bitsPerPixel / 8;
    RowBitsFunction op = RowBitsFor(job.table);
    uint64_t mask = RowBitsMask(dst.bitsPerPixel);
    // Destination columns whose source lies on the source surface.
    int first = area.left, last = area.right;
    if (src) {
        first = std::max<int>(first, g.x - g.xSrc);
        last = std::min<int>(last, g.x - g.xSrc + src->width);
        if (first >= last) return true;
    }
    Scratch& s = scratch();
    bool sameSurface = src == &dst;
    bool upward = sameSurface && g.ySrc < g.y;
    bool inRow = sameSurface && g.ySrc == g.y;
    if (expand || inRow) s.source.resize(size_t(last - first) * size_t(bytes) + kSlack);
    bool expandInPlace =
        expand && (job.table == 0xCC || (job.table == 0x88 && src->bitsPerPixel == 1));
    if (expand) {
        packSourceValues(job.map, src->bitsPerPixel, dst.bitsPerPixel);
        op = RowBitsNarrowFor(job.table);
    }

    bool oneRect = job.clip->rects.size() == 1;
    if (oneRect && expandInPlace && job.table == 0x88) {
        // A mono mask in a rectangle: every row's span at once. The source is a different
        // surface, so the rows may go in any order.
        const RECT& r = job.clip->rects.front();
        int a = std::max<int>(first, r.left), b = std::min<int>(last, r.right);
        int top = std::max({int(area.top), int(r.top), g.y - g.ySrc});
        int bottom = std::min({int(area.bottom), int(r.bottom), g.y - g.ySrc + src->height});
        if (a >= b || top >= bottom) return true;
        andMonoRows(bytes, rowAt(dst, top) + ptrdiff_t(a) * bytes, dst.stride,
                    rowAt(*src, g.ySrc + (top - g.y)), src->stride, a - g.x + g.xSrc, b - a,
                    bottom - top, mask);
        return true;
    }
    if (oneRect && !expand && !inRow) {
        // A rectangular clip: one span a row, walked with pointers; rows that follow each other
        // in memory on both sides are one run.
        const RECT& r = job.clip->rects.front();
        int a = std::max<int>(first, r.left), b = std::min<int>(last, r.right);
        int top = std::max<int>(area.top, r.top), bottom = std::min<int>(area.bottom, r.bottom);
        if (src) {
            top = std::max(top, g.y - g.ySrc);
            bottom = std::min(bottom, g.y - g.ySrc + src->height);
        }
        if (a >= b || top >= bottom) return true;
        size_t span = size_t(b - a) * size_t(bytes);
        int rows = bottom - top, start = upward ? bottom - 1 : top;
        ptrdiff_t toStride = upward ? -dst.stride : dst.stride;
        ptrdiff_t fromStride = !src ? 0 : upward ? -src->stride : src->stride;
        uint8_t* to = rowAt(dst, start) + ptrdiff_t(a) * bytes;
        const uint8_t* from =
            src ? rowAt(*src, g.ySrc + (start - g.y)) + ptrdiff_t(a - g.x + g.xSrc) * bytes
                : nullptr;
        bool fill = !RopUsesSource(job.table) && !RopUsesDest(job.table);
        if ((!pattern || fill) && !sameSurface && toStride == ptrdiff_t(span) &&
            (!src || fromStride == ptrdiff_t(span))) {
            op(to, from, pattern, span * size_t(rows), mask);
            return true;
        }
        for (int k = 0; k < rows; ++k, to += toStride) {
            op(to, from, pattern, span, mask);
            if (from) from += fromStride;
        }
        return true;
    }

    // A mono source XORed where its 0 bits give 0 (a caret) changes only the pixels from the
    // first to the last set bit of each row, on surfaces without spare bits to clear.
    const bool inkOnly = expand && job.table == 0x66 && src->bitsPerPixel == 1 &&
                         s.packed[0] == 0 && mask == ~uint64_t(0);
    for (int k = 0, rows = area.bottom - area.top; k < rows; ++k) {
        int row = upward ? area.bottom - 1 - k : area.top + k;
        const uint8_t* from = nullptr; // destination bytes for column `a0`
        int a0 = first, a1 = last;
        if (src) {
            int sourceY = g.ySrc + (row - g.y);
            if (sourceY < 0 || sourceY >= src->height) continue;
            int sourceX = first - g.x + g.xSrc;
            const uint8_t* line = rowAt(*src, sourceY);
            if (expandInPlace) {
                // Packed pixels are whole destination values: a copy puts them down as they
                // are, an AND of a mono source goes straight from the table.
                uint8_t* to = rowAt(dst, row);
                ForClippedSpans(*job.clip, row, first, last, [&](int a, int b) {
                    int x = sourceX + (a - first);
                    if (job.table == 0xCC)
                        expandRowAt(bytes, line, src->bitsPerPixel, x, b - a,
                                    to + ptrdiff_t(a) * bytes);
                    else
                        andMonoRows(bytes, to + ptrdiff_t(a) * bytes, 0, line, 0, x, b - a, 1,
                                    mask);
                });
                continue;
            }
            if (inkOnly) {
                int inkFrom = 0, inkTo = 0;
                if (!monoInkSpan(line, sourceX, last - first, &inkFrom, &inkTo)) continue;
                a0 = first + inkFrom;
                a1 = first + inkTo;
            }
            if (expand) {
                expandRowAt(bytes, line, src->bitsPerPixel, sourceX + (a0 - first), a1 - a0,
                            s.source.data());
                from = s.source.data();
            } else {
                from = line + ptrdiff_t(sourceX) * bytes;
                if (inRow) {
                    std::memcpy(s.source.data(), from, size_t(last - first) * size_t(bytes));
                    from = s.source.data();
                }
            }
        }
        uint8_t* to = rowAt(dst, row);
        ForClippedSpans(*job.clip, row, a0, a1, [&](int a, int b) {
            op(to + ptrdiff_t(a) * bytes, from ? from + ptrdiff_t(a - a0) * bytes : nullptr,
               pattern, size_t(b - a) * size_t(bytes), mask);
        });
    }
    return true;
}

template <int B> inline uint32_t loadPixel(const uint8_t* p) {
    if constexpr (B == 3) {
        return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    } else {
        uint32_t v = 0;
        std::memcpy(&v, p, B);
        return v;
    }
}

// One destination row of a stretch: each column's source pixel, or with Combine (1 AND, 2 OR)
// every pixel of its source run combined.
template <int B, int Combine>
void gatherRow(const uint8_t* line, const AxisMap& cols, int first, int last, int srcLeft,
               int srcRight, uint8_t* out) {
    for (int i = first; i < last; ++i) {
        int a = cols.start[size_t(i)] - srcLeft;
        uint32_t v = loadPixel<B>(line + ptrdiff_t(a) * B);
        if constexpr (Combine != 0) {
            int b = std::min(cols.end[size_t(i)], srcRight) - srcLeft;
            for (int k = a + 1; k < b; ++k) {
                uint32_t w = loadPixel<B>(line + ptrdiff_t(k) * B);
                v = Combine == 1 ? (v & w) : (v | w);
            }
        }
        std::memcpy(out + ptrdiff_t(i) * B, &v, 4);
    }
}

// A shrink to half width at 32 bits: each column combines two neighbours.
template <int Combine>
void gatherPairs32(const uint8_t* line, const AxisMap& cols, int first, int last, int srcLeft, int,
                   uint8_t* out) {
    const uint8_t* in = line + ptrdiff_t(cols.start[size_t(first)] - srcLeft) * 4;
    out += ptrdiff_t(first) * 4;
    for (int i = 0, n = last - first; i < n; ++i) {
        uint32_t a, b;
        std::memcpy(&a, in + 8 * i, 4);
        std::memcpy(&b, in + 8 * i + 4, 4);
        uint32_t v = Combine == 1 ? (a & b) : (a | b);
        std::memcpy(out + 4 * i, &v, 4);
    }
}

// Both ways at once: each pixel combines a 2x2 block of two source rows, keeping `keep`'s bits.
template <int Combine>
inline void halveRows32Body(const uint8_t* top, const uint8_t* bottom, int count, uint8_t* out,
                            uint32_t keep) {
    for (int i = 0; i < count; ++i) {
        uint32_t a, b, c, d;
        std::memcpy(&a, top + 8 * i, 4);
        std::memcpy(&b, top + 8 * i + 4, 4);
        std::memcpy(&c, bottom + 8 * i, 4);
        std::memcpy(&d, bottom + 8 * i + 4, 4);
        uint32_t v = (Combine == 1 ? (a & b & c & d) : (a | b | c | d)) & keep;
        std::memcpy(out + 4 * i, &v, 4);
    }
}

template <int Combine>
void halveRows32Plain(const uint8_t* top, const uint8_t* bottom, int count, uint8_t* out,
                      uint32_t keep) {
    halveRows32Body<Combine>(top, bottom, count, out, keep);
}

template <int Combine>
[[gnu::target("avx2")]] void halveRows32Avx2(const uint8_t* top, const uint8_t* bottom, int count,
                                             uint8_t* out, uint32_t keep) {
    halveRows32Body<Combine>(top, bottom, count, out, keep);
}

using HalveFunction = void (*)(const uint8_t*, const uint8_t*, int, uint8_t*, uint32_t);

HalveFunction halveRows32For(int combine) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (combine == 1) return avx2 ? halveRows32Avx2<1> : halveRows32Plain<1>;
    return avx2 ? halveRows32Avx2<2> : halveRows32Plain<2>;
}

// Whether every column of [first, last) takes the two source pixels after its left neighbour's.
bool columnsInPairs(const AxisMap& cols, int first, int last, int srcRight) {
    if (first >= last) return false;
    for (int i = first; i < last; ++i)
        if (cols.start[size_t(i)] != cols.start[size_t(first)] + 2 * (i - first) ||
            cols.end[size_t(i)] != cols.start[size_t(i)] + 2 || cols.end[size_t(i)] > srcRight)
            return false;
    return true;
}

using GatherFunction = void (*)(const uint8_t*, const AxisMap&, int, int, int, int, uint8_t*);

template <int B> GatherFunction gatherFor(int combine) {
    return combine == 1 ? gatherRow<B, 1> : combine == 2 ? gatherRow<B, 2> : gatherRow<B, 0>;
}

// Unmirrored stretches between surfaces of one depth: the column map made once, a row reused
// while destination rows take the same source row, and a shrink's rows combined a word at a
// time before its columns are.
bool fastStretch(const BlitJob& job, const BlitGeometry& g) {
    Surface& dst = *job.dest;
    const Surface* src = job.source;
    if (src == &dst || job.map.kind != SourceMap::Raw || src->bitsPerPixel != dst.bitsPerPixel)
        return false;
    const uint8_t* pattern = nullptr;
    if (!jobPattern(job, pattern)) return false;

    const RECT& area = g.area;
    int n = area.right - area.left, bytes = dst.bitsPerPixel / 8;
    AxisMap cols = BlitMapAxis(g.x, g.width, area.left, area.right, g.xSrc, g.srcWidth, false);
    AxisMap rows = BlitMapAxis(g.y, g.height, area.top, area.bottom, g.ySrc, g.srcHeight, false);
    int srcLeft = std::max(0, cols.start.front());
    int srcRight = std::min(src->width, cols.end.back());
    if (srcRight <= srcLeft) return true;
    // Columns whose source lies on the source surface: one run, the map being monotonic.
    int first = 0, last = n;
    while (first < n && cols.start[size_t(first)] < 0) ++first;
    while (last > first && cols.start[size_t(last - 1)] >= src->width) --last;

    int mode = job.stretchMode;
    bool shrinking = (g.srcWidth > g.width || g.srcHeight > g.height) &&
                     (mode == BLACKONWHITE || mode == WHITEONBLACK);
    int combine = shrinking ? (mode == BLACKONWHITE ? 1 : 2) : 0;
    RowBitsFunction combineRows = RowBitsFor(combine == 1 ? 0x88 : 0xEE);
    GatherFunction gather = bytes == 1   ? gatherFor<1>(combine)
                            : bytes == 2 ? gatherFor<2>(combine)
                            : bytes == 3 ? gatherFor<3>(combine)
                                         : gatherFor<4>(combine);
    HalveFunction halve = nullptr;
    if (bytes == 4 && combine && columnsInPairs(cols, first, last, srcRight)) {
        gather = combine == 1 ? gatherPairs32<1> : gatherPairs32<2>;
        halve = halveRows32For(combine);
    }
    bool halveInPlace = halve && job.table == 0xCC && job.clip->rects.size() == 1;
    RowBitsFunction op = RowBitsFor(job.table);
    uint64_t mask = RowBitsMask(dst.bitsPerPixel);

    Scratch& s = scratch();
    size_t lineBytes = size_t(srcRight - srcLeft) * size_t(bytes);
    s.source.resize(size_t(n) * size_t(bytes) + kSlack);
    s.accumulated.resize(lineBytes + kSlack);
    int lastSourceY = INT32_MIN;
    for (int k = 0; k < area.bottom - area.top; ++k) {
        int row = area.top + k;
        int r0 = rows.start[size_t(k)];
        int r1 = shrinking ? rows.end[size_t(k)] : r0 + 1;
        if (r0 < 0 || r0 >= src->height) continue;
        r1 = std::min(r1, src->height);
        if (r0 != lastSourceY || r1 - r0 > 1) {
            const uint8_t* line = rowAt(*src, r0) + ptrdiff_t(srcLeft) * bytes;
            if (halve && r1 - r0 == 2) {
                int offset = cols.start[size_t(first)] - srcLeft;
                const uint8_t* bottom = rowAt(*src, r0 + 1) + ptrdiff_t(srcLeft + offset) * 4;
                if (halveInPlace) { // a copy in a rectangle: straight into the destination
                    halve(line + ptrdiff_t(offset) * 4, bottom, last - first,
                          rowAt(dst, row) + ptrdiff_t(area.left + first) * 4, 0xFFFFFF);
                    continue;
                }
                halve(line + ptrdiff_t(offset) * 4, bottom, last - first,
                      s.source.data() + ptrdiff_t(first) * 4, ~0u);
            } else if (r1 - r0 > 1) {
                std::memcpy(s.accumulated.data(), line, lineBytes);
                for (int r = r0 + 1; r < r1; ++r)
                    combineRows(s.accumulated.data(), rowAt(*src, r) + ptrdiff_t(srcLeft) * bytes,
                                nullptr, lineBytes, ~uint64_t(0));
                line = s.accumulated.data();
                gather(line, cols, first, last, srcLeft, srcRight, s.source.data());
            } else {
                gather(line, cols, first, last, srcLeft, srcRight, s.source.data());
            }
            lastSourceY = r1 - r0 > 1 ? INT32_MIN : r0;
        }
        uint8_t* to = rowAt(dst, row);
        ForClippedSpans(*job.clip, row, area.left + first, area.left + last, [&](int a, int b) {
            op(to + ptrdiff_t(a) * bytes, s.source.data() + ptrdiff_t(a - area.left) * bytes,
               pattern, size_t(b - a) * size_t(bytes), mask);
        });
    }
    return true;
}

} // namespace

void BlitSetGeneralOnly(bool on) {
    g_generalOnly = on;
}

bool BlitGeneralOnly() {
    return g_generalOnly;
}

bool BlitFast(const BlitJob& job, const BlitGeometry& g) {
    if (g_generalOnly || !fastDepth(job.dest->bitsPerPixel)) return false;
    if (!job.source) return fastUnscaled(job, g);
    if (sharesBits(*job.source, *job.dest)) return false;
    if (g.mirrorX || g.mirrorY) return false;
    if (g.srcWidth != g.width || g.srcHeight != g.height) return fastStretch(job, g);
    return fastUnscaled(job, g);
}

bool InkRowsFast(Surface& surface, const Region& clip, const Ink& ink, int y0, int y1, int x0,
                 int x1) {
    if (g_generalOnly || !fastDepth(surface.bitsPerPixel) || !ink.pattern.empty() ||
        !ink.skip.empty() || RopUsesSource(ink.table))
        return false;
    int bytes = surface.bitsPerPixel / 8;
    RowBitsFunction op = RowBitsFor(ink.table);
    uint64_t mask = RowBitsMask(surface.bitsPerPixel);
    const uint8_t* pattern = RopUsesPattern(ink.table)
                                 ? solidRow(surface.bitsPerPixel, ink.solid, surface.width)
                                 : nullptr;
    if (clip.rects.size() == 1) {
        // A rectangular clip: one span a row; a fill of rows that follow each other in memory
        // is one run.
        const RECT& r = clip.rects.front();
        int a = std::max<int>(x0, r.left), b = std::min<int>(x1, r.right);
        int top = std::max<int>(y0, r.top), bottom = std::min<int>(y1, r.bottom);
        if (a >= b || top >= bottom) return true;
        size_t span = size_t(b - a) * size_t(bytes);
        uint8_t* to = rowAt(surface, top) + ptrdiff_t(a) * bytes;
        if ((!pattern || !RopUsesDest(ink.table)) && surface.stride == ptrdiff_t(span)) {
            op(to, nullptr, pattern, span * size_t(bottom - top), mask);
            return true;
        }
        for (int y = top; y < bottom; ++y, to += surface.stride)
            op(to, nullptr, pattern, span, mask);
        return true;
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = rowAt(surface, y);
        ForClippedSpans(clip, y, x0, x1, [&](int a, int b) {
            op(row + ptrdiff_t(a) * bytes, nullptr, pattern, size_t(b - a) * size_t(bytes), mask);
        });
    }
    return true;
}

} // namespace gdi
