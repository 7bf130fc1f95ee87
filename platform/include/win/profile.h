// Profile (INI) files with Windows' rules.
//
// A file name without a folder ("DAUBEL2.INI") lives in the Windows folder; WIN.INI is the file
// of the GetProfile calls. Section and key names match without regard to case; the first of
// duplicate sections or keys wins. Lines starting with ';' are comments. Values lose their
// leading and trailing blanks and one pair of matching quotes around them.
//
// Lists (section names, key names, whole sections) are NUL-ended strings with a second NUL after
// the last; a list cut to fit its buffer still ends in two NULs and returns size - 2.
//
// Writes change only the lines they must and keep every other line, comment and line end as it
// was; the file is rewritten through a temporary file and a rename. A NULL value deletes the key,
// a NULL key deletes the section. Text written is cut at a line break, so a value cannot add
// lines of its own. Files above 4 MB are not read (a reader gets its default) and not rewritten;
// a write that would make a file larger fails with ERROR_NOT_ENOUGH_QUOTA and changes nothing.
// Writers in several processes that share a file are serialised, each reading the file afresh.
#pragma once

#include "win/types.h"

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                              DWORD size, LPCSTR fileName);
// The value's leading decimal number with an optional sign (0 when it starts with none); the
// default when the key is missing or its value empty.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// The "key=value" lines of a section as a list.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNames(LPSTR out, DWORD size, LPCSTR fileName);
// Replaces a section's lines by the "key=value" list of data (NULL deletes the section).
BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR data, LPCSTR fileName);

// The layer's own call beside Windows' ones: several writes to one file, each with the rules of
// WritePrivateProfileString (a NULL value deletes the key, a NULL key the section), made in one
// rewrite of the file: all of them or, on failure, none.
struct PROFILEEDIT {
    LPCSTR section;
    LPCSTR key;
    LPCSTR value;
};
BOOL WritePrivateProfileEdits(const PROFILEEDIT* edits, DWORD count, LPCSTR fileName);

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
