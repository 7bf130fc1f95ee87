/*
 * Drives the effects panel and canvas procedures, and the strip stamping behind them, on a small
 * white page with a sticker and a toy. A click on the canvas takes the library, effect, slider and
 * strip from the shared EffectsToolGetState(), then plays a toy, runs a built-in effect or stamps
 * frames of a strip. Hooks replace the effect host and the toy player by recorders, so those paths
 * show which values arrive, while the stamping tests read real page pixels. The state, hooks and
 * services are global, so SetUp resets them before a test and TearDown puts them back.
 */
#include "tools/effects_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/app_state.h"
#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "effects/effects_host.h"
#include "frame_fixture.h"
#include "image/pixel_types.h"
#include "program_module.h"
#include "resources/resource.h"
#include "toolkit/tool_state.h"
#include "ui/control_classes.h"
#include "win/handles.h"
#include "win/strings.h"
#include "win/win32.h"

namespace {

struct RunCall {
    int32_t option, amount, n;
};
std::vector<RunCall> runs;
// Stands in for the effect host: it keeps the numbers it was called with and leaves the document
// alone. The hook is a plain function pointer, so the record has to be a global, which SetUp
// empties.
int RecordRun(PictureDoc*, InclusiveRect*, int32_t option, int32_t amount, int32_t n) {
    runs.push_back({option, amount, n});
    return 0;
}
int toyPlays = 0;
void RecordToyPlay(HWND, const char*, int, int, int) {
    ++toyPlays;
}

using Rgb = std::vector<uint8_t>;
const Rgb kWhite{255, 255, 255}, kKey{0, 255, 0};

// An RGB strip of square frames: frame k filled with colours[k], its top-left pixel the key.
ImageFrame* Strip(int w, const std::vector<Rgb>& colours) {
    ImageFrame* f = FrameCreate(kPixRgb, w, w * int(colours.size()), 75);
    for (int y = 0; y < FrameGetHeight(f); ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(FrameGetPixelPtr(f, x, y, 1),
                        (x == 0 && y % w == 0 ? kKey : colours[size_t(y / w)]).data(), 3);
    return f;
}

// A picture with a white RGB page of 40 x 30, shown in a window of its own whose view covers the
// page, a sticker and a moving toy; the hooks record the host runs and the toy plays.
class EffectsToolTest : public FrameTest {
protected:
    PictureDoc doc{};
    PictureView view{};
    PictureObject* page = nullptr;
    PictureObject* sticker = nullptr;
    PictureObject* toy = nullptr;
    HWND canvas = nullptr;

    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        // Undo has to be on, as one test takes its stamps back through it.
        CfgOptions().noUndo = 0;
        DocGetServices() = DocServices{};
        DocGetServices().playToyClip = RecordToyPlay;
        runs.clear();
        toyPlays = 0;
        EffectsToolGetHooks().runEffect = RecordRun;
        EffectsToolGetState() = EffectsToolState{0, 0, nullptr, 0, 0, 100, nullptr};
        ImageFrame* white = FrameCreate(kPixRgb, 40, 30, 75);
        // 120 bytes are one row of 40 RGB pixels.
        for (int y = 0; y < 30; ++y) std::memset(FrameGetPixelPtr(white, 0, y, 1), 255, 120);
        page = DocAddPageObject(&doc, white, nullptr, nullptr);
        doc.width = 40;
        doc.height = 30;
        // Inclusive corners, so 39 and 29 are the last column and row. Both rectangles are equal,
        // which makes a canvas position the same as a page position in every click below.
        view.windowRect = {0, 0, 39, 29};
        view.pictureRect = view.windowRect;
        doc.view = &view;
        // Inclusive again: 2 to 9 is 8 pixels, the size of the frames made for the two objects.
        const InclusiveRect s{2, 2, 9, 9}, t{20, 2, 27, 9};
        sticker = ObjCreate(1, FrameCreate(kPixRgb, 8, 8, 75), nullptr, &s, 0);
        ObjListAppend(&doc.objects, sticker);
        toy = ObjCreate(1, FrameCreate(kPixRgb, 8, 8, 75), nullptr, &t, 0);
        toy->kind = kObjectToy;
        ObjListAppend(&doc.objects, toy);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        // Without these extra bytes the window would have no room for the document token set
        // below.
        wc.cbWndExtra = kPicWndExtraBytes;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "EFFECTS_TEST_CANVAS";
        RegisterClass(&wc);
        canvas = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr,
                                wc.hInstance, nullptr);
        // A window long holds 32 bits, too few for a 64-bit pointer, so a token stands for the
        // document.
        SetWindowLong(canvas, kPicWndDocOffset, WinPtrToToken(&doc, canvas));
        doc.window = canvas;
        App().paintingMode = 2;
    }
    void TearDown() override {
        DestroyWindow(canvas);
        DocDeleteObjects(&doc, nullptr, 0);
        DocGetServices() = DocServices{};
        EffectsToolGetHooks().runEffect = FxRunEffect;
        // The strip is freed before the state is reset, because the reset drops the only pointer
        // kept here.
        FrameFree(EffectsToolGetState().strip);
        EffectsToolGetState() = EffectsToolState{0, 0, nullptr, 0, 0, 100, nullptr};
        App().paintingMode = 0;
        FrameTest::TearDown();
    }
    // Calls the tool's procedure directly with x in the low word and y in the high word, without
    // going through the window's own message handling.
    void Click(int x, int y) {
        ToolEffectsCanvasProc(canvas, int32_t(MAKELONG(x, y)), kToolEventHitTest);
    }
    Rgb At(int x, int y) {
        const uint8_t* p = FrameGetPixelPtr(ObjImage(page), x, y, 0);
        return Rgb(p, p + 3);
    }
};

TEST_F(EffectsToolTest, DaubelPanelShowsTheControlsOfEachEffect) {
    // The control classes must exist before the dialog is created from its template, or its custom
    // controls could not be made.
    ASSERT_TRUE(CtlRegisterClasses(GetModuleHandle(nullptr)));
    HWND room = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
    HWND panel = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_EFFECTS_PANEL_2),
                                   room, ToolEffectsPanelProc, 0);
    ASSERT_NE(panel, nullptr);
    // Reads the control's own style bit, which does not depend on whether its parents are visible.
    auto shown = [&](int id) {
        return (GetWindowLong(GetDlgItem(panel, id), GWL_STYLE) & WS_VISIBLE) != 0;
    };
    // The listed library's file is not on this test's disc: the program module's own pictures,
    // by control id.
    EXPECT_EQ(EffectsToolGetState().module, GetModuleHandle(nullptr));
    EXPECT_EQ(GetWindowWord(GetDlgItem(panel, IDC_EFFECTS_FIRST + 4), 10), IDC_EFFECTS_FIRST + 4);
    EXPECT_EQ(GetWindowWord(GetDlgItem(panel, IDC_EFFECTS_LIBRARY), 10), IDC_EFFECTS_LIBRARY);
    EXPECT_EQ(EffectsToolGetState().amount, 100); // the slider opens at its top
    // The program lists two effect libraries: the button steps to the second and back.
    SendMessage(panel, WM_COMMAND, WPARAM(IDC_EFFECTS_LIBRARY), 0);
    EXPECT_EQ(EffectsToolGetState().libraryIndex, 1);
    SendMessage(panel, WM_COMMAND, WPARAM(IDC_EFFECTS_LIBRARY), 0);
    EXPECT_EQ(EffectsToolGetState().libraryIndex, 0);
    // Opening: the slider shows, the toggle hides, whatever effect is chosen.
    EXPECT_TRUE(shown(IDC_EFFECTS_AMOUNT));
    EXPECT_TRUE(shown(IDC_EFFECTS_AMOUNT_PICTURE));
    EXPECT_FALSE(shown(IDC_EFFECTS_TWIST));
    // The built-in library: twist toggle and slider by effect.
    EffectsToolGetState().libraryIndex = kEffectsBuiltInLibrary;
    // n counts from 1, while the icon offset and chosenEffect count from 0: row 9 presses the icon
    // at offset 8 and leaves 8 in the state.
    const struct {
        int n;
        bool twist, slider;
    } table[] = {{1, true, true},   {2, false, true},  {3, false, true},   {4, true, false},
                 {5, false, true},  {6, false, true},  {7, false, true},   {8, false, false},
                 {9, false, false}, {10, false, true}, {11, false, true},  {12, true, false},
                 {13, false, true}, {14, true, false}, {15, false, false}, {16, true, true}};
    for (const auto& row : table) {
        SendMessage(panel, WM_COMMAND, WPARAM(IDC_EFFECTS_FIRST + row.n - 1), 0);
        EXPECT_EQ(shown(IDC_EFFECTS_TWIST), row.twist) << row.n;
        EXPECT_EQ(shown(IDC_EFFECTS_AMOUNT), row.slider) << row.n;
        EXPECT_EQ(shown(IDC_EFFECTS_AMOUNT_PICTURE), row.slider) << row.n;
        EXPECT_EQ(EffectsToolGetState().chosenEffect, row.n - 1);
    }
    // A strip library shows the slider and hides the toggle for every picture.
    EffectsToolGetState().libraryIndex = 0;
    // This is effect 8, for which the built-in table hides both controls, and the row before left
    // both shown. The slider showing without the toggle can thus come only from the strip
    // library's rule.
    SendMessage(panel, WM_COMMAND, WPARAM(IDC_EFFECTS_FIRST + 7), 0);
    EXPECT_TRUE(shown(IDC_EFFECTS_AMOUNT));
    EXPECT_FALSE(shown(IDC_EFFECTS_TWIST));
    // The toggle flips the option.
    SendMessage(panel, WM_COMMAND, WPARAM(IDC_EFFECTS_TWIST), 0);
    EXPECT_EQ(EffectsToolGetState().option, 1);
    DestroyWindow(panel);
    DestroyWindow(room);
    CtlUnregisterClasses(GetModuleHandle(nullptr));
}

// In mode 1 the host gets 1000 wherever the slider stands; in mode 2 it gets ten times the slider,
// so 55 arrives as 550. The chosen effect 8 arrives as number 9.
TEST_F(EffectsToolTest, AmountsThatReachTheHost) {
    EffectsToolGetState().libraryIndex = kEffectsBuiltInLibrary;
    EffectsToolGetState().chosenEffect = 8;
    const struct {
        int mode, slider, amount;
    } cases[] = {{1, 10, 1000}, {1, 55, 1000}, {2, 10, 100}, {2, 55, 550}, {2, 100, 1000}};
    for (const auto& c : cases) {
        App().paintingMode = c.mode;
        EffectsToolGetState().amount = c.slider;
        runs.clear();
        // This point is clear of the sticker and the toy, so the click lands on the bare page.
        Click(30, 20);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].amount, c.amount) << c.mode << " " << c.slider;
        EXPECT_EQ(runs[0].n, 9);
    }
    // A click on the sticker picks it; one outside the view does nothing.
    runs.clear();
    Click(4, 4);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(DocNextSelected(&doc, nullptr), sticker);
    // Column 45 is past the view's last column, 39, so the count stays at the one run from the
    // sticker.
    Click(45, 4);
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(EffectsToolTest, MovingToyPlaysAndStickerIsNoStampTarget) {
    // The toy takes the click before the kind of library matters, so no effect may run with either
    // one.
    for (int library : {kEffectsBuiltInLibrary, 0}) {
        EffectsToolGetState().libraryIndex = library;
        runs.clear();
        toyPlays = 0;
        Click(22, 4);
        EXPECT_EQ(toyPlays, 1);
        EXPECT_TRUE(runs.empty());
    }
    // A strip library: the sticker yields nothing, the bare page stamps.
    EffectsToolGetState().strip = Strip(4, {{200, 0, 0}});
    EffectsToolGetState().amount = 10;
    Click(4, 4);
    EXPECT_EQ(At(4, 4), kWhite);
    EXPECT_EQ(page->imageOperation, 0);
    // A 4-pixel frame centred here covers 13 to 16 and 18 to 21, so the pixel under the click is
    // filled, not the key corner.
    Click(15, 20);
    EXPECT_EQ(At(15, 20), (Rgb{200, 0, 0}));
}

TEST_F(EffectsToolTest, OneStampCentredAndClippedAtTheRightEdge) {
    ImageFrame* strip = keep(Strip(8, {{200, 0, 0}}));
    // With a single frame any draw picks frame 0, so the seed has no effect on the colours
    // expected here.
    winlayer::CrtSrand(3);
    FxStampStripOn(&doc, strip, 1, 38, 10);
    // Left 38 - 4 = 34, top 10 - 4 = 6: columns 34..39 are on the page.
    EXPECT_EQ(At(34, 6), kWhite); // the frame's key colour leaves the page alone
    EXPECT_EQ(At(35, 6), (Rgb{200, 0, 0}));
    EXPECT_EQ(At(39, 13), (Rgb{200, 0, 0}));
    EXPECT_EQ(At(33, 8), kWhite);
    EXPECT_EQ(At(36, 5), kWhite);
    EXPECT_EQ(At(36, 14), kWhite);
    EXPECT_EQ(page->image.changed.left, 34);
    // The frame would end at column 41, but the changed area is cut to the page's last column. Its
    // bottom is 6 + 7 = 13.
    EXPECT_EQ(page->image.changed.right, 39);
    EXPECT_EQ(page->image.changed.top, 6);
    EXPECT_EQ(page->image.changed.bottom, 13);
}

TEST_F(EffectsToolTest, TenStampsOfConsecutiveFramesInOneUndoStep) {
    const std::vector<Rgb> colours{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    ImageFrame* strip = keep(Strip(4, colours));
    winlayer::CrtSrand(11);
    // The same draws by the text: the frame counter first, then left and top of each copy.
    std::vector<Rgb> expected(40 * 30, kWhite);
    // The counter moves on before a copy is made, so a first draw of 0 starts with colours[1].
    // Left is 0 to 35 and top 0 to 25 (40 - 4 and 30 - 4 values), which keeps each copy whole on
    // the page. Later copies cover earlier ones, except under their key pixel.
    int counter = winlayer::CrtRand() % 3;
    for (int copy = 0; copy < 10; ++copy) {
        const int left = winlayer::CrtRand() % 36, top = winlayer::CrtRand() % 26;
        counter = (counter + 1) % 3;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (x || y) expected[size_t((top + y) * 40 + left + x)] = colours[size_t(counter)];
    }
    // The same seed replays the draws made above. An additional CrtRand call in the stamping, or
    // another order of calls, would break the match.
    winlayer::CrtSrand(11);
    FxStampStripOn(&doc, strip, 10, 0, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(At(x, y), expected[size_t(y * 40 + x)]) << x << "," << y;
    // One swap has to bring back the white page, which shows that the ten copies share a single
    // undo step.
    UndoSwapObject(&doc, page, 1, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(At(x, y), kWhite);
}

TEST_F(EffectsToolTest, BadStripsAreRefusedWithoutAChange) {
    // 8 x 7 lacks a row for even one square frame. The other two divide into one and two whole
    // frames, but these are far larger than the 40 x 30 page.
    const struct { int w, h; } cases[] = {{360, 360}, {8, 7}, {400, 800}};
    for (const auto& c : cases) {
        ImageFrame* strip = keep(FrameCreate(kPixRgb, c.w, c.h, 75));
        FxStampStripOn(&doc, strip, 3, 10, 10);
        EXPECT_EQ(page->imageOperation, 0) << c.w << "x" << c.h;
        EXPECT_EQ(At(10, 10), kWhite);
    }
    // The refusal is silent. SetUp cleared the list, so a box found here would come from this
    // test.
    EXPECT_TRUE(MsgShownBoxes().empty());
}

TEST_F(EffectsToolTest, StripIsConvertedToThePageType) {
    ImageFrame* gray = FrameCreate(kPixGray, 20, 20, 75);
    for (int y = 0; y < 20; ++y) std::memset(FrameGetPixelPtr(gray, 0, y, 1), 255, 20);
    // The page is now 20 x 20 with one byte per pixel. The strip has to adapt to it, and the page
    // must not turn RGB.
    DocReplacePageImage(&doc, gray);
    FxStampStripOn(&doc, keep(Strip(6, {{200, 100, 50}})), 1, 10, 10);
    ImageFrame* after = ObjImage(page);
    EXPECT_EQ(FrameGetType(after), kPixGray);
    const uint8_t rgb[3] = {200, 100, 50};
    // The 6-pixel frame starts at 10 - 3 = 7, so 8,8 is inside it and 7,7 is its key corner. The
    // key must still leave the page alone after the conversion to gray.
    EXPECT_EQ(FrameGetPixelPtr(after, 8, 8, 0)[0], PixLuminance(rgb));
    EXPECT_EQ(FrameGetPixelPtr(after, 7, 7, 0)[0], 255); // under the key pixel
}

} // namespace
