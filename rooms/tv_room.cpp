/*
 * Plays a channel's video on the screen control and paints the channel's picture beside it. The
 * current channel number is the shared state: Command changes it, Paint picks the picture by it,
 * and StopChannel reads it to tell whether the mixer has to come back. The mixer is off while a
 * video plays, so each way out of a channel turns it on again.
 */
#include "rooms/tv_room.h"

#include <cstdio>

#include "codecs/dib_load.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "image/dib_image.h"
#include "media/sound.h"
#include "rooms/opening_room.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "ui/tvscreen.h"
#include "win/win32.h"

namespace {

constexpr int kRoomMain = 16033;
constexpr int kPictureWidth = 235, kPictureHeight = 170;
// Channel 7 has no picture, so Paint leaves the plain background there.
constexpr int kChannelsWithPictures = 6;

struct TvState {
    int channel; // 0 for none
};

TvState& Tv() {
    static TvState state{};
    return state;
}

HWND Screen(HWND room) {
    return GetDlgItem(room, kTvScreen);
}

void SaverArm(int armed) {
    if (AppGetHooks().saverEnable) AppGetHooks().saverEnable(armed);
}

// No erasing is asked for, because Paint draws the background over the old picture. UpdateWindow
// paints at once, before Tune goes on to its sound.
void RedrawPictureArea(HWND room) {
    InvalidateRect(room, &kTvPictureArea, FALSE);
    UpdateWindow(room);
}

// Closes the video; the mixer comes back when a channel played.
void StopChannel(HWND room) {
    CtlTvscreenClose(Screen(room));
    if (Tv().channel) SndActivate(1);
}

void Paint(HWND room) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(room, &ps);
    if (dc) {
        RoomPaintBackground(dc);
        int channel = Tv().channel;
        if (channel >= 1 && channel <= kChannelsWithPictures) {
            // The image is initialised first so that DibDestroy can run whether or not the load
            // succeeds. Channel 1 uses bitmap 5080.
            DibImage picture;
            DibInit(&picture);
            if (DibLoadResource(&picture, App().dataModule,
                                MAKEINTRESOURCE(kTvPictureBase + channel), kDibExpandRle8))
                DibStretchDraw(&picture, dc, kTvPictureArea.left, kTvPictureArea.top, kPictureWidth,
                               kPictureHeight, 0, 0, -1, -1, DIB_RGB_COLORS, SRCCOPY);
            DibDestroy(&picture);
        }
    }
    EndPaint(room, &ps);
}

// StopChannel must come before the new number is stored, as it looks at the old one.
void Tune(HWND room, int channel) {
    StopChannel(room);
    Tv().channel = channel;
    RedrawPictureArea(room);
    // The click sound needs the mixer, so it is played with kSndWait before the mixer is turned
    // off for the video.
    SndPlayNamed("icons", kSndWait);
    SndActivate(0);
    char name[16], path[MAX_PATH];
    std::snprintf(name, sizeof name, "BRIVORA%d.AVI", channel);
    if (RoomVideoPath(name, path, sizeof path)) CtlTvscreenPlay(Screen(room), path, 0);
}

int Command(HWND room, WPARAM command) {
    if (command >= kTvFirstChannel && command <= kTvLastChannel) {
        // Command 5071 becomes channel 1 and 5077 channel 7.
        Tune(room, static_cast<int>(command) - (kTvFirstChannel - 1));
        return 1;
    }
    if (command == kTvOff) {
        StopChannel(room);
        SndPlayNamed("icons", 0);
        Tv().channel = 0;
        SndActivate(1);
        RedrawPictureArea(room);
        return 1;
    }
    if (command == kTvBack) {
        StopChannel(room);
        SndPlayNamed("icons", 0);
        Tv().channel = 0;
        SaverArm(1);
        RoomGoTo(App().instance, kRoomMain, kRoomFolderCd);
        return 1;
    }
    // The screen control reports the end of the video in the high word; the room then goes back to
    // no channel.
    if (LOWORD(command) == kTvScreen && HIWORD(command) == kTvscreenEnded) {
        SndActivate(1);
        Tv().channel = 0;
        RedrawPictureArea(room);
        return 1;
    }
    return 0;
}

} // namespace

int RoomTvChannel() {
    return Tv().channel;
}

INT_PTR CALLBACK RoomTvDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Tv().channel = 0;
        SaverArm(0);
        break;
    case WM_PAINT: Paint(room); return 1;
    case WM_COMMAND:
        if (Command(room, wParam)) return 1;
        break;
    default: break;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
