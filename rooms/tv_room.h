// The TV room: seven channel toys play their videos on the television's screen, with a picture
// of the channel beside it; a toy turns the TV off and another goes back to the main room. The
// screen saver's clock stays disarmed from the entry until the way back.
#pragma once

#include "win/types.h"

inline constexpr int kRoomTv = 16034;
inline constexpr int kTvScreen = 5070;
inline constexpr int kTvFirstChannel = 5071, kTvLastChannel = 5077;
inline constexpr int kTvOff = 5078, kTvBack = 5079;
// The channel picture of channel c (1-6) is bitmap kTvPictureBase + c, drawn at 0,310.
inline constexpr int kTvPictureBase = 5079;
inline constexpr RECT kTvPictureArea{0, 310, 235, 480};

INT_PTR CALLBACK RoomTvDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// The channel that plays, 0 for none.
int RoomTvChannel();
