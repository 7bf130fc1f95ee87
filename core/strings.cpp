/*
 * Scans and edits NUL-terminated strings where they lie, without allocating, so returned pointers
 * lead into the caller's own text or buffer. The non-const overloads cast to the const ones, which
 * keeps a single copy of each search. Case rules differ: some helpers ask the run-time library,
 * others change ASCII letters only.
 */
#include "core/strings.h"

#include <cctype>
#include <cstdio>

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

int StrEqualNoCase(const char* a, const char* b) {
    if (!a || !b) return 0;
    for (;; ++a, ++b) {
        // The character functions need a non-negative code, hence the cast for codes above 127.
        int x = std::tolower(static_cast<unsigned char>(*a));
        int y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y) return 0;
        // The characters matched, so a NUL in a means that b ends here too.
        if (!*a) return 1;
    }
}

char* StrToLower(char* s) {
    if (!s) return nullptr;
    for (char* p = s; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return s;
}

char* StrToUpper(char* s) {
    if (!s) return nullptr;
    for (char* p = s; *p; ++p)
        if (std::islower(static_cast<unsigned char>(*p)))
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return s;
}

const char* StrSkipBlanks(const char* s) {
    if (!s) return nullptr;
    while (*s && static_cast<unsigned char>(*s) <= 32) ++s;
    return s;
}

char* StrSkipBlanks(char* s) {
    return const_cast<char*>(StrSkipBlanks(static_cast<const char*>(s)));
}

char* StrTrimChar(char* s, char c) {
    if (!s) return nullptr;
    char* end = s;
    while (*end) ++end;
    while (end > s && end[-1] == c) *--end = 0;
    return s;
}

const char* StrFindNoCase(const char* s, const char* pattern) {
    if (!s || !pattern || !*pattern) return nullptr;
    for (; *s; ++s) {
        const char* a = s;
        const char* b = pattern;
        while (*a && *b && UpperAscii(*a) == UpperAscii(*b)) ++a, ++b;
        if (!*b) return s;
        // The text ran out before the pattern did, and later starts have even less text left.
        if (!*a) return nullptr;
    }
    return nullptr;
}

char* StrFindNoCase(char* s, const char* pattern) {
    return const_cast<char*>(StrFindNoCase(static_cast<const char*>(s), pattern));
}

const char* StrFindChar(const char* s, char c) {
    if (!s) return nullptr;
    for (; *s; ++s)
        if (*s == c) return s;
    return nullptr;
}

char* StrFindChar(char* s, char c) {
    return const_cast<char*>(StrFindChar(static_cast<const char*>(s), c));
}

void StrSplitPair(char* s, int* first, int* second) {
    if (!s) return;
    char* second_text = nullptr;
    for (char* p = s; *p; ++p) {
        if (*p != ',') continue;
        *p = 0;
        // Only the first comma sets the second text, and the next one ends it: 1,2,3 gives 1 and
        // 2. Without a comma it stays null and *second becomes 0.
        if (!second_text) second_text = p + 1;
    }
    if (first) *first = StrToInt(s);
    if (second) *second = StrToInt(second_text);
}

char* StrFromInt(char* buffer, int n) {
    if (!buffer) return nullptr;
    std::snprintf(buffer, 12, "%d", n);
    return buffer;
}

int StrToInt(const char* s) {
    if (!s) return 0;
    int value = 0;
    bool negative = false;
    for (; *s; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        // A space has code 32, so it isn't skipped but ends the number: a space before 12 gives 0.
        if (c < 32) continue;
        if (c == '-') {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            // Capping after each digit keeps the next product below 327,680, so a long run of
            // digits can't overflow.
            if (value > 32767) value = 32767;
        } else {
            break;
        }
    }
    return negative ? -value : value;
}
