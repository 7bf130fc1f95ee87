// Dialogs: windows made from dialog templates (DLGTEMPLATE or DLGTEMPLATEEX, from a module's
// RT_DIALOG resources or from memory), modeless or modal, and the dialog manager's keyboard
// interface (IsDialogMessage).
//
// Dialog units: the base units are 8 and 16 pixels, so a template's numbers times 2 are
// pixels, and a class that converts pixels back with x * 4 / 8 and y * 8 / 16 gets the
// template's own numbers.
#pragma once

#include "win/types.h"
#include "win/user.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The system dialog class; GetClassInfo(NULL, WC_DIALOG) gives its DefDlgProc and extra bytes.
#define WC_DIALOG "#32770"
#define DLGWINDOWEXTRA 30

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x400L
#define DS_CENTER 0x800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L

// Window longs of dialogs.
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8
#define DWLP_MSGRESULT DWL_MSGRESULT

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                       LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM param);
#define CreateDialog(i, n, p, f) CreateDialogParam(i, n, p, f, 0)
#define CreateDialogIndirect(i, t, p, f) CreateDialogIndirectParam(i, t, p, f, 0)

// Modal: the owner is disabled while the dialog's own loop runs. Returns EndDialog's result,
// or -1 when the dialog cannot be made.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param);
#define DialogBox(i, n, o, f) DialogBoxParam(i, n, o, f, 0)
#define DialogBoxIndirect(i, t, o, f) DialogBoxIndirectParam(i, t, o, f, 0)
// Ends a modal dialog's loop (the dialog is destroyed when it returns); hides a modeless one.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The dialog class's procedure: calls the dialog procedure and does the default processing
// of what it leaves (WM_NEXTDLGCTL, DM_GETDEFID, DM_SETDEFID, WM_CLOSE, focus).
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Handles a message meant for the dialog or its controls: Tab and Shift+Tab over WS_TABSTOP,
// arrows within a WS_GROUP group, Enter (the default button, else IDOK), Escape (IDCANCEL),
// each as the focused control's WM_GETDLGCODE allows; other messages are translated and
// dispatched. FALSE for messages of other windows.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int max);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, LPRECT rect);

#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000

// Fills list box listId with the files that match the pattern of pathSpec and have the
// attributes asked for (DDL_READWRITE: plain files only; DDL_DIRECTORY adds "[folder]" entries,
// DDL_DRIVES "[-x-]" ones). A folder part of pathSpec becomes the current folder and the buffer
// keeps only the pattern; staticId, when not 0, shows the current folder. 0 on failure.
int DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT fileType);
LONG GetDialogBaseUnits();
