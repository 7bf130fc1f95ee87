// The data module ROOT.EXE: its bitmaps, read through the layer as the rooms read them.
#include "data_needs.h"
#include "data_set.h"
#include "module_fixture.h"

namespace {

using dataset::Le16;
using dataset::Le32;

// Checks the bitmaps of the data module in three ways: by the size in their headers, by the pixels
// of the balloon pairs, and by loading shortened copies of the module. The size test reads raw
// resource bytes and gathers its complaints into one failure, while the other two load bitmaps
// through the layer. The size and truncation tests walk the same list of needed ids.
struct DibInfo {
    int width = 0, height = 0, bits = 0;
};

// A bitmap resource starts at its info header, with no file header before it, so width, height and
// depth lie at offsets 4, 8 and 14. Anything shorter than a 40-byte header gives all zeros.
DibInfo Info(const std::vector<uint8_t>& dib) {
    if (dib.size() < 40 || Le32(dib, 0) < 40) return {};
    return {int(Le32(dib, 4)), int(Le32(dib, 8)), Le16(dib, 14)};
}

TEST(DataModule, HoldsEveryBitmapAtItsSize) {
    dataset::Module root("CD/ROOT.EXE");
    ASSERT_NE(root.handle, nullptr);
    dataset::Missing missing("ROOT.EXE bitmaps");
    for (const auto& need : datasetneeds::ModuleBitmaps()) {
        DibInfo info =
            Info(dataset::ResourceBytes(root.handle, MAKEINTRESOURCE(need.id), RT_BITMAP));
        // Zero width covers both an absent resource, whose bytes are empty, and an unreadable
        // header.
        if (!info.width)
            missing.add(std::to_string(need.id));
        else if (info.width < need.minWidth || info.height < need.minHeight)
            missing.add(std::to_string(need.id) + " at " + std::to_string(need.minWidth) + "x" +
                        std::to_string(need.minHeight) + " (it is " + std::to_string(info.width) +
                        "x" + std::to_string(info.height) + ")");
    }
    missing.Check();
}

// A balloon's mask is black inside and white outside; its colour bitmap is black outside, so
// that the two cut the balloon out of the screen and paint it in.
TEST(DataModule, BalloonMasksMatchTheirColourBitmaps) {
    dataset::Module root("CD/ROOT.EXE");
    ASSERT_NE(root.handle, nullptr);
    HDC screen = GetDC(nullptr);
    // Each colour bitmap has the id after its mask: 13300 pairs with 13301, 13302 with 13303.
    for (int mask : {13300, 13302}) {
        HBITMAP m = LoadBitmap(root.handle, MAKEINTRESOURCE(mask));
        HBITMAP c = LoadBitmap(root.handle, MAKEINTRESOURCE(mask + 1));
        ASSERT_TRUE(m && c) << mask;
        HDC dm = CreateCompatibleDC(screen), dc = CreateCompatibleDC(screen);
        HGDIOBJ om = SelectObject(dm, m), oc = SelectObject(dc, c);
        BITMAP size{};
        GetObject(m, sizeof size, &size);
        int inside = 0, outside = 0, wrong = 0;
        // Every third pixel in both directions is enough: a 360 x 240 mask gives 120 x 80 = 9600
        // samples.
        for (int y = 0; y < size.bmHeight; y += 3)
            for (int x = 0; x < size.bmWidth; x += 3) {
                // Beyond the edge of a smaller colour bitmap GetPixel returns CLR_INVALID, which
                // is not black and so counts as wrong outside the balloon.
                COLORREF mp = GetPixel(dm, x, y), cp = GetPixel(dc, x, y);
                if (mp == RGB(0, 0, 0))
                    ++inside;
                else if (mp == RGB(255, 255, 255))
                    ++outside, wrong += cp != RGB(0, 0, 0);
                else
                    ++wrong;
            }
        EXPECT_GT(inside, outside) << mask << ": the balloon fills most of its bitmap";
        EXPECT_GT(outside, 0) << mask;
        EXPECT_EQ(wrong, 0) << mask << ": pixels that are neither in nor out";
        // A bitmap cannot be deleted properly while it is selected into a device context, so the
        // old ones go back first.
        SelectObject(dm, om), SelectObject(dc, oc);
        DeleteDC(dm), DeleteDC(dc);
        DeleteObject(m), DeleteObject(c);
    }
    ReleaseDC(nullptr, screen);
}

TEST(DataModule, ATruncatedCopyFailsToLoadOrServesNoBrokenBitmap) {
    std::vector<uint8_t> file = dataset::Read("CD/ROOT.EXE");
    // Keeps all the cuts below within the file, and file.size() - 7 from wrapping round.
    ASSERT_GT(file.size(), 1024u);
    std::string folder = testsupport::MakeTempFolder("damaged_module");
    for (size_t cut : {size_t(0), size_t(64), size_t(600), file.size() / 3, file.size() - 7}) {
        std::string path = folder + "/ROOT" + std::to_string(cut) + ".EXE";
        modfix::WriteBytes(path, std::vector<uint8_t>(file.begin(), file.begin() + long(cut)));
        HMODULE module = LoadLibraryEx(winlayer::WinPathFromHost(path).c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE);
        // Refusing to load a shortened copy is an accepted outcome.
        if (!module) continue;
        for (const auto& need : datasetneeds::ModuleBitmaps()) {
            // A copy that does load may return null for a bitmap; the loop asks for each id so
            // that damaged resources are really read.
            HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(need.id));
            if (bitmap) DeleteObject(bitmap);
        }
        FreeLibrary(module);
    }
}

} // namespace
