// Cursors, icons and bitmaps from files, through rcc and the layer's loaders; the system's own.
#include <gtest/gtest.h>

#include <functional>

#include "module_fixture.h"
#include "win/headless.h"

using namespace modfix;

namespace {

void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF);
}
// Little-endian, built from two put16 calls with the low half first: 0x12345678 becomes 78 56 34
// 12.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF), put16(b, v >> 16);
}

// A cursor or icon image: BITMAPINFOHEADER of double height, colour table, colour rows and AND
// rows, bottom-up. colour(x, y) is 0x00RRGGBB (for 1 bit: 0 black, else white).
std::vector<uint8_t> dib(int w, int h, int bits, std::function<uint32_t(int, int)> colour,
                         std::function<bool(int, int)> clear) {
    std::vector<uint8_t> b;
    put32(b, 40), put32(b, w), put32(b, 2 * h), put16(b, 1), put16(b, bits);
    // The six zeros finish the 40-byte header. Among them are the compression at byte 16 and the
    // count of colours used at byte 32, where zero means a full table; BrokenImagesGiveNoCursor
    // patches both by offset.
    for (int i = 0; i < 6; ++i) put32(b, 0);
    if (bits == 1) put32(b, 0x000000), put32(b, 0xFFFFFF);
    // Rows are padded to whole 32-bit units. A 16-pixel row of 24 bits takes (384 + 31) / 32 * 4 =
    // 48 bytes, while its AND row still takes 4.
    int xorStride = (w * bits + 31) / 32 * 4, andStride = (w + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(xorStride, 0);
        for (int x = 0; x < w; ++x) {
            uint32_t c = colour(x, y);
            if (bits == 1) {
                if (c) row[x / 8] |= 0x80 >> (x % 8);
            } else {
                // The file order is blue, green, red. The top byte of the colour has to be zero,
                // since c >> 16 is stored without a mask.
                row[x * 3] = c & 0xFF, row[x * 3 + 1] = (c >> 8) & 0xFF, row[x * 3 + 2] = c >> 16;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    // The AND rows hold one bit per pixel whatever the colour depth, leftmost pixel in the high
    // bit; a set bit leaves the screen showing through.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(andStride, 0);
        for (int x = 0; x < w; ++x)
            if (clear(x, y)) row[x / 8] |= 0x80 >> (x % 8);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

struct FileImage {
    int w, h, bits, hotX, hotY;
    std::vector<uint8_t> data;
};

// An .ico (type 1) or .cur (type 2) file of the images.
std::vector<uint8_t> iconFile(int type, const std::vector<FileImage>& images) {
    std::vector<uint8_t> f;
    put16(f, 0), put16(f, type), put16(f, images.size());
    // Image data starts after the 6-byte header and one 16-byte entry per image, so with two
    // images the first begins at byte 38.
    uint32_t offset = 6 + 16 * images.size();
    for (const FileImage& i : images) {
        f.push_back(i.w), f.push_back(i.h), f.push_back(i.bits == 1 ? 2 : 0), f.push_back(0);
        // The same two fields hold the hotspot in a cursor file, but the plane count and bit depth
        // in an icon file.
        put16(f, type == 2 ? i.hotX : 1), put16(f, type == 2 ? i.hotY : i.bits);
        put32(f, i.data.size()), put32(f, offset);
        offset += i.data.size();
    }
    for (const FileImage& i : images) f.insert(f.end(), i.data.begin(), i.data.end());
    return f;
}

// The loaded image is indexed from the top row down, unlike the file's rows, so the coordinates
// here match those given to dib().
uint32_t pixel(const winlayer::CursorImage* c, int x, int y) {
    return c->colour[y * c->width + x];
}
int mask(const winlayer::CursorImage* c, int x, int y) {
    return c->andMask[y * c->width + x];
}

} // namespace

// Writes the files, compiles them into one module, loads that and compares pixels, masks and
// handles with what the lambdas drew.
TEST(RccCursors, CursorAndIconFilesRoundTrip) {
    std::string folder = testsupport::MakeTempFolder("cursors");
    // A 32 x 32 cursor: white left half, black right half, clear top rows; hotspot (5, 7).
    auto cursorColour = [](int x, int) { return x < 16 ? 0xFFFFFFu : 0u; };
    auto cursorClear = [](int, int y) { return y < 4; };
    WriteBytes(folder + "/brush.cur",
               iconFile(2, {{32, 32, 1, 5, 7, dib(32, 32, 1, cursorColour, cursorClear)}}));
    // An icon with a 16 x 16 and a 32 x 32 image; the loader takes the 32 x 32 one.
    auto small = dib(
        16, 16, 24, [](int, int) { return 0x123456u; }, [](int, int) { return false; });
    // Red carries x and green carries y, so a swapped channel or a flipped image shows up in a
    // single pixel.
    auto big = dib(
        32, 32, 24, [](int x, int y) { return uint32_t(x << 16 | y << 8 | 0x40); },
        [](int x, int y) { return x == y; });
    WriteBytes(folder + "/app.ico",
               iconFile(1, {{16, 16, 24, 0, 0, small}, {32, 32, 24, 0, 0, big}}));
    // The 14-byte file header gives the pixel offset as 54, which is 14 plus the 40-byte info
    // header. The resource is only compared byte for byte here, so the doubled height and AND row
    // that dib() adds do no harm.
    std::vector<uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    std::vector<uint8_t> info = dib(
        2, 1, 24, [](int, int) { return 0xFF0000u; }, [](int, int) { return false; });
    bmp.insert(bmp.end(), info.begin(), info.end());
    WriteBytes(folder + "/red.bmp", bmp);
    Compiled c = Compile(folder, "cursors", R"(
500 CURSOR "brush.cur"
501 CURSOR brush.cur
IDI_APP ICON "app.ico"
150 BITMAP "red.bmp"
)");
    ASSERT_EQ(c.status, 0) << c.errors;
    HMODULE m = LoadLibrary(winlayer::WinPathFromHost(c.module).c_str());
    ASSERT_NE(m, nullptr);

    HCURSOR cursor = LoadCursor(m, MAKEINTRESOURCE(500));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(LoadCursor(m, MAKEINTRESOURCE(500)), cursor); // shared
    // Sharing goes by resource and not by content: 501 comes from the same file, named without
    // quotes, yet gets its own handle.
    EXPECT_NE(LoadCursor(m, MAKEINTRESOURCE(501)), cursor);
    const winlayer::CursorImage* ci = winlayer::HeadlessCursorImage(cursor);
    ASSERT_NE(ci, nullptr);
    EXPECT_FALSE(ci->isIcon);
    EXPECT_EQ(ci->width, 32);
    EXPECT_EQ(ci->height, 32);
    EXPECT_EQ(ci->hotspot.x, 5);
    EXPECT_EQ(ci->hotspot.y, 7);
    EXPECT_EQ(pixel(ci, 3, 10), 0xFFFFFFu);
    EXPECT_EQ(pixel(ci, 20, 10), 0u);
    // Rows 0 to 3 are clear, so row 2 and row 4 lie on either side of the edge. With the rows
    // upside down, row 2 would read as opaque.
    EXPECT_EQ(mask(ci, 3, 2), 1);
    EXPECT_EQ(mask(ci, 3, 4), 0);

    // IDI_APP is never defined as a number, so it is compiled as a name, and the lookup ignores
    // case.
    HICON icon = LoadIcon(m, "idi_app");
    ASSERT_NE(icon, nullptr);
    const winlayer::CursorImage* ii = winlayer::HeadlessCursorImage(icon);
    ASSERT_NE(ii, nullptr);
    EXPECT_TRUE(ii->isIcon);
    EXPECT_EQ(ii->width, 32);
    // x = 7 and y = 9 give 0x07, 0x09 and the fixed 0x40. An unflipped bottom-up image would give
    // 0x071640 from row 22.
    EXPECT_EQ(pixel(ii, 7, 9), 0x070940u);
    EXPECT_EQ(mask(ii, 9, 9), 1);
    EXPECT_EQ(mask(ii, 9, 8), 0);
    EXPECT_EQ(LoadIcon(m, MAKEINTRESOURCE(7)), nullptr);

    // The bitmap keeps the DIB without the file header.
    EXPECT_EQ(ResourceData(m, MAKEINTRESOURCE(150), RT_BITMAP), info);

    // Shared handles survive DestroyCursor but go with their module.
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_NE(winlayer::HeadlessCursorImage(cursor), nullptr);
    // The copy belongs to the caller and not to the module: it outlives FreeLibrary, and
    // DestroyIcon really ends it, so the second destroy fails.
    HICON copy = CopyIcon(icon);
    FreeLibrary(m);
    EXPECT_EQ(winlayer::HeadlessCursorImage(cursor), nullptr);
    EXPECT_EQ(winlayer::HeadlessCursorImage(icon), nullptr);
    ASSERT_NE(winlayer::HeadlessCursorImage(copy), nullptr);
    EXPECT_EQ(pixel(winlayer::HeadlessCursorImage(copy), 7, 9), 0x070940u);
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_EQ(winlayer::HeadlessCursorImage(copy), nullptr);
    EXPECT_FALSE(DestroyIcon(copy));
}

// The compiler accepts each damaged image with status 0; it is LoadCursor that has to refuse it.
TEST(RccCursors, BrokenImagesGiveNoCursor) {
    std::string folder = testsupport::MakeTempFolder("badcursor");
    std::vector<uint8_t> good = dib(
        32, 32, 1, [](int, int) { return 0u; }, [](int, int) { return false; });
    // A whole image is 48 bytes of header and table plus 128 of colour and 128 of mask, 304 in
    // all. The first 100 bytes end after 13 colour rows.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100); // rows missing
    std::vector<uint8_t> huge = good;
    // The width sits at byte 4, low byte first, so 00 10 reads as 0x1000. The data no longer
    // covers such an image.
    huge[4] = 0x00, huge[5] = 0x10; // 4096 pixels wide
    std::vector<uint8_t> rle = good;
    rle[16] = 1; // compressed
    std::vector<uint8_t> badIndex = dib(
        32, 32, 1, [](int, int) { return 1u; }, [](int, int) { return false; });
    badIndex[32] = 1; // one colour in the table, pixels use the second
    int n = 0;
    for (const auto& image : {cut, huge, rle, badIndex}) {
        // A name for each round keeps the files and modules of the four cases apart.
        std::string name = "bad" + std::to_string(n++);
        WriteBytes(folder + "/" + name + ".cur", iconFile(2, {{32, 32, 1, 0, 0, image}}));
        Compiled c = Compile(folder, name, "1 CURSOR \"" + name + ".cur\"\n");
        ASSERT_EQ(c.status, 0) << c.errors;
        HMODULE m = LoadLibrary(winlayer::WinPathFromHost(c.module).c_str());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LoadCursor(m, MAKEINTRESOURCE(1)), nullptr) << name;
        FreeLibrary(m);
    }
}

TEST(SystemCursors, EveryIdHasAnImageAndOneHandle) {
    const uint16_t cursors[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                32643, 32644, 32645, 32646, 32648, 32649, 32650};
    for (uint16_t id : cursors) {
        HCURSOR c = LoadCursor(nullptr, MAKEINTRESOURCE(id));
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(id)), c) << id;
        const winlayer::CursorImage* image = winlayer::HeadlessCursorImage(c);
        ASSERT_NE(image, nullptr);
        int shown = 0;
        // Counts the pixels that change the screen: opaque ones here, and in the next loop those
        // that are clear in the mask but have a colour, which invert what lies below. No pixel
        // falls in both groups.
        for (uint8_t keep : image->andMask) shown += !keep;
        for (size_t i = 0; i < image->colour.size(); ++i)
            shown += image->andMask[i] && image->colour[i];
        EXPECT_GT(shown, 10) << id;
        EXPECT_GE(image->hotspot.x, 0);
        EXPECT_LT(image->hotspot.x, image->width);
    }
    const winlayer::CursorImage* arrow =
        winlayer::HeadlessCursorImage(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(arrow->hotspot.x, 0);
    EXPECT_EQ(arrow->andMask[0], 0); // the tip is drawn
    // Icon and cursor numbers overlap, so the lookup must keep the kinds apart: 32512 gives one
    // handle as an icon and another as a cursor.
    for (uint16_t id = 32512; id <= 32517; ++id) {
        HICON i = LoadIcon(nullptr, MAKEINTRESOURCE(id));
        ASSERT_NE(i, nullptr) << id;
        EXPECT_NE(i, LoadCursor(nullptr, MAKEINTRESOURCE(id))) << id;
    }
    // Without a module only the system's own numbers are found; 500 is one that the compiled test
    // module uses.
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(500)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(32600)), nullptr);
}

TEST(SystemCursors, CreateCursorFromPlanes) {
    // 16 x 2: row 0 clear on the left half, row 1 inverted everywhere.
    const uint8_t andPlane[] = {0xFF, 0x00, 0xFF, 0xFF};
    // Each row is two bytes, leftmost pixel in the high bit. 0x0F sets pixels 12 to 15 of row 0,
    // so pixel 15 is white and pixel 8 black.
    const uint8_t xorPlane[] = {0x00, 0x0F, 0xFF, 0xFF};
    // The hotspot's y of 40 lies outside a cursor two rows high and is brought back to the last
    // row, 1.
    HCURSOR c = CreateCursor(nullptr, 3, 40, 16, 2, andPlane, xorPlane);
    const winlayer::CursorImage* image = winlayer::HeadlessCursorImage(c);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->hotspot.y, 1); // kept inside
    EXPECT_EQ(mask(image, 0, 0), 1);
    EXPECT_EQ(mask(image, 8, 0), 0);
    EXPECT_EQ(pixel(image, 15, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(image, 8, 0), 0u);
    EXPECT_EQ(mask(image, 5, 1), 1);
    EXPECT_EQ(pixel(image, 5, 1), 0xFFFFFFu);
    EXPECT_TRUE(DestroyCursor(c));
    EXPECT_EQ(winlayer::HeadlessCursorImage(c), nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 2, andPlane, xorPlane), nullptr);
}

TEST(RccBitmaps, LoadBitmapMakesADeviceBitmapAndRefusesShortData) {
    std::string folder = testsupport::MakeTempFolder("bitmaps");
    // 3 x 2, 24 bits, bottom-up: the bottom row red, green, blue; the top row white.
    std::vector<uint8_t> info;
    // A plain bitmap has no AND rows, so the height is the real 2 and not doubled as in dib().
    put32(info, 40), put32(info, 3), put32(info, 2), put16(info, 1), put16(info, 24);
    for (int i = 0; i < 6; ++i) put32(info, 0);
    // Three pixels take 9 bytes, padded to 12, so the two rows need 24 bytes.
    std::vector<uint8_t> rows = {0,   0,   255, 0,   255, 0,   255, 0,   0,   0, 0, 0,
                                 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    file.insert(file.end(), info.begin(), info.end());
    std::vector<uint8_t> whole = file;
    whole.insert(whole.end(), rows.begin(), rows.end());
    WriteBytes(folder + "/good.bmp", whole);
    std::vector<uint8_t> cut = file;
    // 20 bytes cover the bottom row and 8 of the 9 pixel bytes of the top one, so the data falls
    // just one pixel byte short, apart from padding.
    cut.insert(cut.end(), rows.begin(), rows.begin() + 20);
    WriteBytes(folder + "/cut.bmp", cut);
    Compiled c = Compile(folder, "bitmaps", "150 BITMAP \"good.bmp\"\nSHORT BITMAP \"cut.bmp\"\n");
    ASSERT_EQ(c.status, 0) << c.errors;
    HMODULE m = LoadLibrary(winlayer::WinPathFromHost(c.module).c_str());
    ASSERT_NE(m, nullptr);
    HBITMAP b = LoadBitmap(m, MAKEINTRESOURCE(150));
    ASSERT_NE(b, nullptr);
    BITMAP bm{};
    ASSERT_NE(GetObject(b, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // The first row in the file is the lowest on screen, so red, stored as 0, 0, 255, is found at
    // y = 1.
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    // This resource exists and is refused for its short data, while 151 in the next check is
    // simply absent.
    EXPECT_EQ(LoadBitmap(m, "short"), nullptr);
    EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(151)), nullptr);
    FreeLibrary(m);
}
