/*
 * Checks the formatting of decimals and the program-wide measuring unit, which the last test sets
 * back to inches because later tests rely on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/ui_units.h"

TEST(UiUnits, FormatDecimalTable) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.05, 2, "1.05"},       {0.5, 0, "1"},         {12.3, 1, "12.3"},
        {0, 2, "0.00"},          {-3.5, 1, "0.0"},      {9.5, 0, "10"},
        {99.995, 2, "100.00"},   {999.96, 1, "1000.0"}, {0.04, 1, "0.0"},
        {25.4, 2, "25.40"},      {7, -3, "7"},          {1000, 0, "1000"},
        {123456.7, 0, "123457"}, {INFINITY, 2, "0.00"}, {-INFINITY, 0, "0"},
        {NAN, 1, "0.0"},
    };
    // Rounding can carry into a new digit, as 99.995 to "100.00". Negative and non-finite values
    // print as zero, and a negative count of decimals acts as 0.
    for (const Case& c : cases) {
        char text[32];
        EXPECT_STREQ(UiFormatDecimal(c.value, text, sizeof text, c.decimals), c.text)
            << c.value << " with " << c.decimals;
    }
}

TEST(UiUnits, FormatDecimalStaysInItsBuffer) {
    char text[6];
    // Six bytes keep five characters and the null.
    EXPECT_STREQ(UiFormatDecimal(123456789.0, text, sizeof text, 2), "12345");
    char tiny[1] = {'x'};
    EXPECT_STREQ(UiFormatDecimal(5, tiny, sizeof tiny, 0), "");
}

TEST(UiUnits, MeasureUnitDefaultsToInches) {
    EXPECT_EQ(UiMeasureUnit(), kUnitInches);
    UiSetMeasureUnit(kUnitMillimetres);
    EXPECT_EQ(UiMeasureUnit(), kUnitMillimetres);
    UiSetMeasureUnit(kUnitInches);
}
