// The room backgrounds, found by the strings of the rooms' ids and painted as the rooms paint
// them: 8-bit pictures through the identity header with DIB_PAL_COLORS and the display palette.
#include <filesystem>

#include "data_needs.h"
#include "data_set.h"
#include "module_fixture.h"
#include "program_module.h"

namespace {

using dataset::Le16;
using dataset::Le32;

// The loaded bytes travel with the name, so a test can tell an id without a string (empty name)
// from a file that did not load (empty file).
struct Background {
    std::string name, path;
    std::vector<uint8_t> file;
};

// The add-ons room's picture is looked up under Program, the others under CD. The name is zeroed
// first, so an id without a string gives an empty name.
Background Find(HINSTANCE program, int id) {
    char name[261] = "";
    LoadString(program, UINT(id), name, sizeof name);
    Background b{
        name, (id == datasetneeds::kAddonsRoom ? "Program/" : "CD/") + std::string(name), {}};
    // Without a name the path is just the folder, so nothing is read and the file stays empty.
    if (*name) b.file = dataset::Read(b.path);
    return b;
}

std::vector<int> BackgroundIds() {
    std::vector<int> ids;
    for (int id = datasetneeds::kFirstRoom; id <= datasetneeds::kLastRoom; ++id) ids.push_back(id);
    for (int id : datasetneeds::kOpeningPictures) ids.push_back(id);
    return ids;
}

TEST(Backgrounds, EveryRoomFindsItsBackgroundIn640x480) {
    HINSTANCE program = UseProgramModule();
    dataset::Missing missing("room backgrounds");
    int rle8 = 0;
    for (int id : BackgroundIds()) {
        Background b = Find(program, id);
        if (b.name.empty()) {
            missing.add(std::to_string(id) + " (no file name string)");
            continue;
        }
        // 54 bytes are the 14-byte file header and the 40-byte info header. With that size
        // confirmed, the field reads below, up to offset 30, stay inside the data.
        if (b.file.size() < 54 || b.file[0] != 'B' || b.file[1] != 'M' || Le32(b.file, 14) != 40) {
            missing.add(std::to_string(id) + " (" + b.name + ")");
            continue;
        }
        const int bits = Le16(b.file, 28), compression = int(Le32(b.file, 30));
        EXPECT_EQ(Le32(b.file, 18), 640u) << b.name;
        EXPECT_EQ(Le32(b.file, 22), 480u) << b.name;
        EXPECT_EQ(bits, id == datasetneeds::kTvRoom ? 24 : 8) << b.name;
        // Compression 1 is BI_RLE8, which is defined for 8-bit pixels only, so the 24-bit picture
        // has to be uncompressed.
        EXPECT_TRUE(compression == 0 || (compression == 1 && bits == 8)) << b.name;
        // Offset 10 holds where the pixel data begins, which may not lie past the end of the file.
        EXPECT_LE(size_t(Le32(b.file, 10)), b.file.size()) << b.name;
        rle8 += compression == 1;
    }
    missing.Check();
    EXPECT_GE(rle8, 2) << "both ways of storing a background are used";
}

// The pixel values index the display palette: painted through it they show the same colours as
// through the file's own colour table.
TEST(Backgrounds, EightBitPicturesShowTheirColoursThroughTheDisplayPalette) {
    HINSTANCE program = UseProgramModule();
    for (int id : BackgroundIds()) {
        Background b = Find(program, id);
        // Pictures with other depths have no palette indexes to compare, and unreadable ones are
        // reported by the test above.
        if (b.file.size() < 54 || Le16(b.file, 28) != 8) continue;
        std::vector<COLORREF> own = dataset::Paint(b.file, false),
                              display = dataset::Paint(b.file, true);
        size_t differ = 0;
        for (size_t i = 0; i < own.size(); ++i) differ += own[i] != display[i];
        EXPECT_EQ(differ, 0u) << b.name;
    }
}

TEST(Backgrounds, TheSignInVariantDiffersOnlyInItsMarkedRegion) {
    std::vector<uint8_t> plain = dataset::Read("CD/whoareu.bmp");
    std::vector<uint8_t> variant = dataset::Read("CD/whoareu.bmF");
    ASSERT_GT(plain.size(), 54u);
    ASSERT_GT(variant.size(), 54u);
    std::vector<COLORREF> a = dataset::Paint(plain, true), b = dataset::Paint(variant, true);
    int inside = 0, outside = 0;
    // A differing pixel counts as inside only when x and y are both below 130, so (129, 129) is
    // inside and (130, 5) is outside.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (a[size_t(y) * 640 + x] != b[size_t(y) * 640 + x])
                (x < 130 && y < 130 ? inside : outside)++;
    EXPECT_GT(inside, 50) << "the variant shows the sun's face";
    EXPECT_EQ(outside, 0);
}

} // namespace
