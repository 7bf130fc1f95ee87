/*
 * Loads strings by number from the current string module, into the caller's buffer or a shared
 * one, and checks what missing strings and small buffers give. The current module is program-wide
 * state, so each test first selects the program's module, and the add-on test puts it back before
 * freeing the add-on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/string_res.h"
#include "module_fixture.h"
#include "program_module.h"
#include "test_support.h"

TEST(StringRes, LoadsFromTheStringModule) {
    HINSTANCE program = UseProgramModule();
    const char* text = nullptr;
    EXPECT_EQ(ResLoadString(30000, &text), 21); // length + 1
    EXPECT_STREQ(text, "Brivora Art Daubel 2");
    EXPECT_EQ(ResLoadString(1, &text), 0);
    EXPECT_STREQ(text, "") << "a missing string leaves an empty text";

    char buffer[256];
    EXPECT_STREQ(ResLoadStringTo(30003, buffer), "Untitled");
    // Without a buffer the text goes into shared storage, so a caller should not expect it to
    // outlast later loads.
    char* shared = ResLoadStringTo(30003, nullptr);
    EXPECT_STREQ(shared, "Untitled");
    EXPECT_NE(shared, buffer);
    char small[4];
    // Four bytes hold three characters and the null; the return counts the characters copied.
    EXPECT_EQ(AppLoadString(program, 30003, small, sizeof small), 3);
    EXPECT_STREQ(small, "Unt");
    EXPECT_EQ(AppLoadString(program, 30003, nullptr, 10), 0);
}

TEST(StringRes, AnAddOnModuleHasNoFallback) {
    HINSTANCE program = UseProgramModule();
    std::string folder = testsupport::MakeTempFolder("addon");
    modfix::Compiled made =
        modfix::Compile(folder, "addon", "STRINGTABLE\nBEGIN\n 151 \"My Book\"\nEND\n");
    ASSERT_EQ(made.status, 0) << made.errors;
    HINSTANCE addon = LoadLibraryEx(winlayer::WinPathFromHost(made.module).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(addon, nullptr);
    EXPECT_EQ(ResSetStringModule(addon), program);
    const char* text = nullptr;
    EXPECT_EQ(ResLoadString(151, &text), 8);
    EXPECT_STREQ(text, "My Book");
    EXPECT_EQ(ResLoadString(30000, &text), 0); // the program's table is not asked
    EXPECT_STREQ(text, "");
    // The program's strings must be current again before the library is freed, or lookups would
    // use an unloaded module.
    ResUseProgramStrings();
    EXPECT_EQ(ResStringModule(), program);
    EXPECT_EQ(ResLoadString(30000, &text), 21);
    FreeLibrary(addon);
}
