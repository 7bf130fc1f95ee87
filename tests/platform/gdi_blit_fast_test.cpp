// The blit engine's fast paths against the general row engine: seeded random blits and spans
// (depths, sources, raster operations, sizes, odd widths and offsets, clipping, stretching,
// overlap within one surface) must leave the same bytes whichever engine draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/gdi/blit_fast.h"

namespace {

using namespace gdi;

// Every blit of a scope goes through the general engine.
struct GeneralOnly {
    GeneralOnly() { BlitSetGeneralOnly(true); }
    ~GeneralOnly() { BlitSetGeneralOnly(false); }
};

constexpr uint8_t kTables[] = {0xCC, 0x88, 0xEE, 0x66, 0x44, 0x33, 0xBB, 0x11, 0x22,
                               0x55, 0x5A, 0x00, 0xFF, 0xF0, 0x0F, 0xC0, 0xB8, 0xE2};
constexpr int kDepths[] = {8, 16, 24, 32};

struct Random {
    std::mt19937 engine;
    explicit Random(uint32_t seed) : engine(seed) {}
    int in(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    uint32_t word() { return uint32_t(engine()); }
    bool chance(int percent) { return in(0, 99) < percent; }
};

// A surface of random bytes, spare bits included; top-down or bottom-up.
Surface RandomSurface(Random& random, int width, int height, int bitsPerPixel) {
    Surface s;
    SurfaceAllocate(s, width, height, bitsPerPixel);
    for (uint8_t& b : s.storage) b = uint8_t(random.word());
    if (random.chance(50)) {
        s.top = s.storage.data() + ptrdiff_t(height - 1) * s.stride;
        s.stride = -s.stride;
    }
    return s;
}

// One to three rectangles around the surface, some reaching past its edges.
Region RandomClip(Random& random, const Surface& s) {
    std::vector<RECT> rects;
    for (int i = random.in(1, 3); i > 0; --i) {
        int left = random.in(-4, s.width), top = random.in(-4, s.height);
        rects.push_back(
            RECT{left, top, left + random.in(1, s.width + 4), top + random.in(1, s.height + 4)});
    }
    Region clip = RegionFromRects(rects.data(), int(rects.size()));
    return RegionCombine(clip, RegionFromRect(RECT{0, 0, s.width, s.height}), RGN_AND);
}

enum class SourceKind { None, SameDepth, Mono, Index4, Index8, Itself };

struct Scene {
    Surface dest, source;
    Region clip;
    Ink ink;
    BlitJob job;
};

// A random job of a kind; when `stretch`, source and destination extents differ.
Scene RandomScene(Random& random, int depth, SourceKind kind, bool stretch) {
    Scene sc;
    // Mostly small, sometimes wide enough for the word loops of every depth.
    int width = random.chance(25) ? random.in(46, 130) : random.in(1, 45);
    int height = random.in(1, 12);
    sc.dest = RandomSurface(random, width, height, depth);
    sc.clip = RandomClip(random, sc.dest);
    BlitJob& job = sc.job;
    job.dest = &sc.dest;
    job.clip = &sc.clip;
    job.x = random.in(-6, width);
    job.y = random.in(-3, height);
    job.width = random.in(1, width + 6) * (random.chance(5) ? -1 : 1);
    job.height = random.in(1, height + 3) * (random.chance(5) ? -1 : 1);
    if (random.chance(15)) { // the whole surface, rows running on in memory
        sc.clip = RegionFromRect(RECT{0, 0, width, height});
        job.x = job.y = 0;
        job.width = width;
        job.height = height;
    }
    job.table = kTables[random.in(0, int(std::size(kTables)) - 1)];
    if (kind == SourceKind::None) {
        uint8_t pure[] = {0x00, 0xFF, 0xF0, 0x0F, 0x55, 0x5A, 0xA5};
        job.table = pure[random.in(0, int(std::size(pure)) - 1)];
    }
    if (RopUsesPattern(job.table)) {
        sc.ink.solid = random.word() & (depth == 8 ? 0xFF : 0xFFFFFF);
        job.pattern = &sc.ink;
    }
    if (kind == SourceKind::None) return sc;

    int bits = kind == SourceKind::Mono     ? 1
               : kind == SourceKind::Index4 ? 4
               : kind == SourceKind::Index8 ? 8
                                            : depth;
    if (kind == SourceKind::Itself) {
        job.source = &sc.dest;
    } else {
        sc.source = RandomSurface(random, random.in(1, width + 10), random.in(1, 14), bits);
        job.source = &sc.source;
    }
    const Surface& src = *job.source;
    job.xSrc = random.in(-5, src.width);
    job.ySrc = random.in(-3, src.height);
    job.srcWidth = stretch ? random.in(1, 2 * src.width) : job.width;
    job.srcHeight = stretch ? random.in(1, 2 * src.height) : job.height;
    if (stretch && random.chance(30)) { // halving
        job.width = std::abs(job.width);
        job.height = std::abs(job.height);
        job.srcWidth = 2 * job.width;
        job.srcHeight = 2 * job.height;
        if (random.chance(50)) job.table = 0xCC; // the picture show's shrink
        if (random.chance(50)) sc.clip = RegionFromRect(RECT{0, 0, width, height});
    }
    int modes[] = {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR};
    job.stretchMode = modes[random.in(0, 2)];
    if (bits < depth || kind == SourceKind::Index8 || kind == SourceKind::Mono) {
        job.map.kind = SourceMap::Lookup;
        // Sometimes fewer entries than values: the others give 0.
        size_t entries = size_t(1) << bits;
        if (random.chance(20)) entries = size_t(random.in(1, int(entries)));
        for (size_t i = 0; i < entries; ++i) job.map.lookup.push_back(random.word());
        if (kind == SourceKind::Mono && entries == 2 && random.chance(40)) {
            job.map.lookup = {0, 0xFFFFFF}; // a mask: black where drawn, white around
            job.table = random.chance(70) ? 0x88 : job.table;
        }
    }
    return sc;
}

// Draws the scene once by each engine and compares the destination bytes.
void ExpectEnginesAgree(Scene& sc, const std::string& what) {
    Surface general = sc.dest;
    BlitJob generalJob = sc.job;
    general.top = general.storage.data() + (sc.dest.top - sc.dest.storage.data());
    generalJob.dest = &general;
    if (sc.job.source == &sc.dest) generalJob.source = &general;
    {
        GeneralOnly only;
        Blit(generalJob);
    }
    BlitJob fastJob = sc.job;
    Blit(fastJob);
    ASSERT_EQ(sc.dest.storage, general.storage) << what;
}

std::string Describe(int depth, SourceKind kind, const BlitJob& job) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "depth %d source %d rop %02X at %d,%d %dx%d from %d,%d %dx%d mode %d", depth,
                  int(kind), job.table, job.x, job.y, job.width, job.height, job.xSrc, job.ySrc,
                  job.srcWidth, job.srcHeight, job.stretchMode);
    return text;
}

TEST(GdiBlitFast, UnscaledBlitsGiveTheGeneralEnginesBytes) {
    Random random(20261226);
    for (int depth : kDepths)
        for (SourceKind kind : {SourceKind::None, SourceKind::SameDepth, SourceKind::Mono,
                                SourceKind::Index4, SourceKind::Index8, SourceKind::Itself})
            for (int i = 0; i < 120; ++i) {
                Scene sc = RandomScene(random, depth, kind, false);
                ASSERT_NO_FATAL_FAILURE(ExpectEnginesAgree(sc, Describe(depth, kind, sc.job)));
            }
}

// A caret: a mono source XORed where its 0 bits give 0, its rows mostly empty, with short runs
// of set bits on and off byte edges and rows with none.
TEST(GdiBlitFast, SparseMonoSourcesInvertedGiveTheGeneralEnginesBytes) {
    Random random(20261227);
    for (int depth : kDepths)
        for (int i = 0; i < 150; ++i) {
            Scene sc = RandomScene(random, depth, SourceKind::Mono, false);
            sc.job.table = 0x66;
            sc.job.map.kind = SourceMap::Lookup;
            sc.job.map.lookup = {0, random.chance(50) ? 0xFFFFFFu : random.word()};
            Surface& src = sc.source;
            for (int y = 0; y < src.height; ++y) {
                uint8_t* row = src.top + ptrdiff_t(y) * src.stride;
                std::fill(row, row + std::abs(src.stride), uint8_t(0));
                if (random.chance(25)) continue;
                const int start = random.in(0, src.width - 1);
                for (int x = start; x < std::min(src.width, start + random.in(1, 9)); ++x)
                    row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            }
            ASSERT_NO_FATAL_FAILURE(
                ExpectEnginesAgree(sc, Describe(depth, SourceKind::Mono, sc.job)));
        }
}

// A sprite's mask: a mono source ANDed into a rectangle, wide enough for the sixteen and
// eight-pixel loops, at source offsets on and off a byte, rows cut by either surface's edge.
TEST(GdiBlitFast, MonoMasksInARectangleGiveTheGeneralEnginesBytes) {
    Random random(160120);
    for (int depth : kDepths)
        for (int i = 0; i < 60; ++i) {
            Scene sc;
            int width = random.in(17, 120), height = random.in(1, 10);
            sc.dest = RandomSurface(random, width, height, depth);
            int left = random.in(-3, 8), top = random.in(-3, height / 2);
            sc.clip = RegionCombine(RegionFromRect(RECT{left, top, left + width - random.in(0, 12),
                                                        top + random.in(1, height + 3)}),
                                    RegionFromRect(RECT{0, 0, width, height}), RGN_AND);
            sc.source = RandomSurface(random, width + random.in(-12, 10), random.in(1, 12), 1);
            BlitJob& job = sc.job;
            job.dest = &sc.dest;
            job.clip = &sc.clip;
            job.source = &sc.source;
            job.table = 0x88;
            job.x = random.in(-9, 5);
            job.y = random.in(-3, 3);
            job.width = job.srcWidth = width + random.in(-12, 9);
            job.height = job.srcHeight = random.in(1, height + 3);
            job.xSrc = random.in(-9, 9);
            job.ySrc = random.in(-3, 3);
            job.map.kind = SourceMap::Lookup;
            job.map.lookup = {0, 0xFFFFFF};
            if (random.chance(30)) job.map.lookup = {random.word(), random.word()};
            ASSERT_NO_FATAL_FAILURE(
                ExpectEnginesAgree(sc, Describe(depth, SourceKind::Mono, sc.job)));
        }
}

TEST(GdiBlitFast, StretchesGiveTheGeneralEnginesBytes) {
    Random random(7);
    for (int depth : kDepths)
        for (int i = 0; i < 300; ++i) {
            SourceKind kind = SourceKind::SameDepth;
            Scene sc = RandomScene(random, depth, kind, true);
            ASSERT_NO_FATAL_FAILURE(ExpectEnginesAgree(sc, Describe(depth, kind, sc.job)));
        }
}

TEST(GdiBlitFast, SolidSpansGiveTheGeneralEnginesBytes) {
    Random random(99);
    for (int depth : kDepths)
        for (int i = 0; i < 150; ++i) {
            Surface fast = RandomSurface(random, random.in(1, 70), random.in(1, 6), depth);
            Region clip = RandomClip(random, fast);
            Ink ink;
            uint8_t tables[] = {0xF0, 0x0F, 0x00, 0xFF, 0x55, 0x5A, 0xA0, 0xFA};
            ink.table = tables[random.in(0, int(std::size(tables)) - 1)];
            ink.solid = random.word() & 0xFFFFFF;
            int y0 = random.in(0, fast.height - 1), y1 = random.in(y0 + 1, fast.height);
            int x0 = random.in(-8, fast.width), x1 = x0 + random.in(1, fast.width + 8);
            if (random.chance(20)) { // whole rows, one run in memory
                clip = RegionFromRect(RECT{0, 0, fast.width, fast.height});
                x0 = 0;
                x1 = fast.width;
            }
            Surface general = fast;
            general.top = general.storage.data() + (fast.top - fast.storage.data());
            {
                GeneralOnly only;
                for (int y = y0; y < y1; ++y) InkSpan(general, clip, ink, y, x0, x1);
            }
            ASSERT_TRUE(InkRowsFast(fast, clip, ink, y0, y1, x0, x1));
            ASSERT_EQ(fast.storage, general.storage)
                << "depth " << depth << " rop " << int(ink.table) << " rows " << y0 << ".." << y1
                << " span " << x0 << ".." << x1;
        }
}

// A second surface over the same bits (a DIB section's bits handed back to it): row by row, the
// way the general engine reads them.
TEST(GdiBlitFast, SurfacesOverTheSameBitsGiveTheGeneralEnginesBytes) {
    Random random(5);
    for (int depth : kDepths)
        for (int shift : {-2, -1, 0, 1, 2}) {
            Surface fast = RandomSurface(random, 9, 7, depth);
            Surface general = fast;
            general.top = general.storage.data() + (fast.top - fast.storage.data());
            auto draw = [&](Surface& dest) {
                Surface view = dest; // rows 2 + shift on, of the same bits
                view.storage.clear();
                view.height = dest.height - 4;
                view.top = dest.top + (2 + shift) * dest.stride;
                Region clip = RegionFromRect(RECT{0, 0, dest.width, dest.height});
                BlitJob job;
                job.dest = &dest;
                job.clip = &clip;
                job.y = 1;
                job.width = dest.width;
                job.height = view.height;
                job.source = &view;
                job.srcWidth = job.width;
                job.srcHeight = job.height;
                Blit(job);
            };
            {
                GeneralOnly only;
                draw(general);
            }
            draw(fast);
            ASSERT_EQ(fast.storage, general.storage) << "depth " << depth << " shift " << shift;
        }
}

// The cases the program draws most are the fast paths' own: a change that sends one of them
// back to the general engine shows here, not only in the benchmarks.
TEST(GdiBlitFast, TheProgramsCommonBlitsTakeAFastPath) {
    struct Case {
        const char* what;
        int depth, sourceBits;
        SourceMap::Kind map;
        uint8_t table;
        int srcWidth; // the destination is 32 wide
        bool solid;
    };
    const Case cases[] = {
        {"SRCCOPY 24", 24, 24, SourceMap::Raw, 0xCC, 32, false},
        {"SRCCOPY 8", 8, 8, SourceMap::Raw, 0xCC, 32, false},
        {"SRCPAINT 32", 32, 32, SourceMap::Raw, 0xEE, 32, false},
        {"mono mask SRCAND", 32, 1, SourceMap::Lookup, 0x88, 32, false},
        {"mono mask SRCAND 24", 24, 1, SourceMap::Lookup, 0x88, 32, false},
        {"8-bit DIB to 32", 32, 8, SourceMap::Lookup, 0xCC, 32, false},
        {"PATCOPY solid 16", 16, 0, SourceMap::Raw, 0xF0, 32, true},
        {"DSTINVERT 24", 24, 0, SourceMap::Raw, 0x55, 32, false},
        {"StretchBlt halving 32", 32, 32, SourceMap::Raw, 0xCC, 64, false},
    };
    for (const Case& c : cases) {
        Surface dest, source;
        SurfaceAllocate(dest, 32, 8, c.depth);
        Region clip = RegionFromRect(RECT{0, 0, 32, 8});
        Ink ink;
        BlitJob job;
        job.dest = &dest;
        job.clip = &clip;
        job.width = 32;
        job.height = 8;
        job.table = c.table;
        if (c.solid) job.pattern = &ink;
        if (c.sourceBits) {
            SurfaceAllocate(source, c.srcWidth, 16, c.sourceBits);
            job.source = &source;
            job.srcWidth = c.srcWidth;
            job.srcHeight = c.srcWidth == 32 ? 8 : 16;
            job.map.kind = c.map;
            if (c.map == SourceMap::Lookup)
                job.map.lookup.assign(size_t(1) << c.sourceBits, 0x123456);
        }
        BlitGeometry g;
        g.width = 32;
        g.height = 8;
        g.srcWidth = job.srcWidth;
        g.srcHeight = job.srcHeight;
        g.area = RECT{0, 0, 32, 8};
        EXPECT_TRUE(BlitFast(job, g)) << c.what;
    }
}

} // namespace
