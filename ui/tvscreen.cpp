/*
 * Opens, fits, plays and closes a video through MCI commands, with one record of the open device
 * for the whole program. CtlTvscreenPlay closes what was open, makes the video a child window of
 * the control and starts it without waiting. The end comes back later as MM_MCINOTIFY, which
 * closes the device unless kTvscreenKeepOpen was asked for, and then informs the parent.
 */
#include "ui/tvscreen.h"

#include "win/win32.h"

namespace {

struct TvscreenState {
    MCIDEVICEID device; // 0 when none is open
    HWND owner;         // the control the open video plays in
    int flags;          // of the last play request
};

TvscreenState& Tv() {
    static TvscreenState state{};
    return state;
}

MCIERROR Send(UINT message, DWORD_PTR flags, void* parameters) {
    return mciSendCommand(Tv().device, message, flags, reinterpret_cast<DWORD_PTR>(parameters));
}

void EndedVideo(HWND control) {
    if (!(Tv().flags & kTvscreenKeepOpen)) CtlTvscreenClose(control);
    int id = GetDlgCtrlID(control);
    // Sent after the close, so a parent that starts the next video while handling this doesn't
    // have it closed again.
    SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(id, kTvscreenEnded),
                reinterpret_cast<LPARAM>(control));
}

} // namespace

void CtlTvscreenTrace(const char*, DWORD) {}

void CtlTvscreenClose(HWND control) {
    ShowWindow(control, SW_HIDE);
    TvscreenState& tv = Tv();
    if (!tv.device) return;
    // The control is already hidden, so the parent repaints the uncovered area before the close.
    UpdateWindow(GetParent(control));
    MCI_GENERIC_PARMS close{};
    if (MCIERROR error = Send(MCI_CLOSE, MCI_WAIT, &close)) CtlTvscreenTrace("MCI_CLOSE", error);
    // Forgotten even when the close failed, so a later call won't use this id again.
    tv.device = 0;
    tv.owner = nullptr;
}

int CtlTvscreenPlay(HWND control, const char* path, int flags) {
    TvscreenState& tv = Tv();
    tv.flags = flags;
    CtlTvscreenClose(control);
    MCI_DGV_OPEN_PARMS open{};
    open.lpstrElementName = const_cast<LPSTR>(path);
    open.dwStyle = WS_CHILD | WS_VISIBLE;
    open.hWndParent = control;
    MCIERROR error = mciSendCommand(
        0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT,
        reinterpret_cast<DWORD_PTR>(&open));
    if (error) {
        CtlTvscreenTrace("MCI_OPEN", error);
        return 0;
    }
    tv.device = open.wDeviceID;
    tv.owner = control;
    RECT client;
    GetClientRect(control, &client);
    MCI_DGV_RECT_PARMS put{};
    // MCI takes right and bottom of this rectangle as width and height, not as edges.
    put.rc = RECT{client.left, client.top, client.right - client.left, client.bottom - client.top};
    if ((error = Send(MCI_PUT, MCI_DGV_PUT_WINDOW | MCI_DGV_RECT | MCI_WAIT, &put)))
        CtlTvscreenTrace("MCI_PUT", error);
    ShowWindow(control, SW_SHOW);
    UpdateWindow(control);
    MCI_PLAY_PARMS play{};
    // MCI_NOTIFY posts the end notice to this window.
    play.dwCallback = reinterpret_cast<DWORD_PTR>(control);
    if ((error = Send(MCI_PLAY, MCI_NOTIFY, &play))) {
        CtlTvscreenTrace("MCI_PLAY", error);
        CtlTvscreenClose(control);
        return 0;
    }
    return 1;
}

LRESULT CALLBACK CtlTvscreenWndProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case MM_MCINOTIFY:
        // Only the end of the open video counts; a late notice of a closed one is ignored.
        if (wParam == MCI_NOTIFY_SUCCESSFUL && Tv().device &&
            static_cast<MCIDEVICEID>(lParam) == Tv().device)
            EndedVideo(control);
        return 0;
    case WM_DESTROY:
        // Another control's video must survive the destruction of this one.
        if (Tv().owner == control) CtlTvscreenClose(control);
        return 0;
    default: return DefWindowProc(control, message, wParam, lParam);
    }
}
