// The eraser through the picture window: the plain eraser's white strokes with and without
// black-line protection, the explosions that remove the hit sticker or clear the page, the undo
// step each leaves, the panel's start state and the canvas cursors.
#include "tools/eraser_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/picture_cursor.h"
#include "core/settings_options.h"
#include "core/string_res.h"
#include "core/warnings.h"
#include "cursor_module.h"
#include "document/undo_command.h"
#include "media/sound.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/protect_black.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"
#include "tools/object_fixture.h"
#include "ui/control_classes.h"
#include "win/time.h"

namespace {

// Packed as 0xRRGGBB, the same form that Page() and StickerPixel() build, so the values compare
// directly.
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlack = 0;
// The page: white with a red patch and a black line down column 125 drawn over it.
constexpr InclusiveRect kPatch{100, 100, 150, 150};
// Column 125 is the middle of the patch, so one stroke along row 125 meets red pixels, the black
// line and red again.
constexpr int kLineX = 125;
// A red sticker away from the patch.
constexpr InclusiveRect kStickerAt{300, 40, 340, 80};

// Opens the eraser's panel and feeds mouse input to the tool on a prepared page with one red
// sticker. The helpers read three things back: page pixels, sticker pixels and the objects that
// hold an undo step. The sticker pointer may outlive its object, so its pixels and hidden flag are
// read only after StickerKept() has found it in the list.
class EraserTool : public ObjectWindowTest {
protected:
    HWND panel = nullptr;
    PictureObject* sticker = nullptr;

    void SetUp() override {
        ObjectWindowTest::SetUp();
        // With a manual clock the time between two presses is set by the test, so presses in
        // neighbouring cases can be kept from pairing up as a double click.
        winlayer::ClockUseManual(100000);
        ASSERT_EQ(CtlRegisterClasses(instance), 1);
        ASSERT_EQ(StrokeEngineInit(1), 1);
        CfgOptions().noUndo = 0;
        ToolGetState()->liveHandler = ToolEraserCanvasProc;
        // The shared brush size: a stroke along row 125 stays far from row 300, where the cases
        // probe the line a second time.
        PaintingRoomBrushValues.size = 10;
        DrawPage();
        sticker = Sticker(kStickerAt);
        ASSERT_NE(sticker, nullptr);
    }
    void TearDown() override {
        ClosePanel();
        // Activation with 0 drops the tool's brush. It comes before the stroke engine is shut
        // down, and it must also work when a test has already done it.
        ToolEraserCanvasProc(nullptr, 0, kToolEventActivate);
        StrokeEngineInit(0);
        // Cases switch protection off, so it is put back on for whatever runs next.
        PaintSetProtectBlack(1);
        CtlUnregisterClasses(instance);
        winlayer::ClockUseReal();
        ObjectWindowTest::TearDown();
    }
    void DrawPage() {
        ImageFrame* page = DocPageImage(doc);
        for (int y = kPatch.top; y <= kPatch.bottom; ++y)
            for (int x = kPatch.left; x <= kPatch.right; ++x) {
                uint8_t* p = FrameGetPixelPtr(page, x, y, 1);
                p[0] = 255, p[1] = 0, p[2] = 0;
            }
        // Runs after the patch is filled, so that column 125 is black inside the patch as well.
        for (int y = 0; y < 360; ++y) std::memset(FrameGetPixelPtr(page, kLineX, y, 1), 0, 3);
        // The pixels were written straight into the page's memory, so the window has to redraw and
        // the queue has to be emptied before a test reads the screen.
        PicWndRedrawDocRect(doc, nullptr, 0, 1, 1);
        winlayer::HeadlessDispatchAll();
    }
    // Modes count from 1 and the panel tables from 0: mode 2 takes kEraserPanel[1] and tool 10125,
    // mode 1 takes kEraserPanel[0] and tool 10105. The panel is created and entered in the tool
    // state before the canvas side is activated. Calling this again replaces the open panel, which
    // is how the tests get the start state back.
    void OpenPanel(int mode) {
        ClosePanel();
        App().paintingMode = mode;
        ToolGetState()->currentTool = mode == 2 ? 10125 : 10105;
        ToolGetState()->pending.cursorId = 500;
        panel = CreateDialogParam(instance, MAKEINTRESOURCE(kEraserPanel[mode - 1]), room.main(),
                                  reinterpret_cast<DLGPROC>(ToolEraserPanelProc), 0);
        ASSERT_NE(panel, nullptr);
        ToolGetState()->panelWindow = panel;
        ToolGetState()->panelDialogId = kEraserPanel[mode - 1];
        ToolEraserCanvasProc(window, 1, kToolEventActivate);
    }
    // May be called with no panel open. Clearing the pointer keeps TearDown from destroying the
    // same window twice.
    void ClosePanel() {
        if (panel) DestroyWindow(panel);
        panel = nullptr;
        ToolGetState()->panelWindow = nullptr;
        ToolGetState()->panelDialogId = 0;
    }
    // SendMessage returns only after the panel has handled the command, so the choice is in force
    // on the next line.
    void Command(int id) { SendMessage(panel, WM_COMMAND, WPARAM(id), 0); }
    uint32_t Page(int x, int y) const {
        const uint8_t* p = FrameGetPixelPtr(DocPageImage(doc), x, y, 0);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    // Takes the sticker's own coordinates: (20, 20) is the picture point (320, 60), since the
    // sticker starts at (300, 40). A sticker that is gone gives 0xDEAD, which equals none of the
    // three colours. A hidden one is still read, which is why the cases that remove it expect red
    // here.
    uint32_t StickerPixel(int x, int y) const {
        if (!StickerKept()) return 0xDEAD;
        const uint8_t* p = FrameGetPixelPtr(sticker->image.image, x, y, 0);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    // The objects that hold an undo step, by their place in the list, with their labels.
    std::vector<std::pair<int, int32_t>> Steps() const {
        // Place 0 is the page and place 1 the sticker, so {{1, 30300}} says that the sticker holds
        // a step and the page holds none.
        std::vector<std::pair<int, int32_t>> steps;
        int i = 0;
        for (PictureObject* o = DocFirstObject(doc); o; o = o->next, ++i)
            if (o->imageOperation) steps.push_back({i, o->imageOperation});
        return steps;
    }
    // The sticker is still in the list (an object removed for good is gone) and not hidden.
    bool StickerKept() const {
        // Compares the pointer without following it, so the check works even after the object has
        // been freed.
        const std::vector<PictureObject*> all = Stack();
        return std::find(all.begin(), all.end(), sticker) != all.end();
    }
    bool StickerShown() const { return StickerKept() && !sticker->hidden; }
};

// The cases share one page, drawn once in SetUp. Each case makes its change, checks it and undoes
// it, so a failed undo also spoils the cases that follow.
TEST_F(EraserTool, EachModeAndChoiceRemovesWhatItShouldInOneUndoStep) {
    enum Choice { kPlain, kExplosion };
    struct Case {
        const char* what;
        int mode;
        int toggleAll; // presses of SOME/ALL (Daubel side)
        Choice choice;
        std::vector<POINT> drag; // the press, the moves, the release
        int protect;
        // Expected.
        bool stickerShown;
        // Where the colours are read: patch at (110, 125), lineHit at (125, 125) on the stroke's
        // path, lineFar at (125, 300) away from it, and stickerPixel at (20, 20) inside the
        // sticker. A white lineFar therefore means that the whole page was cleared.
        uint32_t patch, lineHit, lineFar, stickerPixel;
        std::vector<std::pair<int, int32_t>> steps;
    };
    // Starts left of the patch and ends right of it, so the stroke crosses the patch's full width
    // and the line.
    const std::vector<POINT> onPage{{90, 125}, {110, 125}, {135, 125}, {160, 125}};
    const std::vector<POINT> onSticker{{310, 60}, {320, 60}, {330, 60}};
    // This point is away from the patch, the line and the sticker, so a change at the probed
    // points comes from clearing the page and not from the press itself.
    const std::vector<POINT> clickPage{{20, 300}, {20, 300}};
    const std::vector<POINT> clickSticker{{320, 60}, {320, 60}};
    const Case cases[] = {
        {"SOME, a sticker hit",
         2,
         0,
         kExplosion,
         clickSticker,
         1,
         false,
         kRed,
         kBlack,
         kBlack,
         kRed,
         {{0, 30302}}},
        {"SOME, only the page hit",
         2,
         0,
         kExplosion,
         clickPage,
         1,
         true,
         kWhite,
         kWhite,
         kWhite,
         kRed,
         {{0, 30300}}},
        {"ALL, a sticker hit",
         2,
         1,
         kExplosion,
         clickSticker,
         1,
         false,
         kWhite,
         kWhite,
         kWhite,
         kRed,
         {{0, 30300}}},
        {"Jaunte side, the page hit",
         1,
         0,
         kExplosion,
         clickPage,
         1,
         false,
         kWhite,
         kWhite,
         kWhite,
         kRed,
         {{0, 30300}}},
        {"plain, SOME, protected",
         2,
         0,
         kPlain,
         onPage,
         1,
         true,
         kWhite,
         kBlack,
         kBlack,
         kRed,
         {{0, 30300}}},
        {"plain, SOME, unprotected",
         2,
         0,
         kPlain,
         onPage,
         0,
         true,
         kWhite,
         kWhite,
         kBlack,
         kRed,
         {{0, 30300}}},
        {"plain, ALL, protected",
         2,
         1,
         kPlain,
         onPage,
         1,
         true,
         kWhite,
         kWhite,
         kBlack,
         kRed,
         {{0, 30300}}},
        {"plain, Jaunte side, protected",
         1,
         0,
         kPlain,
         onPage,
         1,
         true,
         kWhite,
         kWhite,
         kBlack,
         kRed,
         {{0, 30300}}},
        {"plain, on the sticker",
         2,
         0,
         kPlain,
         onSticker,
         1,
         true,
         kRed,
         kBlack,
         kBlack,
         kWhite,
         {{1, 30300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenPanel(c.mode);
        // A fresh panel in mode 2 starts with the ALL flag at 0, so one press gives ALL and no
        // press leaves SOME.
        for (int i = 0; i < c.toggleAll; ++i) Command(IDC_ERASER_ALL);
        // The icon's distance from the first one is the explosion number, here 7. The first icon
        // is the plain eraser and is already chosen in a fresh panel, so kPlain needs no command.
        if (c.choice == kExplosion) Command(kEraserFirstIcon[c.mode - 1] + 7);
        PaintSetProtectBlack(c.protect);
        winlayer::ClockAdvance(1000); // no double click with the last case's press
        // The sticker lies on top, not selected, as the child left it.
        DocSelectObject(doc, DocFirstObject(doc), 1, 0);
        PaintingRoomStandIn::Drag(c.drag);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(ToolGetState()->strokeActive, 0);
        // With ALL, and on the Jaunte side, the plain eraser whitens the line although protection
        // is 1. The stroke therefore goes ahead without protection, and the setting must still
        // read 1 afterwards.
        EXPECT_EQ(PaintProtectBlack(), c.protect) << "the switch comes back";
        EXPECT_EQ(StickerShown(), c.stickerShown);
        EXPECT_EQ(Page(110, 125), c.patch);
        EXPECT_EQ(Page(kLineX, 125), c.lineHit);
        EXPECT_EQ(Page(kLineX, 300), c.lineFar);
        EXPECT_EQ(StickerPixel(20, 20), c.stickerPixel);
        EXPECT_EQ(Steps(), c.steps);

        // One undo gives everything back.
        UndoExecute(doc);
        EXPECT_TRUE(StickerShown());
        EXPECT_EQ(Page(110, 125), kRed);
        EXPECT_EQ(Page(kLineX, 125), kBlack);
        EXPECT_EQ(Page(kLineX, 300), kBlack);
        EXPECT_EQ(StickerPixel(20, 20), kRed);
        // The sticker came back exactly once, neither lost nor doubled.
        EXPECT_EQ(DocCountOverlays(doc), 1);
    }
}

TEST_F(EraserTool, AnExplosionPlaysItsSoundAndAnimationAndNeverCapturesTheMouse) {
    OpenPanel(2);
    SndClearRequests();
    Command(kEraserFirstIcon[1] + 19);
    ASSERT_FALSE(SndRequests().empty());
    EXPECT_STREQ(SndRequests().back().name, "eraser19") << "the preview";
    // Drops the preview's request, which has the same name, so that front() below can only be a
    // sound asked for by the press.
    SndClearRequests();
    // The press and the release are sent apart so that the capture can be checked while the button
    // is still down.
    PaintingRoomStandIn::Down(320, 60);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    PaintingRoomStandIn::Up(320, 60);
    winlayer::HeadlessDispatchAll();
    ASSERT_FALSE(SndRequests().empty());
    EXPECT_STREQ(SndRequests().front().name, "eraser19");
    EXPECT_FALSE(StickerShown());
    EXPECT_EQ(At(20, 300), kWhite) << "the picture shows again after the animation";
    // The animations end on a white window, so the white at (20, 300) alone would not show a
    // repaint. The black line can only be there if the picture was drawn again.
    EXPECT_EQ(At(kLineX, 300), kBlack);
}

TEST_F(EraserTool, APressOutsideThePictureOrOnAPlayingToyExplodesNothing) {
    OpenPanel(2);
    Command(kEraserFirstIcon[1] + 3);
    // Choosing the icon asks for a preview sound, which would otherwise make the empty() check
    // below fail.
    SndClearRequests();
    // Outside the view's rectangle.
    EXPECT_EQ(ToolEraserCanvasProc(window, PackPoint(600, 400), kToolEventHitTest), 1);
    // The same press at (320, 60) removes an ordinary sticker, so the kind and the mark set here
    // are what must stop it.
    sticker->kind = kObjectToy;
    sticker->marked = 1; // playing
    ToolEraserCanvasProc(window, PackPoint(320, 60), kToolEventHitTest);
    EXPECT_TRUE(SndRequests().empty());
    EXPECT_TRUE(StickerShown());
    EXPECT_EQ(Page(110, 125), kRed);
    EXPECT_TRUE(Steps().empty());
}

TEST_F(EraserTool, ReopeningThePanelGivesBackThePlainEraserCursorAndSounds) {
    // 541 is put in as a third cursor. It is set before each query, so a handler that changes
    // nothing leaves 541 showing and fails the check.
    HMODULE cursors = CursorModule({IDCUR_ERASER, IDCUR_EXPLOSION, 541});
    ASSERT_NE(cursors, nullptr);
    ResSetProgramModule(cursors);
    auto shows = [&](int id) {
        return UiPictureCursor() == LoadCursor(cursors, MAKEINTRESOURCE(id));
    };
    OpenPanel(2);
    Command(kEraserFirstIcon[1] + 5);
    Command(IDC_ERASER_ALL);
    EXPECT_EQ(EraserChosenExplosion(), 5);
    EXPECT_EQ(EraserAllFlag(), 1);
    UiSetPictureCursor(541);
    ToolEraserCanvasProc(window, 0, kToolEventSetCursor);
    EXPECT_TRUE(shows(IDCUR_EXPLOSION));
    EXPECT_EQ(ToolGetState()->pending.cursorId, IDCUR_EXPLOSION);
    // Over the sticker the explosion cursor shows too.
    const POINT over = PaintingRoomStandIn::OnScreen(320, 60);
    // The pointer stays over the sticker for the rest of the test, so the plain eraser checks
    // further down are made there too.
    SetCursorPos(over.x, over.y);
    UiSetPictureCursor(541);
    ToolEraserCanvasProc(window, 0, kToolEventSetCursor);
    EXPECT_TRUE(shows(IDCUR_EXPLOSION));

    // Mode 2 is reopened right after explosion 5 and ALL were chosen in it, so leftover choices
    // would show. Mode 1 starts with the flag at 1, which fits the Jaunte case above where an
    // explosion clears the page without any press of the button.
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        OpenPanel(mode);
        EXPECT_EQ(EraserChosenExplosion(), 0);
        EXPECT_EQ(ToolGetState()->eraserExplosion, 0) << "what the picture window reads";
        EXPECT_EQ(EraserAllFlag(), mode == 1 ? 1 : 0);
        const int first = kEraserFirstIcon[mode - 1];
        EXPECT_EQ(GetWindowWord(GetDlgItem(panel, first), kIconCheckWord), 1);
        EXPECT_EQ(GetWindowWord(GetDlgItem(panel, first + 5), kIconCheckWord), 0);
        UiSetPictureCursor(541);
        ToolEraserCanvasProc(window, 0, kToolEventSetCursor);
        EXPECT_TRUE(shows(IDCUR_ERASER)) << "also over the sticker";
        EXPECT_EQ(ToolGetState()->pending.cursorId, IDCUR_ERASER);
    }
    // The flag was 1 in mode 1 just before, so this shows that the button follows the new panel's
    // start value and not the last one.
    OpenPanel(2);
    EXPECT_EQ(GetWindowWord(GetDlgItem(panel, IDC_ERASER_ALL), kIconCheckWord), 0);
    // The program module is put back first, so that resources are no longer looked up in the
    // module about to be freed.
    UseProgramModule();
    FreeLibrary(cursors);
}

TEST_F(EraserTool, TheBrushIsAWhiteSquareOfTheSharedSizeUntilTheToolGoes) {
    // Replaces the 10 from SetUp before the panel opens, because the brush is made with the size
    // in force at activation.
    PaintingRoomBrushValues.size = 23;
    OpenPanel(2);
    ASSERT_NE(PaintingRoomBrush, nullptr);
    EXPECT_EQ(BrushGetShape(PaintingRoomBrush), kBrushShapeSquare);
    EXPECT_EQ(BrushGetSize(PaintingRoomBrush), 23);
    EXPECT_EQ(PaintingRoomBrush->colorSource, kBrushColorOwn);
    // The AND of the three channels is 255 only if each is 255: a single 254 would make it 254.
    EXPECT_EQ(PaintingRoomBrush->color.red & PaintingRoomBrush->color.green &
                  PaintingRoomBrush->color.blue,
              255);
    ToolEraserCanvasProc(window, 0, kToolEventActivate);
    EXPECT_EQ(PaintingRoomBrush, nullptr);
    // Without a brush the plain eraser refuses the press.
    ToolEraserCanvasProc(window, PackPoint(20, 300), kToolEventHitTest);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
}

TEST_F(EraserTool, AStrokeThatCannotBeginLeavesNoUndoStep) {
    OpenPanel(2);
    // Warnings are off just for the stroke that fails and come back on before the checks, so a
    // failed check cannot leave them off.
    MsgEnableWarnings(0);
    // A texture source that cannot be read makes the stroke's start fail.
    PaintingRoomBrush->sourceKind = kBrushSourceTexture;
    std::strcpy(PaintingRoomBrush->texturePath, "C:\\no\\such\\texture.tif");
    PaintingRoomStandIn::Drag({{90, 125}, {160, 125}});
    MsgEnableWarnings(1);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Steps().empty());
    // The drag ran across this point, so red here means that nothing was painted before the start
    // failed.
    EXPECT_EQ(Page(110, 125), kRed);
}

} // namespace
