// The text tool's font list: at most ten faces of the screen, TrueType text faces taken first,
// then other text faces, then symbol faces, each face once (names compared without case), sorted
// with the TrueType faces first, each group by name.
#pragma once

#include <cstdint>

#include "win/win32.h"

constexpr int32_t kFontListMax = 10;

struct FontListEntry {
    char faceName[LF_FACESIZE];
    uint8_t pitchAndFamily;
    uint8_t charSet;
    uint32_t fontType; // TRUETYPE_FONTTYPE marks TrueType
};

// The list the text tool reads; it lives until the next TextListFonts.
struct FontList {
    FontListEntry* entries;
    int32_t count;
    int32_t capacity; // the faces counted before the entries were made
};

const FontList& TextFontList();

// Rebuilds the list from the fonts of the window's device context.
void TextListFonts(HWND window);
// The same over a device context and an enumeration with EnumFonts' contract.
typedef int (*FontEnumerator)(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data);
void TextListFontsWith(HDC dc, FontEnumerator enumerate);
// The enumeration callback: pass 0 counts the faces (at most ten), passes 1, 2 and 3 add the
// TrueType text faces, the other text faces and the symbol faces while there is room. 0 ends the
// pass.
int CALLBACK TextFontEnumProc(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD fontType,
                              LPARAM pass);
// The order of two entries: -1 when only b is TrueType, 1 when only a is, otherwise minus the
// lstrcmpA result of their names.
int TextFontCompare(const FontListEntry* a, const FontListEntry* b);
// Sorts the list in place (insertion sort: an entry moves in front of every earlier entry that
// compares at most 0 with it).
void TextSortFonts();
