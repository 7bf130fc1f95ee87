// Raster operations on rows of packed pixel bytes, a word at a time.
#include "platform/gdi/row_bits.h"

#include <array>
#include <cstring>
#include <utility>

namespace gdi {
namespace {

inline uint64_t load(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

// Op names what it reads (kPattern, kSource, kDest) and combines words with apply(p, s, d).
template <typename Op>
void rowBits(uint8_t* __restrict dst, const uint8_t* __restrict src, const uint8_t* __restrict pat,
             size_t n, uint64_t mask) {
    size_t i = 0;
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
        dst[i] = uint8_t(Op::apply(p, s, d) & (mask >> (8 * (i & 7))));
    }
}

template <bool P, bool S, bool D> struct Reads {
    static constexpr bool kPattern = P, kSource = S, kDest = D;
};

struct Blackness : Reads<false, false, false> {
    static uint64_t apply(uint64_t, uint64_t, uint64_t) { return 0; }
};
struct Whiteness : Reads<false, false, false> {
    static uint64_t apply(uint64_t, uint64_t, uint64_t) { return ~uint64_t(0); }
};
struct PatCopy : Reads<true, false, false> {
    static uint64_t apply(uint64_t p, uint64_t, uint64_t) { return p; }
};
struct NotPatCopy : Reads<true, false, false> {
    static uint64_t apply(uint64_t p, uint64_t, uint64_t) { return ~p; }
};
struct PatInvert : Reads<true, false, true> {
    static uint64_t apply(uint64_t p, uint64_t, uint64_t d) { return p ^ d; }
};
struct DstInvert : Reads<false, false, true> {
    static uint64_t apply(uint64_t, uint64_t, uint64_t d) { return ~d; }
};
struct SrcCopy : Reads<false, true, false> {
    static uint64_t apply(uint64_t, uint64_t s, uint64_t) { return s; }
};
struct NotSrcCopy : Reads<false, true, false> {
    static uint64_t apply(uint64_t, uint64_t s, uint64_t) { return ~s; }
};
struct SrcAnd : Reads<false, true, true> {
    static uint64_t apply(uint64_t, uint64_t s, uint64_t d) { return s & d; }
};
struct SrcPaint : Reads<false, true, true> {
    static uint64_t apply(uint64_t, uint64_t s, uint64_t d) { return s | d; }
};
struct SrcInvert : Reads<false, true, true> {
    static uint64_t apply(uint64_t, uint64_t s, uint64_t d) { return s ^ d; }
};
struct SrcErase : Reads<false, true, true> {
    static uint64_t apply(uint64_t, uint64_t s, uint64_t d) { return s & ~d; }
};
struct NotSrcErase : Reads<false, true, true> {
    static uint64_t apply(uint64_t, uint64_t s, uint64_t d) { return ~(s | d); }
};
struct MergePaint : Reads<false, true, true> {
    static uint64_t apply(uint64_t, uint64_t s, uint64_t d) { return ~s | d; }
};
struct DestAndNotSource : Reads<false, true, true> { // the transparent blit's DSna
    static uint64_t apply(uint64_t, uint64_t s, uint64_t d) { return d & ~s; }
};
struct MergeCopy : Reads<true, true, false> {
    static uint64_t apply(uint64_t p, uint64_t s, uint64_t) { return p & s; }
};

// Any other table, by its minterms.
void rowBitsAny(uint8_t table, uint8_t* dst, const uint8_t* src, const uint8_t* pat, size_t n,
                uint64_t mask) {
    auto apply = [table](uint64_t p, uint64_t s, uint64_t d) {
        uint64_t r = 0;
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
    RowBitsFunction run;
};

constexpr Entry kNamed[] = {
    {0x00, rowBits<Blackness>},   {0xFF, rowBits<Whiteness>},  {0xF0, rowBits<PatCopy>},
    {0x0F, rowBits<NotPatCopy>},  {0x5A, rowBits<PatInvert>},  {0x55, rowBits<DstInvert>},
    {0xCC, rowBits<SrcCopy>},     {0x33, rowBits<NotSrcCopy>}, {0x88, rowBits<SrcAnd>},
    {0xEE, rowBits<SrcPaint>},    {0x66, rowBits<SrcInvert>},  {0x44, rowBits<SrcErase>},
    {0x11, rowBits<NotSrcErase>}, {0xBB, rowBits<MergePaint>}, {0x22, rowBits<DestAndNotSource>},
    {0xC0, rowBits<MergeCopy>},
};

template <size_t... I> constexpr auto anyTables(std::index_sequence<I...>) {
    return std::array<RowBitsFunction, sizeof...(I)>{rowBitsTable<uint8_t(I)>...};
}

} // namespace

RowBitsFunction RowBitsFor(uint8_t table) {
    for (const Entry& e : kNamed)
        if (e.table == table) return e.run;
    static constexpr auto any = anyTables(std::make_index_sequence<256>());
    return any[table];
}

uint64_t RowBitsMask(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 16: return 0x7FFF7FFF7FFF7FFFull;
    case 32: return 0x00FFFFFF00FFFFFFull;
    default: return ~uint64_t(0);
    }
}

} // namespace gdi
