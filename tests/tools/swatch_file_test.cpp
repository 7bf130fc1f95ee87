#include "tools/swatch_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/warnings.h"
#include "program_module.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/win32.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends by resizing and copying: GCC 12 warns wrongly about vector::insert at the end here.
void Append(Bytes& a, const Bytes& b) {
    const size_t at = a.size();
    a.resize(at + b.size());
    std::copy(b.begin(), b.end(), a.begin() + ptrdiff_t(at));
}

Bytes operator+(Bytes a, const Bytes& b) {
    Append(a, b);
    return a;
}

void Put16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Chunk(Bytes& b, int type, const Bytes& data) {
    Put16(b, int(data.size()));
    b.push_back(uint8_t(type));
    Append(b, data);
}
Bytes Version(int v = 3) {
    Bytes b;
    Chunk(b, 1, {uint8_t(v), uint8_t(v >> 8)});
    return b;
}
Bytes Name(const std::string& name) {
    return Bytes(name.begin(), name.end()) + Bytes{0};
}
Bytes Colors(int n, int count, uint8_t base = 0) {
    Bytes d;
    Put16(d, count);
    for (int i = 0; i < n; ++i) Append(d, Bytes{uint8_t(base + i), uint8_t(i), 7, 0});
    return d;
}
// A names entry {kind, length, index, data}.
Bytes NameEntry(int index, const std::string& text) {
    Bytes e = {1, uint8_t(4 + text.size() + 1)};
    Put16(e, index);
    e.insert(e.end(), text.begin(), text.end());
    e.push_back(0);
    return e;
}

class SwatchFileTest : public ::testing::Test {
protected:
    std::string host, path;
    void SetUp() override {
        UseProgramModule();
        MsgClearShownBoxes();
        host = winlayer::SettingsFolder() + "/TEST.PAL";
        path = winlayer::WinPathFromHost(host);
    }
    void TearDown() override {
        SwatchFreeDefault();
        std::remove(host.c_str());
    }
    SwatchPalette* Read(const Bytes& b, int merge = 0) {
        FILE* f = std::fopen(host.c_str(), "wb");
        if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
        return SwatchFileRead(path.c_str(), merge);
    }
    UINT LastBox() { return MsgShownBoxes().empty() ? 0 : MsgShownBoxes().back().id; }
};

Bytes With(int type, const Bytes& data) {
    Bytes b;
    Chunk(b, type, data);
    return b;
}
const Bytes kEnd = With(254, {});

TEST_F(SwatchFileTest, ReadsPalettesInOrder) {
    Bytes names = NameEntry(3, "Sky") + NameEntry(0, "Ink");
    SwatchPalette* list =
        Read(Version() + With(2, {9, 9}) + With(4, Name("First")) + With(3, Colors(24, 24)) +
             With(7, {'%', 's', 0}) + With(4, Name("Second")) + With(5, {1, 2, 3, 4}) +
             With(3, Colors(8, 8, 100)) + With(6, names) + kEnd);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SwatchCount(list), 2);
    EXPECT_EQ(SwatchFind(list, "sECOND", 0), list->next);
    EXPECT_EQ(SwatchFind(list, nullptr, 0), list);
    EXPECT_EQ(SwatchFind(list, nullptr, 2), nullptr);
    EXPECT_EQ(SwatchFind(list, "third", 0), nullptr);
    EXPECT_STREQ(list->nameFormat, "%s");
    EXPECT_EQ(list->colors[5].red, 5);
    EXPECT_EQ(list->colors[5].green, 5);
    EXPECT_EQ(list->colors[5].blue, 7);
    EXPECT_EQ(list->colors[5].model, 3);
    EXPECT_EQ(list->next->extra[3], 4);

    // Merged: 32 colours, the second palette's names entry for colour 3 becomes colour 27.
    SwatchPalette* merged = SwatchMerge(list);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->count, 32);
    EXPECT_EQ(merged->colors[24].red, 100);
    EXPECT_STREQ(merged->nameFormat, "%s");
    ASSERT_EQ(merged->namesSize, names.size());
    EXPECT_EQ(merged->names[2] | (merged->names[3] << 8), 27);
    EXPECT_EQ(merged->names[NameEntry(3, "Sky").size() + 2], 24);
    SwatchFreeList(merged);
    SwatchFreeList(list);
    EXPECT_TRUE(MsgShownBoxes().empty());
}

// Every malformed file is refused as a whole with warning 30116.
TEST_F(SwatchFileTest, MalformedFilesAreRefused) {
    const Bytes open = Version() + With(4, Name("P"));
    Bytes longName(300, 'a');
    longName.push_back(0);
    Bytes zeroEntry = {1, 0, 0, 0};
    Bytes pastEnd = {1, 9, 0, 0, 'a', 0};
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"version 4", Version(4) + With(4, Name("P")) + kEnd},
        {"first chunk not a version", With(4, Name("P")) + kEnd},
        {"empty file", {}},
        {"count 11 in 42 bytes", open + With(3, Colors(10, 11)) + kEnd},
        {"negative count", open + With(3, Bytes{0x00, 0xC0}) + kEnd},
        {"two names in a row", open + With(4, Name("Q")) + kEnd},
        {"no end", open + With(3, Colors(2, 2))},
        {"truncated chunk", open + Bytes{200, 0, 3, 2, 0}},
        {"colours outside a palette", Version() + With(3, Colors(2, 2)) + kEnd},
        {"unknown type", open + With(9, {}) + kEnd},
        {"version again", open + Version() + kEnd},
        {"second colour chunk", open + With(3, Colors(2, 2)) + With(3, Colors(2, 2)) + kEnd},
        {"name of 301 bytes", Version() + With(4, longName) + kEnd},
        {"name without its zero", Version() + With(4, {'a', 'b'}) + kEnd},
        {"name format of 90 bytes", open + With(7, Bytes(90, 'x')) + kEnd},
        {"chunk 5 of 3 bytes", open + With(5, {1, 2, 3}) + kEnd},
        {"names entry of length 0", open + With(3, Colors(2, 2)) + With(6, zeroEntry) + kEnd},
        {"names entry past its block", open + With(3, Colors(2, 2)) + With(6, pastEnd) + kEnd},
        {"names entry of a missing colour",
         open + With(3, Colors(2, 2)) + With(6, NameEntry(2, "x")) + kEnd},
    };
    for (const auto& c : cases) {
        MsgClearShownBoxes();
        EXPECT_EQ(Read(c.file), nullptr) << c.what;
        EXPECT_EQ(LastBox(), 30116u) << c.what;
    }
}

TEST_F(SwatchFileTest, ColourChunkOfExactLengthAndEmptyPalettes) {
    SwatchPalette* list = Read(Version(0) + With(4, Name("P")) + With(3, Colors(10, 10)) + kEnd);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 10);
    SwatchFreeList(list);
    // A file of no palettes is an empty list, which is no error.
    EXPECT_EQ(Read(Version() + kEnd), nullptr);
    EXPECT_TRUE(MsgShownBoxes().empty());
}

// Colour counts whose sum does not fit a palette are not merged: the read fails with 32503.
TEST_F(SwatchFileTest, MergeRefusesOverlongSums) {
    Bytes file = Version();
    for (int i = 0; i < 5; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        file = file + With(4, Name(name)) + With(3, Colors(8000, 8000));
    }
    file = file + kEnd;
    SwatchPalette* list = Read(file);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SwatchMerge(list), nullptr);
    SwatchFreeList(list);
    EXPECT_EQ(Read(file, 1), nullptr);
    EXPECT_EQ(LastBox(), 32503u);
}

TEST_F(SwatchFileTest, MissingFileWarns) {
    EXPECT_EQ(SwatchFileRead((path + "X").c_str(), 0), nullptr);
    EXPECT_EQ(LastBox(), 30034u);
}

// The data set's crayon palette: 24 colours, the first the rainbow's black.
TEST_F(SwatchFileTest, DataSetCrayons) {
    const std::string crayons = winlayer::WinPathFromHost(DAUBEL_DATA_SET "/CD/CRAYON.PAL");
    SwatchPalette* p = SwatchFileRead(crayons.c_str(), 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 24);
    EXPECT_EQ(p->colors[0].red | p->colors[0].green | p->colors[0].blue, 0);
    EXPECT_NE(p->colors[1].red | p->colors[1].green | p->colors[1].blue, 0);
    SwatchFreeList(p);
}

// The default palette comes from the palette list's "Crayon" file; picking clamps the index
// into it and sets the primary or secondary colour; without a palette nothing is picked.
TEST_F(SwatchFileTest, DefaultPaletteAndPicking) {
    EXPECT_EQ(SwatchPickColor(3, 0), 0);
    const std::string cd = winlayer::WinPathFromHost(DAUBEL_DATA_SET "/CD") + "\\";
    lstrcpyn(App().cdFolder, cd.c_str(), MAX_PATH);
    SwatchLoadDefault(0);
    ASSERT_NE(SwatchCurrent(), nullptr);
    ASSERT_EQ(SwatchCurrent()->count, 24);
    const ColorRecord& last = SwatchCurrent()->colors[23];
    EXPECT_EQ(SwatchPickColor(40, 0), 1);
    EXPECT_EQ(SwatchCurrentIndex(), 23);
    uint8_t rgb[3];
    ColorsPrimaryRgb(rgb);
    EXPECT_EQ(rgb[0], last.red);
    EXPECT_EQ(rgb[1], last.green);
    EXPECT_EQ(rgb[2], last.blue);
    EXPECT_EQ(SwatchPickColor(2, 1), 1);
    ColorsSecondaryRgb(rgb);
    EXPECT_EQ(rgb[0], SwatchCurrent()->colors[2].red);
    // Kind 3 only checks: the index stays.
    EXPECT_EQ(SwatchPickColor(5, 3), 1);
    EXPECT_EQ(SwatchCurrentIndex(), 2);
    // A failed load keeps the palette.
    SwatchPalette* kept = SwatchCurrent();
    lstrcpyn(App().cdFolder, "C:\\nowhere\\", MAX_PATH);
    SwatchLoadDefault(0);
    EXPECT_EQ(SwatchCurrent(), kept);
    EXPECT_EQ(SwatchCurrentIndex(), 0);
    App().cdFolder[0] = 0;
}

// Grid cells: the table of each grid's shape and colours; outside a grid, or in a grid too small
// for its cells, no colour.
TEST_F(SwatchFileTest, GridHitTest) {
    const struct {
        int id, width, height, x, y, colour;
    } cases[] = {
        {10270, 160, 10, 155, 5, 12}, // 16 x 1, cells of 10
        {10270, 160, 10, 95, 5, 9},    {10270, 160, 10, 100, 5, 11},
        {10272, 80, 20, 15, 5, 12}, // 8 x 2, first row's second cell: White
        {10272, 80, 20, 75, 15, 9}, // second row's last cell
        {10282, 80, 30, 5, 25, 14}, // 8 x 3, third row's first cell: Rose
        {10280, 120, 20, 115, 15, 23}, {10270, 160, 10, 161, 5, -1}, // outside
        {10270, 10, 10, 5, 5, -1},                                   // narrower than its 16 columns
        {10290, 160, 10, 5, 5, -1},                                  // not a grid
    };
    for (const auto& c : cases) {
        HWND grid = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, c.width, c.height,
                                   nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
        ASSERT_NE(grid, nullptr);
        RECT r{};
        GetWindowRect(grid, &r);
        EXPECT_EQ(SwatchHitTestAt(grid, c.id, POINT{r.left + c.x, r.top + c.y}), c.colour)
            << c.id << " at " << c.x << "," << c.y;
        DestroyWindow(grid);
    }
}

// The active-colour control holds the primary's R, G, B in its window long 8 and the
// secondary's in long 12; the first showing of a run starts with rainbow and red.
TEST_F(SwatchFileTest, ActiveColorControlTakesTheColours) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "swatchtest";
    wc.cbWndExtra = 16;
    RegisterClass(&wc);
    HWND panel = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
    HWND control = CreateWindowEx(0, "swatchtest", "", WS_CHILD, 0, 0, 20, 20, panel,
                                  HMENU(intptr_t(10350)), wc.hInstance, nullptr);
    ASSERT_NE(control, nullptr);
    SwatchShowCurrent(panel);
    EXPECT_EQ(GetWindowLong(control, 12), 0x0000FF); // red
    uint8_t rgb[3];
    ColorsPrimaryRgb(rgb);
    EXPECT_EQ(GetWindowLong(control, 8), LONG(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)));

    const RgbTriple green{0, 200, 0}, blue{0, 0, 90};
    ColorsSetSecondaryRgb(&blue, 1);
    SwatchClick(panel, 10350, 4);
    EXPECT_EQ(GetWindowLong(control, 12), 0x5A0000);
    ColorsSetPrimaryRgb(&green, 1);
    SwatchClick(panel, 10350, 2);
    EXPECT_EQ(GetWindowLong(control, 8), 0x00C800);
    // Another control id gives its offset from the first grid.
    EXPECT_EQ(SwatchClick(panel, 10290, 0), 20);
    DestroyWindow(panel);
    UnregisterClass("swatchtest", wc.hInstance);
}

// A grid click picks the cell where the click was, even when the mouse has moved on since; a
// click that is no longer on the grid picks nothing.
TEST_F(SwatchFileTest, GridClickUsesTheClickPosition) {
    const std::string cd = winlayer::WinPathFromHost(DAUBEL_DATA_SET "/CD") + "\\";
    lstrcpyn(App().cdFolder, cd.c_str(), MAX_PATH);
    SwatchLoadDefault(0);
    App().cdFolder[0] = 0;
    ASSERT_NE(SwatchCurrent(), nullptr);
    HWND panel = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                nullptr, GetModuleHandle(nullptr), nullptr);
    HWND grid = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, panel,
                               HMENU(intptr_t(10272)), GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(grid, nullptr);
    RECT r{};
    GetWindowRect(grid, &r);
    // The click on the first row's second cell (White), then the mouse leaves the grid.
    winlayer::HeadlessClick(r.left + 15, r.top + 5);
    winlayer::HeadlessDispatchAll();
    winlayer::HeadlessMouseMove(r.left + 200, r.top + 50);
    EXPECT_EQ(SwatchClick(panel, 10272, 0), 1);
    EXPECT_EQ(SwatchCurrentIndex(), 12);
    winlayer::HeadlessClick(r.left + 250, r.top + 50);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(SwatchClick(panel, 10272, 0), 0);
    EXPECT_EQ(SwatchCurrentIndex(), 12);
    DestroyWindow(panel);
}

} // namespace
