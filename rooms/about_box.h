// The About box: the title with the version, the credits, and a framed picture area whose
// pictures replace one another every five seconds through a random transition, over the dimmed
// screen. Opened modal by the About command.
#pragma once

#include "win/types.h"

// The picture after the one shown: 10772 to 10793 in turn, then 10772 again.
int AboutNextPicture(int picture);

INT_PTR CALLBACK AppAboutDlgProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
