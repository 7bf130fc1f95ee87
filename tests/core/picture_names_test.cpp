/*
 * Checks that untitled names count up from 1, so no earlier caller may take one.
 */
#include <gtest/gtest.h>

#include "core/picture_names.h"
#include "program_module.h"

TEST(PictureNames, UntitledNamesCount) {
    UseProgramModule();
    EXPECT_STREQ(AppNextUntitledName(), "Untitled1");
    EXPECT_STREQ(AppNextUntitledName(), "Untitled2");
}
