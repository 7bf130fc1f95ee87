// The COMBOBOX control as a drop-down list: its messages, the keys and the mouse with their
// notifications, and the drawing of the field and of the dropped list.
#include <string>

#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

const char* kCombo = R"(
1 DIALOG 0, 0, 200, 120
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    COMBOBOX 20, 5, 5, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP
    LISTBOX 21, 100, 5, 80, 40, LBS_NOTIFY
END
)";

struct ComboTest : DialogTest {
    HWND dialog = nullptr, combo = nullptr, list = nullptr;
    void open() {
        HMODULE m = Module(kCombo);
        dialog = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
        ASSERT_NE(dialog, nullptr);
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
        combo = GetDlgItem(dialog, 20);
        list = GetDlgItem(dialog, 21);
        ASSERT_NE(combo, nullptr);
        for (const char* s : {"red", "green", "blue"})
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    void TearDown() override {
        if (dialog) DestroyWindow(dialog);
        DialogTest::TearDown();
    }
};

} // namespace

TEST_F(ComboTest, MessagesAnswerAsWindowsAndTellNothingTheUserDidNot) {
    open();
    char text[16] = {};
    struct Case {
        UINT message;
        WPARAM wParam;
        LRESULT result;
    };
    const Case cases[] = {
        {CB_GETCOUNT, 0, 3},        {CB_GETCURSEL, 0, CB_ERR},      {CB_SETCURSEL, 1, 1},
        {CB_GETCURSEL, 0, 1},       {CB_SETCURSEL, 3, CB_ERR},      {CB_GETCURSEL, 0, CB_ERR},
        {CB_GETLBTEXTLEN, 1, 5},    {CB_GETLBTEXTLEN, 3, CB_ERR},   {CB_GETLBTEXT, 7, CB_ERR},
        {CB_GETLBTEXT, 2, 4},       {CB_GETDROPPEDSTATE, 0, 0},     {CB_SHOWDROPDOWN, TRUE, TRUE},
        {CB_GETDROPPEDSTATE, 0, 1}, {CB_SHOWDROPDOWN, FALSE, TRUE}, {CB_GETDROPPEDSTATE, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(combo, c.message, c.wParam, reinterpret_cast<LPARAM>(text)), c.result)
            << std::hex << c.message << " " << c.wParam;
    EXPECT_STREQ(text, "blue");
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("black")), 3);
    EXPECT_EQ(Notifications(20, CBN_DROPDOWN), 1);
    EXPECT_EQ(Notifications(20, CBN_CLOSEUP), 1);
    EXPECT_EQ(Notifications(20, CBN_SELCHANGE), 0);
    // The closed field is one row high, not the height the template gave with its list.
    RECT field;
    GetWindowRect(combo, &field);
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_LT(field.bottom - field.top, 120);
    EXPECT_GE(field.bottom - field.top, h);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessage(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ComboTest, UpAndDownKeysStepTheSelectionAndNotifyEachChange) {
    open();
    UpdateWindow(dialog);
    SetFocus(combo);
    Records().clear();
    struct Step {
        UINT key;
        int selected;
        int changes; // CBN_SELCHANGE so far
    };
    const Step steps[] = {
        {VK_DOWN, 0, 1}, {VK_DOWN, 1, 2}, {VK_DOWN, 2, 3}, {VK_DOWN, 2, 3}, // the last stays
        {VK_UP, 1, 4},   {VK_UP, 0, 5},   {VK_UP, 0, 5},   {VK_END, 2, 6},  {VK_HOME, 0, 7},
    };
    for (const Step& s : steps) {
        Press(dialog, s.key);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), s.selected) << s.key;
        EXPECT_EQ(Notifications(20, CBN_SELCHANGE), s.changes) << s.key;
    }
    EXPECT_EQ(GetFocus(), combo); // the arrows stay with the combo box, not the dialog
    // F4 drops the list; Escape closes it without closing the dialog.
    Press(dialog, VK_F4);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    Press(dialog, VK_ESCAPE);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(ComboTest, ClickDropsTheListAndAClickInItPicks) {
    open();
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    UpdateWindow(dialog);
    Pump(dialog);
    RECT field;
    GetClientRect(combo, &field);
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Below the field lies the dialog until the list drops.
    uint32_t dialogBack = ClientPixel(combo, field.right - 4, field.bottom + h);
    // The field: its frame, the button's face, the chosen item highlighted while focused.
    SetFocus(combo);
    UpdateWindow(combo);
    EXPECT_EQ(ClientPixel(combo, 0, 0), SysColourPixel(COLOR_WINDOWFRAME));
    EXPECT_EQ(ClientPixel(combo, field.right - 4, 3), SysColourPixel(COLOR_BTNFACE));
    EXPECT_EQ(ClientPixel(combo, field.right - 20, field.bottom / 2),
              SysColourPixel(COLOR_HIGHLIGHT));
    Records().clear();
    ClickClient(dialog, combo, 10, field.bottom / 2);
    ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    EXPECT_EQ(Notifications(20, CBN_DROPDOWN), 1);
    Pump(dialog);
    // The list lies under the field, one row an item, the chosen one highlighted.
    int rowY = field.bottom + 1 + h / 2; // inside the list's one-pixel border
    EXPECT_EQ(ClientPixel(combo, field.right - 4, rowY), SysColourPixel(COLOR_HIGHLIGHT));
    EXPECT_EQ(ClientPixel(combo, field.right - 4, rowY + h), SysColourPixel(COLOR_WINDOW));
    // A click on the third row picks it and closes the list.
    ClickClient(dialog, combo, 10, rowY + 2 * h);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notifications(20, CBN_SELCHANGE), 1);
    EXPECT_EQ(Notifications(20, CBN_CLOSEUP), 1);
    UpdateWindow(dialog);
    Pump(dialog);
    EXPECT_EQ(ClientPixel(combo, field.right - 4, rowY + h), dialogBack);
    // Dropped again, a click outside the list closes it and changes nothing; so does a click
    // on the field.
    for (POINT away :
         {POINT{field.right + 20, field.bottom + 4 * h}, POINT{10, field.bottom / 2}}) {
        ClickClient(dialog, combo, 10, field.bottom / 2);
        ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
        ClickClient(dialog, combo, away.x, away.y);
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    }
    EXPECT_EQ(Notifications(20, CBN_SELCHANGE), 1);
}
