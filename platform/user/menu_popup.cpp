// TrackPopupMenu: a popup menu window (and one per open submenu) tracked in a loop of its own.
#include <algorithm>
#include <string>
#include <vector>

#include "internal/user_classes.h"
#include "menu_record.h"
#include "win/gdi.h"
#include "win/menu.h"
#include "win/module.h"
#include "win/user.h"

namespace winlayer {
namespace {

// Shows a popup menu as a stack of windows, one for each open level, and runs a message loop until
// an item is chosen or the menu is cancelled. TrackPopupMenu puts its state on its own stack and
// points tracking at it, and the helpers work through that pointer. The loop hands keys,
// characters and mouse messages to key, character and mouse, which move the highlight, open or
// close levels, or set done. Painting goes the other way, from window to level through levelOf.
// Only after the windows are gone is the chosen id returned or posted.
constexpr char kClassName[] = "#32768";
constexpr int kMargin = 16;   // room for the check mark on the left and the arrow on the right
constexpr int kGap = 24;      // between an item's text and its accelerator text
constexpr int kSeparator = 8; // a separator's height

// One open menu window. The rows are laid out once, in openLevel, with one for each item in the
// same order, so a row index is also an item index. hot is -1 while nothing is highlighted.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int hot = -1;
    std::vector<RECT> rows; // client coordinates
};

struct Tracking {
    std::vector<Level> levels;
    HWND owner = nullptr;
    UINT flags = 0;
    bool done = false;
    UINT chosen = 0;
};

// Points at a local of TrackPopupMenu, so it has to be cleared before that call returns; while it
// is set, a nested call is refused.
Tracking* tracking = nullptr; // one menu is tracked at a time

// Looks the menu up afresh on each use, because the program may change or destroy it while it is
// shown. A dead menu, an index past its end or a hot of -1 gives null, which callers must expect.
const MenuItemRecord* itemOf(const Level& level, int index) {
    MenuRecord* m = MenuFromHandle(level.menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return nullptr;
    return &m->items[index];
}

// Disabled items can be highlighted though not chosen, so moving the highlight tests this and
// acting on an item tests usable.
bool selectable(const MenuItemRecord* item) {
    return item && !(item->flags & MF_SEPARATOR);
}
bool usable(const MenuItemRecord* item) {
    return selectable(item) && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the second part
// is empty.
std::pair<std::string, std::string> parts(const std::string& text) {
    size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text, ""};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

Level* levelOf(HWND window) {
    if (!tracking) return nullptr;
    for (Level& l : tracking->levels)
        if (l.window == window) return &l;
    return nullptr;
}

void paint(HWND window, HDC dc) {
    Level* level = levelOf(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    if (!level) return;
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < static_cast<int>(level->rows.size()); ++i) {
        const MenuItemRecord* item = itemOf(*level, i);
        // The rows date from the opening of the level; if the menu has fewer items by now, the
        // rest have nothing to draw.
        if (!item) break;
        RECT r = level->rows[i];
        if (item->flags & MF_SEPARATOR) {
            RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2};
            FillRect(dc, &line, GetSysColorBrush(COLOR_3DSHADOW));
            continue;
        }
        bool hot = i == level->hot;
        if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        int colour = (item->flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                     : hot                                     ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(colour));
        auto [text, accel] = parts(item->text);
        RECT t{r.left + kMargin, r.top, r.right - kMargin, r.bottom};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // Drawn right-aligned in the same rectangle as the label. DT_NOPREFIX prints an ampersand
        // here as it is, whereas in the label it marks the mnemonic.
        if (!accel.empty())
            DrawText(dc, accel.c_str(), static_cast<int>(accel.size()), &t,
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        HBRUSH mark = GetSysColorBrush(colour);
        int mid = (r.top + r.bottom) / 2;
        if (item->flags & MF_CHECKED)
            for (int k = 0; k < 7; ++k) {
                // A check mark of seven dots, each two pixels high: y runs -1, 0, 1 down the short
                // stroke, then 1, 0, -1, -2 up the long one, relative to mid.
                int x = r.left + 4 + k, y = mid + (k < 3 ? k - 1 : 4 - k);
                RECT dot{x, y, x + 1, y + 2};
                FillRect(dc, &dot, mark);
            }
        if (item->popup)
            for (int k = 0; k < 4; ++k) {
                // An arrow pointing right, built from four columns one pixel wide whose heights
                // shrink 7, 5, 3, 1.
                RECT bar{r.right - 10 + k, mid - 3 + k, r.right - 9 + k, mid + 4 - k};
                FillRect(dc, &bar, mark);
            }
    }
}

LRESULT CALLBACK popupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    // paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    // A click must not take activation from the owner's window; SW_SHOWNA in openLevel does the
    // same for showing.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// Lays the menu's items out and shows its window with its top-left corner at (x, y), kept on
// the screen.
bool openLevel(HMENU menu, int x, int y, UINT flags, int index) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m) return false;
    if (!(tracking->flags & TPM_NONOTIFY))
        SendMessage(tracking->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                    MAKELPARAM(index, FALSE));
    m = MenuFromHandle(menu); // the owner may have changed it
    if (!m || m->items.empty()) return false;
    HDC dc = GetDC(nullptr);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int rowHeight = tm.tmHeight + 4, width = 0, accelWidth = 0;
    for (const MenuItemRecord& item : m->items) {
        auto [text, accel] = parts(item.text);
        SIZE s{0, 0}, a{0, 0};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
        GetTextExtentPoint32(dc, accel.c_str(), static_cast<int>(accel.size()), &a);
        width = std::max<int>(width, s.cx);
        accelWidth = std::max<int>(accelWidth, a.cx);
    }
    ReleaseDC(nullptr, dc);
    Level level;
    level.menu = menu;
    // The accelerator column takes room only if some item has one: texts of 80 and 40 give 80 + 24
    // + 40 + 2 * 16 = 176.
    int w = width + (accelWidth ? kGap + accelWidth : 0) + 2 * kMargin, top = 0;
    for (const MenuItemRecord& item : m->items) {
        int h = (item.flags & MF_SEPARATOR) ? kSeparator : rowHeight;
        level.rows.push_back(RECT{0, top, w, top + h});
        top += h;
    }
    RECT frame{0, 0, w, top};
    // The rows fill the client area, so the window has to be larger by its border.
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOPMOST);
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    if (flags & TPM_CENTERALIGN)
        x -= fw / 2;
    else if (flags & TPM_RIGHTALIGN)
        x -= fw;
    if (flags & TPM_VCENTERALIGN)
        y -= fh / 2;
    else if (flags & TPM_BOTTOMALIGN)
        y -= fh;
    // The inner max keeps the upper bound from falling below 0, which clamp requires; a menu wider
    // than the screen then starts at 0.
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - fw));
    y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - fh));
    // The level goes on the stack before its window exists, so a failed creation has to pop it.
    // Until the handle is stored below, levelOf finds no level for the new window and paint draws
    // just the background.
    tracking->levels.push_back(level);
    HWND window = CreateWindowEx(WS_EX_TOPMOST, kClassName, "", WS_POPUP | WS_BORDER, x, y, fw, fh,
                                 tracking->owner, nullptr, nullptr, nullptr);
    if (!window) {
        tracking->levels.pop_back();
        return false;
    }
    tracking->levels.back().window = window;
    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    return true;
}

void closeDeepest() {
    if (tracking->levels.empty()) return;
    DestroyWindow(tracking->levels.back().window);
    tracking->levels.pop_back();
}

void setHot(Level& level, int hot) {
    if (level.hot == hot) return;
    level.hot = hot;
    InvalidateRect(level.window, nullptr, FALSE);
}

// Opens the hot item's submenu beside its row.
void openHotSubmenu() {
    Level& level = tracking->levels.back();
    const MenuItemRecord* item = itemOf(level, level.hot);
    if (!usable(item) || !item->popup) return;
    RECT row = level.rows[level.hot];
    POINT corner{row.right, row.top};
    ClientToScreen(level.window, &corner);
    // Flags of 0 put the submenu's top-left corner at the row's top-right one, whatever alignment
    // the first menu had. Its first selectable item becomes hot, so the arrow keys go on from
    // there.
    if (openLevel(item->popup, corner.x, corner.y, 0, level.hot)) {
        Level& sub = tracking->levels.back();
        for (int i = 0; i < static_cast<int>(sub.rows.size()); ++i)
            if (selectable(itemOf(sub, i))) {
                setHot(sub, i);
                break;
            }
    }
}

// A popup item opens its submenu and tracking continues; any other usable item ends the loop with
// its id. Null, separators and disabled items are ignored, so the menu stays open.
void choose(const MenuItemRecord* item) {
    if (!usable(item)) return;
    if (item->popup) {
        openHotSubmenu();
        return;
    }
    tracking->chosen = item->id;
    tracking->done = true;
}

void moveHot(int step) {
    Level& level = tracking->levels.back();
    int n = static_cast<int>(level.rows.size());
    for (int k = 1; k <= n; ++k) {
        // Wraps round at both ends. With n = 3 and nothing hot, down gives (-1 + 1 + 3) % 3 = 0
        // and up gives (0 - 1 + 3) % 3 = 2. Adding n is needed because % keeps the sign of a
        // negative number. Counting k to n tries each row once, so a menu of separators ends the
        // search without a change.
        int i = ((level.hot < 0 ? (step > 0 ? -1 : 0) : level.hot) + step * k % n + n) % n;
        if (selectable(itemOf(level, i))) {
            setHot(level, i);
            return;
        }
    }
}

void key(WPARAM vk) {
    Level& level = tracking->levels.back();
    switch (vk) {
    case VK_DOWN: moveHot(1); break;
    case VK_UP: moveHot(-1); break;
    case VK_RIGHT: openHotSubmenu(); break;
    case VK_LEFT:
        if (tracking->levels.size() > 1) closeDeepest();
        break;
    case VK_ESCAPE:
        if (tracking->levels.size() > 1)
            closeDeepest();
        else
            tracking->done = true;
        break;
    case VK_MENU: tracking->done = true; break;
    case VK_RETURN: choose(itemOf(level, level.hot)); break;
    default: break;
    }
}

// The character of an item's mnemonic ("&x"), lower case, or 0.
char mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // A doubled ampersand is a literal one and both are skipped: "Save && E&xit" yields 'x'.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

void character(WPARAM c) {
    Level& level = tracking->levels.back();
    char wanted = static_cast<char>(std::tolower(static_cast<int>(c)));
    for (int i = 0; i < static_cast<int>(level.rows.size()); ++i) {
        const MenuItemRecord* item = itemOf(level, i);
        // A disabled item with this mnemonic still takes the highlight, but choose then ignores
        // it.
        if (selectable(item) && mnemonic(item->text) == wanted) {
            setHot(level, i);
            choose(item);
            return;
        }
    }
}

void mouse(const MSG& msg) {
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // The first menu window holds the capture, so a position may be relative to a window other
    // than the one under the pointer. Going through screen coordinates lets each level test it in
    // its own.
    ClientToScreen(msg.hwnd, &p);
    bool release = msg.message == WM_LBUTTONUP ||
                   (msg.message == WM_RBUTTONUP && (tracking->flags & TPM_RIGHTBUTTON));
    bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN;
    // Deepest first, because a submenu may lie over its parent and the topmost window should get
    // the hit.
    for (int depth = static_cast<int>(tracking->levels.size()) - 1; depth >= 0; --depth) {
        Level& level = tracking->levels[depth];
        POINT c = p;
        ScreenToClient(level.window, &c);
        for (int i = 0; i < static_cast<int>(level.rows.size()); ++i) {
            if (!PtInRect(&level.rows[i], c)) continue;
            // Moving to another row closes the levels below this one. The hot popup row keeps
            // them, or its submenu would close and reopen with each mouse move.
            while (static_cast<int>(tracking->levels.size()) > depth + 1) {
                const MenuItemRecord* open = itemOf(level, level.hot);
                if (i == level.hot && open && open->popup) break; // its submenu stays
                closeDeepest();
            }
            setHot(tracking->levels[depth], i);
            const MenuItemRecord* item = itemOf(tracking->levels[depth], i);
            if (item && item->popup && static_cast<int>(tracking->levels.size()) == depth + 1)
                openHotSubmenu();
            else if (release)
                choose(item);
            return;
        }
    }
    if (press) tracking->done = true; // a press outside every menu cancels
}

} // namespace

void MenuRegisterPopupClass() {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = popupProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    UserRegisterSystemClass(wc);
}

} // namespace winlayer

using namespace winlayer;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    // The checks come before any state is set, so a refused call leaves a menu already being
    // tracked untouched.
    if (tracking || !MenuFromHandle(menu) || !IsWindow(owner)) return FALSE;
    Tracking state;
    // Up to this many levels, opening a submenu does not reallocate the vector, so references to
    // open levels stay valid.
    state.levels.reserve(16);
    state.owner = owner;
    state.flags = flags;
    tracking = &state;
    // tracking is already set, since openLevel needs it; WM_INITMENU lets the owner prepare the
    // menu before the layout reads it.
    if (!(flags & TPM_NONOTIFY)) SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    if (!openLevel(menu, x, y, flags, 0)) {
        tracking = nullptr;
        return FALSE;
    }
    HWND previousCapture = GetCapture();
    // With the capture, presses outside the menu windows also reach this loop, where mouse turns
    // them into a cancel.
    SetCapture(state.levels.front().window);
    MSG msg;
    while (!state.done && !state.levels.empty()) {
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // GetMessage has consumed WM_QUIT, so it is posted again for the program's own loop to
            // end on.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: key(msg.wParam); break;
        case WM_CHAR:
        case WM_SYSCHAR: character(msg.wParam); break;
        case WM_KEYUP:
        case WM_SYSKEYUP: break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: mouse(msg); break;
        default: TranslateMessage(&msg); DispatchMessage(&msg);
        }
        // Keys reach the loop untranslated; characters for mnemonics are made here.
        if (msg.message == WM_KEYDOWN) TranslateMessage(&msg);
    }
    // The key that ended the menu leaves no character behind.
    while (PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) continue;
    while (PeekMessage(&msg, nullptr, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE)) continue;
    ReleaseCapture();
    if (previousCapture && IsWindow(previousCapture)) SetCapture(previousCapture);
    while (!state.levels.empty()) closeDeepest();
    // closeDeepest works through tracking, so it is cleared only once the last window is closed.
    tracking = nullptr;
    // chosen stays 0 when the menu was cancelled. Otherwise the command is posted rather than
    // sent, so the owner handles it after this call has returned.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(state.chosen);
    if (state.chosen && !(flags & TPM_NONOTIFY))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(state.chosen, 0), 0);
    return TRUE;
}
