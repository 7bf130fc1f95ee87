// The maze book and the monster maker on the running program, reached through the Jaunterly hub
// with the data set's pages. The maze: a drag from the start mark through the corridor's
// waypoints (the region table's) reaches the goal and shows the solution; a segment across a
// wall is refused. The monster maker: parts A, B and C at the places of the module's "OFFSETS",
// each showing its code colour; the A button shows part 2; page 2 keeps the parts; paint takes
// the page to the painting room with the parts merged into it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/resource_images.h"
#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "harness.h"
#include "media/sound.h"
#include "module_fixture.h"
#include "rooms/book_pages.h"
#include "rooms/room_manager.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

struct GamesScenario : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        e2e::PresetOption("bNoTheme", 1);
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

void Post(int command) {
    if (HWND room = RoomGetWindow()) PostMessage(room, WM_COMMAND, static_cast<WPARAM>(command), 0);
}
void Command(int command) {
    if (HWND room = RoomGetWindow()) SendMessage(room, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// The page rows of the region table for one page file: (x, y, meaning).
struct PagePoint {
    int x, y;
    uint32_t rgb;
    std::string meaning;
};
std::vector<PagePoint> PageRows(const std::string& file) {
    std::vector<PagePoint> rows;
    std::ifstream in(std::string(DAUBEL_DATA_SET) + "/regions.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, name, rgb;
        PagePoint p{};
        if (!(fields >> kind >> name >> p.x >> p.y >> rgb >> p.meaning) || kind != "page" ||
            name != file)
            continue;
        p.rgb = uint32_t(std::stoul(rgb, nullptr, 16));
        rows.push_back(p);
    }
    return rows;
}

// The page control's picture point on the screen: the room lies at the screen's origin.
constexpr int kPageX = 20, kPageY = 23;

int Count(const char* name) {
    int n = 0;
    for (const SndRequest& r : SndRequests())
        if (r.name == std::string(name)) ++n;
    return n;
}

// A part of the data set's module: where its "OFFSETS" put part n, its size and the colour at
// its middle.
struct Part {
    int x = 0, y = 0, width = 0, height = 0;
    uint32_t middle = 0;
};
Part ReadPart(HMODULE module, char letter, int n) {
    Part p;
    std::vector<uint8_t> off =
        modfix::ResourceData(module, (std::string("OFF_") + letter).c_str(), "OFFSETS");
    auto word = [&](size_t at) { return int(int16_t(off[at] | off[at + 1] << 8)); };
    if (off.size() >= size_t(2 + 4 * n)) p.x = word(size_t(4 * n - 2)), p.y = word(size_t(4 * n));
    const std::string name = std::string("TIF_") + letter + std::to_string(n);
    if (ImageFrame* f = ResImgLoadTiff(module, name.c_str())) {
        p.width = f->width, p.height = f->height;
        const uint8_t* m = FrameGetPixelPtr(f, f->width / 2, f->height / 2, 0);
        p.middle = uint32_t(m[0]) << 16 | uint32_t(m[1]) << 8 | m[2];
        FrameFree(f);
    }
    return p;
}

uint32_t PageMiddle(const Part& p) {
    return e2e::Pixel(kPageX + p.x + p.width / 2, kPageY + p.y + p.height / 2);
}

uint32_t PicturePixel(PictureDoc* doc, int x, int y) {
    ImageFrame* page = DocPageImage(doc);
    if (!page || x < 0 || y < 0 || x >= page->width || y >= page->height) return 0xFFFFFFFF;
    const uint8_t* m = FrameGetPixelPtr(page, x, y, 0);
    return uint32_t(m[0]) << 16 | uint32_t(m[1]) << 8 | m[2];
}

} // namespace

TEST_F(GamesScenario, TheMazeIsSolvedAlongItsCorridorAndRefusesASegmentAcrossAWall) {
    const std::vector<PagePoint> rows = PageRows("mazes_01.art");
    std::vector<PagePoint> way;
    PagePoint start{}, goal{};
    for (const PagePoint& p : rows) {
        if (p.meaning == "waypoint") way.push_back(p);
        if (p.meaning == "start") start = p;
        if (p.meaning == "goal") goal = p;
    }
    ASSERT_GE(way.size(), 3u);
    // The corridor leaves the start sideways, so the cell below it lies behind a wall.
    ASSERT_EQ(way[1].y, way[0].y);
    // A solution pixel: halfway between the first two waypoints, along the corridor.
    const int probeX = kPageX + (way[0].x + way[1].x) / 2,
              probeY = kPageY + (way[0].y + way[1].y) / 2;
    // Across a wall: the cell below the start, which the corridor does not reach directly.
    const int acrossX = kPageX + start.x, acrossY = kPageY + start.y + (way[2].y - way[1].y);
    int room = 0;
    bool pageShown = false;
    uint32_t before = 0, after = 0, painted = 0;
    bool paintingShown = false;
    int icons = 0, good = 0, wrongBefore = 0, wrongAfter = 0;
    DWORD t = 1300;
    winlayer::HeadlessAt(t, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(t += 200, [] { e2e::ClickRegion(16033, 5059); });
    winlayer::HeadlessAt(t += 500, [] { e2e::ClickRegion(16032, 8007); });
    winlayer::HeadlessAt(t += 600, [&] {
        room = App().currentRoom;
        Post(5006);
    });
    winlayer::HeadlessAt(t += 400, [&] {
        HWND page = GetDlgItem(RoomGetWindow(), kBookPageImage);
        pageShown = page && IsWindowVisible(page);
        before = e2e::Pixel(probeX, probeY);
        SndClearRequests();
        winlayer::HeadlessMouseDown(kPageX + start.x, kPageY + start.y);
    });
    for (const PagePoint& p : way)
        winlayer::HeadlessAt(t += 40,
                             [p] { winlayer::HeadlessMouseMove(kPageX + p.x, kPageY + p.y); });
    winlayer::HeadlessAt(t += 40, [&] {
        winlayer::HeadlessMouseUp(kPageX + goal.x, kPageY + goal.y);
        icons = Count("icons");
        good = Count("GOODANSWER1");
        wrongBefore = Count("WRONGANSWER1");
    });
    winlayer::HeadlessAt(t += 200, [&] {
        after = e2e::Pixel(probeX, probeY);
        // A new path from the start, and a clicked segment across the wall.
        winlayer::HeadlessClick(kPageX + start.x, kPageY + start.y);
    });
    winlayer::HeadlessAt(t += 100, [&] { winlayer::HeadlessClick(acrossX, acrossY); });
    winlayer::HeadlessAt(t += 100, [&] {
        wrongAfter = Count("WRONGANSWER1");
        Command(5014); // start over: the solution is white again
        Post(5003);
    });
    winlayer::HeadlessAt(t += 500, [&] {
        HWND painting = DlgFind(4200);
        paintingShown = painting && IsWindowVisible(painting) && AppImageWndCount() >= 1;
        POINT origin{0, 0};
        ClientToScreen(PicWndCurrentWindow(), &origin);
        painted = e2e::Pixel(origin.x + probeX - kPageX, origin.y + probeY - kPageY);
    });
    e2e::CloseAt(t += 300);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16016);
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(icons, 2); // the page control's own press sound, and the start's
    EXPECT_EQ(good, 1);
    EXPECT_EQ(wrongBefore, 0);
    EXPECT_EQ(before, 0xFFFFFFu); // the solution waits, shown white
    EXPECT_EQ(after, 0x0000FFu);
    EXPECT_EQ(wrongAfter, 1);
    // The painting room shows the page as it is.
    EXPECT_TRUE(paintingShown);
    EXPECT_EQ(painted, 0x0000FFu);
}

TEST_F(GamesScenario, TheMonsterMakerLaysItsPartsKeepsThemAndMergesThemForPainting) {
    HMODULE module =
        LoadLibraryEx(winlayer::WinPathFromHost(e2e::Data().cdFolder + "/monster.mix").c_str(),
                      nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    const Part a1 = ReadPart(module, 'A', 1), a2 = ReadPart(module, 'A', 2),
               b1 = ReadPart(module, 'B', 1), c1 = ReadPart(module, 'C', 1);
    FreeLibrary(module);
    ASSERT_GT(a1.width, 0);
    ASSERT_GT(a2.width, 0);
    ASSERT_NE(a1.middle, a2.middle);
    int room = 0;
    std::vector<uint32_t> onPage1, afterA, onPage2;
    std::vector<uint32_t> merged, shown; // in the page, and on the painting room's screen
    bool paintingShown = false;
    int overlays = -1;
    auto middles = [&](const Part& a) {
        return std::vector<uint32_t>{PageMiddle(a), PageMiddle(b1), PageMiddle(c1)};
    };
    DWORD t = 1300;
    winlayer::HeadlessAt(t, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(t += 200, [] { e2e::ClickRegion(16033, 5059); });
    winlayer::HeadlessAt(t += 500, [] { e2e::ClickRegion(16032, 8009); });
    winlayer::HeadlessAt(t += 600, [&] {
        room = App().currentRoom;
        Post(5006);
    });
    winlayer::HeadlessAt(t += 400, [&] {
        onPage1 = middles(a1);
        e2e::ClickRegion(16017, 8601);
    });
    winlayer::HeadlessAt(t += 300, [&] {
        afterA = middles(a2);
        Post(5007);
    });
    winlayer::HeadlessAt(t += 400, [&] {
        onPage2 = middles(a2);
        Post(5003);
    });
    winlayer::HeadlessAt(t += 500, [&] {
        HWND painting = DlgFind(4200);
        paintingShown = painting && IsWindowVisible(painting) && AppImageWndCount() >= 1;
        PictureDoc* doc = PicWndCurrentDoc();
        overlays = DocCountOverlays(doc);
        POINT origin{0, 0};
        ClientToScreen(PicWndCurrentWindow(), &origin);
        for (const Part* p : {&a2, &b1, &c1}) {
            const int x = p->x + p->width / 2, y = p->y + p->height / 2;
            merged.push_back(PicturePixel(doc, x, y));
            shown.push_back(e2e::Pixel(origin.x + x, origin.y + y));
        }
    });
    e2e::CloseAt(t += 400);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16017);
    const std::vector<uint32_t> first = {a1.middle, b1.middle, c1.middle};
    const std::vector<uint32_t> second = {a2.middle, b1.middle, c1.middle};
    EXPECT_EQ(onPage1, first);
    EXPECT_EQ(afterA, second);
    EXPECT_EQ(onPage2, second);
    EXPECT_TRUE(paintingShown);
    EXPECT_EQ(overlays, 0);
    EXPECT_EQ(merged, second);
    EXPECT_EQ(shown, second);
}

#endif
