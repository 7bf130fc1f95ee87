// The EDIT control: typing, caret moves, selection, deletion, limits, notifications,
// read-only use, subclassing and copying its class.
#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// Types into EDIT fields of small dialogs and checks the text, the selection, the caret and the
// commands that reach the parent. Input is queued through winlayer's headless calls and takes
// effect when Pump or Press runs, so state is read only after one of them. Records() is cleared
// before a count starts, to drop what creation or earlier steps left. The filtering tests share
// savedEditProc and forwarded with filteringProc; the clipboard test fills CF_TEXT through
// PutText.
const char* kEditDialog = R"(
1 DIALOG 0, 0, 200, 60
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    EDITTEXT 10, 5, 5, 150, 12, ES_AUTOHSCROLL
    EDITTEXT 11, 5, 20, 150, 12, ES_AUTOHSCROLL | ES_READONLY
    EDITTEXT 12, 5, 35, 30, 12
    DEFPUSHBUTTON "OK", IDOK, 160, 5, 30, 14
END
)";

std::string text(HWND w) {
    return TextOf(w);
}

// Equal ends mean no selection, just the caret at that position.
std::pair<DWORD, DWORD> selection(HWND w) {
    DWORD from = 0, to = 0;
    SendMessage(w, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
}

// Compares the whole wParam, so both the id and the notification code must match; it counts from
// the last Records().clear().
int changes(int id) {
    int n = 0;
    for (WPARAM c : Commands()) n += c == MAKEWPARAM(id, EN_CHANGE);
    return n;
}

} // namespace

TEST_F(DialogTest, EditTypingMovingSelectingDeleting) {
    HMODULE m = Module(kEditDialog);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    HWND e = GetDlgItem(d, 10);
    // Typed keys go to the focused window, so the typing below relies on the first field having
    // the focus.
    ASSERT_EQ(GetFocus(), e);
    Records().clear();
    winlayer::HeadlessTypeText("Hello");
    Pump(d);
    EXPECT_EQ(text(e), "Hello");
    // One EN_CHANGE for each typed character, not one for the whole run.
    EXPECT_EQ(changes(10), 5);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{5, 5}));
    POINT caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    // Only a lower bound, since the exact position depends on the font's widths.
    EXPECT_GT(caret.x, 10);
    Press(d, VK_HOME);
    Press(d, VK_RIGHT);
    winlayer::HeadlessTypeText("a");
    Pump(d);
    // Home and Right put the caret at 1, so the letter lands after the H and the caret moves to 2.
    EXPECT_EQ(text(e), "Haello");
    // Shift+arrows select; typing replaces the selection; Backspace and Delete remove.
    winlayer::HeadlessKeyDown(VK_SHIFT);
    // Both arrows must be queued while Shift is down, which single Press calls would not do.
    winlayer::HeadlessKeyPress(VK_RIGHT);
    winlayer::HeadlessKeyPress(VK_RIGHT);
    winlayer::HeadlessKeyUp(VK_SHIFT);
    Pump(d);
    // Two steps from 2 reach 4, covering "el" of "Haello"; the X then takes its place.
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{2, 4}));
    winlayer::HeadlessTypeText("X");
    Pump(d);
    EXPECT_EQ(text(e), "HaXlo");
    // The caret stands after the X at 3: Backspace removes the X, and Delete then removes the l
    // after the caret.
    Press(d, VK_BACK);
    EXPECT_EQ(text(e), "Halo");
    Press(d, VK_DELETE);
    EXPECT_EQ(text(e), "Hao");
    Press(d, VK_END);
    Press(d, VK_BACK);
    EXPECT_EQ(text(e), "Ha");
    // EM_SETSEL: all, none, out of range.
    SendMessage(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{0, 2}));
    // An end past the text is cut to its length, 2.
    SendMessage(e, EM_SETSEL, 1, 99);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{1, 2}));
    // A start of -1 drops the selection and leaves the caret at its end.
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{2, 2}));
    // Without pointers the two ends come back packed in the result.
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(2, 2));
    SendMessage(e, EM_SETSEL, 0, 1);
    // The selected "H" of "Ha" is replaced, giving "Sha".
    SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Sh"));
    EXPECT_EQ(text(e), "Sha");
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    // Tab leaves the field; Enter is the dialog's.
    Records().clear();
    Press(d, VK_RETURN);
    // Comparing the whole list also proves that Enter caused no edit notification.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED)}));
    EXPECT_EQ(text(e), "Sha");
    DestroyWindow(d);
}

TEST_F(DialogTest, EditLimitsReadOnlyAndFixedWidth) {
    HMODULE m = Module(kEditDialog);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    HWND e = GetDlgItem(d, 10);
    SendMessage(e, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 4);
    Records().clear();
    winlayer::HeadlessTypeText("abcdef");
    Pump(d);
    EXPECT_EQ(text(e), "abcd");
    EXPECT_GE(winlayer::HeadlessBeeps().size(), 1u);
    int maxed = 0;
    for (WPARAM c : Commands()) maxed += c == MAKEWPARAM(10, EN_MAXTEXT);
    // Six characters against a limit of four: "e" and "f" are refused, each with its own
    // EN_MAXTEXT.
    EXPECT_EQ(maxed, 2);
    // WM_SETTEXT is not limited, and tells the parent.
    Records().clear();
    SetWindowText(e, "longer text");
    EXPECT_EQ(text(e), "longer text");
    EXPECT_EQ(changes(10), 1);
    // Text set by program clears the modified flag that the typing had raised.
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));

    HWND ro = GetDlgItem(d, 11);
    SetFocus(ro);
    winlayer::HeadlessTypeText("zz");
    Pump(d);
    Press(d, VK_BACK);
    EXPECT_EQ(text(ro), "");
    // The focus stays in the field, so the same kind of typing now gets through.
    SendMessage(ro, EM_SETREADONLY, FALSE, 0);
    winlayer::HeadlessTypeText("ok");
    Pump(d);
    EXPECT_EQ(text(ro), "ok");

    // Without ES_AUTOHSCROLL the text stops at the field's width.
    HWND narrow = GetDlgItem(d, 12);
    SetFocus(narrow);
    // Thirty wide letters cannot fit a field of 30 dialog units, so some, but not all, must be
    // refused.
    winlayer::HeadlessTypeText("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    Pump(d);
    std::string kept = text(narrow);
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), 30u);
    DestroyWindow(d);
}

namespace {

// Where filteringProc forwards to. It must be set before a window using that procedure gets its
// first message.
WNDPROC savedEditProc = nullptr;
int forwarded = 0;

// A filtering field built on EDIT, as the program's CEDIT: digits are refused, all keys wanted,
// the rest forwarded.
LRESULT CALLBACK filteringProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returning here keeps the digit from EDIT, so no text changes.
    if (message == WM_CHAR && wParam >= '0' && wParam <= '9') return 0;
    // The flag is added to EDIT's own answer, so the codes it already asks for are kept.
    if (message == WM_GETDLGCODE)
        return CallWindowProc(savedEditProc, w, message, wParam, lParam) | DLGC_WANTALLKEYS;
    ++forwarded;
    return CallWindowProc(savedEditProc, w, message, wParam, lParam);
}

} // namespace

TEST_F(DialogTest, EditSubclassedAndSuperclassed) {
    HMODULE m = Module(R"(
1 DIALOG 0, 0, 200, 40
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    EDITTEXT 10, 5, 5, 150, 12, ES_AUTOHSCROLL
    CONTROL "", 11, "CEDIT_TEST", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 20, 150, 12
END
)");
    WNDCLASS wc{};
    // Copying the whole class keeps EDIT's extra window bytes, which its procedure may rely on
    // when called for the new class.
    ASSERT_TRUE(GetClassInfo(nullptr, "EDIT", &wc));
    savedEditProc = wc.lpfnWndProc;
    wc.lpfnWndProc = filteringProc;
    wc.lpszClassName = "CEDIT_TEST";
    // A global class can be found when the dialog is created from module m.
    wc.style |= CS_GLOBALCLASS;
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    HWND copy = GetDlgItem(d, 11);
    ASSERT_NE(copy, nullptr);
    SetFocus(copy);
    // Creation and focus messages were forwarded too; only those from the typing should count.
    forwarded = 0;
    winlayer::HeadlessTypeText("a1b2");
    Pump(d);
    EXPECT_EQ(TextOf(copy), "ab");
    EXPECT_GT(forwarded, 0);
    Records().clear();
    Press(d, VK_RETURN); // the field wants every key: no IDOK
    EXPECT_TRUE(Commands().empty());

    // Subclassing one field through GWL_WNDPROC works the same way.
    HWND e = GetDlgItem(d, 10);
    // Until this assignment savedEditProc still holds EDIT's class procedure, so filteringProc has
    // a valid target throughout. Afterwards field 11 forwards through the new value as well.
    savedEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(filteringProc)));
    ASSERT_NE(savedEditProc, nullptr);
    SetFocus(e);
    winlayer::HeadlessTypeText("x9y");
    Pump(d);
    EXPECT_EQ(TextOf(e), "xy");
    DestroyWindow(d);
    // A class can be unregistered only once its windows are gone, hence after DestroyWindow.
    UnregisterClass("CEDIT_TEST", nullptr);
}

TEST_F(DialogTest, CaretShowsAndHidesByCount) {
    HWND w = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 20, 20, 50, 30, nullptr,
                            nullptr, nullptr, nullptr);
    UpdateWindow(w);
    Pump(nullptr);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // The caret is drawn by inverting pixels, so each check compares with this value or its
    // inverse.
    uint32_t before = winlayer::HeadlessPixel(origin.x + 5, origin.y + 5);
    // At 5, 5 the caret covers x 5 to 6 and y 5 to 14, well clear of the later probe at x 20.
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_EQ(winlayer::HeadlessPixel(origin.x + 5, origin.y + 5), before); // created hidden
    ShowCaret(w);
    EXPECT_EQ(winlayer::HeadlessPixel(origin.x + 5, origin.y + 5), before ^ 0xFFFFFFu);
    // Hides add up: after two, one ShowCaret leaves the caret hidden and the second brings it
    // back.
    HideCaret(w);
    HideCaret(w);
    ShowCaret(w);
    EXPECT_EQ(winlayer::HeadlessPixel(origin.x + 5, origin.y + 5), before); // still hidden once
    ShowCaret(w);
    // Moving a visible caret must restore the old pixels as well as invert the new ones.
    SetCaretPos(20, 5);
    EXPECT_EQ(winlayer::HeadlessPixel(origin.x + 5, origin.y + 5), before);
    EXPECT_EQ(winlayer::HeadlessPixel(origin.x + 20, origin.y + 5), before ^ 0xFFFFFFu);
    POINT p;
    EXPECT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 20);
    EXPECT_TRUE(DestroyCaret());
    EXPECT_EQ(winlayer::HeadlessPixel(origin.x + 20, origin.y + 5), before);
    // With the caret destroyed there is nothing to show, so the call fails.
    EXPECT_FALSE(ShowCaret(w));
    DestroyWindow(w);
}

namespace {

// Puts bytes (not necessarily NUL-ended) on the clipboard as CF_TEXT.
void PutText(const std::string& bytes) {
    // The clipboard takes movable global memory; the size leaves no room for a terminator unless
    // the bytes contain one.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // From here the system owns the block, so it is not freed here.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

} // namespace

TEST_F(DialogTest, EditPastesTheClipboardTextUpToItsFirstLineBreak) {
    HMODULE m = Module(kEditDialog);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    HWND e = GetDlgItem(d, 10);
    SetWindowText(e, "ab");
    SendMessage(e, EM_SETSEL, 1, 1);
    // Ctrl+V, Shift+Insert and WM_PASTE all paste at the caret, replacing the selection.
    PutText(std::string("XY\r\nZ", 6));
    winlayer::HeadlessKeyDown(VK_CONTROL);
    winlayer::HeadlessKeyPress('V');
    winlayer::HeadlessKeyUp(VK_CONTROL);
    Pump(d);
    // The six bytes include the closing NUL; only "XY" stands before the line break.
    EXPECT_EQ(text(e), "aXYb");
    SendMessage(e, EM_SETSEL, 0, 1);
    PutText("q\nr");
    // The third argument holds Shift. The selected "a" gives way to "q", as a bare newline ends
    // the text too.
    Press(d, VK_INSERT, true);
    EXPECT_EQ(text(e), "qXYb");
    // A block without a NUL is read only within its size; the limit still holds.
    SendMessage(e, EM_LIMITTEXT, 6, 0);
    PutText("12345");
    SendMessage(e, WM_PASTE, 0, 0);
    // Four characters under a limit of six leave room for two, so only "12" goes in after the "q".
    EXPECT_EQ(text(e), "q12XYb");
    // Read-only edits and an empty clipboard change nothing.
    HWND ro = GetDlgItem(d, 11);
    SetWindowText(ro, "fixed");
    // The clipboard still holds "12345", so only the read-only style can stop this paste.
    SendMessage(ro, WM_PASTE, 0, 0);
    EXPECT_EQ(text(ro), "fixed");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text(e), "q12XYb");
    DestroyWindow(d);
}
