/*
 * Runs each option test against both back ends, the registry and the profile file. CfgLoadOptions
 * fills the shared options from the store, hands the screen saver time to a hook in milliseconds
 * and takes the measuring unit from the [intl] section. Called with 0 it also resets the tool
 * settings, and called with 1 it restores the early ones. The options and the hook are global, so
 * the fixture clears the stored values before each test.
 */
#include <gtest/gtest.h>

#include "core/app_hooks.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "core/settings_shared.h"
#include "core/ui_units.h"
#include "win/win32.h"

namespace {

// The last time the hook received. The start value matches none of the expected times, so a hook
// that was not called shows up.
DWORD g_idleTime = 0xFFFFFFFF;
void SetIdleTime(DWORD ms) {
    g_idleTime = ms;
}

class Options : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The back end has to be chosen first, because the deletions below act on the selected
        // one.
        CfgUseProfileFile(GetParam());
        AppGetHooks().saverSetIdleTime = SetIdleTime;
        for (const char* name : {"NoUndo", "bNoTheme", "iJaunteBrush", "iScrnSaverTime", "Hints"})
            CfgDeleteValue(nullptr, name);
        // A null key name removes the whole section, so a unit set by another test cannot leak in.
        WriteProfileString("intl", nullptr, nullptr);
    }
    void TearDown() override {
        AppGetHooks().saverSetIdleTime = nullptr;
        CfgUseProfileFile(0);
    }
};

INSTANTIATE_TEST_SUITE_P(BackEnds, Options, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Profile" : "Registry"; });

} // namespace

TEST_P(Options, DefaultsAndStartValues) {
    // A value other than the default, so that finding 30 below proves the reset.
    CfgShared().tools.toyLimit = 3;
    CfgLoadOptions(0);
    const UserOptions& o = CfgOptions();
    EXPECT_EQ(o.noUndo, 0);
    EXPECT_EQ(o.noTheme, 0);
    EXPECT_EQ(o.jaunteBrush, 1);
    EXPECT_EQ(o.screenSaverMinutes, 5);
    EXPECT_EQ(o.hints, 1);
    // Five minutes of 60,000 milliseconds each.
    EXPECT_EQ(g_idleTime, 300000u);
    EXPECT_EQ(UiMeasureUnit(), kUnitInches); // no [intl] section
    const SharedSettings& s = CfgShared();
    EXPECT_EQ(s.tools.toyLimit, 30);
    EXPECT_EQ(s.tools.gradient.kind, 13001);
    EXPECT_EQ(s.tools.gradient.midpoint, 128);
    EXPECT_EQ(s.tools.textSize, 48);
    EXPECT_EQ(s.tools.brushValues[2], 15);
    EXPECT_EQ(s.tools.protectBlack, 1);
    EXPECT_EQ(s.document.newWidth, 480);
    EXPECT_EQ(s.document.newHeight, 360);
    EXPECT_EQ(s.document.newDpi, 50);
    EXPECT_EQ(s.document.newPixelType, 3);
    // The brush size lives in slot 2 of brushValues, the slot that started at 15.
    CfgSetBrushSize(22);
    EXPECT_EQ(CfgShared().tools.brushValues[2], 22);

    CfgShared().early.gamma[1] = 5;
    CfgShared().early.frameReserveKb = 0;
    CfgLoadOptions(1);
    EXPECT_EQ(CfgShared().early.gamma[1], kFixedOne);
    EXPECT_EQ(CfgShared().early.frameReserveKb, 500);
}

TEST_P(Options, SavedOptionsReadBack) {
    CfgLoadOptions(0);
    UserOptions& o = CfgOptions();
    // Each value differs from its default, so falling back to defaults could not pass for a
    // successful read.
    o = UserOptions{1, 1, 2, 12, 0};
    CfgSaveOptions();
    // Wiping the options in memory forces the values below to come from the store.
    o = UserOptions{};
    CfgLoadOptions(0);
    EXPECT_EQ(o.noUndo, 1);
    EXPECT_EQ(o.noTheme, 1);
    EXPECT_EQ(o.jaunteBrush, 2);
    EXPECT_EQ(o.screenSaverMinutes, 12);
    EXPECT_EQ(o.hints, 0);
    EXPECT_EQ(g_idleTime, 720000u);
    EXPECT_EQ(CfgGetInt("iScrnSaverTime", -1), 12) << "stored under the name after the dot";
}

TEST_P(Options, IdleTimeIsKeptInRange) {
    // Minutes are held between 0 and 999 before they become milliseconds: 999 x 60,000 =
    // 59,940,000. Without the upper limit, 100,000 minutes would give 6,000,000,000, which does
    // not fit in a DWORD.
    struct Case {
        int stored;
        DWORD idle;
    } cases[] = {{0, 0}, {-5, 0}, {999, 59940000u}, {100000, 59940000u}, {2147483647, 59940000u}};
    for (const Case& c : cases) {
        CfgSetInt("iScrnSaverTime", c.stored);
        CfgLoadOptions(0);
        EXPECT_EQ(g_idleTime, c.idle) << c.stored;
    }
}

TEST_P(Options, MeasureUnitFromWinIni) {
    // Millimetres come first because inches are also the result for a missing section; the second
    // load then has a visible change to make.
    WriteProfileString("intl", "iMeasure", "0");
    CfgLoadOptions(0);
    EXPECT_EQ(UiMeasureUnit(), kUnitMillimetres);
    WriteProfileString("intl", "iMeasure", "1");
    CfgLoadOptions(0);
    EXPECT_EQ(UiMeasureUnit(), kUnitInches);
}
