// The SDL back end shows the layer's cursors as SDL colour cursors and hides the pointer for a
// cursor that shows nothing.
#include <SDL.h>

#include <cstdlib>

#include "internal/backend.h"
#include "message_log.h"

using namespace usertest;

namespace {

class SdlCursor : public UserTest {
protected:
    void SetUp() override {
        setenv("DAUBEL_BACKEND", "sdl", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        UserTest::SetUp();
        winlayer::ClockUseReal();
    }
};

} // namespace

TEST_F(SdlCursor, ColourCursorsPerHandleAndNoPointerForTheBlankOne) {
    MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 64, 64);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "another back end started first";
    // 16x16: an arrow-like block painted black on white (AND 0), and a cursor that keeps every
    // pixel of the screen (AND 1, XOR 0).
    BYTE andSolid[32], xorSolid[32], andBlank[32], xorBlank[32];
    for (int i = 0; i < 32; ++i) {
        andSolid[i] = i < 16 ? 0x00 : 0xFF;
        xorSolid[i] = 0xF0;
        andBlank[i] = 0xFF;
        xorBlank[i] = 0x00;
    }
    HCURSOR solid = CreateCursor(nullptr, 3, 4, 16, 16, andSolid, xorSolid);
    HCURSOR blank = CreateCursor(nullptr, 0, 0, 16, 16, andBlank, xorBlank);
    ASSERT_TRUE(solid && blank);

    SetCursor(solid);
    winlayer::SdlCursorRecord shown = winlayer::SdlShownCursor();
    EXPECT_EQ(shown.cursor, solid);
    EXPECT_TRUE(shown.pointerVisible);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    ASSERT_EQ(shown.width, 16);
    ASSERT_EQ(shown.height, 16);
    EXPECT_EQ(shown.hotspot.x, 3);
    EXPECT_EQ(shown.hotspot.y, 4);
    // Rows 0-7 paint (AND 0): white where XOR is set, black elsewhere. Rows 8-15 keep the
    // screen (AND 1): transparent, and black where they would invert it.
    auto at = [&](int x, int y) { return shown.argb[size_t(y) * 16 + size_t(x)]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(5, 3), 0xFF000000u);
    EXPECT_EQ(at(9, 7), 0xFFFFFFFFu);
    EXPECT_EQ(at(2, 8), 0xFF000000u);
    EXPECT_EQ(at(6, 15), 0x00000000u);

    SetCursor(blank);
    shown = winlayer::SdlShownCursor();
    EXPECT_EQ(shown.cursor, blank);
    EXPECT_FALSE(shown.pointerVisible);
    EXPECT_TRUE(shown.argb.empty());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    SetCursor(solid);
    EXPECT_TRUE(winlayer::SdlShownCursor().pointerVisible);

    // ShowCursor(FALSE) hides it whatever the cursor.
    ShowCursor(FALSE);
    EXPECT_FALSE(winlayer::SdlShownCursor().pointerVisible);
    ShowCursor(TRUE);
    SetCursor(nullptr);
    DestroyCursor(solid);
    DestroyCursor(blank);
}
