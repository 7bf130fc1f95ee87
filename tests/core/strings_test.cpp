/*
 * Checks the small text helpers for numbers, searching, case, trimming and splitting, with the
 * stress on null, empty and partly matching input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/strings.h"

TEST(Strings, ToIntTable) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"1-2", -12}, {" 7", 0}, {"40000", 32767}, {"-", 0},           {"12a3", 12},
        {"\t5", 5},   {"+3", 0}, {"", 0},          {"-40000", -32767},
    };
    // A minus sign counts even after digits, so "1-2" gives -12. Values stop at 32767 either way,
    // a tab is skipped but a leading space gives 0, and other characters end the number.
    for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    EXPECT_EQ(StrToInt(nullptr), 0);
}

TEST(Strings, FindNoCase) {
    char text[] = "aab";
    EXPECT_EQ(StrFindNoCase(text, "AB"), text + 1);
    EXPECT_EQ(StrFindNoCase("xab", "abc"), nullptr); // a partial match at the end is no match
    EXPECT_EQ(StrFindNoCase("xab", ""), nullptr);
    EXPECT_EQ(StrFindNoCase(static_cast<const char*>(nullptr), "a"), nullptr);
}

TEST(Strings, EqualNoCaseAndCaseChanges) {
    EXPECT_EQ(StrEqualNoCase("Artists", "ARTISTS"), 1);
    EXPECT_EQ(StrEqualNoCase("Artist", "ARTISTS"), 0);
    EXPECT_EQ(StrEqualNoCase(nullptr, "a"), 0);
    char lower[] = "AbC\xC9";
    EXPECT_STREQ(StrToLower(lower), "abc\xC9"); // only A..Z change
    char upper[] = "abc1";
    EXPECT_STREQ(StrToUpper(upper), "ABC1");
}

TEST(Strings, SkipTrimFindSplit) {
    const char* text = " \t\x01\xE9t";
    EXPECT_EQ(StrSkipBlanks(text), text + 3); // a code above 127 is not a blank
    char trimmed[] = "C:\\X\\\\\\";
    EXPECT_STREQ(StrTrimChar(trimmed, '\\'), "C:\\X");
    const char* list = "a,b";
    EXPECT_EQ(StrFindChar(list, ','), list + 1);
    EXPECT_EQ(StrFindChar("ab", ','), nullptr);
    char pair[] = "12,34,56";
    int first = 0, second = 0;
    // Just the first two numbers are taken from "12,34,56"; without a comma the second becomes 0,
    // replacing the old 34.
    StrSplitPair(pair, &first, &second);
    EXPECT_EQ(first, 12);
    EXPECT_EQ(second, 34);
    char single[] = "9";
    StrSplitPair(single, &first, &second);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 0);
    // Twelve bytes are exactly enough for the lowest int: 11 characters and the null.
    char number[12];
    EXPECT_STREQ(StrFromInt(number, -2147483647 - 1), "-2147483648");
}
