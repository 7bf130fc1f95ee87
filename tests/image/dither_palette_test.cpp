// The printing palette: the 3-3-2 default, palettes from logical palettes, and the inverse map.
#include "image/dither_palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "win/win32.h"

// An index packs red in its top three bits, green in the next three and blue in the low two, and
// each level is stretched to 0..255. Red 5, green 3, blue 2 is index 174, with channels 5 x 255 /
// 7 = 182, 3 x 255 / 7 = 109 and 2 x 255 / 3 = 170, held as 0x00RRGGBB.
TEST(DitherPalette, DefaultIsThreeThreeTwo) {
    DitherPalette p;
    DibPaletteInit(&p, nullptr);
    struct Case {
        int index;
        uint32_t colour;
    } cases[] = {
        {0, 0x000000},
        {255, 0xFFFFFF},
        {(5 << 5) | (3 << 2) | 2, uint32_t(182 << 16 | 109 << 8 | 170)},
        {3, 0x0000FF},
        {7 << 5, 0xFF0000},
    };
    for (const Case& c : cases) EXPECT_EQ(p.colours[c.index], c.colour) << c.index;
    EXPECT_EQ(p.inverse, nullptr);
    ASSERT_EQ(DibPaletteBuildInverse(&p, 0), 1);
    EXPECT_EQ(DibPaletteLookup(&p, 255, 255, 255), 255);
    EXPECT_EQ(DibPaletteLookup(&p, 0, 0, 0), 0);
    EXPECT_EQ(DibPaletteLookup(&p, 255, 0, 0), 7 << 5);
    // Destroying drops the inverse map but has to leave the colours, which are compared with the
    // global palette below.
    DibPaletteDestroy(&p);
    EXPECT_EQ(p.inverse, nullptr);

    // The global instance holds the same colours from before start-up.
    EXPECT_EQ(std::vector<uint32_t>(DibPaletteGlobal()->colours, DibPaletteGlobal()->colours + 256),
              std::vector<uint32_t>(p.colours, p.colours + 256));
}

TEST(DitherPalette, FromALogicalPalette) {
    // LOGPALETTE already contains one entry, so three entries need room for two more.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 3;
    logical->palPalEntry[0] = {10, 20, 30, 0};
    logical->palPalEntry[1] = {200, 100, 50, 0};
    logical->palPalEntry[2] = {255, 255, 255, 0};
    DitherPalette p;
    DibPaletteInit(&p, logical);
    EXPECT_EQ(p.colours[0], 0x0A141Eu);
    EXPECT_EQ(p.colours[1], 0xC86432u);
    EXPECT_EQ(p.colours[2], 0xFFFFFFu);
    // Entries past the logical palette's count are black.
    EXPECT_EQ(p.colours[3], 0u);
    ASSERT_EQ(DibPaletteBuildInverse(&p, 0), 1);
    EXPECT_EQ(DibPaletteLookup(&p, 200, 100, 50), 1);
    // A rebuild follows changed colours; without rebuild the map is kept.
    p.colours[1] = 0x00FF00;
    ASSERT_EQ(DibPaletteBuildInverse(&p, 0), 1);
    EXPECT_EQ(DibPaletteLookup(&p, 200, 100, 50), 1);
    ASSERT_EQ(DibPaletteBuildInverse(&p, 1), 1);
    EXPECT_EQ(DibPaletteLookup(&p, 0, 255, 0), 1);
    // Entry 1 is green by now, so its old colour has to land on another entry.
    EXPECT_NE(DibPaletteLookup(&p, 200, 100, 50), 1);
    DibPaletteDestroy(&p);
}
