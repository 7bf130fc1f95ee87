/*
 * Checks version words in GetVersion format: high bit clear gives NT, high bit set with major
 * version 3 or 4 gives Win32s or Windows 95.
 */
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "win/win32.h"

TEST(AppState, PlatformFromVersion) {
    EXPECT_EQ(AppPlatformFromVersion(0x00000004u), kPlatformWindowsNT);
    EXPECT_EQ(AppPlatformFromVersion(0x80000003u), kPlatformWin32s);
    EXPECT_EQ(AppPlatformFromVersion(0xC0000A04u), kPlatformWindows95);
    EXPECT_EQ(AppPlatformFromVersion(GetVersion()), kPlatformWindows95);
}
