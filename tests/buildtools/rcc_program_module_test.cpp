// The program's own resource script compiles and holds what start-up reads.
#include <gtest/gtest.h>

#include "platform/module_fixture.h"

using namespace modfix;

TEST(ProgramModule, ScriptCompilesWithTheCaption) {
    std::string folder = testsupport::MakeTempFolder("program");
    std::string module = folder + "/program.dll";
    std::string command = std::string("'") + DAUBEL_RCC + "' '" + DAUBEL_RESOURCES +
                          "/program.rc' -o '" + module + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<uint8_t> bytes = ReadBytes(module);
    ASSERT_TRUE(winlayer::SetProgramModuleImage(bytes.data(), bytes.size()));
    char caption[256];
    EXPECT_EQ(LoadString(GetModuleHandle(nullptr), 30000, caption, sizeof caption), 20);
    EXPECT_STREQ(caption, "Brivora Art Daubel 2");
    EXPECT_GT(LoadString(nullptr, 32503, caption, sizeof caption), 0);
    EXPECT_STREQ(caption, "Can't allocate enough memory to complete the operation.");
}
