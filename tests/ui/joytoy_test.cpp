/*
 * Drives a control that shows red, green and blue handles in a square field and keeps the position
 * of each, packed into one number, in a window long. Simulated clicks and keys go through the
 * message queue to the control, which stores the selected handle's new value and sends WM_COMMAND
 * to its parent. The parent's procedure collects these in the shared list commands, which SetUp
 * empties. Input must be dispatched before a value, the capture or a command is checked, and
 * values set directly need an invalidate and update before pixels are read.
 */
#include "ui/joytoy.h"

#include <gtest/gtest.h>

#include <vector>

#include "program_module.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

struct Command {
    WPARAM id;
    LPARAM value;
};
// Lies outside the fixture because the window procedure, a plain function, has to reach it.
std::vector<Command> commands;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // wParam is kept whole: the tests expect the control's id and nothing in the high word.
        // lParam is the packed position.
        commands.push_back({wParam, lParam});
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A control of 125 x 125 pixels: cells of 10, its field (12, 12)-(112, 112), 100 pixels wide.
struct JoyToy : ::testing::Test {
    HWND parent = nullptr;
    void SetUp() override {
        HINSTANCE program = UseProgramModule();
        ASSERT_EQ(JoyToyRegister(program), 1);
        EXPECT_EQ(JoyToyRegister(program), 1); // already there
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = program;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "JoyToyParent";
        // The class isn't unregistered between tests, so later calls find the name already taken;
        // the result isn't checked for that reason.
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "JoyToyParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, program, nullptr);
        commands.clear();
    }
    void TearDown() override {
        // Destroying the parent destroys its controls too. The capture is then given up in case a
        // test stopped in the middle of a drag.
        DestroyWindow(parent);
        ReleaseCapture();
    }
    // For a child window the menu argument carries the id, which comes back in WM_COMMAND. The
    // update paints the control before the caller looks at it.
    HWND Make(int x, int w, int h, int id = 77) {
        HWND j = CreateWindowEx(0, kJoyToyClass, "", WS_CHILD | WS_VISIBLE, x, 0, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandle(nullptr), nullptr);
        EXPECT_NE(j, nullptr);
        UpdateWindow(j);
        return j;
    }
    static POINT Screen(HWND j, int x, int y) {
        POINT p{x, y};
        ClientToScreen(j, &p);
        return p;
    }
    static uint32_t At(HWND j, int x, int y) {
        const POINT p = Screen(j, x, y);
        // The mask drops the top byte, so the result compares directly with 0xRRGGBB.
        return winlayer::HeadlessPixel(p.x, p.y) & 0xFFFFFF;
    }
    static void Click(HWND j, int x, int y) {
        const POINT p = Screen(j, x, y);
        winlayer::HeadlessClick(p.x, p.y);
        // Without this the press and release would still be waiting when the test reads the stored
        // value.
        winlayer::HeadlessDispatchAll();
    }
};

TEST_F(JoyToy, FieldAndHandleGeometry) {
    const RECT f = JoyToyField(125, 125);
    EXPECT_EQ(f.left, 12);
    EXPECT_EQ(f.right, 112);
    // Values run from -100 to 100 over 100 pixels, two units a pixel: -50 lies (-50 + 100) / 2 =
    // 25 pixels from the left. Upwards is positive, so y = 100 is the top row, 12.
    EXPECT_EQ(JoyToyHandlePoint(f, -50, 0).x, 12 + 25);
    EXPECT_EQ(JoyToyHandlePoint(f, 0, 100).y, 12);
    EXPECT_EQ(JoyToyValueAt(f, 62, 62), JoyToyPack(0, 0));
    EXPECT_EQ(JoyToyValueAt(f, 0, 500), JoyToyPack(-100, -100)); // limited to the field
}

TEST_F(JoyToy, ClicksStoreTheSelectedHandleAndTellTheParent) {
    HWND j = Make(10, 125, 125);
    SetWindowWord(j, kJoyToySelectorWord, kJoyToySelectGreen);
    // A start away from the centre, so that the 0 read after the click at (62, 62) must have been
    // stored by it.
    SetWindowLong(j, kJoyToyGreenLong, JoyToyPack(30, 30));
    Click(j, 62, 62);
    EXPECT_EQ(GetWindowLong(j, kJoyToyGreenLong), 0);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().id, 77u);
    EXPECT_EQ(commands.back().value, 0);
    Click(j, 12, 12);
    EXPECT_EQ(GetWindowLong(j, kJoyToyGreenLong), JoyToyPack(-100, 100));
    EXPECT_EQ(commands.back().value, JoyToyPack(-100, 100));
    // The selector names green, so the red handle must stay at its old value.
    EXPECT_EQ(GetWindowLong(j, kJoyToyRedLong), 0);
}

TEST_F(JoyToy, HandlesAreDrawnWhereTheirValuesPutThem) {
    HWND j = Make(10, 125, 125);
    SetWindowWord(j, kJoyToySelectorWord, kJoyToySelectGreen);
    SetWindowLong(j, kJoyToyRedLong, JoyToyPack(-50, 50));
    SetWindowLong(j, kJoyToyBlueLong, JoyToyPack(50, -50));
    // The new values were written into the window longs, which by itself asks for no repaint.
    InvalidateRect(j, nullptr, FALSE);
    UpdateWindow(j);
    // Red at (-50, 50) is 25 pixels right of and below the field's corner, 12 + 25 = 37; blue at
    // (50, -50) is 75 pixels in, 87.
    EXPECT_EQ(At(j, 37, 37), 0xFF0000u); // a quarter of the field in: red
    EXPECT_EQ(At(j, 87, 87), 0x0000FFu);
    EXPECT_EQ(At(j, 47, 37), 0xFFFFFFu); // beside the red handle: the white field
    EXPECT_EQ(At(j, 62, 20), 0x000000u); // the selected handle's cross line
}

TEST_F(JoyToy, SpaceBarDragsWithTheKeys) {
    HWND j = Make(10, 125, 125);
    SetWindowWord(j, kJoyToySelectorWord, kJoyToySelectGreen);
    // Key messages go to the window with the focus.
    SetFocus(j);
    winlayer::HeadlessKeyDown(VK_SPACE);
    winlayer::HeadlessDispatchAll();
    // Holding the space bar acts like a held mouse button: the capture lasts until the key is
    // released.
    EXPECT_EQ(GetCapture(), j);
    const struct {
        UINT key;
        // Each position builds on the one before. A key moves the handle by 2 units, one pixel of
        // this field; Home goes up and End down.
        int x, y;
    } steps[] = {{VK_RIGHT, 2, 0}, {VK_HOME, 2, 2}, {VK_END, 2, 0}, {VK_LEFT, 0, 0}};
    for (const auto& s : steps) {
        winlayer::HeadlessKeyDown(s.key);
        winlayer::HeadlessKeyUp(s.key);
        winlayer::HeadlessDispatchAll();
        EXPECT_EQ(GetWindowLong(j, kJoyToyGreenLong), JoyToyPack(s.x, s.y)) << s.key;
    }
    winlayer::HeadlessKeyUp(VK_SPACE);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(JoyToy, SharedObjectsOutliveTheFirstControlAndTinyFieldsWork) {
    HWND first = Make(10, 125, 125, 1);
    HWND second = Make(150, 125, 125, 2);
    SetWindowLong(second, kJoyToyRedLong, JoyToyPack(-50, 50));
    // The second control must still paint correctly after the first has gone, although both were
    // alive together.
    DestroyWindow(first);
    InvalidateRect(second, nullptr, FALSE);
    UpdateWindow(second);
    EXPECT_EQ(At(second, 37, 37), 0xFF0000u);
    HWND tiny = Make(10, 3, 3, 3);
    Click(tiny, 1, 1);
    EXPECT_EQ(GetWindowLong(tiny, kJoyToyBlueLong), 0);
    // The stored value of 0 alone could be the initial one; the command with id 3 shows that the
    // click was handled.
    EXPECT_EQ(commands.back().id, 3u);
}

} // namespace
