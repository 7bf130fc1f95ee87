// Message boxes: the headless record and answer policy, and the real modal box.
#include "message_log.h"

using namespace usertest;
using namespace winlayer;

namespace {

class UserMessageBox : public UserTest {
protected:
    // The base fixture goes first, then the records are cleared, so that a test can count boxes
    // from index 0. With showing off, MessageBox gives its answer at once and runs no modal loop;
    // a test that wants the real box turns showing on itself.
    void SetUp() override {
        UserTest::SetUp();
        HeadlessClearRecords();
        HeadlessShowMessageBoxes(false);
    }
    // Two of the tests turn showing on. It is turned off here, also after a failed ASSERT, so that
    // no later test blocks in a box that nobody answers.
    void TearDown() override {
        HeadlessShowMessageBoxes(false);
        UserTest::TearDown();
    }
};

// A COLORREF keeps red in its low byte, while HeadlessPixel gives 0xRRGGBB. RGB(1, 2, 3) is
// 0x030201 and comes out as 0x010203.
uint32_t rgbOf(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

} // namespace

TEST_F(UserMessageBox, HeadlessBoxesAreRecordedAndAnsweredByPolicy) {
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    struct Case {
        UINT type;
        int expected;
    };
    // With no answers queued, the default button decides: MB_YESNO with MB_DEFBUTTON2 gives the
    // second button, IDNO. The last row names a third button on a box with two, which falls back
    // to the first, IDOK.
    const Case defaults[] = {
        {MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},
    };
    for (const Case& c : defaults)
        EXPECT_EQ(MessageBox(owner, "text", "Daubel", c.type), c.expected);
    // Queued answers go before the default button and are used in order. Both differ from the
    // defaults, IDRETRY and IDYES, so a match shows that the queue was read.
    HeadlessSetMessageBoxAnswers({IDCANCEL, IDNO});
    EXPECT_EQ(MessageBox(nullptr, "first", nullptr, MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "second", "C", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "third", "C", MB_YESNO), IDYES); // answers used up
    const auto& boxes = HeadlessMessageBoxes();
    // Seven boxes from the table and three after it, so index 7 is the box with the text "first".
    ASSERT_EQ(boxes.size(), 10u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].caption, "Daubel");
    // MB_TASKMODAL is 0x2000, MB_ICONEXCLAMATION 0x30 and MB_OK 0: the type is recorded with all
    // its flags.
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(0x2030));
    EXPECT_EQ(boxes[7].caption, "Error"); // a null caption
    EXPECT_EQ(boxes[7].text, "first");
    EXPECT_EQ(boxes[7].result, IDCANCEL);
    MessageBeep(MB_OK);
    MessageBeep(0xFFFFFFFF);
    EXPECT_EQ(HeadlessBeeps(), (std::vector<UINT>{MB_OK, 0xFFFFFFFF}));
    DestroyWindow(owner);
}

TEST_F(UserMessageBox, ShownBoxesAnswerKeysAndDisableTheirOwner) {
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    HeadlessDispatchAll();
    HeadlessShowMessageBoxes(true);
    struct Case {
        UINT type;
        std::vector<UINT> keys;
        int expected;
    };
    // Escape answers a box that has only OK as well. In the MB_YESNOCANCEL row the right arrow
    // moves the focus from Yes to No before Return presses it, and 'I' picks Ignore by its letter.
    const Case cases[] = {
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {MB_OK | MB_ICONEXCLAMATION, {VK_ESCAPE}, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {VK_RIGHT, VK_RETURN}, IDNO},
        {MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES}, // no cancel: Escape does nothing
        {MB_ABORTRETRYIGNORE, {'I'}, IDIGNORE},
    };
    for (const Case& c : cases) {
        bool ownerDisabled = false;
        // MessageBox returns only once it is answered, so everything that happens meanwhile is
        // scripted first: the look at the owner after 10 ms, then the keys at 20 ms, 30 ms and so
        // on.
        DWORD at = GetTickCount() + 10;
        // The owner is enabled again when MessageBox returns, so its disabled state can be seen
        // only from inside the box's loop.
        HeadlessAt(at, [&ownerDisabled, owner] { ownerDisabled = !IsWindowEnabled(owner); });
        for (UINT key : c.keys) HeadlessAt(at += 10, [key] { HeadlessKeyPress(key); });
        EXPECT_EQ(MessageBox(owner, "A question for you", "Daubel", c.type), c.expected) << c.type;
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    // Shown boxes are recorded like the others, one for each row.
    EXPECT_EQ(HeadlessMessageBoxes().size(), std::size(cases));
    EXPECT_EQ(HeadlessMessageBoxes().back().result, IDIGNORE);
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
}

TEST_F(UserMessageBox, ShownBoxIsDrawnAndClickable) {
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    HeadlessDispatchAll();
    HeadlessShowMessageBoxes(true);
    uint32_t caption = 0;
    DWORD at = GetTickCount() + 10;
    // The box exists only while MessageBox runs, so this action finds it by its class name and
    // both samples and answers it.
    HeadlessAt(at, [&caption] {
        HWND box = FindWindow("#MessageBox", nullptr);
        ASSERT_NE(box, nullptr);
        RECT r;
        GetWindowRect(box, &r);
        // Three pixels in from the corner is past the frame and on the caption bar. The click goes
        // to the middle, 20 pixels above the bottom edge, where the single button lies.
        caption = HeadlessPixel(r.left + 3, r.top + 3);
        HeadlessClick((r.left + r.right) / 2, r.bottom - 20);
    });
    EXPECT_EQ(MessageBox(owner, "Click OK", "Daubel", MB_OK), IDOK);
    EXPECT_EQ(caption, rgbOf(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(FindWindow("#MessageBox", nullptr), nullptr);
    // The box has uncovered part of its owner; the owner's paint must be delivered before the
    // pixel at its centre, (320, 240), is read.
    HeadlessDispatchAll();
    EXPECT_EQ(HeadlessPixel(320, 240), 0xFFFFFFu) << "the owner repainted where the box was";
    DestroyWindow(owner);
}
