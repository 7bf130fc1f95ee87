// What every option panel shares: its place in the strip, hiding on close, the size slider that
// acts only with the focus, and the library button that steps through a list's libraries.
#include "tools/panel_common.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/extension_lists.h"
#include "core/settings_shared.h"
#include "core/string_res.h"
#include "module_fixture.h"
#include "test_support.h"
#include "toolkit/painting_room_state.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

// The lambdas in the service table capture nothing, so they reach the recorded sizes through this
// function. The list outlives a test and is emptied in SetUp.
std::vector<int>& Sizes() {
    static std::vector<int> sizes;
    return sizes;
}

class PanelCommon : public ::testing::Test {
protected:
    // Builds a popup for the room, a panel inside it and a slider inside the panel. The slider
    // carries the control id that the panel's procedure looks for, and the panel starts at (5, 5)
    // so that a later move shows.
    void SetUp() override {
        room_ = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 30, 20, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        panel_ = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 5, 640, 100, room_,
                                nullptr, nullptr, nullptr);
        slider_ = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, panel_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPanelSizeSlider)),
                                 nullptr, nullptr);
        ToolServices& s = ToolGetServices();
        // 60 lies above the largest brush size, so passing it on unchanged would be noticed.
        s.sliderGetPos = [](HWND) { return 60; };
        s.brushSetSize = [](int size) {
            Sizes().push_back(size);
            return 0;
        };
        Sizes().clear();
    }
    void TearDown() override {
        // Destroying the room also destroys its children, the panel and the slider. The service
        // table is shared by the whole program and is emptied so the next test does not inherit
        // these lambdas.
        DestroyWindow(room_);
        ToolGetServices() = ToolServices{};
    }
    // Returns the dialog result and hands back separately whether the shared procedure took the
    // message. A panel goes on to its own handling when that flag is 0.
    INT_PTR Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, int* handled = nullptr) {
        INT_PTR result = 0;
        int h = ToolPanelDefaultProc(panel_, message, wParam, lParam, 4223, &result);
        if (handled) *handled = h;
        return result;
    }
    HWND room_ = nullptr, panel_ = nullptr, slider_ = nullptr;
};

} // namespace

TEST_F(PanelCommon, ThePanelSitsInTheStripAndClosingOnlyHidesIt) {
    int handled = 0;
    Send(WM_INITDIALOG, 0, 0, &handled);
    EXPECT_EQ(handled, 1);
    RECT r;
    GetWindowRect(panel_, &r);
    EXPECT_EQ(r.left, 30);
    // The popup has no border, so its client area starts at (30, 20). The panel therefore moved
    // from (5, 5) to (0, 380) inside the room.
    EXPECT_EQ(r.top, 20 + 380);
    EXPECT_EQ(r.right - r.left, 640) << "not sized";
    Send(WM_ERASEBKGND, 0, 0, &handled);
    EXPECT_EQ(handled, 1);
    ASSERT_TRUE(DlgRegister(4223, panel_)); // panels are opened through the registry
    Send(WM_CLOSE, 0, 0, &handled);
    EXPECT_EQ(handled, 1);
    // The window must survive WM_CLOSE, since closing is only a matter of visibility here.
    EXPECT_TRUE(IsWindow(panel_));
    EXPECT_FALSE(IsWindowVisible(panel_));
    DlgUnregister(panel_);
    Send(WM_LBUTTONDOWN, 0, 0, &handled);
    EXPECT_EQ(handled, 0) << "the panel's own messages are its own";
}

TEST_F(PanelCommon, TheSizeSliderActsOnlyWithTheFocusAndKeepsTheSizeIn1To50) {
    PaintingRoomBrushValues.size = 15;
    // With the focus elsewhere, the same command must neither reach the brush nor change the
    // stored size.
    SetFocus(room_);
    Send(WM_COMMAND, kPanelSizeSlider, reinterpret_cast<LPARAM>(slider_));
    EXPECT_TRUE(Sizes().empty());
    EXPECT_EQ(PaintingRoomBrushValues.size, 15);
    SetFocus(slider_);
    Send(WM_COMMAND, kPanelSizeSlider, reinterpret_cast<LPARAM>(slider_));
    // The position 60 is cut to 50 before it is passed on, so the brush, the room's value and the
    // option all agree.
    EXPECT_EQ(Sizes(), std::vector<int>{50});
    EXPECT_EQ(PaintingRoomBrushValues.size, 50);
    EXPECT_EQ(CfgShared().tools.brushValues[2], 50) << "stored as the brush-size option";
    // The other end of the range: a position of 0 is raised to 1.
    ToolGetServices().sliderGetPos = [](HWND) { return 0; };
    Send(WM_COMMAND, kPanelSizeSlider, reinterpret_cast<LPARAM>(slider_));
    EXPECT_EQ(Sizes().back(), 1);
    // The fixture does not reset this shared value, so the test puts back the 15 it started from.
    PaintingRoomBrushValues.size = 15;
}

TEST_F(PanelCommon, TheLibraryButtonStepsThroughTheListsLibraries) {
    // Each entry is a number, an equals sign and a file name, ended by a zero; an empty string
    // ends the list.
    static HMODULE program = modfix::CompileAndLoad("panel_lists", R"(
EXTNAME_Texture RCDATA
BEGIN
    "1=tex1.dll\0", "2=tex2.dll\0", "\0"
END
)");
    ASSERT_NE(program, nullptr);
    // Each library holds its own name as string 0. That string becomes the button's text, which
    // shows which library is loaded.
    std::string cd = testsupport::MakeTempFolder("panel_cd");
    for (const char* name : {"tex1", "tex2"})
        modfix::Compile(cd, name, std::string("STRINGTABLE\nBEGIN\n    0 \"") + name + "\"\nEND\n");
    ResSetProgramModule(program);
    App().instance = program;
    lstrcpyn(App().cdFolder, (winlayer::WinPathFromHost(cd) + "\\").c_str(), MAX_PATH);
    HWND button = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 60, 60, panel_,
                                 reinterpret_cast<HMENU>(17850), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    char text[80];
    for (int wrap : {0, 1}) {
        // The index counts from 0, so 1 means the second library, tex2.
        int index = 1;
        ToolLibraryButton library{17850, 1, kExtTexture, &index, wrap, 0, nullptr};
        ToolLibraryInit(panel_, &library);
        EXPECT_EQ(library.entries, 2);
        GetWindowText(button, text, sizeof text);
        EXPECT_STREQ(text, "tex2");
        ToolLibraryNext(panel_, &library);
        // Without wrapping, the index runs on to 2, yet the button shows tex1: the entry used is 2
        // modulo 2, which is 0. With wrapping, the stored index itself goes back to 0.
        EXPECT_EQ(index, wrap ? 0 : 2) << "only the toys' panel wraps the index itself";
        GetWindowText(button, text, sizeof text);
        EXPECT_STREQ(text, "tex1");
        ToolLibraryFree(&library);
        EXPECT_EQ(library.module, nullptr);
    }
    // Clears the test's module and folder from the program-wide state, so later tests do not see
    // them.
    App() = AppState{};
}
