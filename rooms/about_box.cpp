/*
 * Drives a modal dialog from its procedure: WM_INITDIALOG sets up the single shared AboutState, a
 * timer swaps the picture, and a button or key closes the box. The timer is stopped while a
 * transition draws and restarted afterwards, so changes never overlap. A close requested during a
 * transition stops it and posts the command again, because NextPicture is still on the stack. A
 * picture show that Init paused is resumed on closing.
 */
#include "rooms/about_box.h"

#include <cstring>

#include "codecs/resource_images.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "core/ui_window.h"
#include "document/picture_window.h"
#include "media/transition.h"
#include "resources/resource.h"
#include "rooms/show_state.h"
#include "ui/control_protocol.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

constexpr UINT_PTR kPictureTimer = 1;
constexpr UINT kPictureMs = 5000;
constexpr int kTitleMax = 80;
constexpr int kPictureWidth = 368, kPictureHeight = 173;

struct AboutState {
    int picture = IDB_ABOUT_FIRST; // the picture shown now
    HBRUSH brush = nullptr;        // the null stock brush of the control colours
    int pausedShow = 0;            // the box paused a running picture show
};

AboutState& About() {
    static AboutState state;
    return state;
}

// Joins title and version only when together they fit in kTitleMax characters: a title of 70 takes
// a version of 10, while one of 11 leaves the title as it was. A missing version string also
// leaves it alone.
void AppendVersion(HWND box) {
    char version[kTitleMax + 1], title[2 * kTitleMax + 2];
    if (!AppLoadString(ResProgramModule(), IDS_VERSION, version, sizeof version)) return;
    int length = GetDlgItemText(box, IDC_ABOUT_TITLE, title, kTitleMax + 1);
    if (length + static_cast<int>(std::strlen(version)) > kTitleMax) return;
    std::strcat(title, version);
    SetDlgItemText(box, IDC_ABOUT_TITLE, title);
}

void Init(HWND box) {
    // Stays 0 when no show is open or it was already paused, so Close resumes only a show that was
    // paused here.
    About().pausedShow = ShowPlayerIsOpen() && !ShowPlayerIsPaused() ? ShowPlayerPause() : 0;
    AppendVersion(box);
    PicWndDimScreen();
    for (int id : {IDC_ABOUT_BACKGROUND, IDC_ABOUT_PICTURE})
        if (HWND toy = GetDlgItem(box, id)) SetWindowWord(toy, kToyOpaqueWord, 1);
    About().brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    UiCenterWindow(box);
    // The first timer change moves on from this one, so it loads 10773.
    About().picture = IDB_ABOUT_FIRST;
    SetTimer(box, kPictureTimer, kPictureMs, nullptr);
}

// The next picture comes in through a random transition; a picture that cannot be loaded ends
// the changes.
void NextPicture(HWND box) {
    // The transition handles messages while it runs; a live timer could start a second change
    // inside the first.
    KillTimer(box, kPictureTimer);
    AboutState& a = About();
    a.picture = AboutNextPicture(a.picture);
    HMODULE data = App().dataModule ? App().dataModule : ResProgramModule();
    HBITMAP bitmap = ResImgLoadBitmapById(data, a.picture);
    if (!bitmap) return;
    HWND area = GetDlgItem(box, IDC_ABOUT_PICTURE);
    HDC target = GetDC(area);
    HDC memory = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(memory, bitmap);
    TransitionState state{};
    state.width = kPictureWidth;
    state.height = kPictureHeight;
    int code = winlayer::CrtRand() % static_cast<int>(kTransCodes.size());
    int speed = winlayer::CrtRand() % static_cast<int>(kTransSpeeds.size());
    TransSetBusy();
    TransRun(kTransSpeeds[speed] | kTransCodes[code], target, memory, App().instance, &state);
    TransClearBusy();
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(area, target);
    DeleteObject(bitmap);
    // The box may be gone once the transition returns. The five seconds count from the end of the
    // transition, not from its start.
    if (IsWindow(box)) SetTimer(box, kPictureTimer, kPictureMs, nullptr);
}

void Close(HWND box, WPARAM wParam, LPARAM lParam) {
    if (TransIsBusy()) {
        TransStop();
        // The same command comes back through the queue and tries again; closing now would destroy
        // the window the transition is drawing in.
        PostMessage(box, WM_COMMAND, wParam, lParam);
        return;
    }
    KillTimer(box, kPictureTimer);
    DlgClose(box, 2);
    DeleteObject(About().brush);
    About().brush = nullptr;
    if (About().pausedShow) ShowPlayerResume();
    About().pausedShow = 0;
}

} // namespace

// A number outside the range also restarts the cycle: 10772 gives 10773, while 10793, 10800 and 0
// all give 10772.
int AboutNextPicture(int picture) {
    return picture >= IDB_ABOUT_LAST || picture < IDB_ABOUT_FIRST ? IDB_ABOUT_FIRST : picture + 1;
}

INT_PTR CALLBACK AppAboutDlgProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: Init(box); return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // The returned brush paints the control's background; the null brush paints nothing, so
        // what lies behind the text stays visible.
        return reinterpret_cast<INT_PTR>(About().brush);
    }
    case WM_SETCURSOR:
        if (AppGetHooks().setCursorHint)
            AppGetHooks().setCursorHint(reinterpret_cast<HWND>(wParam), lParam, IDD_ABOUT);
        return 0;
    case WM_ERASEBKGND: return 1;
    // Keys come here unconverted only from the transition's own message loop: Enter and Escape
    // close the box there too, once the transition has stopped.
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
            // The key is turned into a command id because Close may post it again as WM_COMMAND.
            Close(box, wParam == VK_ESCAPE ? IDCANCEL : IDOK, 0);
            return 1;
        }
        return 0;
    case WM_TIMER:
        if (wParam == kPictureTimer) NextPicture(box);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
        case IDC_ABOUT_CLOSE: Close(box, wParam, lParam); return 1;
        default: return 0;
        }
    default: return 0;
    }
}
