// The slider: value and thumb geometry, its messages, keys, presses, drags, page-mode repeat on
// the manual clock, and what it paints.
#include "ui/slider.h"

#include "control_fixture.h"
#include "ui/control_protocol.h"
#include "win/live_objects.h"

namespace {

constexpr int kId = 300;

class Slider : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        winlayer::ClockUseManual(50000);
    }
    void TearDown() override {
        ControlTest::TearDown();
        winlayer::ClockUseReal();
    }
    HWND MakeSlider(long style, int w = 89, int h = 16, int x = 20, int y = 20) {
        return Make("slider", style, kId, x, y, w, h);
    }
    static int Changes() { // code 0 from this slider
        int n = 0;
        for (const ControlRecord& c : Commands())
            if (c.wParam == kId) ++n;
        return n;
    }
    static SliderState Laid(int w, int h, long style, int32_t value, int32_t minimum,
                            int32_t maximum, int32_t step) {
        SliderState s{};
        s.defaultThumb = 1;
        s.value = value, s.minimum = minimum, s.maximum = maximum, s.step = step;
        CtlSliderLayout(&s, w, h, style);
        return s;
    }
};

} // namespace

TEST_F(Slider, ValuesAndPointsFollowTheTrack) {
    struct Row {
        int w, h;
        long style;
        int32_t value, minimum, maximum, step;
        int thumbX, thumbY;
    } rows[] = {
        {89, 16, 0x5, 50, 0, 100, 1, 45, 8},  // the panels' slider: track 4..85 at y 8
        {89, 16, 0x5, 0, 0, 100, 1, 4, 8},    // the minimum's end
        {89, 16, 0x5, 100, 0, 100, 1, 85, 8}, // the maximum's end
        {89, 16, 0x15, 50, 0, 100, 1, 44, 8}, // reversed: start + end - position
        {89, 16, 0x15, 100, 0, 100, 1, 4, 8}, // reversed: the maximum at the left
        {89, 16, 0x5, 3, 0, 10, 1, 28, 8},    // 4 + (5 + 3 x 81) / 10, rounded
        {89, 16, 0x5, 7, 0, 10, 1, 61, 8},    // 4 + (5 + 7 x 81) / 10
        {89, 16, 0x5, 37, 0, 100, 5, 32, 8},  // k = 7 of 20 steps
        {89, 16, 0x5, 37, 0, 10, 1, 85, 8},   // beyond the range: at the maximum's end
        {16, 89, 0x4, 50, 0, 100, 1, 8, 45},  // vertical: track 4..85 at x 8
        {178, 32, 0x5, 1, 0, 4, 1, 47, 16},   // the show dialog's slider
        {89, 16, 0x5, 0, 0, 0, 1, 4, 8},      // a range below one step
        {8, 16, 0x5, 50, 0, 100, 1, 4, 8},    // a track of no length
        {89, 16, 0x5, 5, 10, 0, 1, 4, 8},     // minimum above maximum
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " style " +
                     std::to_string(r.style) + " value " + std::to_string(r.value));
        SliderState s = Laid(r.w, r.h, r.style, r.value, r.minimum, r.maximum, r.step);
        EXPECT_EQ(s.thumbX, r.thumbX);
        EXPECT_EQ(s.thumbY, r.thumbY);
    }
    SliderState s = Laid(89, 16, 0x5, 50, 0, 100, 1);
    EXPECT_EQ(s.trackStartX, 4);
    EXPECT_EQ(s.trackEndX, 85);
    EXPECT_EQ(s.trackStartY, 8);
    EXPECT_EQ(s.thumbWidth, 8);
    EXPECT_EQ(s.thumbHeight, 16);
    SliderState v = Laid(16, 89, 0x4, 50, 0, 100, 1);
    EXPECT_EQ(v.thumbWidth, 16);
    EXPECT_EQ(v.thumbHeight, 8);
    EXPECT_EQ(v.trackStartY, 4);
    EXPECT_EQ(v.trackEndY, 85);
}

TEST_F(Slider, PointsGiveTheNearestStep) {
    struct Row {
        long style;
        int32_t minimum, maximum, step;
        int x;
        int32_t value;
    } rows[] = {
        {0x5, 0, 100, 1, 45, 51},                            // (41 x 100 + 40) / 81
        {0x5, 0, 100, 1, 4, 0},    {0x5, 0, 100, 1, -30, 0}, // clamped to the track
        {0x5, 0, 100, 1, 85, 100}, {0x5, 0, 100, 1, 300, 100},
        {0x5, 0, 10, 1, 28, 3},   // (24 x 10 + 40) / 81
        {0x15, 0, 10, 1, 28, 7},  // reversed: maximum - k x step
        {0x5, 0, 100, 5, 32, 35}, // k = (28 x 20 + 40) / 81 = 7
        {0x5, 20, 30, 1, 85, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.style) + " x " + std::to_string(r.x));
        SliderState s = Laid(89, 16, r.style, 0, r.minimum, r.maximum, r.step);
        EXPECT_EQ(CtlSliderPointToValue(&s, r.x, 8), r.value);
    }
    // A track of no length gives the minimum's step, never a division by zero.
    SliderState flat = Laid(8, 16, 0x5, 0, 0, 100, 1);
    EXPECT_EQ(CtlSliderPointToValue(&flat, 50, 8), 0);
    // The thumb: from thumb x - (width + 1) / 2 over its width, right and bottom exclusive.
    SliderState s = Laid(89, 16, 0x5, 50, 0, 100, 1);
    EXPECT_TRUE(CtlSliderHitThumb(&s, 41, 0));
    EXPECT_TRUE(CtlSliderHitThumb(&s, 48, 15));
    EXPECT_FALSE(CtlSliderHitThumb(&s, 40, 8));
    EXPECT_FALSE(CtlSliderHitThumb(&s, 49, 8));
    EXPECT_FALSE(CtlSliderHitThumb(&s, 45, 16));
}

TEST_F(Slider, MessagesSetAndAnswerWithoutNotifying) {
    HWND slider = MakeSlider(0x5);
    SliderState* s = CtlSliderStateOf(slider);
    ASSERT_TRUE(s);
    EXPECT_EQ(SendMessage(slider, kSliderGetRange, 0, 0), MAKELONG(0, 100));
    EXPECT_EQ(SendMessage(slider, kSliderGetTicks, 0, 0), MAKELONG(5, 0));
    EXPECT_EQ(SendMessage(slider, kSliderGetThumb, 0, 0), MAKELONG(8, 16));
    EXPECT_EQ(GetWindowLong(slider, kSliderTrackColorLong), -1);
    EXPECT_EQ(GetWindowLong(slider, kSliderTickColorLong), -1);
    // The state record lives behind a token, never a number a picture window could have.
    EXPECT_GT(static_cast<uint32_t>(GetWindowLong(slider, kSliderStateLong)), 255u);

    CtlSliderSetup(parent, kId, 37, 0, 10);
    EXPECT_EQ(SendMessage(slider, kSliderGetRange, 0, 0), MAKELONG(0, 10));
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 37) << "the value is stored as it is";
    EXPECT_EQ(s->thumbX, 85) << "the thumb shows at the maximum's end";
    CtlSliderSetPos(parent, kId, 4);
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 4);
    EXPECT_EQ(s->thumbX, 4 + (5 + 4 * 81) / 10);
    SendMessage(slider, kSliderSetRange, 0, MAKELPARAM(0, 65535));
    EXPECT_EQ(s->maximum, 65535) << "the range is unsigned 16-bit";

    SendMessage(slider, kSliderSetStep, 2, 0);
    EXPECT_EQ(s->step, 2);
    SendMessage(slider, kSliderSetStep, 0, 0);
    EXPECT_EQ(s->step, 2) << "a step of 0 is ignored";

    SendMessage(slider, kSliderSetThumb, 0, MAKELPARAM(12, 20));
    EXPECT_EQ(SendMessage(slider, kSliderGetThumb, 0, 0), MAKELONG(12, 20));
    EXPECT_EQ(s->trackStartX, 6);
    EXPECT_EQ(s->trackEndX, 83);
    SendMessage(slider, kSliderSetThumb, 0, 0);
    EXPECT_EQ(SendMessage(slider, kSliderGetThumb, 0, 0), MAKELONG(8, 16));
    EXPECT_EQ(s->trackStartX, 4);
    SendMessage(slider, kSliderSetTicks, 0, MAKELPARAM(10, 2));
    EXPECT_EQ(SendMessage(slider, kSliderGetTicks, 0, 0), MAKELONG(10, 2));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Slider, KeysStepByOrientationAndReversal) {
    struct Row {
        long style;
        UINT key;
        int32_t start, after;
        int downNotes, upNotes; // notifications of the key's press and release
    } rows[] = {
        {0x5, VK_LEFT, 50, 49, 1, 1},    {0x5, VK_RIGHT, 50, 51, 1, 1},
        {0x5, VK_UP, 50, 50, 0, 0},      {0x5, VK_DOWN, 50, 50, 0, 0},
        {0x5, VK_NEXT, 50, 49, 1, 1},    {0x5, VK_PRIOR, 50, 51, 1, 1},
        {0x5, VK_END, 50, 100, 1, 1},    {0x5, VK_HOME, 50, 0, 1, 1},
        {0x5, VK_RIGHT, 100, 100, 0, 1}, // at the end: no change, the release still tells
        {0x5, VK_HOME, 0, 0, 0, 1},      {0x15, VK_LEFT, 50, 51, 1, 1},
        {0x15, VK_RIGHT, 50, 49, 1, 1},  {0x4, VK_UP, 50, 49, 1, 1},
        {0x4, VK_DOWN, 50, 51, 1, 1},    {0x4, VK_LEFT, 50, 50, 0, 0},
        {0x14, VK_UP, 50, 51, 1, 1},     {0x5, 'A', 50, 50, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.style) + " key " + std::to_string(r.key));
        HWND slider = MakeSlider(r.style);
        CtlSliderSetPos(parent, kId, r.start);
        Commands().clear();
        SendMessage(slider, WM_KEYDOWN, r.key, 0);
        EXPECT_EQ(CtlSliderGetPos(parent, kId), r.after);
        EXPECT_EQ(Changes(), r.downNotes);
        SendMessage(slider, WM_KEYUP, r.key, 0);
        EXPECT_EQ(Changes(), r.downNotes + r.upNotes);
        if (!Commands().empty()) {
            EXPECT_EQ(Commands().back().lParam, reinterpret_cast<LPARAM>(slider));
        }
        DestroyWindow(slider);
    }
    // End on a reversed slider puts the thumb at the left end.
    HWND reversed = MakeSlider(0x15);
    SendMessage(reversed, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(CtlSliderStateOf(reversed)->thumbX, 4);
}

TEST_F(Slider, PageModeStepsEvery150MsTowardThePointer) {
    HWND slider = MakeSlider(0x9); // horizontal, page mode; 50 of 0-100, thumb at x 45
    CtlSliderSetPos(parent, kId, 50);
    winlayer::HeadlessMouseMove(20 + 60, 28);
    winlayer::HeadlessMouseDown(20 + 60, 28); // the value there is (56 x 100 + 40) / 81 = 69
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 51) << "one step at the press";
    EXPECT_EQ(GetFocus(), slider);
    winlayer::HeadlessRun(150);
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 52);
    winlayer::HeadlessRun(1500);
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 62);
    winlayer::HeadlessRun(3000);
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 69) << "the value stays at the pointer";
    // Moving the pointer changes the target: x 40 gives (36 x 100 + 40) / 81 = 44.
    winlayer::HeadlessMouseMove(20 + 40, 28);
    winlayer::HeadlessRun(150);
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 68);
    winlayer::HeadlessMouseUp(20 + 40, 28);
    winlayer::HeadlessRun(1000);
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 68) << "the release stops the repeat";
    EXPECT_EQ(GetCapture(), nullptr);

    // Losing the focus during a repeat stops it.
    CtlSliderSetPos(parent, kId, 50);
    winlayer::HeadlessMouseDown(20 + 60, 28);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 51);
    SetFocus(parent);
    winlayer::HeadlessRun(600);
    EXPECT_EQ(CtlSliderGetPos(parent, kId), 51);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(CtlSliderStateOf(slider)->autoRepeat);
    winlayer::HeadlessMouseUp(20 + 60, 28);
    winlayer::HeadlessDispatchAll();
}

TEST_F(Slider, DragsFollowThePointerAndSnapByStyle) {
    struct Row {
        long style;
        int duringX, afterX; // thumb x while at x 30 and after the release there
    } rows[] = {
        {0x3, 30, 28}, // snap on release: free while dragging, then value 3's place
        {0x5, 28, 28}, // snap always
        {0x1, 30, 30}, // neither: the thumb stays where it was let go
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        HWND slider = MakeSlider(r.style);
        CtlSliderSetup(parent, kId, 0, 0, 10);
        SliderState* s = CtlSliderStateOf(slider);
        Commands().clear();
        SendMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 8)); // on the thumb
        EXPECT_EQ(Changes(), 0) << "nothing moved";
        SendMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 3));
        EXPECT_EQ(s->thumbX, r.duringX);
        EXPECT_EQ(s->thumbY, 8);
        EXPECT_EQ(CtlSliderGetPos(parent, kId), 3) << "(26 x 10 + 40) / 81";
        EXPECT_EQ(Changes(), 1);
        SendMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(30, 3));
        EXPECT_EQ(s->thumbX, r.afterX);
        EXPECT_EQ(Changes(), 2) << "every drag ends with a notification";
        EXPECT_EQ(GetCapture(), nullptr);
        // Moves without a press do nothing.
        SendMessage(slider, WM_MOUSEMOVE, 0, MAKELPARAM(80, 8));
        EXPECT_EQ(CtlSliderGetPos(parent, kId), 3);
        DestroyWindow(slider);
    }
}

TEST_F(Slider, ADoubleClickGivesAClickThenCode5) {
    HWND slider = MakeSlider(0x5);
    winlayer::HeadlessClick(20 + 4, 28); // on the thumb of value 0
    winlayer::HeadlessDispatchAll();
    winlayer::HeadlessClick(20 + 4, 28);
    winlayer::HeadlessDispatchAll();
    const LPARAM self = reinterpret_cast<LPARAM>(slider);
    EXPECT_EQ(Commands(), (std::vector<ControlRecord>{{kId, self}, {MAKEWPARAM(kId, 5), self}}));
}

TEST_F(Slider, PaintsGrooveTicksAndThumbThroughOneBackBuffer) {
    // A first slider makes what lives on for the run (the display palette, the system brushes).
    HWND first = MakeSlider(0x5);
    Repaint(first);
    DestroyWindow(first);
    const winlayer::LiveObjects before = winlayer::LiveObjectCounts();
    HWND wide = Make("slider", 0x5, kId + 1, 20, 60, 178, 32);
    SendMessage(wide, kSliderSetPos, 50, 0); // the thumb at x 89
    HWND slider = MakeSlider(0x5);
    CtlSliderSetPos(parent, kId, 50);
    winlayer::HeadlessDispatchAll();
    Repaint(slider);
    // Screen (20, 20) is the slider's origin; groove rows 7 and 8 from x 4 to 84.
    struct Probe {
        int x, y;
        uint32_t colour;
    } probes[] = {
        {20, 7, 0xFF0000},  {20, 8, 0xFF0000}, // red from the minimum to the thumb
        {70, 7, 0x000000},  {70, 8, 0x000000}, // black beyond
        {20, 6, 0x555555},  {20, 9, 0xFFFFFF}, // the sunken ring
        {20, 12, 0xC0C0C0},                    // the background
        {8, 2, 0x555555},   {8, 4, 0x555555},  // the tick of 5, 8 long above the groove
        {10, 2, 0xC0C0C0},  {8, 5, 0xC0C0C0},
        {41, 8, 0x000000},  {48, 8, 0x000000}, // the thumb's frame
        {45, 8, 0xC0C0C0},                     // its face
    };
    for (const Probe& p : probes) EXPECT_EQ(At(20 + p.x, 20 + p.y), p.colour) << p.x << "," << p.y;
    // Reversed, the part between the minimum's end (right) and the thumb is red.
    SetWindowLong(slider, GWL_STYLE, GetWindowLong(slider, GWL_STYLE) | kSliderReversed);
    SendMessage(slider, kSliderSetThumb, 0, 0); // lays out again with the new style
    Repaint(slider);
    EXPECT_EQ(At(20 + 20, 20 + 7), 0x000000u);
    EXPECT_EQ(At(20 + 70, 20 + 7), 0xFF0000u);
    // A track colour replaces the light gray.
    SetWindowLong(slider, kSliderTrackColorLong, RGB(0, 0, 255));
    Repaint(slider);
    EXPECT_EQ(At(20 + 20, 20 + 12), 0x0000FFu);
    // The wide slider paints through the same buffer without leftovers of the small one.
    Repaint(wide);
    EXPECT_EQ(At(20 + 100, 60 + 28), 0xC0C0C0u);
    EXPECT_EQ(At(20 + 170, 60 + 15), 0x000000u);
    DestroyWindow(slider);
    Repaint(wide);
    EXPECT_EQ(At(20 + 10, 60 + 15), 0xFF0000u) << "the buffer outlives all but the last slider";
    DestroyWindow(wide);
    EXPECT_EQ(winlayer::LiveObjectCounts().gdiObjects, before.gdiObjects)
        << "the last slider deletes the back buffer";
}

TEST_F(Slider, OwnerDrawnSlidersAskTheirParent) {
    HWND slider = MakeSlider(0xD);
    CtlSliderSetPos(parent, kId, 50);
    DrawItems().clear();
    Repaint(slider);
    ASSERT_EQ(DrawItems().size(), 1u);
    const DRAWITEMSTRUCT& item = DrawItems()[0];
    EXPECT_EQ(item.CtlType, 0u);
    EXPECT_EQ(item.CtlID, UINT(kId));
    EXPECT_EQ(item.itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(item.hwndItem, slider);
    EXPECT_EQ(item.rcItem.left, 4);
    EXPECT_EQ(item.rcItem.top, 0);
    EXPECT_EQ(item.rcItem.right, 85);
    EXPECT_EQ(item.rcItem.bottom, 16);
    EXPECT_EQ(item.itemData, ULONG_PTR(MAKELONG(45, 8)));
    SetFocus(slider);
    Repaint(slider);
    EXPECT_EQ(DrawItems().back().itemState, UINT(ODS_FOCUS));
}
