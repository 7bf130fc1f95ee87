#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/app_state.h"
#include "toolkit/colors.h"
#include "toolkit/tool_state.h"
#include "win/win32.h"

namespace {

// The wParam and lParam of each WM_COMMAND, in order of arrival. The list outlives a test, so
// SetUp empties it.
std::vector<std::pair<WPARAM, LPARAM>> commands;

// Serves the panel and the control alike. Passing everything on to DefWindowProc lets the control
// keep the window text that the one-bit page test sets.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands.emplace_back(wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

// An open option panel with its active-colour control, recorded in the tool state.
class ColorsTest : public testing::Test {
protected:
    HWND panel = nullptr;
    HWND control = nullptr;

    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = PanelProc;
        wc.lpszClassName = "ColorsTestPanel";
        RegisterClass(&wc);
        *ToolGetState() = ToolState{};
        commands.clear();
        SetColours({10, 20, 30}, {40, 50, 60});
    }
    // Destroying the panel takes its child control with it, so the control needs no call of its
    // own.
    void TearDown() override {
        if (panel) DestroyWindow(panel);
        *ToolGetState() = ToolState{};
        App().paintingMode = 0;
    }
    // Call this before the colour change under test, since messages go to the panel recorded here.
    // The painting mode follows from the dialog number: 4201 and 4202 give mode 1, 4222 gives mode
    // 2.
    void OpenPanel(int dialogId, int controlId) {
        panel = CreateWindowEx(0, "ColorsTestPanel", "", WS_POPUP | WS_VISIBLE, 0, 380, 640, 100,
                               nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the control id, which is how the control
        // can be found from its panel.
        control =
            CreateWindowEx(0, "ColorsTestPanel", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, panel,
                           reinterpret_cast<HMENU>(intptr_t(controlId)), nullptr, nullptr);
        ToolGetState()->panelWindow = panel;
        ToolGetState()->panelDialogId = dialogId;
        App().paintingMode = dialogId >= 4221 ? 2 : 1;
    }
    // The primary goes first: setting it may move the old primary into the secondary, and the
    // second call then overwrites that with s.
    static void SetColours(RgbTriple p, RgbTriple s) {
        ColorsSetPrimaryRgb(&p, 1);
        ColorsSetSecondaryRgb(&s, 1);
    }
    static std::array<uint8_t, 3> Primary() {
        uint8_t* rgb = ColorsPrimaryRgb(nullptr);
        return {rgb[0], rgb[1], rgb[2]};
    }
    static std::array<uint8_t, 3> Secondary() {
        uint8_t rgb[3];
        ColorsSecondaryRgb(rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    // Whether c can be a rainbow colour: each channel is one of 0, 51, 102, 153, 204 and 255, and
    // c is neither black (sum 0) nor white (sum 765). So 51,0,255 passes, while 10,20,30 fails at
    // its first channel.
    static bool InCube(std::array<uint8_t, 3> c) {
        for (uint8_t v : c)
            if (v % 51) return false;
        int sum = c[0] + c[1] + c[2];
        return sum != 0 && sum != 765;
    }
};

// Builds a record for comparison. An argument given as {} becomes zeros, so a case can name just
// the model it converts from.
ColorRecord Record(int model, int gray, std::array<uint8_t, 3> rgb, std::array<uint8_t, 3> hsl,
                   std::array<uint8_t, 4> cmyk) {
    ColorRecord c{};
    c.model = model;
    c.gray = gray;
    c.red = rgb[0], c.green = rgb[1], c.blue = rgb[2];
    c.hue = hsl[0], c.saturation = hsl[1], c.lightness = hsl[2];
    c.cyan = cmyk[0], c.magenta = cmyk[1], c.yellow = cmyk[2], c.black = cmyk[3];
    return c;
}

} // namespace

// The model number picks which fields are read: 1 gray, 2 HSL, 3 RGB, 4 CMYK. The fields of the
// other models are then computed from them.
TEST_F(ColorsTest, ConvertFillsEveryModelFromOne) {
    struct Case {
        ColorRecord in;
        ColorRecord out;
    };
    // Gray 0x1C8 is cut to its low byte, 0xC8 = 200, and cyan, magenta and yellow become 255 - 200
    // = 55. Pure red gets gray 127, the same as its lightness. Full CMYK black comes out as gray 1
    // and RGB 1,1,1, not as 0.
    const Case cases[] = {
        {Record(1, 0x1C8, {}, {}, {}),
         Record(1, 200, {200, 200, 200}, {0, 0, 200}, {55, 55, 55, 0})},
        {Record(3, 0, {255, 0, 0}, {}, {}),
         Record(3, 127, {255, 0, 0}, {0, 255, 127}, {0, 255, 255, 0})},
        {Record(2, 0, {}, {84, 255, 127}, {}),
         Record(2, 127, {0, 255, 0}, {84, 255, 127}, {255, 0, 255, 0})},
        {Record(4, 0, {}, {}, {0, 0, 0, 255}), Record(4, 1, {1, 1, 1}, {0, 0, 1}, {0, 0, 0, 255})},
    };
    for (const Case& c : cases) {
        ColorRecord out{};
        ColorsConvert(&c.in, &out, c.in.model);
        EXPECT_TRUE(ColorsEqual(&out, &c.out)) << c.in.model << ": gray " << out.gray;
        ColorRecord same = c.in; // in place
        ColorsConvert(&same, &same, c.in.model);
        EXPECT_TRUE(ColorsEqual(&same, &c.out)) << c.in.model;
    }
    // For a model number outside 1 to 4, the number is stored but the colour fields stay as they
    // were.
    ColorRecord other = Record(3, 5, {1, 2, 3}, {}, {});
    ColorsConvert(&other, &other, 9);
    EXPECT_EQ(other.model, 9);
    EXPECT_EQ(other.gray, 5);
    EXPECT_EQ(other.red, 1);
}

// With 0 as the second argument a changed primary would replace the secondary and send a command.
// An equal one must do neither, or picking the same colour twice would lose the secondary.
TEST_F(ColorsTest, SettingTheSamePrimaryChangesNothing) {
    OpenPanel(4202, kActiveColorControlMode1);
    RgbTriple same{10, 20, 30};
    ColorsSetPrimaryRgb(&same, 0);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(Secondary(), (std::array<uint8_t, 3>{40, 50, 60}));
}

TEST_F(ColorsTest, NewPrimaryPushesTheOldToSecondaryAndTellsThePanel) {
    OpenPanel(4202, kActiveColorControlMode1);
    RgbTriple blue{0, 0, 1}; // not black: an ordinary colour
    ColorsSetPrimaryRgb(&blue, 0);
    EXPECT_EQ(Primary(), (std::array<uint8_t, 3>{0, 0, 1}));
    EXPECT_EQ(Secondary(), (std::array<uint8_t, 3>{10, 20, 30}));
    // Both colours changed, yet one command is sent. Its lParam is 2 for a primary change; a
    // secondary change sends 4.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (std::pair<WPARAM, LPARAM>{10350, 2}));
    ColorsNextRainbow(); // not in rainbow mode
    EXPECT_EQ(Primary(), (std::array<uint8_t, 3>{0, 0, 1}));

    commands.clear();
    ColorsSetSecondaryRgb(&blue, 0);
    ColorsSetSecondaryRgb(&blue, 0); // the same value still tells the panel
    EXPECT_EQ(commands, (std::vector<std::pair<WPARAM, LPARAM>>{{10350, 4}, {10350, 4}}));
}

TEST_F(ColorsTest, BlackStartsRainbowModeAndEachStrokeMovesOn) {
    OpenPanel(4222, kActiveColorControlMode2);
    RgbTriple black{0, 0, 0};
    ColorsSetPrimaryRgb(&black, 0);
    EXPECT_EQ(Secondary(), (std::array<uint8_t, 3>{40, 50, 60})); // unchanged
    EXPECT_TRUE(InCube(Primary()));
    ASSERT_FALSE(commands.empty());
    // How many commands arrive is left open, but each must report the primary. The wParam is 10351
    // here, against 10350 with the mode 1 panel.
    for (const auto& c : commands) EXPECT_EQ(c, (std::pair<WPARAM, LPARAM>{10351, 2}));
    for (int stroke = 0; stroke < 30; ++stroke) {
        std::array<uint8_t, 3> before = Primary();
        ColorsNextRainbow();
        EXPECT_TRUE(InCube(Primary()));
        // The next random colour may equal the current one, and then the secondary need not hold
        // the colour from before the stroke. It is checked just when the primary moved.
        if (Primary() != before) {
            EXPECT_EQ(Secondary(), before);
        }
    }
    ColorRecord primary;
    EXPECT_EQ(ColorsGetPrimary(&primary), kColorModelRgb);
    RgbTriple red{255, 0, 0}; // any colour from outside ends rainbow mode
    ColorsSetPrimaryRgb(&red, 1);
    ColorsNextRainbow();
    EXPECT_EQ(Primary(), (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST_F(ColorsTest, RainbowColourEqualToTheSecondaryKeepsTheSecondary) {
    // The colour the generator draws next, with black and white turned into grays.
    winlayer::CrtSrand(1234);
    RgbTriple next;
    // Each channel takes one draw, in the order red, green, blue; a draw modulo 6 gives 0 to 5, so
    // a channel is at most 5 * 51 = 255. The prediction holds only while the generator draws in
    // this same order.
    next.red = uint8_t(winlayer::CrtRand() % 6 * 51);
    next.green = uint8_t(winlayer::CrtRand() % 6 * 51);
    next.blue = uint8_t(winlayer::CrtRand() % 6 * 51);
    if (next.red + next.green + next.blue == 0) next = {51, 51, 51};
    if (next.red + next.green + next.blue == 765) next = {204, 204, 204};
    SetColours({10, 20, 30}, next);
    // The prediction used up three draws, so the same seed is set again to make the call below
    // start from the first of them.
    winlayer::CrtSrand(1234);
    RgbTriple black{0, 0, 0};
    ColorsSetPrimaryRgb(&black, 1);
    const std::array<uint8_t, 3> expected{next.red, next.green, next.blue};
    EXPECT_EQ(Primary(), expected);
    // The secondary keeps the colour it had and does not take the old primary 10,20,30.
    EXPECT_EQ(Secondary(), expected);
}

// Frame type 0 is the one-bit page and gets a gray record, while type 3 gets the RGB colour. With
// no panel open there is no control to ask, so both colours come out as gray 0.
TEST_F(ColorsTest, WithoutPanelNothingIsSentAndOneBitPagesDrawBlack) {
    RgbTriple green{0, 200, 0};
    ColorsSetPrimaryRgb(&green, 0);
    ColorsRefreshControl();
    ColorRecord c;
    EXPECT_EQ(ColorsPrimaryForFrame(0, &c), kColorModelGray);
    EXPECT_EQ(c.gray, 0);
    EXPECT_EQ(ColorsSecondaryForFrame(0, &c), kColorModelGray);
    EXPECT_EQ(c.gray, 0);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(ColorsPrimaryForFrame(3, &c), kColorModelRgb);
    EXPECT_EQ(c.green, 200);
}

// The control's window text decides: "1" makes the primary white and the secondary black, "0" the
// reverse. The stored colours play no part until another frame type is asked for, as type 4 is at
// the end.
TEST_F(ColorsTest, OneBitPagesFollowTheActiveColourControl) {
    OpenPanel(4201, kActiveColorControlMode1);
    ColorRecord p, s;
    SetWindowText(control, "1");
    ColorsPrimaryForFrame(0, &p);
    ColorsSecondaryForFrame(0, &s);
    EXPECT_EQ(p.gray, 255);
    // The other models are filled in to match the gray, so callers may read any of them.
    EXPECT_EQ(p.red, 255);
    EXPECT_EQ(p.black, 0);
    EXPECT_EQ(s.gray, 0);
    SetWindowText(control, "0");
    ColorsPrimaryForFrame(0, &p);
    ColorsSecondaryForFrame(0, &s);
    EXPECT_EQ(p.gray, 0);
    EXPECT_EQ(s.gray, 255);
    EXPECT_EQ(ColorsSecondaryForFrame(4, &s), kColorModelRgb);
    EXPECT_EQ(s.blue, 60);
}

TEST_F(ColorsTest, RefreshInvalidatesTheActiveColourControl) {
    OpenPanel(4201, kActiveColorControlMode1);
    // New windows start with an area waiting to be painted. It has to be gone first, or the check
    // after the refresh would succeed without the refresh doing anything.
    UpdateWindow(panel);
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(control, &r, FALSE));
    ColorsRefreshControl();
    EXPECT_TRUE(GetUpdateRect(control, &r, FALSE));
    EXPECT_EQ(r.right - r.left, 50);
}
