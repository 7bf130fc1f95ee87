// Menus and accelerator tables.
//
// Menus are data: lists of items (strings, separators, popups) with their states, addressed by
// position or by command id (a command id is looked for in the popups too). Return values are
// Windows': the previous state, or -1 for an item that is not there.
#pragma once

#include "win/types.h"
#include "win/user.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its popups.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, item is the popup's HMENU; with MF_STRING, newItem is the text.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR newItem);
// MF_BYPOSITION with position -1 (or past the end) appends.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR newItem);
// Replaces an item; a popup it held is destroyed.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR newItem);
// DeleteMenu destroys a popup the item held; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// (UINT)-1 for a popup or a position that is not there.
UINT GetMenuItemID(HMENU menu, int position);
// The item's flags; for a popup the low byte holds its flags and the high byte its item count.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
// Copies the item's text (at most max - 1 characters and a NUL); a null buffer gives the
// length.
int GetMenuString(HMENU menu, UINT id, LPSTR text, int max, UINT flags);
// Both return the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, MF_CHECKED/MF_UNCHECKED).
UINT EnableMenuItem(HMENU menu, UINT id, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check);

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// Shows a popup menu at a screen position and tracks it in a loop of its own: the arrows, Enter,
// Escape and the mouse choose, and Right and Left open and close submenus. The owner gets
// WM_INITMENU and WM_INITMENUPOPUP first, then the chosen item's WM_COMMAND (posted), unless
// TPM_NONOTIFY. Returns TRUE once the menu was shown, FALSE when it could not be; with
// TPM_RETURNCMD it returns the chosen id instead (0: none) and posts nothing.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// A menu from a module's RT_MENU resource, or from a template in memory.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU LoadMenuIndirect(const void* menuTemplate);

// ---- accelerator tables ----
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
typedef ACCEL* LPACCEL;

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTable(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries; a null destination gives the table's size.
int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count);

// Turns a key message matching an entry into WM_COMMAND (HIWORD 1) sent to the window: virtual
// keys take WM_KEYDOWN/WM_SYSKEYDOWN with exactly the entry's Shift, Ctrl and Alt; character
// entries take WM_CHAR/WM_SYSCHAR, with Alt as the entry says. TRUE when it sent a command.
int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg);
