// The pictures' open and save dialogs: the filter, the starting folder, the result by filter and
// the extension given to saved names.
#include "document/picture_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/warnings.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/headless.h"
#include "win/layer.h"

using namespace winlayer;

namespace {
// The fixture builds a fresh temporary folder holding one picture, Anna/cat.art, so whether a
// scripted name exists is decided by files on disk. The shown boxes and the scripted dialogs are
// cleared first, because tests read the last record of each with back().
struct PictureDialogs : ::testing::Test {
    std::string host, work;
    void SetUp() override {
        UseProgramModule();
        MsgClearShownBoxes();
        HeadlessClearFileDialogs();
        host = testsupport::MakeTempFolder("picdlg");
        std::filesystem::create_directories(host + "/Anna");
        std::ofstream(host + "/Anna/cat.art") << "x";
        work = WinPathFromHost(host) + "\\";
        // The work folder ends in a backslash and the artist folder is a bare name, so the
        // expected starting folder is simply work + "Anna".
        std::strcpy(App().workFolder, work.c_str());
        std::strcpy(App().artistFolder, "Anna");
        // App() outlives a test, so the platform is remembered here and put back in TearDown after
        // a case has switched it to Win32s.
        saved = App().platform;
        App().platform = kPlatformWindows95;
    }
    AppPlatform saved{};
    void TearDown() override {
        HeadlessClearFileDialogs();
        App().workFolder[0] = App().artistFolder[0] = 0;
        App().platform = saved;
    }
};
} // namespace

TEST_F(PictureDialogs, OpenGivesTheTypeOfTheChosenFilter) {
    char path[MAX_PATH] = "old text";
    // The first answer names a file that does not exist and is refused; the dialog then takes the
    // second. Filter 2 is the Tiff one, so the low word of the result is 1981 although the chosen
    // name ends in .art.
    HeadlessSetFileDialogAnswers({{true, "nothere.art", 0}, {true, "cat.art", 2}});
    EXPECT_EQ(FileDlgOpenPicture(nullptr, path, sizeof path), MAKELONG(1981, 10719));
    EXPECT_EQ(std::string(path), work + "Anna\\cat.art");
    const FileDialogRecord& r = HeadlessFileDialogs().back();
    EXPECT_EQ(r.initialDir, work + "Anna");
    EXPECT_EQ(r.filters, (std::vector<std::string>{"Brivora Art Files (*.art)", "*.art",
                                                   "Tiff Files (*.tif)", "*.tif"}));
    EXPECT_TRUE(r.flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(r.refused.size(), 1u);
    // A cancelled dialog gives 0 and empties the caller's buffer, which still held the path of
    // cat.art.
    HeadlessSetFileDialogAnswers({{false, "", 0}});
    EXPECT_EQ(FileDlgOpenPicture(nullptr, path, sizeof path), 0);
    EXPECT_STREQ(path, "");
}

TEST_F(PictureDialogs, SaveAppendsTheExtensionOfTheChosenType) {
    char path[MAX_PATH];
    const struct {
        const char* name;
        DWORD filter;
        LONG result;
        const char* saved;
    } cases[] = {
        {"dog", 1, MAKELONG(1980, 10719), "dog.art"},
        {"dog", 2, MAKELONG(1981, 10719), "dog.tif"},
        {"dog.TIF", 2, MAKELONG(1981, 10719), "dog.TIF"},
        {"dog.art", 2, MAKELONG(1981, 10719), "dog.art.tif"},
        {"my.dog", 1, MAKELONG(1980, 10719), "my.dog.art"},
    };
    // The extension is compared without regard to case, so dog.TIF stays as it is. A different
    // extension is not replaced but followed by the right one: dog.art under filter 2 becomes
    // dog.art.tif.
    for (const auto& c : cases) {
        HeadlessSetFileDialogAnswers({{true, c.name, c.filter}});
        EXPECT_EQ(FileDlgSavePicture(nullptr, path, sizeof path), c.result) << c.name;
        EXPECT_EQ(std::string(path), work + "Anna\\" + c.saved);
        EXPECT_FALSE(HeadlessFileDialogs().back().flags & OFN_FILEMUSTEXIST);
        EXPECT_TRUE(HeadlessFileDialogs().back().flags & OFN_OVERWRITEPROMPT);
    }
    // A name with no room for the extension is refused with warning 30032 and the dialog asked
    // again; a shorter name then fits.
    const std::string full = work + "Anna\\abcdefgh";
    // The bare name needs size + 1 bytes with its terminator and the name with .art needs size +
    // 5, so size + 4 is one byte short.
    std::vector<char> buffer(full.size() + 4); // the name fits, the name with ".art" does not
    HeadlessSetFileDialogAnswers({{true, "abcdefgh", 1}, {true, "ok", 1}});
    EXPECT_EQ(FileDlgSavePicture(nullptr, buffer.data(), buffer.size()), MAKELONG(1980, 10719));
    EXPECT_EQ(MsgShownBoxes().back().id, UINT(IDS_BAD_FILE_NAME));
    EXPECT_EQ(std::string(buffer.data()), work + "Anna\\ok.art");
    // Under Win32s the chosen name is taken as it is.
    App().platform = kPlatformWin32s;
    // Filter 2 still decides the type in the result; only the extension is left off.
    HeadlessSetFileDialogAnswers({{true, "dog", 2}});
    EXPECT_EQ(FileDlgSavePicture(nullptr, path, sizeof path), MAKELONG(1981, 10719));
    EXPECT_EQ(std::string(path), work + "Anna\\dog");
}

// The result is 1 when the name ends up with the extension of the type, whether it was added or
// already there, and 0 when it does not fit, with the name unchanged.
TEST(FileDlgAddExtension, KeepsAppendsOrRefuses) {
    UseProgramModule();
    char a[16] = "pic";
    EXPECT_EQ(FileDlgAddExtension(a, sizeof a, 1980), 1);
    EXPECT_STREQ(a, "pic.art");
    EXPECT_EQ(FileDlgAddExtension(a, sizeof a, 1980), 1);
    EXPECT_STREQ(a, "pic.art");
    // 7 letters, 4 for .tif and the terminator make 12 bytes, more than the 8 available.
    char b[8] = "picture";
    EXPECT_EQ(FileDlgAddExtension(b, sizeof b, 1981), 0);
    EXPECT_STREQ(b, "picture");
    char c[12] = "picture"; // 7 + 4 is below 12
    EXPECT_EQ(FileDlgAddExtension(c, sizeof c, 1981), 1);
    EXPECT_STREQ(c, "picture.tif");
}
