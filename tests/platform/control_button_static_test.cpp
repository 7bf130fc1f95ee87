// BUTTON and STATIC controls under the mouse and keyboard: clicks, checks, states, owner
// drawing, notifying statics and images.
#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// The leading 1 is the resource number that MAKEINTRESOURCE(1) asks for. Positions and sizes are
// in dialog units, not pixels. The controls come in contrasting kinds: 11 and 13 change their own
// state while 12 does not, and 15 has SS_NOTIFY while 16 lacks it.
const char* kButtons = R"(
1 DIALOG 0, 0, 200, 80
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    PUSHBUTTON "Push", 10, 5, 5, 40, 14
    AUTOCHECKBOX "Auto", 11, 5, 25, 60, 10
    CHECKBOX "Manual", 12, 5, 40, 60, 10
    AUTO3STATE "Three", 13, 70, 25, 60, 10
    CONTROL "", 14, "BUTTON", BS_OWNERDRAW, 70, 40, 30, 14
    CONTROL "Tap", 15, "STATIC", SS_LEFT | SS_NOTIFY, 110, 5, 30, 10
    LTEXT "Quiet", 16, 150, 5, 30, 10
    CONTROL "", 17, "STATIC", SS_ICON, 110, 40, 16, 16
END
)";

// The centre of a control in screen coordinates.
POINT centre(HWND c) {
    RECT r;
    GetWindowRect(c, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Goes through mouse input at a screen position instead of sending BM_CLICK, so the control must
// really be on top at that point. The pump then lets the dialog handle the input.
void click(HWND d, HWND c) {
    POINT p = centre(c);
    winlayer::HeadlessClick(p.x, p.y);
    Pump(d);
}

// Holds copies, because the structure behind lParam is only good during the message. The same goes
// for the device context in it, so the tests read the other fields.
std::vector<DRAWITEMSTRUCT> drawn;

// TRUE tells the button that its drawing was handled. Draw requests are kept here and do not reach
// the shared recorder.
INT_PTR CALLBACK drawingProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return RecordingProc(d, message, wParam, lParam);
}

} // namespace

TEST_F(DialogTest, ButtonsClickCheckAndDraw) {
    HMODULE m = Module(kButtons);
    drawn.clear();
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, drawingProc, 0);
    ASSERT_NE(d, nullptr);
    // Puts the dialog at the screen's origin, on top, where the clicks can reach it. SWP_NOSIZE
    // makes the two zero sizes count for nothing.
    SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    UpdateWindow(d);
    Pump(d);
    // Drops what creation and the first painting recorded, so that the next check sees the click
    // alone.
    Records().clear();
    HWND push = GetDlgItem(d, 10);
    click(d, push);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(10, BN_CLICKED)}));
    EXPECT_EQ(GetFocus(), push);
    // A press that leaves the button before the release is no click.
    Records().clear();
    POINT p = centre(push);
    winlayer::HeadlessMouseDown(p.x, p.y);
    Pump(d);
    EXPECT_EQ(SendMessage(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    // The button is 40 units wide, 80 pixels at two pixels a unit, so 200 to the right of its
    // centre is well outside. The button learns of the release there through mouse capture.
    winlayer::HeadlessMouseMove(p.x + 200, p.y);
    winlayer::HeadlessMouseUp(p.x + 200, p.y);
    Pump(d);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(SendMessage(push, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // The space bar clicks the focused button.
    Press(d, VK_SPACE);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(10, BN_CLICKED)}));

    click(d, GetDlgItem(d, 11));
    EXPECT_EQ(IsDlgButtonChecked(d, 11), BST_CHECKED);
    click(d, GetDlgItem(d, 11));
    EXPECT_EQ(IsDlgButtonChecked(d, 11), BST_UNCHECKED);
    click(d, GetDlgItem(d, 12)); // a plain check box only tells its parent
    EXPECT_EQ(IsDlgButtonChecked(d, 12), BST_UNCHECKED);
    CheckDlgButton(d, 12, BST_INDETERMINATE); // two states only
    EXPECT_EQ(IsDlgButtonChecked(d, 12), BST_CHECKED);
    std::vector<UINT> three;
    for (int i = 0; i < 3; ++i) {
        click(d, GetDlgItem(d, 13));
        three.push_back(IsDlgButtonChecked(d, 13));
    }
    // The box starts unchecked, so three clicks take it through the whole cycle and back.
    EXPECT_EQ(three, (std::vector<UINT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
    SendDlgItemMessage(d, 10, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendDlgItemMessage(d, 10, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);

    // The owner-drawn button asks its parent to draw it, with its state.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(drawn.back().CtlID, 14u);
    EXPECT_EQ(drawn.back().hwndItem, GetDlgItem(d, 14));
    // 30 dialog units across become 60 pixels.
    EXPECT_EQ(drawn.back().rcItem.right, 60);
    drawn.clear();
    p = centre(GetDlgItem(d, 14));
    winlayer::HeadlessMouseDown(p.x, p.y);
    Pump(d);
    ASSERT_FALSE(drawn.empty());
    // Read while the button is still held, since the release ends the selected state. The last
    // request is the one that counts, as focus and press may each cause a drawing.
    EXPECT_EQ(drawn.back().itemState & (ODS_SELECTED | ODS_FOCUS),
              static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
    winlayer::HeadlessMouseUp(p.x, p.y);
    Pump(d);
    DestroyWindow(d);
}

TEST_F(DialogTest, StaticsNotifyOnlyWhenAskedAndShowImages) {
    HMODULE m = Module(kButtons);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    UpdateWindow(d);
    Pump(d);
    Records().clear();
    click(d, GetDlgItem(d, 15));
    click(d, GetDlgItem(d, 16));
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(15, STN_CLICKED)}));
    HWND icon = GetDlgItem(d, 17);
    HICON exclamation = LoadIcon(nullptr, IDI_EXCLAMATION);
    // STM_SETIMAGE returns the image it replaces, and the template gave this control none.
    EXPECT_EQ(SendMessage(icon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(exclamation)),
              0);
    EXPECT_EQ(SendMessage(icon, STM_GETIMAGE, IMAGE_ICON, 0),
              reinterpret_cast<LRESULT>(exclamation));
    // Paints at once, so that the pixels read below are those of the new icon.
    UpdateWindow(icon);
    POINT o{0, 0};
    ClientToScreen(icon, &o);
    EXPECT_EQ(winlayer::HeadlessPixel(o.x + 10, o.y + 25), 0xFFFF00u); // the yellow triangle
    EXPECT_EQ(winlayer::HeadlessPixel(o.x + 16, o.y + 20), 0u);        // its black mark
    SetDlgItemText(d, 16, "Changed");
    EXPECT_EQ(TextOf(GetDlgItem(d, 16)), "Changed");
    DestroyWindow(d);
}
