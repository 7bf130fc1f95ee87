// The work folder: the option when it can be written, else "Artists" beside or inside the Windows
// folder; always upper case with a backslash, and written back.
#include "shell/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "core/settings.h"
#include "win/win32.h"

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Win(const std::string& host) {
    return winlayer::WinPathFromHost(host);
}

} // namespace

TEST(WorkFolder, TheOptionOrItsFallbacksEndUpperCaseAndWrittenBack) {
    // The Windows folder lies in a folder named "Artists", whose parent is the test's own.
    namespace fs = std::filesystem;
    std::string base = std::getenv("DAUBEL_HOME");
    std::string artists = base + "/Artists", windows = artists + "/Windows";
    std::string program = base + "/Program";
    fs::create_directories(windows);
    fs::create_directories(program);
    setenv("DAUBEL_HOME", windows.c_str(), 1);
    std::strcpy(App().programFolder, (Win(program) + "\\").c_str());

    std::string writable = base + "/work", locked = base + "/locked", file = base + "/plain";
    fs::create_directories(writable);
    fs::create_directories(locked);
    chmod(locked.c_str(), 0555);
    std::ofstream(file) << "x";
    struct Row {
        const char* name;
        std::string option;
        bool lockArtists; // the Windows folder's parent read-only
        std::string expected;
    };
    const Row rows[] = {
        {"a writable folder", Win(writable), false, Win(writable) + "\\"},
        {"a missing folder is made", Win(base + "/new/"), false, Win(base + "/new") + "\\"},
        {"empty: the program's Artists", "", false, Win(program) + "\\ARTISTS\\"},
        {"too long: the program's Artists", "C:\\" + std::string(300, 'x'), false,
         Win(program) + "\\ARTISTS\\"},
        // The Windows folder's parent already ends in "Artists": nothing is added.
        {"read-only", Win(locked), false, Win(artists) + "\\"},
        {"a plain file", Win(file), false, Win(artists) + "\\"},
        {"read-only, the parent read-only too", Win(locked), true, Win(windows) + "\\ARTISTS\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chmod(artists.c_str(), row.lockArtists ? 0555 : 0755);
        CfgSetString("WorkPath", row.option.c_str());
        AppSettleWorkFolder();
        EXPECT_EQ(std::string(App().workFolder), Upper(row.expected));
        char stored[MAX_PATH] = "";
        CfgGetString("WorkPath", "", stored, sizeof stored);
        EXPECT_EQ(std::string(stored), Upper(row.expected));
        EXPECT_NE(GetFileAttributes(App().workFolder), INVALID_FILE_ATTRIBUTES);
    }
    chmod(artists.c_str(), 0755);
    chmod(locked.c_str(), 0755);
    EXPECT_TRUE(fs::exists(file)); // nothing is ever deleted
}
