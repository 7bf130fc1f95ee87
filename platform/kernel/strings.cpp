// The string calls over Windows-1252 text.
#include "win/strings.h"

#include <cstring>
#include <initializer_list>

namespace {

// Implements the string calls over Windows-1252, where each byte is one character, without asking
// the host's locale. makeTables builds the class and case tables at compile time; classOf,
// AnsiUpper and AnsiLower read them, and the comparisons, case conversions and letter tests rest
// on these three. As kTables is constant, the calls share no state that changes. The copying calls
// use memmove, so source and target may overlap.
enum : uint8_t { kUpper = 1, kLower = 2, kAlpha = 4 };

struct CaseTables {
    uint8_t cls[256];
    unsigned char upper[256];
    unsigned char lower[256];
};

constexpr CaseTables makeTables() {
    CaseTables t{};
    // Every byte starts as its own upper and lower form, so bytes without a pair pass through the
    // conversions unchanged.
    for (int c = 0; c < 256; ++c) t.upper[c] = t.lower[c] = static_cast<unsigned char>(c);
    auto pair = [&t](int capital, int small) {
        t.cls[capital] = kUpper | kAlpha;
        t.cls[small] = kLower | kAlpha;
        t.upper[small] = static_cast<unsigned char>(capital);
        t.lower[capital] = static_cast<unsigned char>(small);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    // 0xD7 is the multiplication sign and 0xF7, 32 above it, the division sign; neither is a
    // letter.
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) pair(c, c + 32);
    pair(0x8A, 0x9A);                                            // S caron
    pair(0x8C, 0x9C);                                            // OE
    pair(0x8E, 0x9E);                                            // Z caron
    pair(0x9F, 0xFF);                                            // Y diaeresis
    // These small letters have no capital in Windows-1252, so they get a class but convert to
    // themselves.
    for (int c : {0x83, 0xB5, 0xDF}) t.cls[c] = kLower | kAlpha; // f hook, micro, sharp s
    for (int c : {0xAA, 0xBA}) t.cls[c] = kAlpha;                // ordinal indicators
    return t;
}

constexpr CaseTables kTables = makeTables();

uint8_t classOf(char c) {
    // char may be signed: without the cast, 0xE9 would index the table at -23.
    return kTables.cls[static_cast<unsigned char>(c)];
}

bool isSingleCharacter(const void* p) {
    // A value that fits 16 bits is a character passed in the pointer, not an address. Null counts
    // as one too and converts to null.
    return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}

} // namespace

namespace winlayer {
char AnsiUpper(char c) {
    return static_cast<char>(kTables.upper[static_cast<unsigned char>(c)]);
}
char AnsiLower(char c) {
    return static_cast<char>(kTables.lower[static_cast<unsigned char>(c)]);
}
} // namespace winlayer

using winlayer::AnsiLower;
using winlayer::AnsiUpper;

int lstrcmpi(LPCSTR a, LPCSTR b) {
    // Null sorts before any string and equals only null.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(AnsiLower(*a));
        unsigned char y = static_cast<unsigned char>(AnsiLower(*b));
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    int folded = lstrcmpi(a, b);
    if (folded || !a || !b) return folded;
    // Equal apart from case means equal length, so one end test covers both strings: "a" against
    // "A" gives -1.
    for (; *a; ++a, ++b)
        if (*a != *b) return classOf(*a) & kLower ? -1 : 1; // small before capital
    return 0;
}

LPSTR lstrcpy(LPSTR to, LPCSTR from) {
    if (!to || !from) return nullptr;
    std::memmove(to, from, std::strlen(from) + 1);
    return to;
}

LPSTR lstrcpyn(LPSTR to, LPCSTR from, int size) {
    if (!to || !from) return nullptr;
    if (size <= 0) return to;
    // Copies at most size - 1 characters to leave room for the NUL: "hello" with size 4 gives
    // "hel".
    int n = 0;
    while (n < size - 1 && from[n]) ++n;
    std::memmove(to, from, static_cast<size_t>(n));
    to[n] = '\0';
    return to;
}

LPSTR lstrcat(LPSTR to, LPCSTR from) {
    if (!to || !from) return nullptr;
    std::memmove(to + std::strlen(to), from, std::strlen(from) + 1);
    return to;
}

int lstrlen(LPCSTR s) {
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

LPSTR CharUpper(LPSTR s) {
    if (isSingleCharacter(s))
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(
            AnsiUpper(static_cast<char>(reinterpret_cast<uintptr_t>(s))))));
    for (char* p = s; *p; ++p) *p = AnsiUpper(*p);
    return s;
}

LPSTR CharLower(LPSTR s) {
    if (isSingleCharacter(s))
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(
            AnsiLower(static_cast<char>(reinterpret_cast<uintptr_t>(s))))));
    for (char* p = s; *p; ++p) *p = AnsiLower(*p);
    return s;
}

DWORD CharUpperBuff(LPSTR s, DWORD length) {
    if (!s) return 0;
    // Goes by length alone; a NUL doesn't stop it.
    for (DWORD i = 0; i < length; ++i) s[i] = AnsiUpper(s[i]);
    return length;
}

DWORD CharLowerBuff(LPSTR s, DWORD length) {
    if (!s) return 0;
    for (DWORD i = 0; i < length; ++i) s[i] = AnsiLower(s[i]);
    return length;
}

LPSTR CharNext(LPCSTR s) {
    // Stays put at the NUL, so a loop can't step past the end.
    return const_cast<LPSTR>(s && *s ? s + 1 : s);
}

LPSTR CharPrev(LPCSTR start, LPCSTR s) {
    return const_cast<LPSTR>(s > start ? s - 1 : start);
}

BOOL IsDBCSLeadByte(BYTE) {
    return FALSE;
}

BOOL CharToOem(LPCSTR from, LPSTR to) {
    if (!from || !to) return FALSE;
    if (from != to) std::memmove(to, from, std::strlen(from) + 1);
    return TRUE;
}

BOOL OemToChar(LPCSTR from, LPSTR to) {
    return CharToOem(from, to);
}

BOOL IsCharAlpha(CHAR c) {
    return (classOf(c) & kAlpha) != 0;
}
BOOL IsCharAlphaNumeric(CHAR c) {
    // Digits carry no class in the table, hence the separate range test.
    return IsCharAlpha(c) || (c >= '0' && c <= '9');
}
BOOL IsCharUpper(CHAR c) {
    return (classOf(c) & kUpper) != 0;
}
BOOL IsCharLower(CHAR c) {
    return (classOf(c) & kLower) != 0;
}
