// The setup file and the folders it leads to, read as start-up reads them.
#include <filesystem>

#include "data_set.h"

namespace {

TEST(SetupFile, NamesTheDataModuleOfTheCdFolderAndTurnsThePrintDialogOff) {
    const std::string ini = dataset::WinPath("DAUBEL2.INI");
    char location[261] = "";
    GetPrivateProfileString("Setup", "CDEXELocation", "", location, sizeof location, ini.c_str());
    std::string text = location;
    // Nine is the length of \ROOT.EXE. Without this stop, a shorter text would make size() - 9
    // wrap round to a huge position and substr would throw.
    ASSERT_GT(text.size(), 9u);
    EXPECT_EQ(text.substr(text.size() - 9), "\\ROOT.EXE");
    std::string host;
    ASSERT_TRUE(winlayer::HostPathFromWin(location, host));
    EXPECT_TRUE(std::filesystem::is_regular_file(host)) << host;
    // Both folders are made canonical first, so two spellings of the same folder compare equal.
    EXPECT_EQ(std::filesystem::canonical(host).parent_path(),
              std::filesystem::canonical(dataset::Path("CD")));
    // The default of 7 is neither on nor off, so a missing key fails here instead of passing as 0.
    // The checks of MIXER.INI choose their defaults the same way.
    EXPECT_EQ(GetPrivateProfileInt("Setup", "UsePrintDialog", 7, ini.c_str()), 0u);
}

TEST(SetupFile, TheProgramFolderHasItsAddonsAndArtistsFolders) {
    for (const char* folder : {"Program/Addons", "Program/Artists", "Media"})
        EXPECT_TRUE(std::filesystem::is_directory(dataset::Path(folder))) << folder;
}

TEST(SetupFile, TheCdFolderHoldsTheMixersSettingsAtTheMixersOwnRate) {
    const std::string ini = dataset::WinPath("CD/MIXER.INI");
    EXPECT_EQ(GetPrivateProfileInt("default", "BrivoraSamplesPerSec", 0, ini.c_str()), 11u);
    EXPECT_EQ(GetPrivateProfileInt("general", "ShowDevices", 7, ini.c_str()), 0u);
}

} // namespace
