// The special-effects tool on the built data set: from a new blank picture in the painting room
// the child picks the magic wand, its panel opens at the bottom, a click on the page changes it,
// and undo gives the blank page back.
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "harness.h"
#include "resources/resource.h"
#include "rooms/room_manager.h"
#include "toolkit/tool_state.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

constexpr int kMainRoom = 16033, kHub = 16032, kPaintingRoom = 4200, kEffectsTool = 10109;

POINT Middle(int room, int control) {
    for (const e2e::Region& r : e2e::RegionsOf(room))
        if (r.control == control) return POINT{r.x + r.width / 2, r.y + r.height / 2};
    ADD_FAILURE() << "no region " << control << " in " << room;
    return POINT{0, 0};
}

void ClickItem(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    winlayer::HeadlessClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

struct EffectsTool : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        e2e::PresetOption("bNoTheme", 1);
        e2e::PresetOption("Hints", 0);
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

} // namespace

TEST_F(EffectsTool, AClickOnTheBlankPageChangesItAndUndoBringsItBack) {
    const RECT page{12, 12, 488, 368};
    bool panelShown = false;
    int tool = 0;
    uint32_t blank = 0, changed = 0, undone = 0;
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, kMainRoom, 0); });
    winlayer::HeadlessAt(1600, [] {
        POINT p = Middle(kMainRoom, 5059);
        winlayer::HeadlessClick(p.x, p.y);
    });
    winlayer::HeadlessAt(2400, [] {
        POINT p = Middle(kHub, 5002);
        winlayer::HeadlessClick(p.x, p.y);
    });
    // The tool's picture would fly to the panel strip in a modal loop that waits for real time:
    // on the manual clock the scenario does without the flight.
    decltype(ToolServices::playBitmapScript) fly = nullptr;
    winlayer::HeadlessAt(3200, [&] {
        blank = e2e::RegionChecksum(page);
        fly = ToolGetServices().playBitmapScript;
        ToolGetServices().playBitmapScript = nullptr;
        ClickItem(DlgFind(kPaintingRoom), kEffectsTool);
        ToolGetServices().playBitmapScript = fly;
    });
    winlayer::HeadlessAt(7000, [&] {
        tool = ToolGetState()->currentTool;
        HWND panel = DlgFind(IDD_EFFECTS_PANEL_1);
        panelShown = panel && IsWindowVisible(panel);
        winlayer::HeadlessClick(250, 190);
    });
    winlayer::HeadlessAt(8000, [&] {
        changed = e2e::RegionChecksum(page);
        winlayer::HeadlessKeyDown(VK_CONTROL);
        winlayer::HeadlessKeyPress('Z');
        winlayer::HeadlessKeyUp(VK_CONTROL);
    });
    winlayer::HeadlessAt(9000, [&] { undone = e2e::RegionChecksum(page); });
    e2e::CloseAt(9200);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_EQ(blank, e2e::SolidChecksum(page, 0xFFFFFF));
    EXPECT_EQ(tool, kEffectsTool);
    EXPECT_TRUE(panelShown);
    EXPECT_NE(changed, blank);
    EXPECT_EQ(undone, blank);
}

#endif
