// The default swatches: the program's palette list names the file of the key "Crayon", and the
// file reads chunk by chunk into one palette of the 24 grid colours.
#include "data_set.h"
#include "program_module.h"

namespace {

using dataset::Le16;

TEST(PaletteFile, TheListNamesTheCrayonFileOfTheCdFolder) {
    HINSTANCE program = UseProgramModule();
    std::vector<uint8_t> list = dataset::ResourceBytes(program, "EXTNAME_PALETTE", RT_RCDATA);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[list.size() - 1], 0);
    EXPECT_EQ(list[list.size() - 2], 0) << "the list ends with an empty entry";
    // Stops at the first zero byte, so this is the list's first entry alone; "Crayon" must come
    // first.
    std::string entry(reinterpret_cast<const char*>(list.data()));
    ASSERT_EQ(entry.substr(0, 7), "Crayon=");
    EXPECT_FALSE(dataset::Read("CD/" + entry.substr(7)).empty()) << entry;
}

TEST(PaletteFile, HoldsOnePaletteOfTheGridColoursWithTheRainbowFirst) {
    std::vector<uint8_t> f = dataset::Read("CD/CRAYON.PAL");
    ASSERT_GE(f.size(), 5u);
    EXPECT_EQ(Le16(f, 0), 2);
    EXPECT_EQ(f[2], 1);
    EXPECT_LE(Le16(f, 3), 3);
    size_t at = 5;
    int palettes = 0, colours = -1;
    bool ended = false, inside = false;
    std::vector<uint8_t> rgb;
    // A chunk is a 16-bit length, a type byte and the data; the length leaves out those three
    // bytes. The loop ends at type 254 or when no further chunk header fits.
    while (!ended && at + 3 <= f.size()) {
        size_t length = Le16(f, at), data = at + 3;
        int type = f[at + 2];
        ASSERT_LE(data + length, f.size());
        // Type 4 opens a palette and has to come before the colours of type 3.
        if (type == 4)
            ++palettes, inside = true;
        else if (type == 3) {
            ASSERT_TRUE(inside);
            colours = int16_t(Le16(f, data));
            // A 16-bit count, then four bytes for each colour: 24 colours make 98 bytes.
            ASSERT_EQ(length, size_t(4 * colours + 2));
            rgb.assign(f.begin() + long(data + 2), f.begin() + long(data + length));
        } else if (type == 254)
            ended = true;
        else
            ASSERT_EQ(type, 2) << "a chunk of an unknown type";
        at = data + length;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(palettes, 1);
    ASSERT_EQ(colours, 24);
    // Pure 0, 0, 0 is reserved for index 0, so the black at index 1 has to differ from it.
    EXPECT_TRUE(rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) << "index 0 picks the rainbow";
    EXPECT_FALSE(rgb[4] == 0 && rgb[5] == 0 && rgb[6] == 0) << "black must not be 0, 0, 0";
    // Index 12 starts at byte 4 * 12 = 48.
    EXPECT_TRUE(rgb[48] == 255 && rgb[49] == 255 && rgb[50] == 255) << "index 12 is white";
}

} // namespace
