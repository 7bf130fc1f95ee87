/*
 * Checks how Windows path names are made absolute, turned into host names and converted between
 * the ANSI code page and UTF-8. Host tests make a temporary folder, get its Windows name from
 * WinPathFromHost, append a Windows tail and compare the result of HostPathFromWin with the same
 * folder plus a host tail. The current directory and the removable drive folders are settings that
 * outlive a call, so they are set before the lookups that depend on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "win/win32.h"

using namespace winlayer;

TEST(Paths, AbsoluteFormsTable) {
    SetCurrentDirectoryPath("C:\\work\\dir");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\a\\b", "C:\\a\\b"},
        {"c:/a/b/", "C:\\a\\b"},
        {"x.txt", "C:\\work\\dir\\x.txt"},
        {"..\\up", "C:\\work\\up"},
        {"\\root", "C:\\root"},
        {"C:rel", "C:\\work\\dir\\rel"},
        {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
        {"C:\\..\\..", "C:\\"},
        {"A:\\PIC1.ART", "A:\\PIC1.ART"},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(WinPathAbsolute(c.in, out)) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    std::string out;
    EXPECT_FALSE(WinPathAbsolute("\\\\server\\share", out));
}

TEST(Paths, ComponentsResolveExactlyThenWithoutCase) {
    std::string root = testsupport::MakeTempFolder("paths");
    std::filesystem::create_directories(root + "/Data/cd");
    std::ofstream(root + "/Data/cd/root.exe") << "x";
    // This neighbour begins with the very spelling asked for below, so a match on the start of a
    // name would pick the wrong file.
    std::ofstream(root + "/Data/cd/ROOT.EXE.bak") << "y";
    std::string win = WinPathFromHost(root);

    std::string host;
    ASSERT_TRUE(HostPathFromWin((win + "\\DATA\\CD\\ROOT.EXE").c_str(), host));
    EXPECT_EQ(host, root + "/Data/cd/root.exe");
    ASSERT_TRUE(HostPathFromWin((win + "/data/Cd/new\\FILE.TXT").c_str(), host));
    EXPECT_EQ(host, root + "/Data/cd/new/FILE.TXT"); // missing parts kept as written
}

TEST(Paths, AnsiNamesBecomeUtf8OnDisk) {
    std::string root = testsupport::MakeTempFolder("ansi");
    std::string host;
    ASSERT_TRUE(HostPathFromWin((WinPathFromHost(root) + "\\Zo\xEB").c_str(), host));
    EXPECT_EQ(host, root + "/Zo\xC3\xAB");
    // The euro sign has the single byte 0x80 in Windows-1252; the last character has none there
    // and turns into a question mark.
    EXPECT_EQ(AnsiFromUtf8("Zo\xC3\xAB \xE2\x82\xAC \xE4\xB8\xAD"), "Zo\xEB \x80 ?");
    EXPECT_EQ(Utf8FromAnsi("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
    for (int c = 1; c < 256; ++c) { // every byte comes back from the host as it went
        const char ansi[] = {static_cast<char>(c), '\0'};
        EXPECT_EQ(AnsiFromUtf8(Utf8FromAnsi(ansi)), ansi) << c;
    }
}

TEST(Paths, RemovableDrivesMapToTheirFoldersOrAreAbsent) {
    std::string host;
    SetRemovableDriveFolder('B', "");
    EXPECT_FALSE(HostPathFromWin("B:\\X", host));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DRIVE));
    EXPECT_FALSE(HostPathFromWin("D:\\X", host));
    std::string floppy = testsupport::MakeTempFolder("floppy");
    // Set with a small letter and looked up with a capital one: drive letters match without case.
    SetRemovableDriveFolder('a', floppy);
    ASSERT_TRUE(HostPathFromWin("A:\\PIC1.ART", host));
    EXPECT_EQ(host, floppy + "/PIC1.ART");
    SetRemovableDriveFolder('A', "");
}

TEST(Paths, SettingsFolderIsTheTestsOwn) {
    EXPECT_EQ(SettingsFolder(), std::string(std::getenv("DAUBEL_HOME")));
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFolder()));
}
