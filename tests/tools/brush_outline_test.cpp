/*
 * Checks the brush outline, which is drawn by inverting pixels, so that drawing it a second time
 * in the same place erases it. One test draws straight into a memory canvas; the others show, move
 * and hide the outline over a picture window and compare screen contents. Whether an outline is
 * shown, and where, is remembered between calls, and its size and shape come from the painting
 * room's brush.
 */
#include "tools/brush/brush_outline.h"

#include <gtest/gtest.h>

#include <vector>

#include "brush_picture_fixture.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "document/picture_window.h"
#include "image/pixel_types.h"
#include "memory_canvas.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "toolkit/painting_room_state.h"
#include "tools/brush/brush_settings.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

TEST(BrushOutlineDraw, InvertsAndASecondDrawRestores) {
    MemoryCanvas canvas(20, 20, 32);
    RECT all{0, 0, 20, 20};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const InclusiveRect one{5, 5, 5, 5}; // size 1: widened to 5..7
    BrushOutlineDraw(canvas.dc, &one, 11507, 0x10000);
    EXPECT_EQ(GetPixel(canvas.dc, 7, 7) & 0xFFFFFF, 0u);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5) & 0xFFFFFF, 0u);
    // The widened outline ends at 7, so this pixel outside it must stay white.
    EXPECT_EQ(GetPixel(canvas.dc, 9, 9) & 0xFFFFFF, 0xFFFFFFu);
    BrushOutlineDraw(canvas.dc, &one, 11507, 0x10000);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(GetPixel(canvas.dc, x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    // A custom tip shows as a square; an unknown shape draws nothing.
    const InclusiveRect box{2, 2, 12, 12};
    BrushOutlineDraw(canvas.dc, &box, 11517, 0x10000);
    EXPECT_EQ(GetPixel(canvas.dc, 12, 2) & 0xFFFFFF, 0u);
    BrushOutlineDraw(canvas.dc, &box, 11517, 0x10000);
    // The square was erased by the second draw above, so the corner stays white only if the
    // unknown shape leaves it alone.
    BrushOutlineDraw(canvas.dc, &box, 4242, 0x10000);
    EXPECT_EQ(GetPixel(canvas.dc, 12, 2) & 0xFFFFFF, 0xFFFFFFu);
}

class BrushOutlineTest : public ::testing::Test {
protected:
    BrushPicture picture;
    HWND window = nullptr;
    // The picture has to be open before the mouse can be placed over its window. The brush size of
    // 10 is what the expected rectangles below are worked out from.
    void SetUp() override {
        ASSERT_TRUE(picture.Open());
        window = picture.window;
        PaintingRoomBrush = BrushCreate(nullptr);
        PaintingRoomBrush->size = 10;
        MouseOverWindow(true);
    }
    // The mouse over the picture window's client area, or away from it.
    void MouseOverWindow(bool over) const {
        POINT p{over ? 40 : -200, over ? 30 : -200};
        ClientToScreen(window, &p);
        winlayer::HeadlessMouseMove(p.x, p.y);
    }
    // Hides the outline while the brush still exists, so that no shown outline is carried into the
    // next test.
    void TearDown() override {
        BrushOutlineShow(window, 0, 0, 0);
        BrushFree(PaintingRoomBrush);
    }
    // A copy of the top-left 160 x 140 screen pixels. Comparing whole copies also finds stray
    // pixels outside the expected rectangle.
    static std::vector<uint32_t> Screen() {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 160; ++x) pixels.push_back(winlayer::HeadlessPixel(x, y));
        return pixels;
    }
};

// The return value tells whether the call changed anything: 1 for a first show or a real hide, 0
// when there was nothing to do.
TEST_F(BrushOutlineTest, ShowingTwiceDrawsOnceAndHidingRestores) {
    const std::vector<uint32_t> before = Screen();
    EXPECT_EQ(BrushOutlineShow(window, 40, 30, 0), 0) << "not shown: nothing to hide";
    EXPECT_EQ(BrushOutlineShow(window, 40, 30, 1), 1);
    InclusiveRect rect{};
    ASSERT_EQ(BrushOutlineIsShown(&rect), 1);
    // Size 10 around 40,30 starts at 40 - 5 = 35 and 30 - 5 = 25. Right and bottom are inclusive,
    // so they are 35 + 9 = 44 and 25 + 9 = 34.
    EXPECT_EQ(rect.left, 35);
    EXPECT_EQ(rect.top, 25);
    EXPECT_EQ(rect.right, 44);
    EXPECT_EQ(rect.bottom, 34);
    const std::vector<uint32_t> shown = Screen();
    EXPECT_NE(shown, before);
    // A repeated show at the same place must not draw, since a second inversion would wipe the
    // outline out.
    EXPECT_EQ(BrushOutlineShow(window, 40, 30, 1), 0);
    EXPECT_EQ(Screen(), shown);
    EXPECT_EQ(BrushOutlineShow(window, 0, 0, 0), 1);
    EXPECT_EQ(Screen(), before);
}

TEST_F(BrushOutlineTest, AHideWithARectangleErasesOnlyWhereItMeets) {
    ASSERT_EQ(BrushOutlineShow(window, 40, 30, 1), 1);
    // The outline covers 35..44 by 25..34. The second rectangle shares just the pixel 44,34 with
    // it, which must count as meeting because the edges are inclusive.
    const InclusiveRect away{80, 60, 90, 70}, near{44, 34, 60, 60};
    BrushOutlineRequest request{window, 0, 0, 0, &away};
    EXPECT_EQ(BrushOutlineUpdate(&request), 0);
    EXPECT_EQ(BrushOutlineIsShown(nullptr), 1);
    request.rect = &near;
    EXPECT_EQ(BrushOutlineUpdate(&request), 1);
    EXPECT_EQ(BrushOutlineIsShown(nullptr), 0);
    // The last point comes back with x = 0x7FFF; a line shape takes one row.
    PaintingRoomBrush->shape = 11508;
    // The point 40,30 outlives the hide above. The line keeps the left edge at 35 but is only row
    // 30 high.
    EXPECT_EQ(BrushOutlineShow(window, kBrushOutlineLastPoint, 0, 1), 1);
    InclusiveRect rect{};
    BrushOutlineIsShown(&rect);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.bottom, 30);
    EXPECT_EQ(rect.left, 35);
}

// Mouse movement is what would take a stray outline away again, so the remembered point is refused
// while the mouse is elsewhere. An explicit point is accepted even then.
TEST_F(BrushOutlineTest, TheLastPointShowsOnlyWhileTheMouseIsOverTheWindow) {
    const std::vector<uint32_t> before = Screen();
    MouseOverWindow(false);
    EXPECT_EQ(BrushOutlineShow(window, kBrushOutlineLastPoint, 0, 1), 0);
    EXPECT_EQ(BrushOutlineIsShown(nullptr), 0);
    EXPECT_EQ(Screen(), before) << "no stray outline away from the mouse";
    // A point of a mouse message still shows.
    EXPECT_EQ(BrushOutlineShow(window, 40, 30, 1), 1);
}

TEST_F(BrushOutlineTest, ANewBrushRedrawsTheOutlineWithItsTip) {
    const HCURSOR saved = App().brushCursor;
    UiSetPictureCursor(500);
    App().brushCursor = UiPictureCursor();
    const std::vector<uint32_t> before = Screen();
    ASSERT_EQ(BrushOutlineShow(window, 40, 30, 1), 1);
    // The redraw happens inside this call. Size 20 around x = 40 gives 30 to 49; the old outline
    // has to be erased at its own size 10, or its inverted pixels would remain after the hide.
    PaintingRoomBrush = BrushCreate(PaintingRoomBrush); // size 20 now
    InclusiveRect rect{};
    ASSERT_EQ(BrushOutlineIsShown(&rect), 1);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.right, 49);
    EXPECT_EQ(BrushOutlineShow(window, 0, 0, 0), 1);
    EXPECT_EQ(Screen(), before) << "the old outline went before the new one came";
    App().brushCursor = saved;
}

TEST_F(BrushOutlineTest, NothingShowsWithoutThePaintingRoomsBrush) {
    // The pointer is kept and put back because TearDown frees the brush through it.
    BrushSettings* brush = PaintingRoomBrush;
    PaintingRoomBrush = nullptr;
    EXPECT_EQ(BrushOutlineShow(window, 40, 30, 1), 0);
    PaintingRoomBrush = brush;
}

} // namespace
