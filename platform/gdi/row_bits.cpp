// Raster operations on rows of packed pixel bytes, a word at a time.
#include "platform/gdi/row_bits.h"

#include <array>
#include <cstring>
#include <utility>

// The helpers below pass 32-byte vectors by value; they are always inlined into the AVX2
// functions, so no call between differently compiled code ever passes one.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace gdi {
namespace {

// Rows of pattern, source and destination bytes are combined under a raster operation, and the
// bits outside the mask are cleared. The named operations are small types whose Reads flags and
// apply feed rowBitsBody, which is built once with 16-byte vectors and once with 32-byte ones;
// other truth tables go through rowBitsAny. RowBitsFor picks a function from kNamed by processor,
// or else from an array of 256 instantiations. Loads and stores use memcpy, so rows need no
// alignment.
inline uint64_t load(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

// Sixteen and thirty-two bytes at a time, in the compiler's vector types: SSE2 everywhere, AVX2
// where the processor has it.
using V16 = uint64_t __attribute__((vector_size(16)));
using V32 = uint64_t __attribute__((vector_size(32)));

template <typename V> [[gnu::always_inline]] inline V loadV(const uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V> [[gnu::always_inline]] inline void storeV(uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

template <typename V> [[gnu::always_inline]] inline V splat(uint64_t w) {
    V v;
    for (size_t k = 0; k < sizeof v / 8; ++k) v[k] = w;
    return v;
}

// Op names what it reads (kPattern, kSource, kDest) and combines words with apply(p, s, d). An
// operation of the pattern alone is a fill: a solid pattern row repeats every 24 bytes (its
// pixels are 1 to 4 bytes), so three vectors of 96 bytes make all of it.
template <typename Op, typename V>
[[gnu::always_inline]] inline void
rowBitsBody(uint8_t* __restrict dst, const uint8_t* __restrict src, const uint8_t* __restrict pat,
            size_t n, uint64_t mask) {
    size_t i = 0;
    const V m = splat<V>(mask);
    constexpr size_t W = sizeof(V);
    if constexpr (!Op::kSource && !Op::kDest) {
        if (n >= 3 * W) {
            const V zero = splat<V>(0);
            // Three vectors make 48 or 96 bytes, a multiple of the 24-byte repeat, so a, b and c
            // can be stored over and over without the pattern slipping. The mask is applied once
            // here, since a fill does not read dst.
            V a = Op::apply(Op::kPattern ? loadV<V>(pat) : zero, zero, zero) & m;
            V b = Op::apply(Op::kPattern ? loadV<V>(pat + W) : zero, zero, zero) & m;
            V c = Op::apply(Op::kPattern ? loadV<V>(pat + 2 * W) : zero, zero, zero) & m;
            uint64_t w = a[0];
            // The multiplication copies the low byte into all eight places, so this tests for a
            // word of one repeated byte. Black at 32 bits is all zero and passes; white is
            // 0x00FFFFFF per pixel after masking and does not.
            bool oneByte = w == 0x0101010101010101ull * (w & 0xFF);
            for (size_t k = 0; k < sizeof(V) / 8; ++k)
                oneByte = oneByte && a[k] == w && b[k] == w && c[k] == w;
            if (oneByte) {
                std::memset(dst, int(w & 0xFF), n);
                return;
            }
            for (; i + 6 * W <= n; i += 6 * W) {
                storeV(dst + i, a);
                storeV(dst + i + W, b);
                storeV(dst + i + 2 * W, c);
                storeV(dst + i + 3 * W, a);
                storeV(dst + i + 4 * W, b);
                storeV(dst + i + 5 * W, c);
            }
            for (; i + 3 * W <= n; i += 3 * W) {
                storeV(dst + i, a);
                storeV(dst + i + W, b);
                storeV(dst + i + 2 * W, c);
            }
            // Fewer than 3 * W bytes remain and i is a multiple of 3 * W, so the tail starts at
            // the head of the pattern; the block lets memcpy cut it to any length.
            uint8_t block[3 * W];
            storeV(block, a);
            storeV(block + W, b);
            storeV(block + 2 * W, c);
            std::memcpy(dst + i, block, n - i);
            return;
        }
    } else {
        for (; i + 2 * W <= n; i += 2 * W) {
            // Operands the operation does not read stay zero and their pointers are not touched,
            // which is what lets callers pass null for them.
            V p0{}, p1{}, s0{}, s1{}, d0{}, d1{};
            if constexpr (Op::kPattern) p0 = loadV<V>(pat + i), p1 = loadV<V>(pat + i + W);
            if constexpr (Op::kSource) s0 = loadV<V>(src + i), s1 = loadV<V>(src + i + W);
            if constexpr (Op::kDest) d0 = loadV<V>(dst + i), d1 = loadV<V>(dst + i + W);
            storeV(dst + i, Op::apply(p0, s0, d0) & m);
            storeV(dst + i + W, Op::apply(p1, s1, d1) & m);
        }
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t p = Op::kPattern ? load(pat + i) : 0;
        uint64_t s = Op::kSource ? load(src + i) : 0;
        uint64_t d = Op::kDest ? load(dst + i) : 0;
        store(dst + i, Op::apply(p, s, d) & mask);
    }
    for (; i < n; ++i) {
        uint64_t p = Op::kPattern ? pat[i] : 0;
        uint64_t s = Op::kSource ? src[i] : 0;
        uint64_t d = Op::kDest ? dst[i] : 0;
        // i carries on from a multiple of 8, so i & 7 picks the mask byte that belongs to this
        // pixel byte. With the 32-bit mask, i & 7 == 3 shifts by 24 and leaves 0x00, clearing the
        // spare byte.
        dst[i] = uint8_t(Op::apply(p, s, d) & (mask >> (8 * (i & 7))));
    }
}

template <typename Op>
void rowBitsPlain(uint8_t* dst, const uint8_t* src, const uint8_t* pat, size_t n, uint64_t mask) {
    rowBitsBody<Op, V16>(dst, src, pat, n, mask);
}

// The body is inlined here under the avx2 target, so this must run just on processors that have
// AVX2; RowBitsFor and copyBytes test for it first.
template <typename Op>
[[gnu::target("avx2")]] void rowBitsAvx2(uint8_t* dst, const uint8_t* src, const uint8_t* pat,
                                         size_t n, uint64_t mask) {
    rowBitsBody<Op, V32>(dst, src, pat, n, mask);
}

// The flags are compile-time constants, so rowBitsBody can leave out the loads an operation does
// not need. A flag must be true for each operand that apply uses, or apply would see zeros in its
// place.
template <bool P, bool S, bool D> struct Reads {
    static constexpr bool kPattern = P, kSource = S, kDest = D;
};

struct Blackness : Reads<false, false, false> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T, T) { return T{}; }
};
struct Whiteness : Reads<false, false, false> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T, T) { return ~T{}; }
};
struct PatCopy : Reads<true, false, false> {
    template <typename T> [[gnu::always_inline]] static T apply(T p, T, T) { return p; }
};
struct NotPatCopy : Reads<true, false, false> {
    template <typename T> [[gnu::always_inline]] static T apply(T p, T, T) { return ~p; }
};
struct PatInvert : Reads<true, false, true> {
    template <typename T> [[gnu::always_inline]] static T apply(T p, T, T d) { return p ^ d; }
};
struct DstInvert : Reads<false, false, true> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T, T d) { return ~d; }
};
struct SrcCopy : Reads<false, true, false> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T) { return s; }
};
struct NotSrcCopy : Reads<false, true, false> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T) { return ~s; }
};
struct SrcAnd : Reads<false, true, true> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T d) { return s & d; }
};
struct SrcPaint : Reads<false, true, true> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T d) { return s | d; }
};
struct SrcInvert : Reads<false, true, true> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T d) { return s ^ d; }
};
struct SrcErase : Reads<false, true, true> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T d) { return s & ~d; }
};
struct NotSrcErase : Reads<false, true, true> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T d) { return ~(s | d); }
};
struct MergePaint : Reads<false, true, true> {
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T d) { return ~s | d; }
};
struct DestAndNotSource : Reads<false, true, true> { // the transparent blit's DSna
    template <typename T> [[gnu::always_inline]] static T apply(T, T s, T d) { return d & ~s; }
};
struct MergeCopy : Reads<true, true, false> {
    template <typename T> [[gnu::always_inline]] static T apply(T p, T s, T) { return p & s; }
};

// A plain copy of whole bytes is memcpy's own.
void copyBytes(uint8_t* dst, const uint8_t* src, const uint8_t*, size_t n, uint64_t mask) {
    // A full mask has no bits to clear. With the 16 and 32-bit masks the copy goes through
    // SrcCopy, because memcpy would carry the spare bits over.
    if (mask == ~uint64_t(0))
        std::memcpy(dst, src, n);
    else if (__builtin_cpu_supports("avx2"))
        rowBitsAvx2<SrcCopy>(dst, src, nullptr, n, mask);
    else
        rowBitsPlain<SrcCopy>(dst, src, nullptr, n, mask);
}

// Any other table, by its minterms.
void rowBitsAny(uint8_t table, uint8_t* dst, const uint8_t* src, const uint8_t* pat, size_t n,
                uint64_t mask) {
    auto apply = [table](uint64_t p, uint64_t s, uint64_t d) {
        uint64_t r = 0;
        // Bit k of the table is the result for P, S and D equal to the bits of k, worked on 64 bit
        // positions at once. Table 0x88 has bits 3 and 7, so r is (~p & s & d) | (p & s & d),
        // which is s & d.
        for (int k = 0; k < 8; ++k)
            if (table & (1u << k))
                r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        return r;
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        store(dst + i,
              apply(pat ? load(pat + i) : 0, src ? load(src + i) : 0, load(dst + i)) & mask);
    for (; i < n; ++i)
        dst[i] =
            uint8_t(apply(pat ? pat[i] : 0, src ? src[i] : 0, dst[i]) & (mask >> (8 * (i & 7))));
}

template <uint8_t Table>
void rowBitsTable(uint8_t* dst, const uint8_t* src, const uint8_t* pat, size_t n, uint64_t mask) {
    rowBitsAny(Table, dst, src, pat, n, mask);
}

struct Entry {
    uint8_t table;
    RowBitsFunction plain, avx2;
};

template <typename Op> constexpr Entry entry(uint8_t table) {
    return Entry{table, rowBitsPlain<Op>, rowBitsAvx2<Op>};
}

// Each table number must agree with what its operation computes: S alone is true for k = 2, 3, 6
// and 7, hence 0xCC for the copy. A table left out of this list still works through rowBitsAny, in
// 8-byte steps.
constexpr Entry kNamed[] = {
    entry<Blackness>(0x00),       entry<Whiteness>(0xFF),  entry<PatCopy>(0xF0),
    entry<NotPatCopy>(0x0F),      entry<PatInvert>(0x5A),  entry<DstInvert>(0x55),
    {0xCC, copyBytes, copyBytes}, entry<NotSrcCopy>(0x33), entry<SrcAnd>(0x88),
    entry<SrcPaint>(0xEE),        entry<SrcInvert>(0x66),  entry<SrcErase>(0x44),
    entry<NotSrcErase>(0x11),     entry<MergePaint>(0xBB), entry<DestAndNotSource>(0x22),
    entry<MergeCopy>(0xC0),
};

// Expands to one rowBitsTable instance per index, so element t handles table t and a plain
// function pointer can carry the table number.
template <size_t... I> constexpr auto anyTables(std::index_sequence<I...>) {
    return std::array<RowBitsFunction, sizeof...(I)>{rowBitsTable<uint8_t(I)>...};
}

} // namespace

RowBitsFunction RowBitsFor(uint8_t table) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    for (const Entry& e : kNamed)
        if (e.table == table) return avx2 ? e.avx2 : e.plain;
    static constexpr auto any = anyTables(std::make_index_sequence<256>());
    return any[table];
}

// A named operation gets its plain entry whatever the processor. The fallback ends in the generic
// 8-byte functions, because RowBitsFor searches the same list and finds no match either.
RowBitsFunction RowBitsNarrowFor(uint8_t table) {
    for (const Entry& e : kNamed)
        if (e.table == table) return e.plain;
    return RowBitsFor(table);
}

// A 64-bit word does not hold a whole number of 24-bit pixels, which does no harm because their
// mask keeps all bits and so looks the same at any offset.
uint64_t RowBitsMask(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 16: return 0x7FFF7FFF7FFF7FFFull;
    case 32: return 0x00FFFFFF00FFFFFFull;
    default: return ~uint64_t(0);
    }
}

} // namespace gdi
