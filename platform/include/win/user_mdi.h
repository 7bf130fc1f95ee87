// The multiple-document interface: the "MDICLIENT" class, its children and the frame.
#pragma once

#include "win/types.h"

// lpCreateParams of an "MDICLIENT" window.
struct CLIENTCREATESTRUCT {
    HANDLE hWindowMenu;
    UINT idFirstChild;
};
typedef CLIENTCREATESTRUCT* LPCLIENTCREATESTRUCT;

// WM_MDICREATE's lParam; an MDI child's CREATESTRUCT.lpCreateParams points to it.
struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};
typedef MDICREATESTRUCT* LPMDICREATESTRUCT;

#define MDIS_ALLCHILDSTYLES 0x0001

// Frame procedures pass what they do not handle here; WM_SIZE fits the client to the frame.
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// MDI children pass what they do not handle here: activation, closing, maximising.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// WM_MDICREATE to the client; CreateWindowEx with WS_EX_MDICHILD does the same.
HWND CreateMDIWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND client, HINSTANCE instance, LPARAM param);
