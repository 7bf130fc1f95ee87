/*
 * Plays the opening as a video, or as a sequence driven by a 500 ms timer, and leaves for the
 * sign-in room on a command. Init tries the video first and starts the timer when it cannot play.
 * A video that runs to its end joins the same sequence at step 1. The handlers share one static
 * state, which Init resets, and Paint reads it to know whether the room has anything to draw.
 */
#include "rooms/opening_room.h"

#include <cstring>
#include <string>

#include "codecs/dib_load.h"
#include "core/app_state.h"
#include "media/sound.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "ui/tvscreen.h"
#include "win/win32.h"

namespace {

constexpr UINT_PTR kStepTimer = 1;
constexpr UINT kStepMs = 500;
constexpr int kRoomSignIn = 16001;
constexpr int kPreopenBackground = 16102, kOpenBackground = 16100, kOpen2Background = 16101;
// The corner pictures: the first, then 5102, 5103, 5104, 5103, 5102, ... in turn.
constexpr int kCornerFirst = 5101, kCornerLow = 5102, kCornerMiddle = 5103, kCornerHigh = 5104;
// The video plays with its last frame kept until the room closes it.
constexpr int kOpeningPlayFlags = 1 | kTvscreenKeepOpen;

struct OpeningState {
    // The step that the next timer tick runs.
    int step;
    // The animation step before this one, which tells step 11 whether the pictures are going up
    // from 10 or down from 12.
    int previous;
    int timer; // 1 while timer 1 runs
    int video; // 1 while the opening video plays
};

OpeningState& Opening() {
    static OpeningState state{};
    return state;
}

HWND Screen(HWND room) {
    return GetDlgItem(room, kOpeningScreen);
}

void StartTimer(HWND room) {
    SetTimer(room, kStepTimer, kStepMs, nullptr);
    Opening().timer = 1;
}

// UpdateWindow paints at once, so the new picture is on screen before the caller goes on to start
// a sound.
void ShowBackground(HWND room, int id) {
    RoomLoadBackground(id, nullptr, kRoomFolderCd);
    InvalidateRect(room, nullptr, FALSE);
    UpdateWindow(room);
}

void ShowCorner(HWND room, int id) {
    SndPump();
    DibLoadResource(RoomOverlayDib(), App().dataModule, MAKEINTRESOURCE(id), kDibExpandRle8);
    SndPump();
    RoomDrawOverlay(room);
    SndPump();
}

// Runs one step and sets up the next. Steps without a case, such as 2 and 3, just let 500 ms pass,
// so the second background comes three ticks, about 1.5 seconds, after the first.
void Step(HWND room) {
    OpeningState& s = Opening();
    int step = s.step++;
    switch (step) {
    case 0:
        SndActivate(1);
        SndPlayFile("preopen.wav", kSndWait);
        break;
    case 1:
        ShowBackground(room, kOpenBackground);
        SndPlayFile("opening.wav", 0);
        break;
    case 4:
        SndPump();
        RoomLoadBackground(kOpen2Background, nullptr, kRoomFolderCd);
        SndPump();
        InvalidateRect(room, nullptr, FALSE);
        UpdateWindow(room);
        SndPump();
        break;
    case 7: ShowCorner(room, kCornerFirst); break;
    case 10:
        s.previous = 10;
        s.step = 11;
        ShowCorner(room, kCornerLow);
        break;
    // The middle picture is shown in both directions. Coming from 10 it goes on to 12, and coming
    // from 12 it goes back to 10, so the steps run 10, 11, 12, 11, 10 and the loop takes four
    // ticks, about two seconds.
    case 11:
        if (s.previous == 10) {
            s.previous = 11;
            s.step = 12;
        } else if (s.previous == 12) {
            s.previous = 11;
            s.step = 10;
        }
        ShowCorner(room, kCornerMiddle);
        break;
    case 12:
        s.previous = 12;
        s.step = 11;
        ShowCorner(room, kCornerHigh);
        break;
    default: break;
    }
}

INT_PTR Init(HWND room, WPARAM wParam, LPARAM lParam) {
    OpeningState& s = Opening();
    // The state outlives the room, so without this a second visit would start in the middle of the
    // sequence.
    s = OpeningState{};
    // Freed before the first painting, as Paint draws whatever picture the shared overlay still
    // holds.
    DibFree(RoomOverlayDib());
    INT_PTR result = RoomCommonDlgProc(room, WM_INITDIALOG, wParam, lParam);
    // The room has no control that takes the focus; it takes it, so that Enter and Escape
    // reach it as its commands 1 and 2.
    SetFocus(room);
    // The matching SndActivate(1) comes in step 0, in VideoEnded, or in Leave while the video is
    // playing.
    SndActivate(0);
    char path[MAX_PATH];
    // A path that does not fit and a video that does not start both lead to the picture sequence
    // below.
    if (RoomVideoPath(kOpeningVideo, path, sizeof path) &&
        CtlTvscreenPlay(Screen(room), path, kOpeningPlayFlags)) {
        s.video = 1;
        return result;
    }
    RoomLoadBackground(kPreopenBackground, nullptr, kRoomFolderCd);
    InvalidateRect(room, nullptr, TRUE);
    UpdateWindow(room);
    StartTimer(room);
    return result;
}

INT_PTR Paint(HWND room, WPARAM wParam, LPARAM lParam) {
    if (Opening().video) {
        // BeginPaint and EndPaint clear the update region without drawing a background over the
        // video; without them Windows would keep sending WM_PAINT.
        PAINTSTRUCT ps;
        BeginPaint(room, &ps);
        EndPaint(room, &ps);
        return 1;
    }
    const DibImage* overlay = RoomOverlayDib();
    if (overlay->header) {
        // The background leaves the corner picture alone.
        RECT client;
        GetClientRect(room, &client);
        // A DIB stored top row first has a negative height, so the sign is dropped before the
        // corner is worked out.
        int h =
            overlay->header->biHeight < 0 ? -overlay->header->biHeight : overlay->header->biHeight;
        RECT corner{client.right - overlay->header->biWidth, client.bottom - h, client.right,
                    client.bottom};
        // Takes the corner out of the update region before the common painting. In a 640 x 480
        // room a 200 x 100 picture keeps 440,380 to 640,480, and RoomDrawOverlay then draws it
        // there.
        ValidateRect(room, &corner);
    }
    RoomCommonDlgProc(room, WM_PAINT, wParam, lParam);
    RoomDrawOverlay(room);
    return 1;
}

// The timer is not stopped here; WM_DESTROY does that when the room goes.
void Leave(HWND room) {
    HWND screen = Screen(room);
    ShowWindow(screen, SW_HIDE);
    if (Opening().video) {
        CtlTvscreenClose(screen);
        SndActivate(1);
    }
    SndPlayNamed("icons", 0);
    RoomGoTo(App().instance, kRoomSignIn, kRoomFolderCd);
}

void VideoEnded(HWND room) {
    OpeningState& s = Opening();
    HWND screen = Screen(room);
    ShowWindow(screen, SW_HIDE);
    CtlTvscreenClose(screen);
    SndActivate(1);
    // Must be cleared before Step, which paints through UpdateWindow: with the flag still set,
    // Paint would draw nothing.
    s.video = 0;
    s.step = 1;
    StartTimer(room);
    // Run directly so that the background follows the video without a 500 ms gap. It leaves step
    // at 2 for the first tick.
    Step(room);
}

} // namespace

int RoomVideoPath(const char* name, char* path, int size) {
    // No separator is added, so the CD folder must already end with a backslash.
    std::string full = std::string(App().cdFolder) + "..\\Media\\" + name;
    if (size <= 0) return 0;
    path[0] = 0;
    // The closing zero needs a byte too: a path of 20 characters needs a size of at least 21.
    if (full.size() >= static_cast<size_t>(size)) return 0;
    std::memcpy(path, full.c_str(), full.size() + 1);
    return 1;
}

INT_PTR CALLBACK RoomOpeningDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return Init(room, wParam, lParam);
    case WM_PAINT: return Paint(room, wParam, lParam);
    case WM_TIMER:
        if (wParam != kStepTimer) break;
        Step(room);
        return 1;
    case WM_COMMAND:
        if (wParam == kOpeningClick || wParam == IDOK || wParam == IDCANCEL) {
            Leave(room);
            return 1;
        }
        if (LOWORD(wParam) == kOpeningScreen && HIWORD(wParam) == kTvscreenEnded) {
            VideoEnded(room);
            return 1;
        }
        break;
    case WM_DESTROY:
        if (Opening().timer) KillTimer(room, kStepTimer);
        Opening().timer = 0;
        break;
    default: break;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
