// The clipboard, within the process, with Windows' ownership rules: one window at a time has it
// open; EmptyClipboard makes the opener the owner (the previous owner gets WM_DESTROYCLIPBOARD)
// and frees every held block and object; SetClipboardData with a null handle promises the format
// by delayed rendering, and the owner is sent WM_RENDERFORMAT when someone asks for it (during
// that message the owner may set the data without opening the clipboard). An owner about to be
// destroyed is sent WM_RENDERALLFORMATS first; formats it leaves unrendered are dropped.
// Handles set belong to the clipboard: memory blocks are freed with GlobalFree, bitmaps,
// palettes and other GDI objects with DeleteObject. Formats are not synthesised from each other.
#pragma once

#include "win/types.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082

// Fails (ERROR_ACCESS_DENIED) while another window has it open; window may be null.
BOOL OpenClipboard(HWND window);
// Fails (ERROR_CLIPBOARD_NOT_OPEN) unless the caller opened it.
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The handle, or null: for delayed rendering (data null), or on failure with the last error set.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open; renders a delayed format through its owner first.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after format (0: the first), in the order they were set; 0 at the end.
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
// A registered format's name (at most size - 1 characters); 0 for other formats.
int GetClipboardFormatName(UINT format, LPSTR name, int size);
