// A child on the Daubel side with a new white picture: a sticker from the stickers tool dragged
// to the top right, then the eraser's explosion with ALL, which leaves a white page and no
// sticker; one Ctrl+Z brings back both.
#include <gtest/gtest.h>

#include <vector>

#include "core/app_state.h"
#include "core/rect.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "harness.h"
#include "rooms/room_manager.h"
#include "toolkit/tool_state.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

// Plays one session in which a sticker is placed, dragged, exploded away and brought back by undo.
// The callbacks run at rising ticks and share the locals of the test: the rectangle recorded after
// the drag is the area whose screen checksum is taken before the explosion, after it and after the
// undo. The page image and the overlay count are read separately from the screen, so the test sees
// the document as well as what is displayed. The expectations run once the program has ended.
struct EraserAndStickers : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

// Takes picture coordinates and converts them in two steps, first to the window's client area, in
// place, and then to the screen. Object rectangles can therefore be passed in directly.
POINT OnScreen(int32_t x, int32_t y) {
    ViewPictureToWindow(&x, &y);
    POINT p{x, y};
    ClientToScreen(PicWndCurrentWindow(), &p);
    return p;
}

void ClickControl(int dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(DlgFind(dialog), id), &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    winlayer::HeadlessMouseMove(x, y);
    winlayer::HeadlessClick(x, y);
}

// The press reaches the panel as the icon would send it.
void PressIcon(int dialog, int id) {
    SendMessage(DlgFind(dialog), WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(DlgFind(dialog), id)));
}

// The page's pixels that are not white.
int NotWhite() {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    // -1 keeps a missing page apart from a white one, which gives 0.
    if (!page) return -1;
    int n = 0;
    for (int y = 0; y < page->height; ++y)
        for (int x = 0; x < page->width; ++x) {
            const uint8_t* p = FrameGetPixelPtr(page, x, y, 0);
            // Adds 1 when at least one of the three channels is not 255.
            n += p[0] != 255 || p[1] != 255 || p[2] != 255;
        }
    return n;
}

// The document's first object does not count as a sticker. The result is null when that object is
// the one found, or when none is found.
PictureObject* TopSticker() {
    PictureDoc* doc = PicWndCurrentDoc();
    PictureObject* top = DocNextObject(doc, nullptr, 0, 0);
    return top != DocFirstObject(doc) ? top : nullptr;
}

// The right and bottom edges of an InclusiveRect belong to it, while a RECT ends one past them.
// Shown at its own size, columns 300 to 331 become left 300 and right 332, a width of 32.
RECT ScreenRectOf(const InclusiveRect& r) {
    const POINT a = OnScreen(r.left, r.top), b = OnScreen(r.right, r.bottom);
    return RECT{a.x, a.y, b.x + 1, b.y + 1};
}

} // namespace

TEST_F(EraserAndStickers, AStickerDraggedThenExplodedWithAllComesBackWithOneUndo) {
    e2e::PresetOption("bNoTheme", 1);
    e2e::PresetOption("Hints", 0);
    bool daubel = false;
    // The starting values differ from the expected ones, so a callback that never ran shows up as
    // a failure.
    int whiteAtStart = -1, stickersTool = 0, eraserTool = 0, explosion = 0, allFlagShown = 0;
    int overlaysPlaced = 0, overlaysAfter = -1, overlaysUndone = -1;
    int notWhiteAfter = -1, notWhiteUndone = -1, captured = 1;
    InclusiveRect placed{}, dragged{}, undone{};
    uint32_t stickerShown = 0, stickerGone = 0, stickerBack = 0;
    decltype(ToolServices::playBitmapScript) fly = nullptr;

    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5050); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16002, 5022); });
    winlayer::HeadlessAt(2700, [&] {
        daubel = DlgFind(4220) && IsWindowVisible(DlgFind(4220));
        whiteAtStart = NotWhite();
        // The tool's picture would fly to the panel strip in a loop that waits for real time: on
        // the manual clock the scenario does without the flight.
        fly = ToolGetServices().playBitmapScript;
        // Stays null through the choice of both tools, stickers here and eraser later, and is put
        // back after the undo has been checked.
        ToolGetServices().playBitmapScript = nullptr;
        ClickControl(4220, 10126);
    });
    winlayer::HeadlessAt(3000, [&] {
        stickersTool = ToolGetState()->currentTool;
        PressIcon(4227, 17301);
    });
    winlayer::HeadlessAt(3200, [&] {
        PictureObject* s = TopSticker();
        // Leaving here keeps overlaysPlaced at 0, so a missing sticker fails an expectation and is
        // not dereferenced.
        if (!s) return;
        overlaysPlaced = DocCountOverlays(PicWndCurrentDoc());
        placed = s->rect;
        // Dragged by its middle until its top-left corner is at (300, 50).
        const int dx = (s->rect.right - s->rect.left) / 2, dy = (s->rect.bottom - s->rect.top) / 2;
        // Both ends of the drag carry the same offset from the corner. With columns 100 to 131, dx
        // is 15: the pointer goes from 115 to 315 and the left edge from 100 to 300.
        const POINT from = OnScreen(s->rect.left + dx, s->rect.top + dy);
        const POINT to = OnScreen(300 + dx, 50 + dy);
        winlayer::HeadlessMouseMove(from.x, from.y);
        winlayer::HeadlessMouseDown(from.x, from.y);
        winlayer::HeadlessMouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        winlayer::HeadlessMouseMove(to.x, to.y);
        winlayer::HeadlessMouseUp(to.x, to.y);
    });
    winlayer::HeadlessAt(3500, [&] {
        if (PictureObject* s = TopSticker()) {
            dragged = s->rect;
            // Taken before the eraser is chosen, as the reference for the two later checksums of
            // this area.
            stickerShown = e2e::RegionChecksum(ScreenRectOf(s->rect));
        }
        ClickControl(4220, 10125);
    });
    winlayer::HeadlessAt(3800, [&] {
        eraserTool = ToolGetState()->currentTool;
        PressIcon(4226, 17454); // the fourth explosion
        PressIcon(4226, 17480); // ALL
        explosion = ToolGetState()->eraserExplosion;
        allFlagShown = GetWindowWord(GetDlgItem(DlgFind(4226), 17480), 0);
        // The sticker's left edge is at 300, so a press at x = 100 does not touch it.
        const POINT p = OnScreen(100, 300);
        winlayer::HeadlessMouseMove(p.x, p.y);
        winlayer::HeadlessMouseDown(p.x, p.y);
    });
    winlayer::HeadlessAt(3900, [&] {
        // Read between press and release, because a release would normally end a capture and hide
        // it.
        captured = GetCapture() != nullptr;
        const POINT p = OnScreen(100, 300);
        winlayer::HeadlessMouseUp(p.x, p.y);
    });
    winlayer::HeadlessAt(4200, [&] {
        overlaysAfter = DocCountOverlays(PicWndCurrentDoc());
        notWhiteAfter = NotWhite();
        // Uses the recorded rectangle, since the sticker is expected to be gone from the document
        // by now.
        stickerGone = e2e::RegionChecksum(ScreenRectOf(dragged));
        winlayer::HeadlessKeyDown(VK_CONTROL);
        winlayer::HeadlessKeyPress('Z');
        winlayer::HeadlessKeyUp(VK_CONTROL);
    });
    winlayer::HeadlessAt(4600, [&] {
        overlaysUndone = DocCountOverlays(PicWndCurrentDoc());
        notWhiteUndone = NotWhite();
        if (PictureObject* s = TopSticker()) undone = s->rect;
        stickerBack = e2e::RegionChecksum(ScreenRectOf(dragged));
        ToolGetServices().playBitmapScript = fly;
    });
    e2e::CloseAt(5000);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_TRUE(daubel);
    EXPECT_EQ(whiteAtStart, 0) << "a new white picture";
    EXPECT_EQ(stickersTool, 10126);
    EXPECT_EQ(overlaysPlaced, 1);
    EXPECT_FALSE(RectIsEmpty(&placed));
    EXPECT_EQ(dragged.left, 300);
    EXPECT_EQ(dragged.top, 50);
    // The same width as when placed: the drag moved the sticker and did not stretch it.
    EXPECT_EQ(dragged.right - dragged.left, placed.right - placed.left);
    EXPECT_EQ(eraserTool, 10125);
    EXPECT_EQ(explosion, 4);
    EXPECT_EQ(allFlagShown, 1);
    EXPECT_FALSE(captured) << "an explosion never captures the mouse";
    EXPECT_EQ(overlaysAfter, 0);
    EXPECT_EQ(notWhiteAfter, 0);
    EXPECT_NE(stickerGone, stickerShown);
    // Differing from the earlier checksum is not enough; the area must be plain white.
    EXPECT_EQ(stickerGone, e2e::SolidChecksum(ScreenRectOf(dragged), 0xFFFFFF));
    EXPECT_EQ(overlaysUndone, 1);
    // The sticker is an object over the page, so its return leaves the page image itself white.
    EXPECT_EQ(notWhiteUndone, 0);
    EXPECT_EQ(undone.left, 300);
    EXPECT_EQ(undone.top, 50);
    EXPECT_EQ(stickerBack, stickerShown);
}

#endif
