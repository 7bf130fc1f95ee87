// The settings store: the user's options, the artists and their pictures, the picture-show slots
// and the add-ons list, kept between runs.
//
// One interface over two back ends, fixed for the run: the registry below HKEY_LOCAL_MACHINE
// (default) or, on Win32s, the private profile file "DAUBEL2.INI" in the Windows folder. Callers
// name a section (a key path relative to the program's base key; NULL is the main section) and a
// value. Every call maps the section, opens and closes its key, and falls back to the caller's
// default (reads) or 0 (writes) on any failure. Keys are opened read-only for reads and created
// only by writes.
//
// Lists are NUL-ended strings followed by an empty string; they never outgrow the size given.
#pragma once

#include <cstddef>

#include "win/types.h"

// The program's base key below HKEY_LOCAL_MACHINE, and the main section's name.
inline constexpr const char kCfgBaseKey[] = "Software\\Quillmoor\\Brivora Art Daubel\\2.00";
inline constexpr const char kCfgMainSection[] = "Brivora";
inline constexpr const char kCfgProfileFile[] = "DAUBEL2.INI";

// Picks the back end: non-zero for the profile file, 0 for the registry (the default). Start-up
// calls it with its Win32s flag before the first use of the store.
void CfgUseProfileFile(int on);
int CfgUsesProfileFile();

// 1 when a name the user chose (an artist, a folder) can be one part of a section path or a value
// name: not empty, no control characters, no "\", "[", "]" or "=".
int CfgIsSafeName(const char* name);
// out = parent + "\" + name for a user-chosen name; 0 when the name is not safe or out is short.
int CfgJoinSection(char* out, size_t size, const char* parent, const char* name);

// 1 when a profile file can hold name as a key or a section part as it is: not empty, no line
// break, "=" or "]", no blank at either end, not starting with ";" or "[". In profile mode the
// store refuses other value names and section parts (reads give the default, writes 0).
int CfgProfileHolds(const char* name);

// The key path (registry) or section name (profile file) of section, in a shared buffer that the
// next call overwrites. Registry: only NULL and exactly "Brivora" are the main section; a path
// that starts with the base key is used as it is; any other name is a subkey path of the base key
// (joined as PathJoin joins). Profile file: NULL and the base key are "Brivora"; the parts of a
// path are joined by blanks, a blank inside a part written "%20" ("%" as "%25") so that distinct
// paths stay distinct sections. NULL when section is the shared buffer itself, a part cannot be
// held by a profile file, or the result does not fit.
const char* CfgMapSection(const char* section);
// Opens the mapped key below HKEY_LOCAL_MACHINE, creating it when create is set; NULL in profile
// mode or on failure.
HKEY CfgOpenKey(const char* section, int create);
void CfgCloseKey(HKEY key);

int CfgGetSectionInt(const char* section, const char* name, int fallback);
// Length of out: the value, or fallback when missing, unreadable or too long for size.
int CfgGetSectionString(const char* section, const char* name, const char* fallback, char* out,
                        size_t size);
// Name and data of the index-th value (empty when there is none; empty data becomes fallback).
// Length of dataOut, or of nameOut when dataOut is NULL.
int CfgGetValueAt(const char* section, int index, const char* fallback, char* nameOut,
                  char* dataOut, size_t size);
// Names and/or data of all values, each list at most size bytes; the count of values listed.
int CfgEnumValues(const char* section, char* namesOut, char* dataOut, size_t size);
// Subsection names (profile mode: the value names), at most size bytes; their count.
int CfgEnumSubsections(const char* section, char* out, size_t size);

// name NULL deletes the section; remove set deletes the value.
int CfgSetSectionInt(const char* section, const char* name, int value, int remove);
// name NULL deletes the section; value NULL deletes the value.
int CfgSetSectionString(const char* section, const char* name, const char* value);
// Deletes one value; name NULL empties the section (registry: 0 when it has no subsections or a
// deletion failed; the main section is never emptied).
int CfgDeleteValue(const char* section, const char* name);
// Empties the section, then deletes its key (registry). The main section is never deleted.
int CfgDeleteSection(const char* section);
// The profile file's way of emptying a section: only the current artist's own sections
// ("Artists\<name>", "Artists\<name>\<show part>", or the section named like the artist) are
// cleared, all in one save of the file. 1 when it cleared; 0 when the section is not the
// artist's or the save failed (nothing is cleared then, and CfgDeleteValue and CfgDeleteSection
// report 0 too).
int CfgIniClearSection(const char* section);

int CfgGetInt(const char* name, int fallback);
int CfgGetString(const char* name, const char* fallback, char* out, size_t size);
int CfgSetInt(const char* name, int value);
int CfgSetString(const char* name, const char* value);

// The character after the first "." of key, or key itself.
const char* CfgValueName(const char* key);
