#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "program_module.h"
#include "shell/saver.h"
#include "win/win32.h"

TEST(Saver, IdleTimeAndModules) {
    UseProgramModule();
    SaverSetIdleTime(0);
    EXPECT_EQ(SaverGetState().idleTime, 0u);
    SaverEnable(0);
    EXPECT_EQ(SaverIsEnabled(), 0);
    SaverEnable(1);
    EXPECT_EQ(SaverStep(7), 7); // no saver animation runs
    std::strcpy(App().cdFolder, "C:\\CD\\");
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i) {
        char path[MAX_PATH];
        ASSERT_EQ(SaverNextModule(path, sizeof path), 1);
        names.push_back(path);
    }
    EXPECT_EQ(names[0], "C:\\CD\\tbweed01.toy");
    EXPECT_EQ(names[9], "C:\\CD\\tbweed10.toy");
    EXPECT_EQ(names[10], "C:\\CD\\tbweed01.toy");
    char small[8];
    EXPECT_EQ(SaverNextModule(small, sizeof small), 0);
}
