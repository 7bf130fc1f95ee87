// The text tool's font list.
#include "tools/text/font_list.h"

#include <cstring>

#include "core/memory.h"
#include "core/strings.h"

namespace {

// Shared by the functions below. During pass 0 only count is used, as a plain counter with no
// entries behind it; from pass 1 on it is the index of the next free entry.
FontList fontList{};

bool IsTrueType(uint32_t type) {
    return (type & TRUETYPE_FONTTYPE) != 0;
}

// Whether pass (1, 2 or 3) takes the face.
bool PassTakes(LPARAM pass, const LOGFONT* font, DWORD type) {
    const bool symbol = font->lfCharSet == SYMBOL_CHARSET;
    switch (pass) {
    case 1: return !symbol && IsTrueType(type);
    case 2: return !symbol && !IsTrueType(type);
    case 3: return symbol;
    default: return false;
    }
}

// Compares with the entries of earlier passes too, so a face that an earlier pass took is not
// added again by a later one.
bool Listed(const char* name) {
    for (int32_t i = 0; i < fontList.count; ++i)
        if (StrEqualNoCase(fontList.entries[i].faceName, name)) return true;
    return false;
}

void FreeList() {
    MemFree(fontList.entries);
    fontList = FontList{};
}

} // namespace

const FontList& TextFontList() {
    return fontList;
}

int CALLBACK TextFontEnumProc(const LOGFONT* font, const TEXTMETRIC*, DWORD fontType, LPARAM pass) {
    if (!font) return 0;
    // The tenth face makes this 10 < 10, so the enumeration stops there.
    if (pass == 0) return ++fontList.count < kFontListMax;
    // The entries were made for the faces counted in pass 0: a face list that grew since then
    // does not write past them.
    if (fontList.count >= fontList.capacity) return 0;
    // The last byte is set by hand, so the name ends within the array even if the font's name
    // fills its field.
    char name[LF_FACESIZE];
    std::memcpy(name, font->lfFaceName, LF_FACESIZE - 1);
    name[LF_FACESIZE - 1] = 0;
    if (PassTakes(pass, font, fontType) && !Listed(name)) {
        FontListEntry& e = fontList.entries[fontList.count++];
        std::memcpy(e.faceName, name, sizeof name);
        e.pitchAndFamily = font->lfPitchAndFamily;
        e.charSet = font->lfCharSet;
        e.fontType = fontType;
    }
    return fontList.count < fontList.capacity;
}

void TextListFontsWith(HDC dc, FontEnumerator enumerate) {
    FreeList();
    if (!enumerate) return;
    enumerate(dc, nullptr, TextFontEnumProc, 0);
    const int32_t counted = fontList.count;
    // The count becomes the fill index. Left as it was, it would equal the capacity and the
    // callback would refuse each face.
    fontList.count = 0;
    if (counted <= 0) return;
    fontList.entries =
        static_cast<FontListEntry*>(MemAlloc(sizeof(FontListEntry) * size_t(counted)));
    // Without memory the list stays empty, with count and capacity both 0.
    if (!fontList.entries) return;
    fontList.capacity = counted;
    for (LPARAM pass = 1; pass <= 3 && fontList.count < fontList.capacity; ++pass)
        enumerate(dc, nullptr, TextFontEnumProc, pass);
    TextSortFonts();
}

void TextListFonts(HWND window) {
    HDC dc = GetDC(window);
    TextListFontsWith(dc, EnumFonts);
    ReleaseDC(window, dc);
}

int TextFontCompare(const FontListEntry* a, const FontListEntry* b) {
    const bool aTrueType = IsTrueType(a->fontType), bTrueType = IsTrueType(b->fontType);
    if (!aTrueType && bTrueType) return -1;
    if (aTrueType && !bTrueType) return 1;
    return -lstrcmpA(a->faceName, b->faceName);
}

// A result of 0 or less for an earlier entry means that it belongs behind the moving one. For the
// TrueType faces "Times" and "Arial", the negated name comparison is negative, so "Times" shifts
// back and "Arial" lands in front.
void TextSortFonts() {
    FontListEntry* e = fontList.entries;
    for (int32_t i = 1; i < fontList.count; ++i) {
        const FontListEntry moving = e[i];
        int32_t j = i;
        for (; j > 0 && TextFontCompare(&e[j - 1], &moving) <= 0; --j) e[j] = e[j - 1];
        e[j] = moving;
    }
}
