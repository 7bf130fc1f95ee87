// The image control: what it draws from each source, partial paints, the row filter, its hook
// and commands, the class-wide capture, proportional sizing by the mouse, and the renderings for
// the moving-toy player.
#include "ui/image.h"

#include <cstring>

#include "bmp_fixture.h"
#include "control_fixture.h"
#include "core/app_hooks.h"
#include "document/doc_objects.h"
#include "document/picture_object.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "memory_canvas.h"
#include "painting_room_stand_in.h"
#include "test_support.h"
#include "ui/control_protocol.h"

namespace {

constexpr int kId = 400;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kParent = 0x008000;

// The defaulted equality lets a test compare a whole recorded sequence with a literal list, so a
// missing, extra or reordered call fails as well as a wrong value.
struct HookCall {
    UINT message;
    LPARAM value;
    bool operator==(const HookCall&) const = default;
};

// A plain function serves as the hook and has no way to reach the fixture, so the record is a
// static shared by the tests here; SetUp empties it, and tests empty it again before the step they
// measure.
std::vector<HookCall>& HookCalls() {
    static std::vector<HookCall> calls;
    return calls;
}

void RecordingHook(HWND, LPARAM value, UINT message) {
    // The value that comes with WM_PAINT is recorded as 0, so that a sequence containing a paint
    // can be compared with fixed numbers.
    HookCalls().push_back({message, message == WM_PAINT ? 0 : value});
}

// An RGB frame: the left half red and the right half blue, or the gradient (x, y, x + y).
ImageFrame* Halves(int w, int h) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        // The row address is asked for anew on each line, so the fill doesn't assume how far apart
        // the rows lie in memory.
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < w; ++x) {
            // The division rounds down: with an odd width the middle column is blue. A 480 wide
            // frame is red in columns 0..239 and blue in 240..479.
            const bool left = x < w / 2;
            row[3 * x] = left ? 255 : 0, row[3 * x + 1] = 0, row[3 * x + 2] = left ? 0 : 255;
        }
    }
    return f;
}

// Neighbouring columns differ in red and neighbouring rows in green, so a picture drawn one pixel
// off doesn't match, which two flat halves would show at their border alone.
ImageFrame* Gradient(int w, int h) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < w; ++x)
            row[3 * x] = uint8_t(x), row[3 * x + 1] = uint8_t(y), row[3 * x + 2] = uint8_t(x + y);
    }
    return f;
}

// Gives the 0xRRGGBB value that Gradient stores at a place, with the same wrap to a byte. For
// (479, 359) red is 479 - 256 = 223, green 359 - 256 = 103 and blue 838 - 768 = 70, thus 0xDF6746.
uint32_t GradientPixel(int x, int y) {
    return (uint32_t(uint8_t(x)) << 16) | (uint32_t(uint8_t(y)) << 8) | uint8_t(x + y);
}

// Keeps the pictures given to controls alive until the test ends. A picture belongs in one of the
// two lists: plain frames in frames, page objects in objects.
class ImageControl : public ControlTest {
protected:
    std::vector<ImageFrame*> frames;
    std::vector<PictureObject*> objects;

    void SetUp() override {
        ControlTest::SetUp();
        HookCalls().clear();
    }
    void TearDown() override {
        // The base fixture is torn down before the pictures are freed, so nothing done there can
        // meet a picture that is already gone.
        ControlTest::TearDown();
        for (PictureObject* o : objects) ObjFree(o);
        for (ImageFrame* f : frames) FrameFree(f);
        // The row filter is set for the whole program, not for one control; left in place it would
        // change the colours seen by later tests.
        ViewSetBlitFilter(nullptr);
    }
    ImageFrame* Keep(ImageFrame* f) {
        frames.push_back(f);
        return f;
    }
    // A control showing frame, or with style 0x80 a page object holding it.
    HWND MakeImage(long style, int x, int y, int w, int h, ImageFrame* frame,
                   CtlImageHook hook = nullptr) {
        HWND control = Make("image", style, kId, x, y, w, h);
        if (frame && (style & kImageObject)) {
            // The frame goes to the page object and isn't added to frames, so tear-down reaches it
            // only through ObjFree.
            PictureObject* page = ObjCreate(0, frame, nullptr, nullptr, 1);
            objects.push_back(page);
            CtlImageSetObject(control, page);
        } else if (frame) {
            Keep(frame);
            CtlImageSetFrame(control, frame);
        }
        // The hook is set before the repaint, so it already hears of this first paint. Tests that
        // compare calls therefore clear the record after MakeImage.
        if (hook) CtlImageSetHook(control, hook);
        Repaint(control);
        return control;
    }
    // Fills a screen area with one colour, over whatever is there.
    void Paper(const RECT& r, COLORREF colour) {
        // Drawing goes straight to the parent's DC and leaves the controls' invalid areas alone,
        // so the colour stays until something paints there again. Tests use this to tell painted
        // pixels from untouched ones.
        HDC dc = GetDC(parent);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(parent, dc);
    }
};

} // namespace

// Fitting keeps the 480 x 360 shape: in 56 x 56 the height becomes 56 * 360 / 480 = 42 and the
// rest is split, (56 - 42) / 2 = 7 rows above and below. Filling stretches both sides to the
// control and leaves no bars.
TEST_F(ImageControl, PicturesAreFittedOrFilledAndReportedToTheHook) {
    struct Row {
        long style;
        int w, h;
        LPARAM corner, size; // the hook's values 3 and 5
        // Points in control coordinates, chosen at the edges: with a fitted picture in rows 7..48,
        // rows 6 and 49 must still have the parent's colour, and the change from red to blue lies
        // between columns 27 and 28.
        std::vector<POINT> red, blue, parentColour;
    } rows[] = {
        {0,
         56,
         56,
         MAKELPARAM(0, 7),
         MAKELPARAM(56, 42),
         {{0, 7}, {27, 48}},
         {{28, 7}, {55, 48}},
         {{28, 6}, {28, 49}}},
        {kImageObject,
         56,
         56,
         MAKELPARAM(0, 7),
         MAKELPARAM(56, 42),
         {{0, 7}, {27, 48}},
         {{28, 7}, {55, 48}},
         {{28, 6}, {28, 49}}},
        {kImageFill,
         56,
         56,
         MAKELPARAM(0, 0),
         MAKELPARAM(56, 56),
         {{0, 0}, {27, 55}},
         {{28, 0}, {55, 55}},
         {}},
        {kImageObject | kImageFill,
         56,
         30,
         MAKELPARAM(0, 0),
         MAKELPARAM(56, 30),
         {{0, 0}},
         {{55, 29}},
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        // RGB(0, 128, 0) is kParent, so the bars beside a fitted picture can be recognised. The
        // area also covers what the control of the previous row left on the screen.
        Paper(RECT{0, 0, 100, 100}, RGB(0, 128, 0));
        HookCalls().clear();
        HWND control = MakeImage(r.style, 10, 10, r.w, r.h, Halves(480, 360), RecordingHook);
        // Drops the calls of the paint made inside MakeImage; the next Repaint must then give
        // exactly one corner, one size and one paint, in this order.
        HookCalls().clear();
        Repaint(control);
        EXPECT_EQ(HookCalls(), (std::vector<HookCall>{{3, r.corner}, {5, r.size}, {WM_PAINT, 0}}));
        for (POINT p : r.red) EXPECT_EQ(At(10 + p.x, 10 + p.y), kRed) << p.x << "," << p.y;
        for (POINT p : r.blue) EXPECT_EQ(At(10 + p.x, 10 + p.y), kBlue) << p.x << "," << p.y;
        for (POINT p : r.parentColour)
            EXPECT_EQ(At(10 + p.x, 10 + p.y), kParent) << p.x << "," << p.y;
        // The next row puts its control at the same place, so this one has to go first.
        DestroyWindow(control);
    }
    // A page of the control's size is drawn pixel for pixel.
    HWND page = MakeImage(kImageObject, 0, 0, 480, 360, Gradient(480, 360));
    // The four corners would show a picture shifted or cut by one pixel, and the two inner points
    // one that was scaled.
    for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {0, 359}, {479, 359}, {123, 77}, {250, 300}})
        EXPECT_EQ(At(x, y), GradientPixel(x, y)) << x << "," << y;
    DestroyWindow(page);
}

// Draws the control once in full and keeps its pixels, covers it with magenta and then repaints
// one rectangle. 480 x 360 doesn't divide evenly into 115 x 90, so a partial draw that scaled from
// its own corner would round differently and show here.
TEST_F(ImageControl, APaintLimitedToARectangleEqualsThatPartOfAFullDraw) {
    const RECT part{13, 20, 70, 61}; // control coordinates, exclusive
    for (long style : {0L, kImageObject, kImageFill}) {
        SCOPED_TRACE(style);
        HWND control = MakeImage(style, 10, 10, 115, 90, Gradient(480, 360));
        std::vector<uint32_t> full;
        // Pixels are stored row by row, so the one at (x, y) is found again at y * 115 + x.
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 115; ++x) full.push_back(At(10 + x, 10 + y));
        Paper(RECT{10, 10, 125, 100}, RGB(255, 0, 255));
        // FALSE asks for no background erase, and UpdateWindow then paints at once with just this
        // rectangle invalid.
        InvalidateRect(control, &part, FALSE);
        UpdateWindow(control);
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 115; ++x) {
                // Left and top belong to the rectangle, right and bottom don't: columns 13..69 and
                // rows 20..60 are repainted.
                const bool inside =
                    x >= part.left && x < part.right && y >= part.top && y < part.bottom;
                // Outside the rectangle the magenta must survive, which shows that the paint
                // didn't spill over its limits.
                const uint32_t expected = inside ? full[size_t(y) * 115 + size_t(x)] : 0xFF00FFu;
                // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 10350
                // of them for each style.
                ASSERT_EQ(At(10 + x, 10 + y), expected) << x << "," << y;
            }
        }
        DestroyWindow(control);
    }
}

namespace {

// Counts the filter's calls in a static, as the filter is a plain function without a context
// argument. The test sets it to 0 through the returned reference.
int& FilteredRows() {
    static int rows = 0;
    return rows;
}

// Inverts every byte of the row.
void InvertingFilter(const uint8_t* source, uint8_t* dest, int count, int pixelType) {
    ++FilteredRows();
    // count is in pixels, not bytes: an RGB row has three bytes for each, other pixel types are
    // taken as one.
    const int bytes = pixelType == kPixRgb ? 3 : 1;
    for (int i = 0; i < count * bytes; ++i) dest[i] = uint8_t(255 - source[i]);
}

} // namespace

TEST_F(ImageControl, TheDisplayRowFilterSeesEveryRowOfAnObject) {
    // Installed before the control exists, so that the paint inside MakeImage already passes
    // through it.
    ViewSetBlitFilter(InvertingFilter);
    FilteredRows() = 0;
    HWND control = MakeImage(kImageObject, 10, 10, 56, 56, Halves(480, 360));
    // A 480 x 360 picture fitted into 56 x 56 is 42 rows high. The count also shows that the rows
    // were filtered once and the 7 empty rows at top and bottom were not passed in.
    EXPECT_EQ(FilteredRows(), 42) << "one call for each of the 42 rows drawn";
    // Screen (10, 17) is control (0, 7), the picture's first pixel; (65, 58) below is control (55,
    // 48), its last. Together they show that the filter's output, not its source, reaches the
    // screen.
    EXPECT_EQ(At(10, 17), 0x00FFFFu) << "red inverted";
    EXPECT_EQ(At(65, 58), 0xFFFF00u) << "blue inverted";
    DestroyWindow(control);
}

TEST_F(ImageControl, ReleasesCommandPressesSoundAndTheHookHearsItAll) {
    // d press, u release, 2 double click, m move, k key down, up and character.
    struct Row {
        long style;
        bool hooked;
        const char* input;
        // The command's second number tells a release (0) from a double click (1), so "d2u" gives
        // 1 from the double click and then 0 from the release.
        std::vector<ControlRecord> commands;
        // Message numbers in the order heard: 512 move, 513 press, 514 release, 515 double click,
        // 256 key down, 257 key up, 258 character.
        std::vector<UINT> hook;
        // Whether the press asked for the "icons" sound. A lone release is silent, and "d2u" gives
        // one sound, so the double click adds none.
        bool icons;
    } rows[] = {
        {0, false, "du", {{kId, 0}}, {}, true},
        {0, false, "u", {{kId, 0}}, {}, false}, // a release without a press still commands
        {0, true, "du", {{kId, 0}}, {513, 514}, true},
        {0, true, "d2u", {{kId, 1}, {kId, 0}}, {513, 515, 514}, true},
        {0, true, "mk", {}, {512, 256, 257, 258}, false},
        {kImageInactive, true, "d2u", {}, {}, false},
        {kImageInactive, false, "du", {}, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.style) + " " + r.input + (r.hooked ? " hooked" : ""));
        HWND control =
            MakeImage(r.style, 10, 10, 50, 50, nullptr, r.hooked ? RecordingHook : nullptr);
        // The three records are emptied after creation, so that only the input below is compared.
        Commands().clear();
        HookCalls().clear();
        SndClearRequests();
        for (const char* c = r.input; *c; ++c) {
            const LPARAM at = MAKELPARAM(5, 6);
            switch (*c) {
            case 'd': SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, at); break;
            case 'u': SendMessage(control, WM_LBUTTONUP, 0, at); break;
            case '2': SendMessage(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at); break;
            case 'm': SendMessage(control, WM_MOUSEMOVE, 0, at); break;
            case 'k':
                // The key is sent in wParam with an lParam of 0, so the value the hook reports
                // must come from wParam.
                for (UINT m : {WM_KEYDOWN, WM_KEYUP, WM_CHAR})
                    EXPECT_EQ(SendMessage(control, m, 'Q', 0), 0);
                break;
            }
        }
        EXPECT_EQ(Commands(), r.commands);
        std::vector<UINT> heard;
        for (const HookCall& h : HookCalls()) {
            heard.push_back(h.message);
            // Messages from 512 on are mouse messages, for which the hook gets the packed
            // position; for the key messages below that it gets the key.
            EXPECT_EQ(h.value, h.message >= 512 ? MAKELPARAM(5, 6) : LPARAM('Q'));
        }
        EXPECT_EQ(heard, r.hook);
        EXPECT_EQ(Sounds(),
                  r.icons ? std::vector<std::string>{"icons"} : std::vector<std::string>{});
        // Whatever the row sent, no capture may remain: a release gives it up, and the inactive
        // rows must not leave one behind.
        EXPECT_EQ(GetCapture(), nullptr);
        // This holds for the inactive rows too: the dialog code doesn't depend on the style.
        EXPECT_EQ(SendMessage(control, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
        DestroyWindow(control);
    }
}

// The controls share one record of a capture in progress. Each part ends a press without a
// release, in a different way, and then checks that another control still accepts a press.
TEST_F(ImageControl, TheCapturedFlagClearsOnDestroyAndOnALostCapture) {
    HWND first = MakeImage(0, 10, 10, 50, 50, nullptr, RecordingHook);
    HWND second = MakeImage(0, 80, 10, 50, 50, nullptr, RecordingHook);
    SendMessage(first, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), first);
    DestroyWindow(first); // destroyed while it holds the mouse
    EXPECT_EQ(GetCapture(), nullptr);
    HookCalls().clear();
    // Had the destroyed control left the flag set, this press would be the place to show it: it
    // must reach the hook once and take the capture.
    SendMessage(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(HookCalls(), (std::vector<HookCall>{{513, MAKELPARAM(5, 5)}}));
    EXPECT_EQ(GetCapture(), second);
    // Taking the capture away sends WM_CAPTURECHANGED to the second control, which stays alive and
    // never sees a button release.
    SetCapture(parent); // something else takes the mouse
    HWND third = MakeImage(0, 150, 10, 50, 50, nullptr, RecordingHook);
    HookCalls().clear();
    SendMessage(third, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 7));
    EXPECT_EQ(HookCalls(), (std::vector<HookCall>{{513, MAKELPARAM(7, 7)}}));
    EXPECT_EQ(GetCapture(), third);
    // The ordinary end, for comparison: the release itself gives up the capture.
    SendMessage(third, WM_LBUTTONUP, 0, MAKELPARAM(7, 7));
    EXPECT_EQ(GetCapture(), nullptr);
}

// With no picture to show, red text appears while the kImageMoved bit is set and nothing red
// without it, whether the source is a file or a picture window.
TEST_F(ImageControl, MissingPicturesShowTheWindowTextInRedWhileMoved) {
    auto redPixels = [](int x0, int y0, int w, int h) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. The tests below ask just whether the
        // sum is above 0, as the exact number depends on the font.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += At(x, y) == kRed;
        return n;
    };
    HWND control = Make("image", 0, kId, 10, 10, 120, 60, "missing.bmp");
    EXPECT_TRUE(GetWindowLong(control, GWL_STYLE) & kImageMoved) << "set by the first size";
    struct Row {
        LONG source; // long 10: 0 the file of the text; 3 a third picture window (none open)
        bool moved;
        bool red;
    } rows[] = {{0, true, true}, {3, true, true}, {3, false, false}, {0, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.source) + (r.moved ? " moved" : ""));
        SetWindowLong(control, kImageSourceLong, r.source);
        const long style = GetWindowLong(control, GWL_STYLE);
        // Changes the one bit and keeps the rest of the style, which is read again for each row.
        SetWindowLong(control, GWL_STYLE, r.moved ? style | kImageMoved : style & ~kImageMoved);
        // Covers the text of the previous row; red left from a moved row would otherwise be
        // counted in one that draws none.
        Paper(RECT{10, 10, 130, 70}, RGB(0, 128, 0));
        Repaint(control);
        EXPECT_EQ(redPixels(10, 10, 120, 60) > 0, r.red);
    }

    // A file of the program's folder named by the text is shown, read for the drawing only.
    const std::string folder = testsupport::MakeTempFolder("image_files");
    bmpfix::Write(folder + "/blue.bmp",
                  bmpfix::Rgb24(8, 8, [](int, int) { return uint32_t(kBlue); }));
    // The folder is stored in Windows form and with its closing backslash.
    std::strcpy(App().programFolder, (winlayer::WinPathFromHost(folder) + "\\").c_str());
    SetWindowLong(control, kImageSourceLong, 0);
    SetWindowText(control, "blue.bmp");
    // No Repaint follows the new text, so setting it must be enough to bring the picture to the
    // screen.
    EXPECT_EQ(At(70, 40), kBlue);
    // The square picture is limited by the height of 60, leaving (120 - 60) / 2 = 30 columns on
    // either side. Screen x 15 is control column 5, inside the left bar.
    EXPECT_EQ(At(15, 40), kParent) << "fitted: 60 x 60 in the middle";
    // The application state outlives this test, so the temporary folder is taken out of it again.
    App().programFolder[0] = 0;
}

TEST_F(ImageControl, ProportionalControlsKeepTheirPicturesShapeWhenSized) {
    // A 200 x 100 picture in a 100 x 50 control at (50, 50) of the 640 x 480 parent.
    HWND control = MakeImage(kImageProportional | kImageSizable | kImageConfined, 50, 50, 100, 50,
                             Halves(200, 100));
    auto rect = [&] {
        RECT r;
        GetWindowRect(control, &r);
        return r;
    };
    // Only the width changes in this call; the picture's 200 : 100 gives 160 * 100 / 200 = 80 for
    // the height.
    SetWindowPos(control, nullptr, 0, 0, 160, 50, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(rect().right - rect().left, 160);
    EXPECT_EQ(rect().bottom - rect().top, 80) << "the height follows the width";
    SetWindowPos(control, nullptr, -1000, 50, 160, 80, SWP_NOZORDER);
    // The asked -1000 is raised to -158, where the right edge lies at -158 + 160 = 2.
    EXPECT_EQ(rect().left, 2 - 160) << "2 pixels stay inside the parent";
    SetWindowPos(control, nullptr, 50, 50, 2000, 80, SWP_NOZORDER);
    // At most twice the parent plus one (1281 x 961), then fitted again: 640.5 rounds up.
    EXPECT_EQ(rect().right - rect().left, 1281);
    EXPECT_EQ(rect().bottom - rect().top, 641);
    // Back to 100 x 50 at (50, 50), the start that the mouse positions below are counted from.
    SetWindowPos(control, nullptr, 50, 50, 100, 50, SWP_NOZORDER);

    MINMAXINFO info{};
    info.ptMaxTrackSize = POINT{5000, 5000};
    EXPECT_EQ(SendMessage(control, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    // The largest size is the 640 x 480 parent plus one on either side, while the tracking limit
    // filled in above must come back unchanged.
    EXPECT_EQ(info.ptMaxSize.x, 641);
    EXPECT_EQ(info.ptMaxSize.y, 481);
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000) << "a proportional control keeps its largest size";

    // Dragging the right edge changes the height with the width.
    const DWORD start = GetTickCount();
    winlayer::HeadlessMouseMove(149, 75);
    winlayer::HeadlessDispatchAll();
    // The control covers columns 50..149, so x 149 is its last column, and y 75 is far enough from
    // the corners to count as the edge alone.
    EXPECT_EQ(SendMessage(control, WM_NCHITTEST, 0, MAKELPARAM(149, 75)), HTRIGHT);
    // Sizing runs in a loop of its own from the press until the button is released. The moves and
    // the release are therefore scheduled before the press; sent afterwards, they would come too
    // late to end it.
    winlayer::HeadlessAt(start + 20, [] { winlayer::HeadlessMouseMove(169, 75); });
    winlayer::HeadlessAt(start + 40, [] { winlayer::HeadlessMouseMove(189, 75); });
    winlayer::HeadlessAt(start + 60, [] { winlayer::HeadlessMouseUp(189, 75); });
    winlayer::HeadlessMouseDown(149, 75);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(rect().left, 50);
    // The mouse went from 149 to 189, 40 columns: 100 + 40 = 140 wide, and half of that, 70, high.
    // The left edge stays where it was.
    EXPECT_EQ(rect().right - rect().left, 140);
    EXPECT_EQ(rect().bottom - rect().top, 70);
    // A corner keeps the proportions by shrinking the side that would grow out of them:
    // 200 x 80 asked, 160 x 80 given.
    winlayer::HeadlessMouseMove(189, 119);
    winlayer::HeadlessDispatchAll();
    // After the first drag the control covers columns 50..189 and rows 50..119, so this is its
    // last pixel.
    EXPECT_EQ(SendMessage(control, WM_NCHITTEST, 0, MAKELPARAM(189, 119)), HTBOTTOMRIGHT);
    const DWORD later = GetTickCount();
    // The corner is pulled by 60 columns and 10 rows, which asks for 140 + 60 = 200 by 70 + 10 =
    // 80. A width of 200 would need a height of 100, so the width is cut to 2 * 80 = 160.
    winlayer::HeadlessAt(later + 20, [] { winlayer::HeadlessMouseMove(249, 129); });
    winlayer::HeadlessAt(later + 40, [] { winlayer::HeadlessMouseUp(249, 129); });
    winlayer::HeadlessMouseDown(189, 119);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(rect().right - rect().left, 160);
    EXPECT_EQ(rect().bottom - rect().top, 80);
    // Without the sizable style the inside is the client area.
    SetWindowLong(control, GWL_STYLE, GetWindowLong(control, GWL_STYLE) & ~kImageSizable);
    // (100, 75) lies well inside the control, now 160 x 80 at (50, 50), away from the edges used
    // for sizing.
    EXPECT_EQ(SendMessage(control, WM_NCHITTEST, 0, MAKELPARAM(100, 75)), HTCLIENT);
}

// Renders the middle one of three linked objects and then checks that its neighbours and its place
// in the page are as they were before the call.
TEST_F(ImageControl, TheObjectRenderingRestoresLinksAndPlace) {
    ObjectList list{};
    // These three objects are not entered in the fixture's list, so the test frees them itself at
    // the end.
    PictureObject* page = ObjCreate(0, Halves(480, 360), nullptr, nullptr, 1);
    // Both ends are included: 109 - 100 + 1 = 10 columns and 57 - 50 + 1 = 8 rows, the size of the
    // frame made below.
    const InclusiveRect place{100, 50, 109, 57};
    ImageFrame* blue = FrameCreate(kPixRgb, 10, 8, 75);
    for (int y = 0; y < 8; ++y) {
        uint8_t* row = FrameGetPixelPtr(blue, 0, y, 1);
        for (int x = 0; x < 10; ++x) row[3 * x] = 0, row[3 * x + 1] = 0, row[3 * x + 2] = 255;
    }
    PictureObject* sticker = ObjCreate(1, blue, nullptr, &place, 1);
    // Covers the whole page and is red where the sticker lies, as is the page beneath. Blue pixels
    // in the result thus show that neither neighbour was drawn into it.
    PictureObject* above = ObjCreate(1, Halves(480, 360), nullptr, nullptr, 1);
    ObjListAppend(&list, page);
    ObjListAppend(&list, sticker);
    ObjListAppend(&list, above);
    HBITMAP bitmap = CtlImageRenderObject(sticker);
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 10) << "the whole object, its last column too";
    EXPECT_EQ(info.bmHeight, 8);
    {
        MemoryCanvas canvas(bitmap);
        for (auto [x, y] : {std::pair{0, 0}, {9, 7}, {5, 3}})
            EXPECT_EQ(GetPixel(canvas.dc, x, y), RGB(0, 0, 255)) << "the object alone";
    }
    // The links are compared in both directions, since later drawing walks from object to object
    // through them.
    EXPECT_EQ(sticker->prev, page);
    EXPECT_EQ(sticker->next, above);
    EXPECT_EQ(sticker->rect.left, 100);
    EXPECT_EQ(sticker->rect.bottom, 57);
    EXPECT_EQ(CtlImageRenderObject(nullptr), nullptr);
    for (PictureObject* o : {page, sticker, above}) ObjFree(o);
}

TEST_F(ImageControl, TheOpenPictureRendersForTheToyPlayerAndShowsByNumber) {
    EXPECT_EQ(CtlImageRenderPicture(parent), nullptr) << "no picture open";
    PaintingRoomStandIn room;
    // The window class stays registered for the whole process, and registering the same name twice
    // fails, so the result is remembered across repeated runs of this test.
    static bool registered = false;
    if (!registered) registered = PicWndRegisterClass(App().instance) != 0;
    ASSERT_TRUE(registered);
    // The handler is in place before the room opens. It looks at the low word alone, where
    // WM_COMMAND carries the command's number.
    room.onCommand = [](WPARAM command) {
        if (LOWORD(command) == 20007) PicWndCloseDocuments(0, nullptr);
    };
    ASSERT_TRUE(room.Open(App().instance));
    // The hook is set for the whole program and is cleared again in the last line of the test.
    AppGetHooks().currentPicture = PicWndCurrentPicture;
    ASSERT_EQ(PicWndOpen(nullptr, nullptr, Halves(480, 360), kFileTypeArt, 10719, 1), 1);
    HWND window = AppImageWndAt(0);
    ASSERT_TRUE(window);
    HBITMAP bitmap = CtlImageRenderPicture(window);
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    // The rendering has the picture's own size, not that of the window showing it.
    EXPECT_EQ(info.bmWidth, 480);
    EXPECT_EQ(info.bmHeight, 360);
    {
        MemoryCanvas canvas(bitmap);
        EXPECT_EQ(GetPixel(canvas.dc, 10, 10), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(canvas.dc, 470, 350), RGB(0, 0, 255));
    }
    // Long 10 = 1 shows the first picture window's page; 2 shows nothing.
    // (The room covers the test's parent: the control goes beside the room's canvas host.)
    HWND shown = CreateWindowEx(0, "image", "", WS_CHILD | WS_VISIBLE, 500, 10, 48, 36, room.main(),
                                nullptr, App().instance, nullptr);
    SetWindowLong(shown, kImageSourceLong, 1);
    // The first sizing of a new control sets the moved bit, so it is cleared before the repaint.
    SetWindowLong(shown, GWL_STYLE, GetWindowLong(shown, GWL_STYLE) & ~kImageMoved);
    Repaint(shown);
    // 480 x 360 is exactly ten times 48 x 36, so the picture fills the control: red in screen
    // columns 500..523, blue in 524..547.
    EXPECT_EQ(At(505, 20), kRed);
    EXPECT_EQ(At(543, 20), kBlue);
    DestroyWindow(shown);
    while (HWND w = AppImageWndAt(0)) DestroyWindow(w);
    // The control and the picture windows are gone before the room they were opened in is closed.
    room.Close();
    AppGetHooks().currentPicture = nullptr;
}

namespace {

int& HintId() {
    static int id = 0;
    return id;
}

// Stands in for the hint hook: it keeps the id it is given, and the test compares that with the
// control's id.
int RecordHint(HWND, LPARAM, int fallbackId) {
    HintId() = fallbackId;
    return 1;
}

} // namespace

TEST_F(ImageControl, TheCursorIsTheClassCursorUnlessInactive) {
    HWND control = MakeImage(0, 10, 10, 50, 50, Halves(20, 20), RecordingHook);
    // The words hold tokens, never numbers that name picture windows.
    EXPECT_GT(static_cast<uint32_t>(GetWindowLong(control, kImageSourceLong)), 255u);
    // The cast to unsigned makes a token with its top bit set count as a large number instead of a
    // negative one.
    EXPECT_GT(static_cast<uint32_t>(GetWindowLong(control, kImageHookLong)), 255u);
    const HCURSOR pointing = LoadCursor(App().instance, MAKEINTRESOURCE(kCursorPointingHand));
    const HCURSOR open = LoadCursor(App().instance, MAKEINTRESOURCE(kCursorOpenHand));
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // A copy of the whole set of hooks, put back at the end, so that the hint hook doesn't stay
    // active for other tests.
    const AppHooks saved = AppGetHooks();
    AppGetHooks().setCursorHint = RecordHint;
    // Packed as WM_SETCURSOR expects it: the hit-test code in the low word and the mouse message
    // in the high word.
    const LPARAM over = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    EXPECT_EQ(SendMessage(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), over), 1);
    EXPECT_EQ(GetCursor(), pointing);
    EXPECT_EQ(HintId(), kId) << "the tour guide hears of the control";
    // A room that swaps the class cursor is obeyed by every active image control.
    const ULONG_PTR before =
        SetClassLongPtr(control, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(arrow));
    SendMessage(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), over);
    EXPECT_EQ(GetCursor(), arrow);
    // The class cursor is still the arrow at this point, so the open hand shows that an inactive
    // control doesn't use the class cursor.
    SetWindowLong(control, GWL_STYLE, GetWindowLong(control, GWL_STYLE) | kImageInactive);
    SendMessage(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), over);
    EXPECT_EQ(GetCursor(), open);
    // The cursor belongs to the window class, not to this control, and would otherwise stay
    // changed for controls made later.
    SetClassLongPtr(control, GCLP_HCURSOR, static_cast<LONG_PTR>(before));
    AppGetHooks() = saved;
}

TEST_F(ImageControl, ObjectsAboveThePageShowUnlessMarked) {
    // A green band of 480 x 20 over rows 100..119 of the page.
    ImageFrame* green = FrameCreate(kPixRgb, 480, 20, 75);
    // The frame is filled in its own rows 0..19; the band below places them in rows 100..119 of
    // the page.
    for (int y = 0; y < 20; ++y) {
        uint8_t* row = FrameGetPixelPtr(green, 0, y, 1);
        for (int x = 0; x < 480; ++x) row[3 * x] = 0, row[3 * x + 1] = 255, row[3 * x + 2] = 0;
    }
    const InclusiveRect band{0, 100, 479, 119};
    PictureObject* above = ObjCreate(1, green, nullptr, &band, 1);
    // Must be entered before MakeImage adds the page, because the page is then fetched as the last
    // element of the list.
    objects.push_back(above);
    HWND control = MakeImage(kImageObject, 0, 0, 480, 360, Halves(480, 360));
    PictureObject* page = objects.back(); // made with the control
    // The two objects are linked by hand in both directions, without an ObjectList around them.
    page->next = above;
    above->prev = page;
    // The unmarked pass comes first, so in the second the control has to draw the page over the
    // green that is already on the screen.
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "shown");
        above->marked = marked ? 1 : 0;
        Repaint(control);
        // Rows 99 and 120 lie just outside the band, 100 and 119 are its first and last. Column 10
        // is in the red half, 470 in the blue one.
        EXPECT_EQ(At(10, 99), kRed);
        EXPECT_EQ(At(10, 100), marked ? kRed : 0x00FF00u);
        EXPECT_EQ(At(470, 119), marked ? kBlue : 0x00FF00u);
        EXPECT_EQ(At(470, 120), kBlue);
    }
    // The links are taken apart before tear-down frees the two objects one after the other.
    page->next = nullptr;
    above->prev = nullptr;
    DestroyWindow(control);
}
