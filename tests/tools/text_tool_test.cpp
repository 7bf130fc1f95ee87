/*
 * Checks the text tool through its two entrances: a panel dialog with font buttons, sliders and
 * colour cells, and a canvas handler that takes tool events. Both act on one text input and one
 * set of text settings, which the tests read back together with the caret, the object count and
 * the sounds asked for. Opening the panel lists the fonts and starts the input, and closing it
 * ends the input, so hooks and faces must be set before Open. Fakes stand in for the screen's font
 * list and for the handler that moves stickers.
 */
#include "tools/text/text_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "text_fixture.h"
#include "tools/text/text_draw.h"
#include "ui/control_classes.h"
#include "ui/slider.h"

namespace {

struct Face {
    const char* name;
    DWORD type;
};
// The faces FakeFaces lists next. They are kept at file level because the enumerator's one free
// argument, data, belongs to proc.
std::vector<Face> faces;

int CALLBACK FakeFaces(HDC, LPCSTR, FONTENUMPROC proc, LPARAM data) {
    for (const Face& f : faces) {
        LOGFONT font{};
        std::strcpy(font.lfFaceName, f.name);
        font.lfCharSet = ANSI_CHARSET;
        font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        TEXTMETRIC metrics{};
        // A result of 0 from proc ends the listing, as in the Windows font enumeration.
        if (!proc(&font, &metrics, f.type, data)) return 0;
    }
    return 1;
}
void ListFakeFaces(HWND) {
    TextListFontsWith(nullptr, FakeFaces);
}

// A sticker the fake move handler takes a press on, and the events it was given.
InclusiveRect stickerRect{200, 200, 240, 240};
std::vector<int> moveEvents;
int FakeMove(HWND, int32_t argument, int event) {
    moveEvents.push_back(event);
    // The argument packs x in the low half and y in the high half; int16_t keeps positions left of
    // or above the page negative.
    const int32_t x = int16_t(LOWORD(argument)), y = int16_t(HIWORD(argument));
    // The hit test answers through the shared strokeActive and not by the return value, which is 1
    // in either case.
    if (event == kToolEventHitTest)
        ToolGetState()->strokeActive = x >= stickerRect.left && x <= stickerRect.right &&
                                       y >= stickerRect.top && y <= stickerRect.bottom;
    if (event == kToolEventRelease) ToolGetState()->strokeActive = 0;
    return 1;
}

// Adds the panel and the tool's own state to the picture fixture. That state, the hooks and the
// application mode outlive a test, so SetUp gives each test the same start.
class TextTool : public TextPictureTest {
protected:
    HWND panel = nullptr;

    void SetUp() override {
        TextPictureTest::SetUp();
        // The control classes stay registered for the rest of the run.
        CtlRegisterClasses(GetModuleHandle(nullptr));
        App().paintingMode = 2;
        TextToolGetState() = TextToolState{};
        TextToolGetHooks() = TextToolHooks{nullptr, TextListFonts};
        ToolGetState()->liveHandler = ToolTextCanvasProc;
        ToolGetState()->currentTool = 10130;
        moveEvents.clear();
        SndClearRequests();
    }
    void TearDown() override {
        // The panel goes first, while the picture window and the hooks it works with are still
        // there. A test that closes it itself must set panel to null, or it would be destroyed
        // twice.
        if (panel) DestroyWindow(panel);
        TextToolGetHooks() = TextToolHooks{nullptr, TextListFonts};
        ToolGetState()->liveHandler = nullptr;
        ToolGetState()->strokeActive = 0;
        App().paintingMode = 0;
        TextPictureTest::TearDown();
    }
    void Open(int dialog = IDD_TEXT_PANEL_2) {
        panel = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(dialog),
                                  picture.room.main(), ToolTextPanelProc, 0);
        ASSERT_NE(panel, nullptr);
    }
    // Reads the control's own style, since IsWindowVisible would also ask whether its parents are
    // visible.
    bool Shown(int id) const {
        return (GetWindowLong(GetDlgItem(panel, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    void Canvas(int event, int32_t argument = 0) { ToolTextCanvasProc(window, argument, event); }
    void CanvasType(const char* text) {
        for (const char* c = text; *c; ++c) Canvas(kToolEventChar, uint8_t(*c));
    }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const SndRequest& r : SndRequests()) out.push_back(r.name);
        return out;
    }
    POINT Caret() const {
        // Starts from a place no test expects, so a call that writes nothing shows up.
        POINT p{-1, -1};
        GetCaretPos(&p);
        return p;
    }
};

TEST_F(TextTool, OpeningShowsTheCaretAtTheStartAndHiEnterCommitsAndMovesItDown) {
    Open();
    const TEXTMETRIC tm = Metrics(37);
    EXPECT_EQ(TextToolGetState().input, 1);
    EXPECT_EQ(TextGetSettings().size, 36);
    EXPECT_EQ(TextGetSettings().angle, 0);
    EXPECT_EQ(Caret().x, 10);
    EXPECT_EQ(Caret().y, 50 + 1 - tm.tmAscent);
    const int before = ObjectCount();
    // Through the tool the return key does the whole step: it commits the line and moves to the
    // next without a call of TextNewLine here.
    CanvasType("Hi\r");
    EXPECT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(Top()->kind, kObjectText);
    EXPECT_EQ(Caret().x, 10);
    EXPECT_EQ(Caret().y, 50 + tm.tmHeight + tm.tmExternalLeading + 1 - tm.tmAscent);
}

TEST_F(TextTool, TypedLettersAreSpokenOnTheCanvasAndInThePanel) {
    Open();
    CanvasType("a!");
    // The exclamation mark is typed but has no sound. Capitals use the name of the small letter;
    // on the canvas the name ends in _S in mode 2 and in _A in mode 1, and in the panel it has no
    // ending.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"_a_S"}));
    SndClearRequests();
    CanvasType("B7");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"_b_S", "_7_S"}));
    SndClearRequests();
    SendMessage(panel, WM_CHAR, 'a', 0);
    SendMessage(panel, WM_CHAR, 'Q', 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"_a", "_q"}));
    EXPECT_EQ(std::string(TextGetInput().buffer, size_t(TextGetInput().length)), "a!B7aQ");
    App().paintingMode = 1;
    SndClearRequests();
    CanvasType("z");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"_z_A"}));
}

TEST_F(TextTool, APressOnAStickerMovesTheStickerAndADragOnThePageMovesTheLine) {
    TextToolGetHooks().moveObject = FakeMove;
    Open();
    CanvasType("Hi");
    // The mouse functions take screen positions, so the client origin is added: sx + 220 is x 220
    // in the window, inside the sticker's 200 to 240.
    const int sx = PaintingRoomStandIn::kClientX, sy = PaintingRoomStandIn::kClientY;
    winlayer::HeadlessMouseDown(sx + 220, sy + 220);
    winlayer::HeadlessDispatchAll();
    winlayer::HeadlessMouseMove(sx + 230, sy + 225);
    winlayer::HeadlessDispatchAll();
    winlayer::HeadlessMouseUp(sx + 230, sy + 225);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(moveEvents, (std::vector<int>{kToolEventHitTest, kToolEventPress, kToolEventMove,
                                            kToolEventRelease}));
    EXPECT_EQ(TextGetInput().originX, 10);
    EXPECT_EQ(TextGetInput().originY, 50);
    moveEvents.clear();
    // This press misses the sticker, so the move handler gets the hit test and nothing more. The
    // drag by 30, 20 shifts the line from 10, 50 to 40, 70.
    winlayer::HeadlessMouseDown(sx + 100, sy + 100);
    winlayer::HeadlessDispatchAll();
    winlayer::HeadlessMouseMove(sx + 130, sy + 120);
    winlayer::HeadlessDispatchAll();
    winlayer::HeadlessMouseUp(sx + 130, sy + 120);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(moveEvents, (std::vector<int>{kToolEventHitTest}));
    EXPECT_EQ(TextGetInput().originX, 40);
    EXPECT_EQ(TextGetInput().originY, 70);
    EXPECT_EQ(std::string(TextGetInput().buffer, size_t(TextGetInput().length)), "Hi");
}

TEST_F(TextTool, EscapeEmptiesAndAToolChangeCommitsTheText) {
    Open();
    CanvasType("Hi");
    // Argument 1 empties the line and keeps the input open; argument 0, used below, commits it and
    // ends the input.
    Canvas(kToolEventEndStroke, 1);
    EXPECT_EQ(TextGetInput().length, 0);
    EXPECT_EQ(TextToolGetState().input, 1);
    const int before = ObjectCount();
    CanvasType("Yo");
    // The switch: event 2 commits, event 6 starts an empty input, closing the panel ends it.
    Canvas(kToolEventEndStroke, 0);
    EXPECT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(TextToolGetState().input, 0);
    Canvas(kToolEventActivate, 0);
    EXPECT_EQ(TextToolGetState().input, 1);
    DestroyWindow(panel);
    panel = nullptr;
    EXPECT_EQ(TextToolGetState().input, 0);
    EXPECT_EQ(TextGetInput().active, 0);
    EXPECT_EQ(PicWndGetOverlay(window), nullptr);
    EXPECT_EQ(ObjectCount(), before + 1);
}

TEST_F(TextTool, FontButtonsFollowTheFontList) {
    struct Case {
        std::vector<Face> faces;
        int shownButtons;
        bool angleSlider;
    } cases[] = {
        {{{"Alpha", TRUETYPE_FONTTYPE}, {"Beta", TRUETYPE_FONTTYPE}, {"Gamma", TRUETYPE_FONTTYPE}},
         3,
         true},
        {{{"System", RASTER_FONTTYPE}}, 1, false},
    };
    TextToolGetHooks().listFonts = ListFakeFaces;
    for (const Case& c : cases) {
        faces = c.faces;
        Open();
        // Button n, counted from 0, is shown when n is less than the number of faces. The angle
        // controls are hidden when the only face is a bitmap one.
        for (int id = IDC_TEXT_FONT_FIRST; id <= IDC_TEXT_FONT_LAST; ++id)
            EXPECT_EQ(Shown(id), id - IDC_TEXT_FONT_FIRST < c.shownButtons) << id;
        EXPECT_EQ(Shown(IDC_TEXT_ANGLE), c.angleSlider);
        EXPECT_EQ(Shown(IDC_TEXT_ANGLE_PICTURE), c.angleSlider);
        DestroyWindow(panel);
        panel = nullptr;
    }
}

TEST_F(TextTool, TheScreensFacesFillTheButtonsInTheirSortedOrder) {
    Open();
    const FontList& list = TextFontList();
    ASSERT_GT(list.count, 0);
    ASSERT_LE(list.count, kFontListMax);
    // The comparison gives 0 or more when the first entry may stand before the second, the
    // opposite sign to strcmp.
    for (int i = 1; i < list.count; ++i)
        EXPECT_GE(TextFontCompare(&list.entries[i - 1], &list.entries[i]), 0) << i;
    for (int id = IDC_TEXT_FONT_FIRST; id <= IDC_TEXT_FONT_LAST; ++id)
        EXPECT_EQ(Shown(id), id < IDC_TEXT_FONT_FIRST + list.count) << id;
}

TEST(TextToolDirection, PositionsGiveAnglesAndAnglesSnapBack) {
    struct Case {
        int32_t position, angle;
    } cases[] = {{2, 270}, {3, 315}, {4, 0}, {5, 45}, {6, 90}};
    for (const Case& c : cases) {
        EXPECT_EQ(TextAngleOfPosition(c.position), c.angle);
        EXPECT_EQ(TextPositionOfAngle(c.angle), c.position);
    }
    // (angle + 22) / 45 rounds a near angle to its position.
    EXPECT_EQ(TextPositionOfAngle(20), 4);
    EXPECT_EQ(TextPositionOfAngle(23), 5);
    // 300 is nearer to 315 than to 270: (300 + 22) / 45 is 7 in whole numbers, and 7 x 45 = 315 is
    // position 3.
    EXPECT_EQ(TextPositionOfAngle(300), 3);
}

TEST_F(TextTool, SlidersAndFontButtonsChangeTheTextSettings) {
    Open();
    CanvasType("Hi");
    CtlSliderSetPos(panel, IDC_TEXT_SIZE, 60);
    SendMessage(panel, WM_COMMAND, IDC_TEXT_SIZE, 0);
    EXPECT_EQ(TextGetSettings().size, 60);
    CtlSliderSetPos(panel, IDC_TEXT_ANGLE, 6);
    SendMessage(panel, WM_COMMAND, IDC_TEXT_ANGLE, 0);
    EXPECT_EQ(TextGetSettings().angle, 90);
    SendMessage(panel, WM_COMMAND, IDC_TEXT_FONT_FIRST + 2, 0);
    EXPECT_EQ(TextGetSettings().fontIndex, 2);
    // The text was laid out again turned downward: the caret follows the pen down from y 50.
    EXPECT_GT(TextGetInput().penX, 10);
    // penX runs along the line as if it were level, from the origin x 10. At 90 degrees that
    // distance is added to y instead: a penX of 70 would put the caret at 50 + 60 = 110.
    EXPECT_EQ(Caret().y, 50 + TextGetInput().penX - 10);
}

TEST_F(TextTool, AColourCellClickedIsTakenAtTheFirstLetter) {
    Open();
    HWND grid = GetDlgItem(panel, IDC_TEXT_COLORS_2);
    RECT r{};
    GetWindowRect(grid, &r);
    // The grid is 8 cells wide and 3 high. Cell 15 is column 15 % 8 = 7 in row 15 / 8 = 1.
    const int cw = (r.right - r.left + 1) / 8, ch = (r.bottom - r.top + 1) / 3;
    struct Case {
        int cell, index;
    } cases[] = {{1, 12}, {2, 13}, {3, 1},  {4, 22},  {5, 10},  {6, 23},
                 {7, 11}, {8, 2},  {15, 9}, {16, 14}, {23, 21}, {0, 0}};
    for (const Case& c : cases) {
        TextToolGetState().colourIndex = 0;
        // The command sent below carries no position, so the pointer has to be on the cell first,
        // 2 pixels inside its corner.
        winlayer::HeadlessMouseMove(r.left + (c.cell % 8) * cw + 2, r.top + (c.cell / 8) * ch + 2);
        winlayer::HeadlessDispatchAll();
        SendMessage(panel, WM_COMMAND, IDC_TEXT_COLORS_2, 0);
        EXPECT_EQ(TextToolGetState().colourIndex, c.index) << c.cell;
    }
}

} // namespace
