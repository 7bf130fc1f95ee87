/*
 * Tests the lists that map a name to an extension file, kept as resources of the program module.
 * The fixture compiles a module with three such lists and sets it as the program module, so
 * lookups read known entries. It also points the CD folder at a temporary folder, where a test can
 * create the file that ExtFindFile should find.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "core/extension_lists.h"
#include "core/string_res.h"
#include "module_fixture.h"
#include "test_support.h"
#include "win/win32.h"

namespace {

struct ExtensionLists : ::testing::Test {
    static HMODULE lists;
    static void SetUpTestSuite() {
        // Each entry is "name=file" ended by a null, and an empty string closes the list. Twenty
        // entries let a lookup of "17" be told from one of "1".
        std::string stamps = "EXTNAME_STAMP_A RCDATA\nBEGIN\n";
        for (int i = 1; i <= 20; ++i)
            stamps += "    \"" + std::to_string(i) + "=stamp" + std::to_string(i) + ".dll\\0\",\n";
        stamps += "    \"\\0\"\nEND\n";
        lists = modfix::CompileAndLoad("ext", stamps + R"(
EXTNAME_Palette RCDATA
BEGIN
    "Crayon=crayon.pal\0", "\0"
END
EXTNAME_Toy RCDATA
BEGIN
    "1=toys1.dll\0", "bare\0", "2=toys2.dll\0", "\0"
END
)");
    }
    std::string cdHost;
    void SetUp() override {
        ASSERT_NE(lists, nullptr);
        ResSetProgramModule(lists);
        cdHost = testsupport::MakeTempFolder("cd");
        // Both folders end in a backslash, since a file name is appended to them directly.
        lstrcpyn(App().cdFolder, (winlayer::WinPathFromHost(cdHost) + "\\").c_str(), MAX_PATH);
        lstrcpyn(App().workFolder, "C:\\WORK\\", MAX_PATH);
    }
};
HMODULE ExtensionLists::lists = nullptr;

} // namespace

TEST_F(ExtensionLists, CountsByKind) {
    EXPECT_EQ(ExtCount(kExtStampA), 20) << "the resource name matches without regard to case";
    EXPECT_EQ(ExtCount(kExtPalette), 1);
    // A list that is absent gives -1, which keeps it apart from a list with no entries.
    EXPECT_EQ(ExtCount(kExtClipboard), -1);
    EXPECT_EQ(ExtCount(0), -1);
    EXPECT_EQ(ExtCount(kExtTexture), -1) << "a list the module lacks";
    EXPECT_STREQ(ExtKindName(kExtStampS), "Stamp_S");
    EXPECT_STREQ(ExtKindName(1999), "Unknown");
}

TEST_F(ExtensionLists, LookupsIgnoreCaseAndFindExistingFiles) {
    char file[MAX_PATH];
    ASSERT_EQ(ExtLookup(kExtStampA, "17", file), 1);
    EXPECT_STREQ(file, "stamp17.dll");
    ASSERT_EQ(ExtLookup(kExtStampA, "17", file), 1) << "the loaded list gives the same again";
    EXPECT_STREQ(file, "stamp17.dll");
    EXPECT_EQ(ExtLookup(kExtStampA, "21", file), 0);

    char path[MAX_PATH] = "unchanged";
    // The name is in the list, but the file must exist as well; until then the caller's buffer
    // stays as it was.
    EXPECT_EQ(ExtFindFile("crayon", path, kExtPalette), 0) << "no such file yet";
    EXPECT_STREQ(path, "unchanged");
    std::ofstream(cdHost + "/crayon.pal") << "x";
    ASSERT_EQ(ExtFindFile("crayon", path, kExtPalette), 1);
    EXPECT_EQ(std::string(path), std::string(App().cdFolder) + "crayon.pal");

    // An entry without "=" takes the following entry as its file name.
    ASSERT_EQ(ExtLookup(kExtToy, "bare", file), 1);
    EXPECT_STREQ(file, "2=toys2.dll");
    // "bare" uses up the string after it, so the three strings make two entries.
    EXPECT_EQ(ExtCount(kExtToy), 2);
}

TEST_F(ExtensionLists, Folders) {
    char folder[MAX_PATH];
    ExtFolder(folder, kExtMask);
    EXPECT_STREQ(folder, "C:\\WORK\\");
    ExtFolder(folder, kExtTexture);
    EXPECT_STREQ(folder, App().cdFolder);
    char name[MAX_PATH] = "C:\\elsewhere\\x.dll";
    EXPECT_EQ(ExtResolvePath(name, kExtTexture), 0);
    EXPECT_STREQ(name, "C:\\elsewhere\\x.dll") << "a full path is kept";
}
