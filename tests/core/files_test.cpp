/*
 * Exercises the file helpers on a real temporary folder: existence and access, attribute matching,
 * walks over files and folders, find records, free space and temporary names. The fixture builds
 * the folder through host paths, while the helpers are given the same folder as a Windows path.
 * Walk tests pass Collect as the callback and a Walked as its user pointer, then compare what was
 * gathered with the return value. Walk order is not relied on, so results are sorted before they
 * are compared by position.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "test_support.h"
#include "win/win32.h"

namespace {

// A folder of the test with a few files and sub-folders, named as Windows paths.
struct FileFixture : ::testing::Test {
    // The same folder in two spellings: host is for the standard library and chmod, win for the
    // functions under test.
    std::string host, win;
    void SetUp() override {
        host = testsupport::MakeTempFolder("files");
        std::filesystem::create_directories(host + "/Sub");
        std::filesystem::create_directories(host + "/Other");
        for (const char* name : {"a.tif", "b.art", "ro.txt"})
            std::ofstream(host + "/" + name) << "x";
        // A file without write permission appears as read-only on the Windows side, which the
        // access and walk tests count on.
        chmod((host + "/ro.txt").c_str(), 0444);
        win = winlayer::WinPathFromHost(host);
    }
    std::string Win(const char* name) const { return win + "\\" + name; }
};

// What one walk reported. The default stopAfter lies far above the number of files here, so a walk
// runs to its end unless a test lowers it.
struct Walked {
    std::vector<std::string> sources, targets;
    int stopAfter = 1000;
};

// Returns 0 to stop the walk once stopAfter items are held. The index must equal the number of
// items gathered so far, so a Walked can't be used again after a walk that reported something.
int Collect(const char* source, const char* target, void* user, int index) {
    auto* walked = static_cast<Walked*>(user);
    EXPECT_EQ(index, static_cast<int>(walked->sources.size()));
    walked->sources.push_back(source);
    walked->targets.push_back(target);
    return static_cast<int>(walked->sources.size()) < walked->stopAfter;
}

} // namespace

TEST_F(FileFixture, ExistenceAndAccess) {
    EXPECT_EQ(FileExists(Win("a.tif").c_str()), 1);
    EXPECT_EQ(FileExists(Win("Sub").c_str()), 1);
    EXPECT_EQ(FileExists(Win("none").c_str()), 0);
    // Mode 0 asks whether the file is there and mode 2 whether it can be written, so ro.txt passes
    // the first and fails the second.
    EXPECT_EQ(FileCheckAccess(Win("ro.txt").c_str(), 0), 1);
    EXPECT_EQ(FileCheckAccess(Win("ro.txt").c_str(), 2), 0);
    EXPECT_EQ(FileCheckAccess(Win("a.tif").c_str(), 2), 1);
    EXPECT_EQ(FileCheckExists(Win("a.tif").c_str()), 1);
    EXPECT_EQ(FileCheckExists(Win("none").c_str()), 0);
    // FileCheckExists has three results: 1 for found, 0 for a missing name in a folder that
    // exists, and -1 when the drive or folder itself is missing.
    EXPECT_EQ(FileCheckExists("Q:\\x.tif"), -1); // a missing drive
    EXPECT_EQ(FileCheckExists(Win("nofolder\\x.tif").c_str()), -1);
    int bits = 0;
    ASSERT_EQ(FileGetAttrBits(Win("ro.txt").c_str(), &bits), 1);
    // Masked because the file may carry other bits, such as archive, that don't matter here.
    EXPECT_EQ(bits & (kAttrReadOnly | kAttrFolder), kAttrReadOnly);
    ASSERT_EQ(FileGetAttrBits(Win("Sub").c_str(), &bits), 1);
    EXPECT_TRUE(bits & kAttrFolder);
    EXPECT_EQ(FileGetAttrBits(Win("none").c_str(), &bits), 0);
}

TEST(Files, MatchAttrTable) {
    // The mask picks the kind wanted. Normal accepts a plain or archive-only file, but a
    // read-only, hidden or folder bit rules it out.
    struct Case {
        DWORD attributes;
        int mask;
        int match;
    } cases[] = {
        {FILE_ATTRIBUTE_NORMAL, kAttrNormal, 1},
        {FILE_ATTRIBUTE_ARCHIVE, kAttrNormal, 1}, // archive-only counts as normal
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, kAttrNormal, 0},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, kAttrNormal, 0},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, kAttrArchive, 1},
        {FILE_ATTRIBUTE_DIRECTORY, kAttrFolder, 1},
        {FILE_ATTRIBUTE_DIRECTORY, kAttrNormal, 0},
        {FILE_ATTRIBUTE_HIDDEN, kAttrHidden, 1},
        {FILE_ATTRIBUTE_READONLY, kAttrReadOnly, 1},
        {FILE_ATTRIBUTE_SYSTEM, kAttrSystem, 1},
        {FILE_ATTRIBUTE_SYSTEM, kAttrHidden, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileMatchAttr(c.attributes, c.mask), c.match) << c.attributes;
    int bits = 0;
    FileAttrBits(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, &bits);
    EXPECT_EQ(bits, kAttrArchive | kAttrHidden | kAttrSystem);
}

TEST_F(FileFixture, WalkFilesSkipsFoldersReadOnlyAndSameTarget) {
    Walked walked;
    std::string target = win + "\\Sub";
    // Two of the five entries count: the sub-folders and the read-only ro.txt are passed over.
    EXPECT_EQ(FileForEachFile(win.c_str(), target.c_str(), Collect, &walked), 2);
    // Sorting sources alone breaks their pairing with targets, so the target check below looks
    // just at the folder prefix that both targets share.
    std::sort(walked.sources.begin(), walked.sources.end());
    ASSERT_EQ(walked.sources.size(), 2u);
    EXPECT_EQ(walked.sources[0], Win("a.tif"));
    EXPECT_EQ(walked.sources[1], Win("b.art"));
    EXPECT_EQ(walked.targets[0].rfind(target + "\\", 0), 0u);

    Walked same;
    // With source and target the same folder each file would land on itself, so nothing is
    // reported.
    EXPECT_EQ(FileForEachFile(win.c_str(), win.c_str(), Collect, &same), 0);
    EXPECT_TRUE(same.sources.empty());

    Walked pattern;
    // The last part of the path may be a pattern. With a null target the callback gets the bare
    // file name as its target.
    EXPECT_EQ(FileForEachFile(Win("*.tif").c_str(), nullptr, Collect, &pattern), 1);
    ASSERT_EQ(pattern.targets.size(), 1u);
    EXPECT_EQ(pattern.targets[0], "a.tif");

    Walked stopped;
    stopped.stopAfter = 1;
    EXPECT_EQ(FileForEachFile(win.c_str(), nullptr, Collect, &stopped), 1); // the stopper counts
    // Without a callback the walk just counts the matches.
    EXPECT_EQ(FileForEachFile(win.c_str(), nullptr, nullptr, nullptr), 2);
}

TEST_F(FileFixture, WalkFoldersListsSubFoldersWithDots) {
    Walked walked;
    // The dot entries are reported too, so a caller that recurses must skip "." and ".." itself.
    EXPECT_EQ(FileForEachFolder(win.c_str(), "", Collect, &walked), 4);
    std::vector<std::string> names;
    for (const std::string& t : walked.targets) names.push_back(t);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Other", "Sub"}));
    // A path that is a file, or that doesn't exist, reports nothing, so walked can be passed again
    // without upsetting the index check in Collect.
    EXPECT_EQ(FileForEachFolder(Win("a.tif").c_str(), "", Collect, &walked), 0);
    EXPECT_EQ(FileForEachFolder(Win("none").c_str(), "", Collect, &walked), 0);
}

TEST_F(FileFixture, WalksTakeNonAsciiNames) {
    // The host name holds the accented letter as the two UTF-8 bytes C3 A9, while the walk reports
    // the single byte E9. The reported path must also work as input, which the FileExists call at
    // the end checks.
    std::filesystem::create_directories(host + "/Artists/Zo\xC3\xA9");
    std::ofstream(host + "/Artists/Zo\xC3\xA9/caf\xC3\xA9.art") << "x";
    Walked folders;
    std::string artists = win + "\\Artists";
    FileForEachFolder(artists.c_str(), "", Collect, &folders);
    EXPECT_NE(std::find(folders.targets.begin(), folders.targets.end(), "Zo\xE9"),
              folders.targets.end());
    Walked files;
    std::string folder = artists + "\\Zo\xE9";
    ASSERT_EQ(FileForEachFile(folder.c_str(), nullptr, Collect, &files), 1);
    EXPECT_EQ(files.sources[0], folder + "\\caf\xE9.art");
    EXPECT_EQ(FileExists(files.sources[0].c_str()), 1);
}

TEST_F(FileFixture, WalkRefusesPathsThatDoNotFit) {
    std::string deep = win;
    while (deep.size() < MAX_PATH + 10) deep += "\\x";
    // The user pointer is null and Collect would dereference it, so the walk has to refuse before
    // its first callback.
    EXPECT_EQ(FileForEachFile(deep.c_str(), nullptr, Collect, nullptr), 0);
    // The folder comes to 258 characters and fits by itself, but a backslash and "a.tif" bring it
    // to 264, past MAX_PATH.
    std::string nearFull = win + "\\" + std::string(MAX_PATH - win.size() - 3, 'n');
    EXPECT_EQ(FileForEachFile(win.c_str(), nearFull.c_str(), nullptr, nullptr), 0);
}

TEST_F(FileFixture, WalkPassesOverNamesThatDoNotFitAndGoesOn) {
    // Names too long for a 260-character path, on either side of the plain files in any order.
    for (char c : {'a', 'm', 'z'})
        std::ofstream(host + "/" + std::string(1, c) + std::string(MAX_PATH - win.size(), 'x'))
            << "x";
    // Each long path has 262 characters: win, a backslash, the letter and 260 - win.size() times
    // x. Such a file is left out of the count and must not end the walk.
    Walked walked;
    EXPECT_EQ(FileForEachFile(win.c_str(), nullptr, Collect, &walked), 2);
    std::sort(walked.targets.begin(), walked.targets.end());
    EXPECT_EQ(walked.targets, (std::vector<std::string>{"a.tif", "b.art"}));
}

TEST_F(FileFixture, FindRecordsAndVolumeLabel) {
    FindRecord record;
    std::string pattern = Win("*.*");
    ASSERT_EQ(FileFindFirst(pattern.c_str(), kAttrFolder, &record), 1);
    // Starts at 1 because FileFindFirst has already filled the record with the first folder; the
    // others are "." or "..", Other and Sub in whatever order they come.
    int folders = 1;
    while (FileFindNext(&record)) {
        EXPECT_TRUE(record.attributes & kAttrFolder);
        ++folders;
    }
    FileFindClose(&record);
    EXPECT_EQ(folders, 4);
    ASSERT_EQ(FileFindFirst(Win("a.tif").c_str(), kAttrNormal, &record), 1);
    EXPECT_STREQ(record.name, "a.tif");
    EXPECT_EQ(record.sizeLow, 1u);
    FileFindClose(&record);
    EXPECT_EQ(FileFindFirst(Win("*.none").c_str(), kAttrNormal, &record), 0);

    // A volume has one label, so the search for it ends after the first record.
    ASSERT_EQ(FileFindFirst("C:\\", kAttrVolumeLabel, &record), 1);
    EXPECT_EQ(FileFindNext(&record), 0);
    FileFindClose(&record);
}

TEST_F(FileFixture, FreeSpaceBeyondFourGigabytesDoesNotWrap) {
    // 5 GB needs more than 32 bits; cut to 32 it would read as 1 GB.
    const uint64_t fiveGb = 5ull << 30;
    winlayer::SetFolderFreeSpace(host, fiveGb);
    uint64_t total = 0, free = 0;
    std::string inside = Win("a.tif");
    ASSERT_EQ(FileDiskSpace(inside.c_str(), &total, &free), 1);
    EXPECT_EQ(free, fiveGb);
    EXPECT_EQ(FileFreeSpace(inside.c_str()), fiveGb);
    EXPECT_EQ(AppFreeDiskSpace(inside.c_str()), fiveGb);
    // The set free space would otherwise stay in force for later tests.
    winlayer::ClearFolderFreeSpace();
    EXPECT_EQ(FileFreeSpace("Q:\\x"), 0u);
}

TEST_F(FileFixture, TempNameReadAndDelete) {
    char path[MAX_PATH];
    // The last part of the path is the prefix for the new name. FileTempName writes the full name
    // over it and creates the file, so the buffer needs room for more than the prefix.
    std::strcpy(path, Win("pic").c_str());
    ASSERT_NE(FileTempName(path, sizeof path), nullptr);
    EXPECT_EQ(FileExists(path), 1);
    EXPECT_EQ(std::string(path).rfind(win + "\\pic", 0), 0u);
    char small[8] = "x";
    EXPECT_EQ(FileTempName(small, sizeof small), nullptr);
    HANDLE file =
        CreateFile(Win("a.tif").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char byte[4];
    // The file holds one byte, so a request for 4 returns the short count 1; -1 is kept for a
    // failed read.
    EXPECT_EQ(FileRead(file, byte, 4), 1);
    CloseHandle(file);
    EXPECT_EQ(FileRead(INVALID_HANDLE_VALUE, byte, 4), -1);
    EXPECT_TRUE(FileMove(path, Win("moved").c_str()));
    EXPECT_TRUE(FileDelete(Win("moved").c_str()));
    EXPECT_EQ(FileExists(Win("moved").c_str()), 0);
}
