// The colour swatch: its one or two swatches, the colours as the open picture holds them, the
// check state kept as text, and the veil.
#include "ui/color_swatch.h"

#include <cstring>

#include "control_fixture.h"
#include "core/app_hooks.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "painting_room_stand_in.h"
#include "ui/control_protocol.h"

namespace {

constexpr COLORREF kFirst = RGB(255, 0, 0), kSecond = RGB(0, 0, 255);
// Pixels are read as 0xRRGGBB, while a COLORREF keeps red in its low byte. The same red is
// therefore 0x0000FF in kFirst and 0xFF0000 in kRed.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0, kWhite = 0xFFFFFF,
                   kParent = 0x008000;

class Swatch : public ControlTest {
protected:
    // A 20 x 90 swatch at (10, 10) with the first colour red and the second blue.
    HWND MakeSwatch(long style) {
        HWND swatch = Make("color2", style, 500, 10, 10, 20, 90);
        // Writing a window long does not invalidate the window, so the repaint below is needed
        // before any pixel is checked.
        SetWindowLong(swatch, kSwatchFirstLong, static_cast<LONG>(kFirst));
        SetWindowLong(swatch, kSwatchSecondLong, static_cast<LONG>(kSecond));
        Repaint(swatch);
        return swatch;
    }
    // Takes coordinates inside the swatch: Face(0, 0) is the screen pixel (10, 10).
    static uint32_t Face(int x, int y) { return At(10 + x, 10 + y); }
};

} // namespace

TEST_F(Swatch, TwoSwatchesOverlapAtTheirFifths) {
    HWND two = MakeSwatch(0x204);
    // Back (4, 0)-(20, 72) in the second colour, front (0, 18)-(16, 90) in the first.
    struct Probe {
        // A fifth of 20 x 90 is 4 x 18, so each swatch measures 16 x 72 and the two are shifted by
        // that fifth. Where they overlap the front one wins: (15, 50) is its black right edge. The
        // probes (17, 80) and (2, 10) lie in neither, so the parent shows through.
        int x, y;
        uint32_t colour;
    } probes[] = {
        {4, 5, kBlack},  {19, 5, kBlack}, {10, 0, kBlack},   {17, 71, kBlack}, {10, 5, kBlue},
        {18, 50, kBlue}, {0, 50, kBlack}, {15, 50, kBlack},  {8, 18, kBlack},  {8, 89, kBlack},
        {8, 50, kRed},   {14, 88, kRed},  {17, 80, kParent}, {2, 10, kParent},
    };
    for (const Probe& p : probes) EXPECT_EQ(Face(p.x, p.y), p.colour) << p.x << "," << p.y;
    DestroyWindow(two);
    HWND one = MakeSwatch(0x4);
    // A single swatch fills the whole window. The corners are black while (18, 1) is already red,
    // so the frame is one pixel wide.
    EXPECT_EQ(Face(0, 0), kBlack);
    EXPECT_EQ(Face(19, 89), kBlack);
    EXPECT_EQ(Face(10, 10), kRed);
    EXPECT_EQ(Face(18, 1), kRed);
    // Presses are ignored and nothing is sent.
    SendMessage(one, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(one, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Swatch, ColoursAreAnsweredAsTheOpenPictureHoldsThem) {
    HWND swatch = MakeSwatch(0x204);
    EXPECT_EQ(SendMessage(swatch, kSwatchQueryColor, 0, 0), LRESULT(kFirst)) << "no picture";
    EXPECT_EQ(SendMessage(swatch, kSwatchQueryColor, 1, 0), LRESULT(kSecond));

    PaintingRoomStandIn room;
    static bool registered = false;
    // The class is not unregistered by this test, so the static flag keeps a repeated run in one
    // process from registering it twice.
    if (!registered) registered = PicWndRegisterClass(App().instance) != 0;
    ASSERT_TRUE(registered);
    room.onCommand = [](WPARAM command) {
        if (LOWORD(command) == 20007) PicWndCloseDocuments(0, nullptr);
    };
    ASSERT_TRUE(room.Open(App().instance));
    AppGetHooks().currentPicture = PicWndCurrentPicture;
    struct Row {
        int32_t type, saveCode;
        // Red and blue both have max 255 and min 0, so gray gives 255 / 2 = 127 for either. The
        // 1-bit picture tells them apart as white and black.
        COLORREF first, second;
    } rows[] = {
        {kPix1Bit, 10715, RGB(255, 255, 255), RGB(0, 0, 0)},
        {kPixGray, 10714, RGB(127, 127, 127), RGB(127, 127, 127)}, // (max + min) / 2
        {kPixRgb, 10719, kFirst, kSecond},
        {kPixPalette, 10718, kFirst, kSecond},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        ImageFrame* page = FrameCreate(r.type, 64, 48, 75);
        // Each pass opens one picture and destroys its window at the end, so the next row's
        // picture is the only one open.
        ASSERT_EQ(PicWndOpen(nullptr, nullptr, page, kFileTypeArt, r.saveCode, 1), 1);
        EXPECT_EQ(SendMessage(swatch, kSwatchQueryColor, 0, 0), LRESULT(r.first));
        EXPECT_EQ(SendMessage(swatch, kSwatchQueryColor, 1, 0), LRESULT(r.second));
        while (HWND w = AppImageWndAt(0)) DestroyWindow(w);
    }
    room.Close();
    // The hook is not part of the fixture, so it is set back here or it would still be in place
    // for later tests.
    AppGetHooks().currentPicture = nullptr;
}

TEST_F(Swatch, TheCheckStateIsTheTextAndTheSameValueChangesNothing) {
    HWND swatch = MakeSwatch(0x4);
    // Paints white over the swatch through the parent's DC, which reaches the child's area because
    // the parent lacks WS_CLIPCHILDREN. White that survives proves that the swatch did not
    // repaint.
    auto paper = [&] {
        HDC dc = GetDC(parent);
        RECT r{10, 10, 30, 100};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(parent, dc);
    };
    char text[16];
    paper();
    EXPECT_EQ(SendMessage(swatch, BM_SETCHECK, 0, 0), 1);
    GetWindowText(swatch, text, sizeof text);
    EXPECT_STREQ(text, "") << "an empty text reads as 0";
    EXPECT_EQ(Face(10, 10), kWhite) << "not repainted";
    // 4000000000 is above the signed 32-bit limit of 2147483647. Written as a signed number the
    // text would be "-294967296".
    EXPECT_EQ(SendMessage(swatch, BM_SETCHECK, 4000000000u, 0), 1);
    GetWindowText(swatch, text, sizeof text);
    EXPECT_STREQ(text, "4000000000");
    EXPECT_EQ(Face(10, 10), kRed) << "repainted at once";
    paper();
    // The value is the one already held, so this message leaves the white in place too.
    SendMessage(swatch, BM_SETSTATE, 4000000000u, 0);
    EXPECT_EQ(Face(10, 10), kWhite);
}

TEST_F(Swatch, DisabledOrInactiveSwatchesAreVeiled) {
    for (long style : {0x4L | kSwatchInactive, 0x4L | WS_DISABLED}) {
        SCOPED_TRACE(style);
        HWND swatch = MakeSwatch(style);
        EXPECT_NE(Face(8, 50), Face(9, 50));
        // The veil turns every other pixel white. Which of two neighbours that is depends on the
        // pattern's alignment, so the test asks only that they differ and are white or red.
        for (int x : {8, 9}) EXPECT_TRUE(Face(x, 50) == kWhite || Face(x, 50) == kRed);
        EXPECT_EQ(Face(1, 50), kRed) << "the veil starts 3 pixels in";
        DestroyWindow(swatch);
    }
}
