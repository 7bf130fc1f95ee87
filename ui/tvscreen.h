// The video screen control ("tvscreen"): plays a video file through MCI in a child window that
// fills the control, and tells its parent when the video has ended (WM_COMMAND with the control
// id and code kTvscreenEnded). One video plays at a time in the whole program.
#pragma once

#include "win/types.h"

inline constexpr int kTvscreenEnded = 1;
// Play flag: the video stays open at its end, its last frame on the screen.
inline constexpr int kTvscreenKeepOpen = 0x2;

// Closes the video that plays, then plays the file in the control and shows it; 1 when it plays,
// 0 (the control hidden, nothing open) when it can't be opened or played.
int CtlTvscreenPlay(HWND control, const char* path, int flags);
// Hides the control; when a video is open, brings the parent up to date and closes the video.
void CtlTvscreenClose(HWND control);
// Where failed MCI commands are reported (by the command's name); it does nothing.
void CtlTvscreenTrace(const char* command, DWORD error);
LRESULT CALLBACK CtlTvscreenWndProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
