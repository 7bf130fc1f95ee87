// Three games on the running program with the data set's pages, placed by its region table: the
// first dot page from the Jaunterly hub (wrong dot, all dots in order, the drawing shown, line
// art in the painting room), the first dragon page (the clue box, a find, a skip, the answer),
// and the first rub page from the Daubel book chooser (a drag shows the picture along the line
// only, the answer takes the cover away).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "games/dots.h"
#include "games/find_objects.h"
#include "games/rub.h"
#include "harness.h"
#include "image/frame.h"
#include "media/sound.h"
#include "rooms/book_pages.h"
#include "rooms/room_manager.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/time.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

// Plays three book pages through the running program and compares what the screen shows with probe
// points read from the data set's region table. PageRows supplies the probes before the program
// starts, and the queued callbacks click or drag at those points and record pixels, sound names
// and game state. The expectations follow after RunProgram. Probe coordinates are relative to the
// page: PagePixel and ClickPage add the page's place on the screen, while ImagePixel reads a
// document image directly and takes them as they are.
struct GameScenario : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        e2e::PresetOption("bNoTheme", 1);
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

struct PageRow {
    int x, y;
    uint32_t rgb;
};

// The page rows of the region table for file, by meaning.
std::map<std::string, std::vector<PageRow>> PageRows(const std::string& file) {
    // Rows keep the order of the file within their word. The tests rely on this: dots[0] has to be
    // the first dot to click and objects[0] the first one wanted.
    std::map<std::string, std::vector<PageRow>> rows;
    std::ifstream in(std::string(DAUBEL_DATA_SET) + "/regions.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, name, rgb, meaning;
        PageRow r{};
        // Skips lines with too few fields or a bad number, lines of another kind, and the pages of
        // other files.
        if (!(fields >> kind >> name >> r.x >> r.y >> rgb) || kind != "page" || name != file)
            continue;
        // The meaning is the rest of the line and may hold spaces, so it is read with getline once
        // the blanks before it are skipped.
        std::getline(fields >> std::ws, meaning);
        r.rgb = uint32_t(std::stoul(rgb, nullptr, 16));
        // "dot 3", "object 1": numbered rows gather under their word.
        rows[meaning.substr(0, meaning.find(' '))].push_back(r);
    }
    return rows;
}

// The page control of every book lies at (20, 23) in its room, and rooms at the screen's origin.
constexpr int kPageX = 20, kPageY = 23;
// Reads the screen, so covers, circles and revealed objects drawn over the page are seen as the
// child sees them.
uint32_t PagePixel(int x, int y) {
    return e2e::Pixel(kPageX + x, kPageY + y);
}
void ClickPage(int x, int y) {
    winlayer::HeadlessMouseMove(kPageX + x, kPageY + y);
    winlayer::HeadlessClick(kPageX + x, kPageY + y);
}

// Requests made by number are left out; the names keep the order in which the requests are held.
std::vector<std::string> SoundNames() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        if (!r.number) names.push_back(r.name);
    return names;
}

uint32_t ImagePixel(ImageFrame* image, int x, int y) {
    const uint8_t* p = FrameGetPixelPtr(image, x, y, 0);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

} // namespace

TEST_F(GameScenario, TheCircusDotsInOrderShowTheDrawingAndPaintGivesLineArt) {
    // Lookups use at(), which throws when the table has no such rows, so a gap in the data stops
    // the test before the program runs.
    const auto rows = PageRows("circus01.art");
    ASSERT_EQ(rows.at("dot").size(), 5u);
    const PageRow drawing = rows.at("drawing").at(0), fill = rows.at("fill").at(0);
    const std::vector<PageRow> dots = rows.at("dot");
    int room = 0;
    uint32_t green = 0, drawingBefore = 0, drawingAfter = 0, fillAfter = 0;
    std::vector<std::string> wrong, inOrder;
    bool paintingShown = false;
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5059); });
    winlayer::HeadlessAt(2000, [] { e2e::ClickRegion(16032, 8003); });
    winlayer::HeadlessAt(2600, [] { e2e::ClickRegion(16007, 5006); });
    winlayer::HeadlessAt(3100, [&] {
        room = App().currentRoom;
        green = PagePixel(dots[0].x, dots[0].y);
        drawingBefore = PagePixel(drawing.x, drawing.y);
        // Cleared just before the click, so that the list read at 3300 holds no sound from the way
        // here.
        SndClearRequests();
        // The third dot while the first is still due, which makes it the wrong one.
        ClickPage(dots[2].x, dots[2].y);
    });
    winlayer::HeadlessAt(3300, [&] {
        wrong = SoundNames();
        SndClearRequests();
    });
    // The five clicks come at 3400, 3550, 3700, 3850 and 4000, leaving 400 ticks before the result
    // is read. The index is captured by value because the loop is over when the callbacks run.
    for (size_t n = 0; n < dots.size(); ++n)
        winlayer::HeadlessAt(DWORD(3400 + 150 * n), [&, n] { ClickPage(dots[n].x, dots[n].y); });
    winlayer::HeadlessAt(4400, [&] {
        inOrder = SoundNames();
        drawingAfter = PagePixel(drawing.x, drawing.y);
        e2e::ClickRegion(16007, 5003);
    });
    winlayer::HeadlessAt(5000, [&] {
        HWND painting = DlgFind(4200);
        paintingShown = painting && IsWindowVisible(painting) && AppImageWndCount() >= 1;
        if (ImageFrame* page = DocPageImage(PicWndCurrentDoc()))
            fillAfter = ImagePixel(page, fill.x, fill.y);
    });
    e2e::CloseAt(5400);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, kRoomDots);
    EXPECT_EQ(green, 0x00FF00u) << "the green circle sits on dot 0";
    EXPECT_EQ(drawingBefore, 0xFFFFFFu) << "the drawing is hidden";
    EXPECT_NE(std::find(wrong.begin(), wrong.end(), "WRONGANSWER3"), wrong.end());
    EXPECT_EQ(std::count(inOrder.begin(), inOrder.end(), "ICONS"), 5);
    // Emptiness is tested first because back() on an empty vector is undefined.
    EXPECT_FALSE(inOrder.empty() || inOrder.back() != "GOODANSWER3");
    EXPECT_EQ(drawingAfter, 0x000000u) << "the drawing shows";
    EXPECT_TRUE(paintingShown);
    // The table's own fill colour is not black, so the black found below cannot be the coloured
    // drawing.
    EXPECT_NE(fill.rgb, 0u);
    EXPECT_EQ(fillAfter, 0x000000u) << "line art: the fill is black";
}

TEST_F(GameScenario, TheDragonPageCluesFindsSkipsAndAnswers) {
    const std::vector<PageRow> objects = PageRows("dragon01.art").at("object");
    ASSERT_GE(objects.size(), 3u);
    constexpr int kClueX = 280 + 28, kClueY = 413 + 28; // the clue box's middle
    int room = 0;
    uint32_t clueFirst = 0, wantedFirst = 0, clueSecond = 0, wantedSecond = 0, hiddenBefore = 0;
    uint32_t shownAfter = 0;
    bool firstWanted = false, secondWanted = false, thirdWanted = false;
    std::vector<std::string> found;
    std::vector<uint32_t> answered;
    // The middle pixel of the wanted object's image, compared with the middle of the clue box.
    // 0xDEAD is returned when there is no image.
    auto wantedMiddle = [] {
        ImageFrame* image = ObjImage(FindWanted());
        return image ? ImagePixel(image, image->width / 2, image->height / 2) : 0xDEADu;
    };
    // Tells which object is wanted by whether its rectangle holds the probe. The edges count as
    // inside, and no wanted object gives false.
    auto wantedHolds = [](const PageRow& r) {
        PictureObject* o = FindWanted();
        return o && r.x >= o->rect.left && r.x <= o->rect.right && r.y >= o->rect.top &&
               r.y <= o->rect.bottom;
    };
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5059); });
    winlayer::HeadlessAt(2000, [] { e2e::ClickRegion(16032, 8001); });
    winlayer::HeadlessAt(2600, [] { e2e::ClickRegion(16008, 5006); });
    winlayer::HeadlessAt(3100, [&] {
        room = App().currentRoom;
        clueFirst = e2e::Pixel(kClueX, kClueY);
        wantedFirst = wantedMiddle();
        // The wanted object is read before the click, since finding it moves the game on to the
        // next one.
        firstWanted = wantedHolds(objects[0]);
        hiddenBefore = PagePixel(objects[0].x, objects[0].y);
        SndClearRequests();
        ClickPage(objects[0].x, objects[0].y);
    });
    winlayer::HeadlessAt(3500, [&] {
        found = SoundNames();
        shownAfter = PagePixel(objects[0].x, objects[0].y);
        clueSecond = e2e::Pixel(kClueX, kClueY);
        wantedSecond = wantedMiddle();
        secondWanted = wantedHolds(objects[1]);
        // The second object is skipped without being found, so the third should be wanted at the
        // next reading.
        e2e::ClickRegion(16008, 8301);
    });
    winlayer::HeadlessAt(3900, [&] {
        thirdWanted = wantedHolds(objects[2]);
        e2e::ClickRegion(16008, 5005);
    });
    winlayer::HeadlessAt(4400, [&] {
        // Probes the found object, the skipped one and those not yet reached alike: the answer
        // must show them together.
        for (const PageRow& r : objects) answered.push_back(PagePixel(r.x, r.y));
    });
    e2e::CloseAt(4800);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, kRoomFindDragon);
    EXPECT_TRUE(firstWanted);
    EXPECT_EQ(clueFirst, wantedFirst) << "the clue box shows the wanted object";
    EXPECT_NE(hiddenBefore, objects[0].rgb) << "hidden";
    EXPECT_NE(std::find(found.begin(), found.end(), "GOODANSWER2"), found.end());
    EXPECT_EQ(shownAfter, objects[0].rgb) << "revealed";
    EXPECT_TRUE(secondWanted);
    EXPECT_EQ(clueSecond, wantedSecond) << "the clue changed with the wanted object";
    EXPECT_TRUE(thirdWanted) << "8301 skips";
    // Guards the indexing below in case the callback never ran and the list is empty.
    ASSERT_EQ(answered.size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(answered[i], objects[i].rgb) << "the answer shows object " << i;
}

TEST_F(GameScenario, TheJokesCoverIsRubbedAwayAlongALineAndTheAnswerRemovesIt) {
    const auto rows = PageRows("jokes_01.art");
    // The first two rub rows are the ends of the drag. The moves keep the height of the first, so
    // the rubbed line is horizontal.
    const PageRow from = rows.at("rub").at(0), to = rows.at("rub").at(1);
    const std::vector<PageRow> picture = rows.at("picture"), cover = rows.at("cover");
    int room = 0, rubMode = 0;
    std::vector<uint32_t> onLineBefore, onLine, away, awayAnswered, pageUnder;
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5050); });
    winlayer::HeadlessAt(2000, [] { e2e::ClickRegion(16002, 6001); });
    winlayer::HeadlessAt(2500, [] { e2e::ClickRegion(16005, 6603); });
    winlayer::HeadlessAt(3000, [] { e2e::ClickRegion(16013, 5026); });
    winlayer::HeadlessAt(3500, [&] {
        room = App().currentRoom;
        rubMode = RubGetState().rubMode;
        // Read before the button goes down, while the cover still lies over the picture.
        for (const PageRow& r : picture) onLineBefore.push_back(PagePixel(r.x, r.y));
        winlayer::HeadlessMouseMove(kPageX + from.x, kPageY + from.y);
        winlayer::HeadlessMouseDown(kPageX + from.x, kPageY + from.y);
    });
    for (int step = 1; step <= 14; ++step)
        winlayer::HeadlessAt(DWORD(3500 + 20 * step), [=] {
            // Multiplying before dividing spreads the rounding and lands step 14 exactly on to.x.
            // From 40 to 180, step 1 gives 50 and step 7 gives 110.
            const int x = from.x + (to.x - from.x) * step / 14;
            winlayer::HeadlessMouseMove(kPageX + x, kPageY + from.y);
        });
    winlayer::HeadlessAt(3900, [=] { winlayer::HeadlessMouseUp(kPageX + to.x, kPageY + to.y); });
    winlayer::HeadlessAt(4200, [&] {
        for (const PageRow& r : picture) onLine.push_back(PagePixel(r.x, r.y));
        // These probes lie off the line and must still show the cover, which proves that the
        // rubbing stays narrow.
        for (const PageRow& r : cover) away.push_back(PagePixel(r.x, r.y));
        // The answer starts the page's toys, whose player ticks on every idle pass without
        // waiting: the manual clock then moves only with reads.
        winlayer::ClockSetAutoAdvance(1);
        e2e::ClickRegion(16013, 5025);
    });
    winlayer::HeadlessAt(4700, [&] {
        ImageFrame* page = DocPageImage(BookCurrentPage());
        for (const PageRow& r : cover) {
            awayAnswered.push_back(PagePixel(r.x, r.y));
            // The page's own pixel is the reference for what the screen must show once the cover
            // is gone.
            pageUnder.push_back(page ? ImagePixel(page, r.x, r.y) : 0xDEADu);
        }
    });
    e2e::CloseAt(5100);
    EXPECT_EQ(e2e::RunProgram(), 0);
    // Put back after the run, so that the setting does not carry over to a later test in the same
    // process.
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(room, kRoomRub);
    EXPECT_EQ(rubMode, 1);
    ASSERT_EQ(onLine.size(), picture.size());
    for (size_t i = 0; i < picture.size(); ++i) {
        EXPECT_NE(onLineBefore[i], picture[i].rgb) << "covered at first, probe " << i;
        EXPECT_EQ(onLine[i], picture[i].rgb) << "the picture on the line, probe " << i;
    }
    ASSERT_EQ(away.size(), cover.size());
    for (size_t i = 0; i < cover.size(); ++i) {
        EXPECT_EQ(away[i], cover[i].rgb) << "the cover away from the line, probe " << i;
        EXPECT_EQ(awayAnswered[i], pageUnder[i]) << "the answer removes the cover, probe " << i;
        // Needed beside the check above: if page and cover had the same colour here, that check
        // would pass with the cover still in place.
        EXPECT_NE(awayAnswered[i], cover[i].rgb);
    }
}

#endif
