/*
 * Drives a spin control with simulated mouse input and checks the text of the edit field beside
 * it, the beeps, the stored value and the painted pixels. The fixture builds a parent, a field and
 * a spin that share one id; a test then sets mode, limits and step through the spin's window words
 * and longs and clicks. Input takes effect when messages are dispatched, so results are read after
 * that. The measurement unit and the window classes are shared by the whole process, so the
 * fixture sets them up and puts them back around each of its tests.
 */
#include "ui/spin.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "core/ui_units.h"
#include "program_module.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

using winlayer::HeadlessBeeps;
using winlayer::HeadlessPixel;

constexpr int kField = 50;
// The spin sits at (50, 10), 12 x 20, right of its field; the parent is at the screen's origin.
constexpr int kSpinX = 50, kSpinY = 10;
// In the spin's own rows these are 3 and 17, inside the upper half (rows 0-11) and the lower half
// (rows 12-19).
constexpr POINT kUpper{kSpinX + 6, kSpinY + 3}, kLower{kSpinX + 6, kSpinY + 17};

struct Spin : ::testing::Test {
    HWND parent = nullptr, field = nullptr, spin = nullptr;
    // The classes have to be registered before a window of class "spin" can be created. Records
    // are cleared last, so the beep counts in the tests start at zero.
    void SetUp() override {
        HINSTANCE program = UseProgramModule();
        App().instance = program;
        CtlRegisterClasses(program);
        parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr, program, nullptr);
        field = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, parent, Id(),
                               program, nullptr);
        spin = CreateWindowEx(0, "spin", "", WS_CHILD | WS_VISIBLE, kSpinX, kSpinY, 12, 20, parent,
                              Id(), program, nullptr);
        winlayer::HeadlessClearRecords();
        UiSetMeasureUnit(kUnitInches);
    }
    // Destroying the parent also destroys its children, which leaves no window of the classes when
    // they are unregistered.
    void TearDown() override {
        DestroyWindow(parent);
        CtlUnregisterClasses(App().instance);
        UiSetMeasureUnit(kUnitInches);
    }
    static HMENU Id() { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(kField)); }
    // Puts the spin in integer mode. Limits are stored as 16-bit words, so -5 goes in as 0xFFFB
    // and counts as -5 only when it is read back as signed. A step of 0 works as 1. The text is
    // the starting value and isn't checked against the limits here.
    void Integer(const char* text, int low, int high, int step = 0) {
        SetWindowWord(spin, kSpinModeWord, 0);
        SetWindowWord(spin, kSpinIntMinWord, static_cast<WORD>(low));
        SetWindowWord(spin, kSpinIntMaxWord, static_cast<WORD>(high));
        SetWindowLong(spin, kSpinStepLong, step);
        SetWindowText(field, text);
    }
    std::string Text() const {
        char text[64];
        GetWindowText(field, text, sizeof text);
        return text;
    }
    static void Click(POINT p) {
        winlayer::HeadlessClick(p.x, p.y);
        winlayer::HeadlessDispatchAll();
    }
};

TEST_F(Spin, IntegerClicksStepAtTheReleaseAndStopAtTheLimitsWithABeep) {
    Integer("7", 0, 10);
    Click(kUpper);
    EXPECT_EQ(Text(), "8");
    // The four clicks give 9, 10, 10 and 10: reaching the limit is silent, and the two clicks
    // beyond it beep.
    for (int i = 0; i < 4; ++i) Click(kUpper);
    EXPECT_EQ(Text(), "10");
    EXPECT_EQ(HeadlessBeeps().size(), 2u) << "one beep for every click beyond the maximum";
    Integer("3", 0, 10, 2);
    Click(kLower);
    EXPECT_EQ(Text(), "1") << "the step of long 22";
}

TEST_F(Spin, TextThatIsNotANumberStartsFromItsLeadingDigitsOrZero) {
    const struct {
        const char* text;
        const char* up;
    } cases[] = {{"12abc", "13"}, {"abc", "1"}, {"", "1"}, {"-4", "-3"}};
    // The limits are wide enough that no case is clamped, so each result is the parsed number plus
    // 1: 12 + 1 for "12abc", 0 + 1 for "abc" and for empty text.
    for (const auto& c : cases) {
        Integer(c.text, -100, 100);
        Click(kUpper);
        EXPECT_EQ(Text(), c.up) << c.text;
    }
}

TEST_F(Spin, SignedLimitsHoldForNegativeValues) {
    Integer("-3", -5, 5);
    Click(kLower);
    // From -3 these two clicks land exactly on -5 without a beep; only the next one goes past the
    // limit.
    Click(kLower);
    EXPECT_EQ(Text(), "-5");
    EXPECT_TRUE(HeadlessBeeps().empty());
    Click(kLower);
    EXPECT_EQ(Text(), "-5");
    EXPECT_EQ(HeadlessBeeps().size(), 1u);
}

TEST_F(Spin, HoldingStepsAfterHalfASecondThenEveryTenthAndOnceMoreAtTheRelease) {
    Integer("0", 0, 100);
    winlayer::HeadlessMouseDown(kUpper.x, kUpper.y);
    // The press alone changes nothing. Steps fall at 500, 600 and 700 ms: none by 490, one by 510
    // and three by 710. The release then adds the fourth.
    winlayer::HeadlessRun(490);
    EXPECT_EQ(Text(), "0");
    winlayer::HeadlessRun(20);
    EXPECT_EQ(Text(), "1");
    winlayer::HeadlessRun(200);
    EXPECT_EQ(Text(), "3");
    winlayer::HeadlessMouseUp(kUpper.x, kUpper.y);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(Text(), "4");
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Spin, AReleaseOutsideBothHalvesOnlyRewritesTheClampedValue) {
    // The text starts above the maximum on purpose: a release that did nothing would leave 7, and
    // one that stepped up would beep at the limit, but the text alone shows the clamping to 5.
    Integer("7", 0, 5);
    winlayer::HeadlessMouseDown(kUpper.x, kUpper.y);
    // This point is outside the spin, so the release reaches it only because the press captured
    // the mouse.
    winlayer::HeadlessMouseMove(150, 80);
    winlayer::HeadlessMouseUp(150, 80);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(Text(), "5");
}

TEST_F(Spin, APressOnADisabledFieldIsIgnoredAndADoubleClickStepsTwice) {
    Integer("7", 0, 10);
    EnableWindow(field, FALSE);
    Click(kUpper);
    EXPECT_EQ(Text(), "7");
    EXPECT_EQ(GetCapture(), nullptr);
    EnableWindow(field, TRUE);
    // Two clicks in quick succession at one point still count as two steps, 7 to 8 to 9, so the
    // second press isn't lost as a double click.
    Click(kUpper);
    Click(kUpper);
    EXPECT_EQ(Text(), "9");
}

// Values are 16.16 fixed point in inches, 0x10000 being 1.0. A value is first rounded to a tenth
// and then stepped, so 1.25 goes through 1.3 in both directions. Tenths come out rounded up: 1.1 x
// 65536 = 72089.6 gives 72090, and 0.9 x 65536 = 58982.4 gives 58983. Millimetre results are cut
// instead: 26.4 / 25.4 x 65536 = 68116.2 gives 68116.
TEST(SpinStep, FixedPointStepsInTenthsAndInMillimetres) {
    const struct {
        Fixed value;
        int direction;
        int unit;
        Fixed expected;
    } cases[] = {
        {0x10000, 1, kUnitInches, 72090},       // 1.0 -> 1.1
        {0x10000, -1, kUnitInches, 58983},      // 1.0 -> 0.9
        {0x14000, 1, kUnitInches, 91751},       // 1.25 rounds to 1.3, then 1.4
        {0x14000, -1, kUnitInches, 78644},      // 1.25 -> 1.2
        {0x10000, 1, kUnitMillimetres, 68116},  // 25.4 mm + 1 mm, back in inches
        {0x10000, -1, kUnitMillimetres, 62955}, // 25.4 mm - 1 mm
    };
    for (const auto& c : cases) {
        UiSetMeasureUnit(c.unit);
        EXPECT_EQ(CtlSpinStepFixed(c.value, c.direction, 0), c.expected) << c.value;
    }
    UiSetMeasureUnit(kUnitMillimetres);
    EXPECT_EQ(CtlSpinStepFixed(0x10000, 1, 1), 72090) << "a plain number steps in tenths";
    // This test has no fixture to restore the unit, and later tests would otherwise step in
    // millimetres.
    UiSetMeasureUnit(kUnitInches);
}

TEST_F(Spin, FixedPointClicksStoreTheValueAndShowIt) {
    SetWindowWord(spin, kSpinModeWord, 1);
    SetWindowLong(spin, kSpinFixedMinLong, 0);
    SetWindowLong(spin, kSpinFixedMaxLong, 0x18000);
    SetWindowLong(spin, kSpinStepLong, 1);
    // In this mode the value comes from the spin's long, not from the field, whose text is still
    // empty at the first click.
    SetWindowLong(spin, kSpinValueLong, 0x14000);
    Click(kUpper);
    EXPECT_EQ(GetWindowLong(spin, kSpinValueLong), 91751);
    EXPECT_EQ(Text(), "1.4");
    // The first of these clicks reaches 1.5 exactly, which is 0x18000, and is silent. The second
    // would give 1.6, so it is clamped and makes the one beep.
    Click(kUpper);
    Click(kUpper);
    EXPECT_EQ(GetWindowLong(spin, kSpinValueLong), 0x18000) << "clamped to 1.5";
    EXPECT_EQ(HeadlessBeeps().size(), 1u);
}

TEST_F(Spin, SettersLeaveAFieldWithoutItsSpinAlone) {
    HWND lone =
        CreateWindowEx(0, "EDIT", "x", WS_CHILD, 0, 60, 40, 20, parent,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(60)), App().instance, nullptr);
    // No spin has id 60, so both setters hand the value back unchanged and write nothing to the
    // field.
    EXPECT_EQ(CtlSpinSetInt(parent, 60, 99, 1), 99);
    EXPECT_EQ(CtlSpinSetFixed(parent, 60, 0x30000, 0), 0x30000);
    char text[8];
    GetWindowText(lone, text, sizeof text);
    EXPECT_STREQ(text, "x");
    EXPECT_TRUE(HeadlessBeeps().empty());
}

TEST_F(Spin, HalvesArePaintedWithEdgesAndGlyphsAndThePressedHalfDarkens) {
    constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGray = 0x808080, kLight = 0xC0C0C0;
    // 20 rows: the upper half is rows 0-11, the lower half rows 12-19 (middle row 16).
    const struct {
        int x, y;
        uint32_t colour;
    } idle[] = {
        {0, 5, kBlack},  {11, 5, kBlack}, {5, 0, kBlack}, {5, 19, kBlack}, {1, 1, kLight},
        {1, 14, kLight}, {3, 16, kWhite}, {3, 15, kGray}, {3, 17, kBlack}, {5, 12, kLight},
        {6, 3, kWhite},  {5, 3, kGray},   {7, 3, kBlack},
    };
    // Painting that is still pending has to happen before the pixels are read.
    UpdateWindow(parent);
    for (const auto& p : idle)
        EXPECT_EQ(HeadlessPixel(kSpinX + p.x, kSpinY + p.y), p.colour) << p.x << "," << p.y;

    Integer("0", 0, 10);
    winlayer::HeadlessMouseDown(kLower.x, kLower.y);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(HeadlessPixel(kSpinX + 1, kSpinY + 14), kGray) << "the pressed half is filled gray";
    // In the idle picture the white glyph pixel was at (3, 16), so the shift is one pixel each
    // way.
    EXPECT_EQ(HeadlessPixel(kSpinX + 4, kSpinY + 17), kWhite) << "its glyph moves down and right";
    // The half that isn't pressed keeps its light face.
    EXPECT_EQ(HeadlessPixel(kSpinX + 1, kSpinY + 1), kLight);
    winlayer::HeadlessMouseUp(kLower.x, kLower.y);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(HeadlessPixel(kSpinX + 1, kSpinY + 14), kLight);
}

} // namespace
