// Message boxes: a modal box of its own class with its own loop (headless: recorded and
// answered by the test's policy), and MessageBeep.
#include <algorithm>
#include <string>
#include <vector>

#include "internal/backend.h"
#include "internal/user_classes.h"
#include "win/gdi.h"
#include "wm.h"

using namespace winlayer;
using namespace winlayer::wm;

namespace {

// Builds a message box as a window of its own class and blocks the caller in a message loop until
// a button is chosen. MessageBoxEx first offers the request to the headless hook; failing an
// answer there, it fills a Box, lays it out, disables the windows the box is modal to and creates
// the window with the Box as its creation parameter. boxProc finds that Box in the window's user
// data, paints from it and reports an answer through finish, which ends the loop. The windows are
// then enabled again and the focus is put back.
constexpr char kClassName[] = "#MessageBox";
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 10;
constexpr int kCaptionHeight = 18;
constexpr int kIconSize = 32;

// key is an upper-case letter because it is compared with the virtual key of WM_KEYDOWN, which for
// letters equals the upper-case character. rect stays empty until layout fills it.
struct Button {
    int id;
    const char* label;
    char key;
    RECT rect;
};

// Lives on MessageBoxEx's stack while the window keeps a bare pointer to it, so the window must be
// destroyed before that function returns.
struct Box {
    std::string text;
    std::string caption;
    UINT type = 0;
    std::vector<Button> buttons;
    int focused = 0;
    int cancelId = 0; // what Escape and closing answer; 0: nothing
    RECT textRect{};
    RECT iconRect{};
    bool done = false;
    int result = 0;
};

// Also sets the answer for Escape and closing. Sets without a neutral choice, Abort/Retry/Ignore
// and Yes/No, get 0 and so can't be dismissed that way; a lone OK button answers IDOK. Unknown
// types fall back to OK.
std::vector<Button> buttonsOf(UINT type, int& cancelId) {
    cancelId = IDCANCEL;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK", 'O', {}}, {IDCANCEL, "Cancel", 'C', {}}};
    case MB_ABORTRETRYIGNORE:
        cancelId = 0;
        return {{IDABORT, "Abort", 'A', {}},
                {IDRETRY, "Retry", 'R', {}},
                {IDIGNORE, "Ignore", 'I', {}}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes", 'Y', {}}, {IDNO, "No", 'N', {}}, {IDCANCEL, "Cancel", 'C', {}}};
    case MB_YESNO: cancelId = 0; return {{IDYES, "Yes", 'Y', {}}, {IDNO, "No", 'N', {}}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry", 'R', {}}, {IDCANCEL, "Cancel", 'C', {}}};
    default: cancelId = IDOK; return {{IDOK, "OK", 'O', {}}};
    }
}

// MB_DEFBUTTON2 is 0x100, so the shift yields index 1. An index beyond the buttons, such as the
// third of two, becomes 0, which keeps focused valid for the lookup in boxProc.
int defaultIndex(UINT type, size_t count) {
    size_t i = (type & MB_DEFMASK) >> 8;
    return static_cast<int>(i < count ? i : 0);
}

Box* boxOf(HWND window) {
    return reinterpret_cast<Box*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

void finish(HWND window, Box* box, int id) {
    box->result = id;
    box->done = true;
    // finish may run inside a sent message, which does not make GetMessage return; without this
    // post the loop could sleep on with done already set.
    PostMessage(window, WM_NULL, 0, 0); // wakes the box's loop
}

const char* iconLetter(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "X";
    case MB_ICONQUESTION: return "?";
    case MB_ICONEXCLAMATION: return "!";
    case MB_ICONASTERISK: return "i";
    default: return nullptr;
    }
}

void paintBox(HWND window, Box* box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    // The window style has no caption, so the title bar is drawn as part of the client area, and
    // layout starts its content below it.
    RECT bar{0, 0, client.right, kCaptionHeight};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    RECT title = bar;
    title.left += 4;
    DrawText(dc, box->caption.c_str(), -1, &title,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (const char* letter = iconLetter(box->type)) {
        HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_HIGHLIGHT));
        Ellipse(dc, box->iconRect.left, box->iconRect.top, box->iconRect.right,
                box->iconRect.bottom);
        SelectObject(dc, oldBrush);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        RECT r = box->iconRect;
        DrawText(dc, letter, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT text = box->textRect;
    DrawText(dc, box->text.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    for (size_t i = 0; i < box->buttons.size(); ++i) {
        const Button& b = box->buttons[i];
        HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
        Rectangle(dc, b.rect.left, b.rect.top, b.rect.right, b.rect.bottom);
        if (static_cast<int>(i) == box->focused) {
            // The empty brush keeps the inner focus frame from painting over the button face.
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, b.rect.left + 1, b.rect.top + 1, b.rect.right - 1, b.rect.bottom - 1);
        }
        SelectObject(dc, oldBrush);
        RECT r = b.rect;
        DrawText(dc, b.label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(window, &ps);
}

void moveFocus(HWND window, Box* box, int step) {
    int n = static_cast<int>(box->buttons.size());
    // Adding n keeps the sum from going negative: from button 0 of 3, a step of -1 gives (0 - 1 +
    // 3) % 3 = 2.
    box->focused = (box->focused + step + n) % n;
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT CALLBACK boxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The Box is attached at WM_NCCREATE, so later creation messages already find it. Messages
    // that come earlier have no Box and get the default handling. WM_NCCREATE itself goes on to
    // DefWindowProc, whose result lets the creation continue.
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    Box* box = boxOf(window);
    if (!box) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: paintBox(window, box); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
        case VK_SPACE:
            finish(window, box, box->buttons[static_cast<size_t>(box->focused)].id);
            return 0;
        case VK_ESCAPE:
            if (box->cancelId) finish(window, box, box->cancelId);
            return 0;
        case VK_TAB: moveFocus(window, box, (GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1); return 0;
        case VK_LEFT:
        case VK_UP: moveFocus(window, box, -1); return 0;
        case VK_RIGHT:
        case VK_DOWN: moveFocus(window, box, 1); return 0;
        default:
            for (const Button& b : box->buttons)
                if (static_cast<WPARAM>(b.key) == wParam) finish(window, box, b.id);
            return 0;
        }
    case WM_LBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (const Button& b : box->buttons)
            if (PtInRect(&b.rect, p)) finish(window, box, b.id);
        return 0;
    }
    // Not passed on, as DefWindowProc would destroy the window; here closing is just another
    // answer, or is ignored when there is no cancel id.
    case WM_CLOSE:
        if (box->cancelId) finish(window, box, box->cancelId);
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// Lays the box out: text measured with the screen's font, icon left, buttons centred below.
SIZE layout(Box& box) {
    HDC dc = GetDC(nullptr);
    // Text wraps at 360 pixels; DT_CALCRECT draws nothing and sets the rectangle to the size
    // needed. Without a device context the width stays 360 and the height falls back to 16.
    RECT measure{0, 0, 360, 0};
    if (dc) {
        DrawText(dc, box.text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        ReleaseDC(nullptr, dc);
    }
    int textWidth = std::max<int>(measure.right - measure.left, 1);
    int textHeight = std::max<int>(measure.bottom - measure.top, 16);
    bool icon = iconLetter(box.type) != nullptr;
    int left = kGap + (icon ? kIconSize + kGap : 0);
    // The last button has no gap after it: three take 3 * 85 - 10 = 245, so the box is at least
    // 245 + 40 = 285 wide.
    int row = static_cast<int>(box.buttons.size()) * (kButtonWidth + kGap) - kGap;
    int width = std::max(left + textWidth + 2 * kGap, row + 4 * kGap);
    width = std::max(width, 200);
    // The text is centred against the icon when it is shorter: 16 pixels of text beside a 32 pixel
    // icon start 8 lower.
    int body = std::max(textHeight, icon ? kIconSize : 0);
    int top = kCaptionHeight + kGap;
    box.iconRect = RECT{kGap, top, kGap + kIconSize, top + kIconSize};
    box.textRect = RECT{left, top + (body - textHeight) / 2, left + textWidth + kGap,
                        top + (body - textHeight) / 2 + textHeight};
    int buttonsTop = top + body + kGap + 4;
    int x = (width - row) / 2;
    for (Button& b : box.buttons) {
        b.rect = RECT{x, buttonsTop, x + kButtonWidth, buttonsTop + kButtonHeight};
        x += kButtonWidth + kGap;
    }
    return SIZE{width + 2, buttonsTop + kButtonHeight + kGap + 2};
}

} // namespace

namespace winlayer::wm {

void RegisterMessageBoxClass() {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = boxProc;
    wc.lpszClassName = kClassName;
    UserRegisterSystemClass(wc);
}

} // namespace winlayer::wm

int MessageBoxEx(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD) {
    EnsureStarted();
    if (!text) text = "";
    if (!caption) caption = "Error";
    // An owner handle that is no longer a window counts as no owner, so the box still appears.
    if (owner && !IsWindow(owner)) owner = nullptr;
    int answer = 0;
    if (HeadlessAnswerMessageBox(owner, text, caption, type, answer)) return answer;

    Box box;
    box.text = text;
    box.caption = caption;
    box.type = type;
    box.buttons = buttonsOf(type, box.cancelId);
    box.focused = defaultIndex(type, box.buttons.size());
    SIZE size = layout(box);

    std::vector<HWND> disabled;
    // Remembers just the windows this call disables. One that was disabled before is left out, so
    // it is not enabled by mistake at the end.
    auto disable = [&disabled](HWND w) {
        if (w && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            disabled.push_back(w);
        }
    };
    // Runs before the box is created, since the walk over top-level windows would otherwise
    // disable the box as well.
    if (type & (MB_TASKMODAL | MB_SYSTEMMODAL)) {
        for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) disable(t);
    } else {
        disable(owner);
    }
    // Read before the box takes the focus, so it can be given back afterwards.
    HWND focus = GetFocus();
    int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    HWND window =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kClassName, caption,
                       WS_POPUP | WS_BORDER, x, y, size.cx, size.cy, owner, nullptr, nullptr, &box);
    if (window) {
        ShowWindow(window, SW_SHOW);
        SetFocus(window);
        UpdateWindow(window);
        MSG msg;
        // Also ends when something else destroys the window, since no answer could come after
        // that.
        while (!box.done && IsWindow(window)) {
            BOOL got = GetMessage(&msg, nullptr, 0, 0);
            if (got <= 0) {
                // WM_QUIT belongs to the program's own loop, so it is posted again after ending
                // this one.
                if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The owner is enabled before the box is destroyed, because a disabled window can't take over
    // the activation when the box goes.
    for (HWND w : disabled)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    if (window && IsWindow(window)) DestroyWindow(window);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    if (focus && IsWindow(focus)) SetFocus(focus);
    // A loop that ended without an answer, through WM_QUIT or a destroyed window, yields the
    // cancel id or, where there is none, the first button's id. 0 means the window could not be
    // created.
    int result = box.done ? box.result
                 : window ? (box.cancelId ? box.cancelId : box.buttons.front().id)
                          : 0;
    HeadlessRecordMessageBox(owner, text, caption, type, result);
    return result;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return MessageBoxEx(owner, text, caption, type, 0);
}

// Makes no sound itself: the type is passed to the headless recorder and the call reports success.
BOOL MessageBeep(UINT type) {
    HeadlessRecordBeep(type);
    return TRUE;
}
