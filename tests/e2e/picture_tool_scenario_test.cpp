// A new white picture on the Daubel side: a black crayon square from the colour grid, filled red
// inside, a top-to-bottom gradient outside, then the picture tool saves it to a floppy drive and
// loads it back from there unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "harness.h"
#include "rooms/room_manager.h"
#include "test_support.h"
#include "toolkit/colors.h"
#include "toolkit/tool_state.h"
#include "tools/fill_tool.h"
#include "tools/swatch_file.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

constexpr int kDaubelRoom = 4220, kCrayonPanel = 4222, kFillPanel = 4228, kPicturePanel = 4232;

struct PictureToolScenario : ::testing::Test {
    std::string floppy;
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        floppy = testsupport::MakeTempFolder("e2e_floppy");
        setenv("DAUBEL_DRIVE_A", floppy.c_str(), 1);
        winlayer::SetRemovableDriveFolder('A', floppy);
    }
    void TearDown() override {
        // The fill tool keeps its kind for the next run in this process, as the program would
        // for its next picture.
        FillToolGetState().kind = kFillKindFlood;
        winlayer::SetRemovableDriveFolder('A', "");
        unsetenv("DAUBEL_DRIVE_A");
        winlayer::HeadlessClearRecords();
    }
};

POINT OnScreen(int32_t x, int32_t y) {
    ViewPictureToWindow(&x, &y);
    POINT p{x, y};
    ClientToScreen(PicWndCurrentWindow(), &p);
    return p;
}

uint32_t PagePixel(int32_t x, int32_t y) {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    const uint8_t* p = page ? FrameGetPixelPtr(page, x, y, 0) : nullptr;
    return p ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0xDEADu;
}

uint32_t Rgb(const uint8_t* rgb) {
    return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

// Whether two colours differ by at most the dither's step in every channel.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -6 || d > 6) return false;
    }
    return true;
}

// FNV-1a over the current page's bytes; 0 without a page.
uint32_t PageChecksum() {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    if (!page) return 0;
    uint32_t h = 2166136261u;
    for (int y = 0; y < FrameGetHeight(page); ++y) {
        const uint8_t* row = FrameGetPixelPtr(page, 0, y, 0);
        for (int i = 0; i < FrameGetWidth(page) * 3; ++i) h = (h ^ row[i]) * 16777619u;
    }
    return h;
}

void PressIcon(int dialog, int id) {
    PostMessage(DlgFind(dialog), WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(DlgFind(dialog), id)));
}

void ClickItem(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    winlayer::HeadlessMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    winlayer::HeadlessClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The colour grid's cell of the palette's Black (colour 1), clicked; false when it has none.
bool ClickBlackCell() {
    HWND grid = GetDlgItem(DlgFind(kCrayonPanel), 10280);
    RECT r{};
    GetWindowRect(grid, &r);
    for (int y = r.top + 2; y < r.bottom; y += 4)
        for (int x = r.left + 2; x < r.right; x += 4) {
            if (SwatchHitTestAt(grid, 10280, POINT{x, y}) != 1) continue;
            winlayer::HeadlessMouseMove(x, y);
            winlayer::HeadlessClick(x, y);
            return true;
        }
    return false;
}

// A drag through the picture points, 40 ms apart, from tick on; its last tick.
DWORD DragAt(DWORD tick, std::vector<POINT> points) {
    winlayer::HeadlessAt(tick, [p = points[0]] {
        const POINT s = OnScreen(p.x, p.y);
        winlayer::HeadlessMouseMove(s.x, s.y);
        winlayer::HeadlessMouseDown(s.x, s.y);
    });
    for (size_t i = 1; i < points.size(); ++i)
        winlayer::HeadlessAt(tick + DWORD(40 * i), [p = points[i]] {
            const POINT s = OnScreen(p.x, p.y);
            winlayer::HeadlessMouseMove(s.x, s.y);
        });
    const DWORD end = tick + DWORD(40 * points.size());
    winlayer::HeadlessAt(end, [p = points.back()] {
        const POINT s = OnScreen(p.x, p.y);
        winlayer::HeadlessMouseUp(s.x, s.y);
    });
    return end;
}

void ClickPicture(int32_t x, int32_t y) {
    const POINT s = OnScreen(x, y);
    winlayer::HeadlessMouseMove(s.x, s.y);
    winlayer::HeadlessMouseDown(s.x, s.y);
    winlayer::HeadlessMouseUp(s.x, s.y);
}

// The floppy dialog that is open, or null.
HWND FloppyDialog() {
    HWND active = GetActiveWindow();
    return active && GetDlgItem(active, 18109) ? active : nullptr;
}

} // namespace

TEST_F(PictureToolScenario, ASquareFilledAndGradedGoesToTheFloppyAndComesBackTheSame) {
    e2e::PresetOption("bNoTheme", 1);
    e2e::PresetOption("Hints", 0);
    bool daubel = false, black = false;
    int32_t crayon = 0, fill = 0, pictureTool = 0;
    std::vector<uint32_t> blank;
    uint32_t picked = 0xDEAD, edge = 0, inside = 0, outside = 0, edgeAfter = 0;
    uint32_t primary = 0, secondary = 0;
    std::vector<uint32_t> top, bottom;
    uint32_t saved = 0, loaded = 0;
    PictureDoc* after = nullptr;
    std::string loadedTitle;

    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5050); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16002, 5022); }); // a new picture
    winlayer::HeadlessAt(2800, [&] {
        HWND room = DlgFind(kDaubelRoom);
        daubel = room && IsWindowVisible(room);
        crayon = ToolGetState()->currentTool;
        for (int y = 0; y < 360; y += 7)
            for (int x = 0; x < 480; x += 7)
                if (PagePixel(x, y) != 0xFFFFFF) blank.push_back(PagePixel(x, y));
        // The tool changes below go without the tool picture's flight, which waits on the
        // real clock.
        ToolGetServices().playBitmapScript = nullptr;
        PressIcon(kCrayonPanel, 17001); // the plain round crayon
        black = ClickBlackCell();
    });
    const DWORD drawn = DragAt(3000, {{100, 100},
                                      {150, 100},
                                      {200, 100},
                                      {200, 150},
                                      {200, 200},
                                      {150, 200},
                                      {100, 200},
                                      {100, 150},
                                      {100, 100}});
    winlayer::HeadlessAt(drawn + 200, [&] {
        picked = Rgb(ColorsPrimaryRgb(nullptr));
        edge = PagePixel(100, 150);
        PostMessage(DlgFind(kDaubelRoom), WM_COMMAND, WPARAM(10127), 0); // the fill tool
    });
    winlayer::HeadlessAt(drawn + 800, [&] {
        fill = ToolGetState()->currentTool;
        PressIcon(kFillPanel, 17851); // kind 0: the flood
        const RgbTriple red{255, 0, 0};
        ColorsSetPrimaryRgb(&red, 1);
    });
    winlayer::HeadlessAt(drawn + 900, [] { ClickPicture(150, 150); });
    winlayer::HeadlessAt(drawn + 1200, [&] {
        inside = PagePixel(150, 150);
        outside = PagePixel(50, 50);
        edgeAfter = PagePixel(100, 150);
        PressIcon(kFillPanel, 17852); // kind 1: primary at the top, secondary at the bottom
    });
    winlayer::HeadlessAt(drawn + 1300, [&] {
        primary = Rgb(ColorsPrimaryRgb(nullptr));
        secondary = Rgb(ColorsSecondaryRgb(nullptr));
        ClickPicture(50, 300);
    });
    winlayer::HeadlessAt(drawn + 1700, [&] {
        for (int x : {0, 50, 240, 479}) {
            top.push_back(PagePixel(x, 0));
            bottom.push_back(PagePixel(x, 359));
        }
        PostMessage(DlgFind(kDaubelRoom), WM_COMMAND, WPARAM(10132), 0); // the picture tool
    });
    winlayer::HeadlessAt(drawn + 2300, [&] {
        pictureTool = ToolGetState()->currentTool;
        saved = PageChecksum();
        PressIcon(kPicturePanel, 18106); // To Floppy
    });
    winlayer::HeadlessAt(drawn + 2600, [] {
        if (HWND dialog = FloppyDialog()) ClickItem(dialog, 18109);
    });
    winlayer::HeadlessAt(drawn + 3200, [] { PressIcon(kPicturePanel, 18107); }); // From Floppy
    winlayer::HeadlessAt(drawn + 3500, [] {
        if (HWND dialog = FloppyDialog()) ClickItem(dialog, 18109);
    });
    winlayer::HeadlessAt(drawn + 4200, [&] {
        // Anything still open is closed so that the run ends.
        if (HWND dialog = FloppyDialog()) SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        after = PicWndCurrentDoc();
        if (after) loadedTitle = after->title;
        loaded = PageChecksum();
    });
    e2e::CloseAt(drawn + 4600);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_TRUE(daubel);
    EXPECT_EQ(crayon, 10121);
    EXPECT_TRUE(blank.empty()) << "the new picture is white";
    EXPECT_TRUE(black) << "the grid shows a black swatch";
    EXPECT_LE(picked, 0x010101u) << std::hex << picked;
    EXPECT_EQ(edge, picked);
    EXPECT_EQ(fill, 10127);
    EXPECT_EQ(inside, 0xFF0000u);
    EXPECT_EQ(outside, 0xFFFFFFu);
    EXPECT_EQ(edgeAfter, picked) << "the black edge stays";
    EXPECT_NE(primary, secondary);
    for (size_t i = 0; i < top.size(); ++i) {
        EXPECT_TRUE(Near(top[i], primary)) << i << ": " << std::hex << top[i];
        EXPECT_TRUE(Near(bottom[i], secondary)) << i << ": " << std::hex << bottom[i];
    }
    EXPECT_EQ(pictureTool, 10132);
    EXPECT_TRUE(std::filesystem::exists(floppy + "/PIC1.ART"));
    EXPECT_NE(saved, 0u);
    EXPECT_STRCASEEQ(loadedTitle.c_str(), "A:\\PIC1.ART");
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(e2e::BoxTexts(), std::vector<std::string>{});
}

#endif
