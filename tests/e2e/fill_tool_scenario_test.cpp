// The fill tool through the real program: in the painting room of a new blank picture the fill
// tool's button chooses it, a press on the canvas floods the white page with the primary colour,
// and Ctrl+Z gives the white page back.
#include <gtest/gtest.h>

#include <set>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "harness.h"
#include "image/frame.h"
#include "rooms/room_manager.h"
#include "toolkit/tool_state.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

struct FillScenario : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

POINT Middle(int room, int control) {
    for (const e2e::Region& r : e2e::RegionsOf(room))
        if (r.control == control) return POINT{r.x + r.width / 2, r.y + r.height / 2};
    ADD_FAILURE() << "no region " << control << " in " << room;
    return POINT{0, 0};
}

void ClickControl(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    winlayer::HeadlessClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The distinct colours of the page.
std::set<uint32_t> PageColours() {
    std::set<uint32_t> colours;
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    if (!page) return colours;
    for (int y = 0; y < FrameGetHeight(page); ++y)
        for (int x = 0; x < FrameGetWidth(page); ++x) {
            const uint8_t* p = FrameGetPixelPtr(page, x, y, 0);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return colours;
}

} // namespace

TEST_F(FillScenario, AFloodFillsTheBlankPageAndUndoGivesItBack) {
    e2e::PresetOption("bNoTheme", 1);
    int tool = 0;
    std::set<uint32_t> before, filled, undone;
    winlayer::HeadlessAt(1300, [&] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [&] {
        POINT p = Middle(16033, 5059);
        winlayer::HeadlessClick(p.x, p.y);
    });
    winlayer::HeadlessAt(2100, [&] {
        POINT p = Middle(16032, 5002);
        winlayer::HeadlessClick(p.x, p.y);
    });
    winlayer::HeadlessAt(2700, [&] {
        // The tool picture's flight waits on the real clock; this run leaves it out.
        ToolGetServices().playBitmapScript = nullptr;
        ClickControl(DlgFind(4200), 10107);
    });
    winlayer::HeadlessAt(3000, [&] {
        tool = ToolGetState()->currentTool;
        before = PageColours();
        RECT r{};
        GetWindowRect(PicWndCurrentWindow(), &r);
        const int x = r.left + 150, y = r.top + 150;
        winlayer::HeadlessMouseDown(x, y);
    });
    winlayer::HeadlessAt(3100, [&] {
        RECT r{};
        GetWindowRect(PicWndCurrentWindow(), &r);
        winlayer::HeadlessMouseUp(r.left + 150, r.top + 150);
    });
    winlayer::HeadlessAt(3300, [&] {
        filled = PageColours();
        winlayer::HeadlessKeyDown(VK_CONTROL);
        winlayer::HeadlessKeyPress('Z');
        winlayer::HeadlessKeyUp(VK_CONTROL);
    });
    winlayer::HeadlessAt(3600, [&] { undone = PageColours(); });
    e2e::CloseAt(4000);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_EQ(tool, 10107);
    EXPECT_EQ(before, std::set<uint32_t>{0xFFFFFF});
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_NE(*filled.begin(), 0xFFFFFFu);
    EXPECT_EQ(undone, std::set<uint32_t>{0xFFFFFF});
}

#endif
