/*
 * Checks the palettes that belong to frames and the one system palette used for display. A frame
 * palette has count valid entries and remembers the last colour looked up with its index, so code
 * that replaces the entries must also renew that memory. The display palette is a single shared
 * handle: asking for it makes it when there is none, and making it again destroys the one before.
 */
#include "image/palette.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame_fixture.h"
#include "image/frame.h"
#include "win/gdi.h"

namespace {

using Palettes = FrameTest;

const uint8_t kRed[3] = {255, 0, 0};

TEST_F(Palettes, EmptyPaletteAndItsCache) {
    ImageFrame* f = make(kPixPalette, 2, 2);
    FramePalette* p = FrameGetPalette(f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 0);
    // -1 marks a cache with no colour in it. A lookup fills it even when there are no entries to
    // search.
    EXPECT_EQ(p->lastIndex, -1);
    EXPECT_EQ(PalNearestIndex(p, kRed), 0);
    EXPECT_EQ(p->lastIndex, 0);
    EXPECT_EQ(PalNearestIndex(p, kRed), 0);
    p->count = 2;
    const uint8_t blue[3] = {0, 0, 250};
    p->entries[1][2] = 255;
    EXPECT_EQ(PalNearestIndex(p, blue), 1);
    EXPECT_EQ(PalNearestIndex(nullptr, kRed), 0);
}

TEST_F(Palettes, NearestByDistanceFirstOfEqualsWins) {
    FramePalette* p = PalCreateEmpty();
    ASSERT_NE(p, nullptr);
    p->count = 4;
    const uint8_t entries[4][3] = {{0, 0, 0}, {100, 100, 100}, {100, 100, 100}, {200, 0, 0}};
    std::memcpy(p->entries, entries, sizeof entries);
    const struct {
        uint8_t rgb[3];
        int index;
    } cases[] = {{{90, 90, 110}, 1}, {{250, 10, 0}, 3}, {{10, 0, 0}, 0}, {{100, 100, 100}, 1}};
    // (90, 90, 110) is 10 off entries 1 and 2 in each channel, and the first of the two wins.
    for (const auto& c : cases) EXPECT_EQ(PalNearestIndex(p, c.rgb), c.index);
    // The cache answers a repeated colour even when the entries changed since.
    std::memcpy(p->entries[3], entries[0], 3);
    EXPECT_EQ(PalNearestIndex(p, cases[3].rgb), 1);
    PalFree(p);
    PalFree(nullptr);
}

TEST_F(Palettes, Palette332) {
    FramePalette* p = PalCreate332();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 256);
    // The index bits are rrrgggbb, each field stretched to 0 to 255. 0x25 is 001 001 01: 255 / 7 =
    // 36 for red and green, 255 / 3 = 85 for blue.
    const struct {
        int i;
        uint8_t r, g, b;
    } cases[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {0xE0, 255, 0, 0}, {0x25, 36, 36, 85}};
    for (const auto& c : cases) {
        EXPECT_EQ(p->entries[c.i][0], c.r) << c.i;
        EXPECT_EQ(p->entries[c.i][1], c.g) << c.i;
        EXPECT_EQ(p->entries[c.i][2], c.b) << c.i;
    }
    PalFree(p);
}

TEST_F(Palettes, CopyToFrameKeepsEntriesBeyondCount) {
    ImageFrame* f = make(kPixPalette, 2, 2);
    FramePalette* own = FrameGetPalette(f);
    own->count = 256;
    std::memset(own->entries, 7, sizeof own->entries);
    FramePalette* source = PalCreateEmpty();
    source->count = 16;
    std::memset(source->entries, 9, 16 * 3);
    ASSERT_EQ(PalCopyToFrame(f, source), 1);
    EXPECT_EQ(own->count, 16);
    EXPECT_EQ(own->entries[15][2], 9);
    EXPECT_EQ(own->entries[16][0], 7);
    // The cache now holds entry 0, (9, 9, 9). Left alone, it could answer with an index found
    // among the old entries.
    EXPECT_EQ(own->lastIndex, 0);
    EXPECT_EQ(own->lastColour[0], 9);

    ImageFrame* rgb = make(kPixRgb, 2, 2);
    ASSERT_EQ(PalCopyToFrame(rgb, source), 1); // made when missing
    EXPECT_TRUE(PalEqual(FrameGetPalette(rgb), source));
    EXPECT_EQ(PalCopyToFrame(nullptr, source), 0);

    ImageFrame* withCopy = keep(FrameCreateWithPalette(kPixPalette, source, 2, 2, 75));
    ASSERT_NE(withCopy, nullptr);
    // The frame has a copy of its own, so source can be freed below while the frame lives on.
    EXPECT_NE(FrameGetPalette(withCopy), source);
    EXPECT_TRUE(PalEqual(FrameGetPalette(withCopy), source));
    PalFree(source);
}

TEST_F(Palettes, Equality) {
    FramePalette* a = PalCreateEmpty();
    FramePalette* b = PalCreateEmpty();
    a->count = b->count = 2;
    a->entries[5][0] = 1; // beyond count: not compared
    EXPECT_TRUE(PalEqual(a, b));
    EXPECT_TRUE(PalEqual(nullptr, nullptr));
    EXPECT_FALSE(PalEqual(a, nullptr));
    b->entries[1][2] = 1;
    EXPECT_FALSE(PalEqual(a, b));
    b->entries[1][2] = 0;
    b->count = 3;
    EXPECT_FALSE(PalEqual(a, b));
    PalFree(a);
    PalFree(b);
}

TEST_F(Palettes, DisplayPaletteEntries) {
    PALETTEENTRY entries[kDisplayPaletteSize];
    PalFillDisplayEntries(entries);
    // Entries 10 to 225 are a 6 x 6 x 6 cube in steps of 51 at 10 + 36r + 6g + b, so 46 has r = 1
    // and is (51, 0, 0). Grays in steps of 16 lie on both sides: 2 to 9 run from 0 to 112, 226 to
    // 233 from 128 to 240.
    const struct {
        int i;
        BYTE r, g, b;
    } cases[] = {{0, 0, 0, 0},         {1, 0, 0, 0},         {2, 0, 0, 0},
                 {9, 112, 112, 112},   {10, 0, 0, 0},        {11, 0, 0, 51},
                 {16, 0, 51, 0},       {46, 51, 0, 0},       {225, 255, 255, 255},
                 {226, 128, 128, 128}, {233, 240, 240, 240}, {234, 0, 0, 0},
                 {235, 0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(entries[c.i].peRed, c.r) << c.i;
        EXPECT_EQ(entries[c.i].peGreen, c.g) << c.i;
        EXPECT_EQ(entries[c.i].peBlue, c.b) << c.i;
    }
    for (const PALETTEENTRY& e : entries) ASSERT_EQ(e.peFlags, PC_RESERVED);
}

TEST_F(Palettes, DisplayPaletteIsKeptUntilDeleted) {
    HPALETTE first = PalGetDisplayPalette();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PalGetDisplayPalette(), first);
    // One slot more than needed: asking for an extra entry and getting only kDisplayPaletteSize
    // shows that the palette has no more.
    PALETTEENTRY made[kDisplayPaletteSize + 1], expected[kDisplayPaletteSize];
    EXPECT_EQ(GetPaletteEntries(first, 0, kDisplayPaletteSize + 1, made),
              UINT(kDisplayPaletteSize));
    PalFillDisplayEntries(expected);
    for (int i = 0; i < kDisplayPaletteSize; ++i) {
        ASSERT_EQ(made[i].peRed, expected[i].peRed) << i;
        ASSERT_EQ(made[i].peBlue, expected[i].peBlue) << i;
        ASSERT_EQ(made[i].peFlags, PC_RESERVED) << i;
    }
    HPALETTE second = PalCreateDisplayPalette(); // replaces the first
    ASSERT_NE(second, nullptr);
    // GetPaletteEntries returns 0 for a deleted handle, which is how the test sees that the old
    // palette is gone.
    EXPECT_EQ(GetPaletteEntries(first, 0, 1, made), 0u);
    EXPECT_EQ(PalGetDisplayPalette(), second);
    PalDeleteDisplayPalette();
    EXPECT_EQ(GetPaletteEntries(second, 0, 1, made), 0u);
    PalDeleteDisplayPalette();
    HPALETTE third = PalGetDisplayPalette();
    EXPECT_NE(third, nullptr);
    // Under this limit the creation fails after the old palette was deleted, so no handle is left.
    // Once 0 lifts the limit, the next request makes a new one.
    winlayer::SetMemoryLimit(16);
    EXPECT_EQ(PalCreateDisplayPalette(), nullptr);
    EXPECT_EQ(GetPaletteEntries(third, 0, 1, made), 0u); // the old one is gone all the same
    winlayer::SetMemoryLimit(0);
    EXPECT_NE(PalGetDisplayPalette(), nullptr);
    PalDeleteDisplayPalette();
}

} // namespace
