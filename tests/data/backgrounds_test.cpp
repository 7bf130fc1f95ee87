// The room backgrounds, found by the strings of the rooms' ids and painted as the rooms paint
// them: 8-bit pictures through the identity header with DIB_PAL_COLORS and the display palette.
#include <filesystem>

#include "data_needs.h"
#include "data_set.h"
#include "image/palette.h"
#include "module_fixture.h"
#include "program_module.h"

namespace {

using dataset::Le16;
using dataset::Le32;

struct Background {
    std::string name, path;
    std::vector<uint8_t> file;
};

Background Find(HINSTANCE program, int id) {
    char name[261] = "";
    LoadString(program, UINT(id), name, sizeof name);
    Background b{
        name, (id == datasetneeds::kAddonsRoom ? "Program/" : "CD/") + std::string(name), {}};
    if (*name) b.file = dataset::Read(b.path);
    return b;
}

std::vector<int> BackgroundIds() {
    std::vector<int> ids;
    for (int id = datasetneeds::kFirstRoom; id <= datasetneeds::kLastRoom; ++id) ids.push_back(id);
    for (int id : datasetneeds::kOpeningPictures) ids.push_back(id);
    return ids;
}

// Paints a bitmap file into a 640 x 480 memory bitmap and returns its pixels (0x00RRGGBB);
// palColours paints through the identity header and the display palette, as the rooms do.
std::vector<COLORREF> Paint(const std::vector<uint8_t>& file, bool palColours) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 640, 480);
    HGDIOBJ old = SelectObject(dc, target);
    const uint8_t* header = file.data() + 14;
    const uint8_t* bits = file.data() + Le32(file, 10);
    std::vector<uint8_t> info(header, header + 40);
    UINT usage = DIB_RGB_COLORS;
    HPALETTE oldPalette = nullptr;
    if (palColours) {
        for (int i = 0; i < 256; ++i) info.push_back(uint8_t(i)), info.push_back(0);
        info[32] = info[33] = info[34] = info[35] = 0; // colours used: all
        usage = DIB_PAL_COLORS;
        oldPalette = SelectPalette(dc, PalGetDisplayPalette(), FALSE);
        RealizePalette(dc);
    } else {
        info.assign(header, file.data() + Le32(file, 10));
    }
    StretchDIBits(dc, 0, 0, 640, 480, 0, 0, 640, 480, bits,
                  reinterpret_cast<const BITMAPINFO*>(info.data()), usage, SRCCOPY);
    if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
    SelectObject(dc, old);
    std::vector<COLORREF> pixels(640 * 480);
    BITMAPINFO want{};
    want.bmiHeader.biSize = sizeof want.bmiHeader;
    want.bmiHeader.biWidth = 640;
    want.bmiHeader.biHeight = -480; // top-down
    want.bmiHeader.biPlanes = 1;
    want.bmiHeader.biBitCount = 32;
    GetDIBits(dc, target, 0, 480, pixels.data(), &want, DIB_RGB_COLORS);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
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
        if (b.file.size() < 54 || b.file[0] != 'B' || b.file[1] != 'M' || Le32(b.file, 14) != 40) {
            missing.add(std::to_string(id) + " (" + b.name + ")");
            continue;
        }
        const int bits = Le16(b.file, 28), compression = int(Le32(b.file, 30));
        EXPECT_EQ(Le32(b.file, 18), 640u) << b.name;
        EXPECT_EQ(Le32(b.file, 22), 480u) << b.name;
        EXPECT_EQ(bits, id == datasetneeds::kTvRoom ? 24 : 8) << b.name;
        EXPECT_TRUE(compression == 0 || (compression == 1 && bits == 8)) << b.name;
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
        if (b.file.size() < 54 || Le16(b.file, 28) != 8) continue;
        std::vector<COLORREF> own = Paint(b.file, false), display = Paint(b.file, true);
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
    std::vector<COLORREF> a = Paint(plain, true), b = Paint(variant, true);
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (a[size_t(y) * 640 + x] != b[size_t(y) * 640 + x])
                (x < 130 && y < 130 ? inside : outside)++;
    EXPECT_GT(inside, 50) << "the variant shows the sun's face";
    EXPECT_EQ(outside, 0);
}

} // namespace
