// Modules and their resources.
//
// A module is a PE file (PE32 or PE32+) read as data: LoadLibrary and LoadLibraryEx map the file
// and index its resource directory; no code is ever run. The program's own module is the
// resource module the build embeds in the executable (GetModuleHandle(NULL)). Module handles are
// handle-table values; a failed load returns null (below 32, as callers test) with the last
// error set (ERROR_MOD_NOT_FOUND for a missing file, ERROR_BAD_FORMAT for a file that is not a
// valid PE image: every offset, size and count is checked against the file).
//
// Resource types and names are ids (MAKEINTRESOURCE values, whose high bits are zero), strings
// (matched without regard to case) or "#123" strings, which name id 123.
#pragma once

#include "win/types.h"

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)

typedef BOOL(CALLBACK* ENUMRESTYPEPROC)(HMODULE module, LPSTR type, LONG_PTR param);
typedef BOOL(CALLBACK* ENUMRESNAMEPROC)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);

HMODULE LoadLibrary(LPCSTR fileName);
HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE reserved, DWORD flags);
// Drops one reference; the module is unmapped, and its resource handles, cursors and icons
// released, with the last one. The program module is never released.
BOOL FreeLibrary(HMODULE module);
// Null names the program module; otherwise a loaded module by file name (".DLL" is assumed
// when the name has no extension; a path must match the module's own).
HMODULE GetModuleHandle(LPCSTR moduleName);
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
// Modules hold no code: always null, ERROR_PROC_NOT_FOUND.
void* GetProcAddress(HMODULE module, LPCSTR procName);

// FindResource takes the neutral language, then US English, then whichever the module has.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resourceData); // nothing to free: always FALSE, as Win32
// The callbacks get string names as strings and ids as MAKEINTRESOURCE values; returning
// FALSE stops the walk.
BOOL EnumResourceTypes(HMODULE module, ENUMRESTYPEPROC proc, LONG_PTR param);
BOOL EnumResourceNames(HMODULE module, LPCSTR type, ENUMRESNAMEPROC proc, LONG_PTR param);

// Copies string id of the module's string table as Windows-1252 text: at most size - 1
// characters and a NUL. Returns the characters copied; a missing string gives 0 and an empty
// buffer.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---- cursors and icons ----
// From a module's RT_GROUP_CURSOR / RT_GROUP_ICON resources (the image nearest 32 x 32, the
// deepest colours first), or with a null instance the system's own (IDC_*, IDI_*). Loading
// the same resource again gives the same handle; such shared handles live as long as their
// module, and DestroyCursor leaves them.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// A monochrome cursor from AND and XOR planes of rows padded to 16 bits, as Windows takes them.
HCURSOR CreateCursor(HINSTANCE instance, int xHotspot, int yHotspot, int width, int height,
                     const void* andPlane, const void* xorPlane);
BOOL DestroyCursor(HCURSOR cursor);
// A private copy, which DestroyIcon destroys.
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
#define CopyCursor(c) ((HCURSOR)CopyIcon((HICON)(c)))

// A device bitmap of the screen's format from a module's RT_BITMAP resource (a DIB without
// its file header); null when the resource is missing or its header, colours or rows do not
// fit in it.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
