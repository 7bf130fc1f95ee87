// The common file dialogs: GetOpenFileName and GetSaveFileName with the OPENFILENAME record and
// the flags the program passes, each with its documented meaning for its kind of dialog
// (OFN_FILEMUSTEXIST only on open, OFN_OVERWRITEPROMPT only on save), and CommDlgExtendedError.
// On a real screen each is a modal dialog: a name field, the folder's files of the chosen filter,
// the filter list, OK and Cancel. Headless, a dialog takes the answers a test scripts through
// win/headless.h (or is shown when the test asks).
#pragma once

#include "win/types.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs of NUL-ended strings, ended by an empty one
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // from 1
    LPSTR lpstrFile;    // in: the initial name; out: the full path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle; // out: the file name part
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
// The error of the last dialog call, 0 when it succeeded or was cancelled.
DWORD CommDlgExtendedError();
