// The picture show player, room 16029: the artist's show in an endless loop, each slide brought
// in by its predecessor's transition and sound over a looped projector noise, with pause, resume
// and leave. ShowPlayerPause and ShowPlayerResume (show_state.h) act on it.
#pragma once

#include "win/types.h"

inline constexpr UINT_PTR kShowSlideTimer = 3;
inline constexpr int kShowMinimumDelayMs = 2000;

INT_PTR CALLBACK ShowPlayerDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
