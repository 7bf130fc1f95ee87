/*
 * Pins down the Win32 string calls from win/win32.h: printf-style formatting, the run-time random
 * generator, comparison and copying, and Windows-1252 case mapping. Formatting cases go through
 * one variadic helper, which turns each result into a std::string so that a table row can hold it
 * until the loop compares it. The tests share no fixture, and the random test seeds the generator
 * itself before drawing numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "win/win32.h"

namespace {
// The buffer is larger than the 1023 characters at which wsprintf stops, and the returned count
// must match the length of the text written, so every table row checks the return value too.
std::string format(const char* f, ...) {
    char out[1100];
    va_list args;
    va_start(args, f);
    int n = wvsprintf(out, f, args);
    va_end(args);
    EXPECT_EQ(n, lstrlen(out));
    return out;
}
} // namespace

// The rows include edge cases: an unknown specifier such as %y prints just its letter, a null %s
// prints (null), and the h prefix keeps the low 16 bits, so 0x18000 becomes 0x8000, which is
// -32768 as signed.
TEST(KernelStrings, WsprintfSpecifiersTable) {
    struct Case {
        std::string got;
        const char* want;
    } cases[] = {
        {format("%d|%i|%u", -42, 7, 4000000000u), "-42|7|4000000000"},
        {format("%x|%X|%#x|%lx", 255, 255, 255, 0xDEADBEEFu), "ff|FF|0xff|deadbeef"},
        {format("%02d:%02d|%5d|%-5d|%05d", 3, 45, 42, 42, -42), "03:45|   42|42   |-0042"},
        {format("%ld|%lu|%li", static_cast<LONG>(-5), static_cast<DWORD>(0xFFFFFFFF),
                static_cast<LONG>(9)),
         "-5|4294967295|9"},
        {format("%s|%-5s|%5s|%.2s", "ab", "ab", "ab", "abcdef"), "ab|ab   |   ab|ab"},
        {format("%c%c|%%|%y", 'O', 'K'), "OK|%|y"},
        {format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {format("%.3d|%I64d", 7, -1234567890123LL), "007|-1234567890123"},
        {format("TIF_%i%c", 12, 'a'), "TIF_12a"},
        {format("%hd|%hu|%hx", 0x18000, -1, 0x12345), "-32768|65535|2345"},
        {format("%d%%", -2147483647 - 1), "-2147483648%"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(KernelStrings, WsprintfStopsAt1023AndTheBoundedFormAtItsBuffer) {
    std::string big(2000, 'x');
    char out[1100];
    EXPECT_EQ(wsprintf(out, "%s", big.c_str()), 1023);
    EXPECT_EQ(lstrlen(out), 1023);
    // Room for five characters and the terminator. "12-abcdef" needs nine, so the text is cut to
    // "12-ab" and the result is -1, while "12345" fits exactly and returns its length.
    char small[6];
    EXPECT_EQ(wnsprintf(small, sizeof small, "%d-%s", 12, "abcdef"), -1);
    EXPECT_STREQ(small, "12-ab");
    EXPECT_EQ(wnsprintf(small, sizeof small, "%d", 12345), 5);
    EXPECT_STREQ(small, "12345");
}

TEST(KernelStrings, RunTimeRandomSequence) {
    winlayer::CrtSrand(1);
    // Elements of a braced list are evaluated left to right, so the four draws land in the array
    // in sequence order.
    int first[] = {winlayer::CrtRand(), winlayer::CrtRand(), winlayer::CrtRand(),
                   winlayer::CrtRand()};
    EXPECT_EQ(first[0], 41);
    EXPECT_EQ(first[1], 18467);
    EXPECT_EQ(first[2], 6334);
    EXPECT_EQ(first[3], 26500);
    winlayer::CrtSrand(12345);
    for (int i = 0; i < 1000; ++i) {
        int r = winlayer::CrtRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, winlayer::kCrtRandMax);
    }
}

// Both comparisons ignore case at first, which puts "apple" before "Banana" although 'a' has the
// higher byte value. lstrcmp then uses case to break a tie, lowercase first, so "a" against "A"
// gives -1 where lstrcmpi gives 0.
TEST(KernelStrings, CompareCopyAndLength) {
    struct Case {
        const char *a, *b;
        int cmpi, cmp;
    } cases[] = {
        {"ROOT.EXE", "root.exe", 0, 1},
        {"apple", "Banana", -1, -1},
        {"a", "A", 0, -1},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"Zo\xEB", "ZO\xCB", 0, -1},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi) << c.a << " " << c.b;
        EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp) << c.a << " " << c.b;
        // Swapping the arguments must flip the sign, so each row also covers the opposite order.
        EXPECT_EQ(lstrcmpi(c.b, c.a), -c.cmpi) << c.a << " " << c.b;
    }
    char buf[8];
    // The count includes the terminator: 5 copies four characters and ends the string.
    EXPECT_EQ(lstrcpyn(buf, "abcdefghij", 5), buf);
    EXPECT_STREQ(buf, "abcd");
    lstrcpy(buf, "ab");
    lstrcat(buf, "cd");
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
}

TEST(KernelStrings, CaseAndClassesOfWindows1252) {
    // A writable array is needed because the conversion happens in place. \xDF has no capital in
    // this code page and stays as it is, while \xFF maps to \x9F.
    char s[] = "Zo\xEB \x9A\xFF\xDF 1a";
    EXPECT_EQ(CharUpper(s), s);
    EXPECT_STREQ(s, "ZO\xCB \x8A\x9F\xDF 1A");
    CharLower(s);
    EXPECT_STREQ(s, "zo\xEB \x9A\xFF\xDF 1a");
    // The single-character form: the character travels in the pointer.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpper(reinterpret_cast<LPSTR>(uintptr_t('q')))),
              uintptr_t('Q'));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharLower(reinterpret_cast<LPSTR>(uintptr_t(0xC9)))),
              uintptr_t(0xE9));
    char part[] = "abcd";
    EXPECT_EQ(CharUpperBuff(part, 2), 2u);
    EXPECT_STREQ(part, "ABcd");

    struct Case {
        char c;
        bool alpha, upper, lower;
    } cases[] = {{'a', 1, 0, 1},    {'Z', 1, 1, 0},    {'5', 0, 0, 0},    {'\xC9', 1, 1, 0},
                 {'\xE9', 1, 0, 1}, {'\xD7', 0, 0, 0}, {'\xDF', 1, 0, 1}, {'\x8A', 1, 1, 0},
                 {' ', 0, 0, 0},    {'_', 0, 0, 0}};
    for (const Case& c : cases) {
        // Comparing with 0 reduces any nonzero BOOL to true. The cast makes a failure print the
        // code as 0 to 255 rather than as a negative char.
        EXPECT_EQ(IsCharAlpha(c.c) != 0, c.alpha) << int(static_cast<unsigned char>(c.c));
        EXPECT_EQ(IsCharUpper(c.c) != 0, c.upper) << int(static_cast<unsigned char>(c.c));
        EXPECT_EQ(IsCharLower(c.c) != 0, c.lower) << int(static_cast<unsigned char>(c.c));
    }
    EXPECT_TRUE(IsCharAlphaNumeric('7'));
    EXPECT_FALSE(IsCharAlphaNumeric('-'));

    const char* t = "ab";
    EXPECT_EQ(CharNext(t), t + 1);
    // Stepping stops at both ends: CharNext stays on the terminator, and CharPrev stays at the
    // start of the string.
    EXPECT_EQ(CharNext(t + 2), t + 2);
    EXPECT_EQ(CharPrev(t, t + 2), t + 1);
    EXPECT_EQ(CharPrev(t, t), t);
    EXPECT_FALSE(IsDBCSLeadByte(0x81));
    char oem[4];
    EXPECT_TRUE(CharToOem("\xE9x", oem));
    EXPECT_STREQ(oem, "\xE9x");
    // Source and destination are the same buffer here, so the conversion has to work in place.
    EXPECT_TRUE(OemToChar(oem, oem));
    EXPECT_STREQ(oem, "\xE9x");
}
