/*
 * Runs the INI file calls against real files in the settings folder, where a bare file name lands.
 * writeHost and readHost go straight to the disk, so a test can plant exact bytes and see exactly
 * what a call left, while get reads back through the profile calls. The later tests change the
 * surroundings instead: free space, permissions, a second process, a symbolic link. Files are not
 * removed afterwards, so the tests keep to different file names.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "win/win32.h"

using namespace winlayer;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

std::string hostOf(const char* bareName) {
    return SettingsFolder() + "/" + bareName;
}

// Binary mode keeps CR LF and LF as given. The stream is a temporary, closed at the end of the
// statement, so the bytes are on disk before the next call reads them.
void writeHost(const char* bareName, const std::string& bytes) {
    std::ofstream(hostOf(bareName), std::ios::binary) << bytes;
}

std::string readHost(const char* bareName) {
    std::ifstream in(hostOf(bareName), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Values come back cut to 255 characters, as the buffer has 256 bytes with the NUL. The length
// check holds the call to returning the count without that NUL.
std::string get(const char* section, const char* key, const char* fallback, const char* file) {
    char out[256];
    DWORD n = GetPrivateProfileString(section, key, fallback, out, sizeof out, file);
    EXPECT_EQ(n, std::strlen(out));
    return out;
}

// Line ends are mixed on purpose, and the values carry quotes, outer blanks and trailing letters,
// which the tables below expect to be stripped or skipped.
const char* const kSample = "; the setup file\r\n"
                            "[Setup]\r\n"
                            "CDEXELocation = \"D:\\DATA\" \r\n"
                            "UsePrintDialog=1\r\n"
                            "  Spaced Key  =  two words  \r\n"
                            ";Commented=yes\r\n"
                            "[intl]\n"
                            "iMeasure=0\n"
                            "Neg=-12abc\n"
                            "plus=+7\n"
                            "none=abc\n"
                            "sign=-\n"
                            "empty=\n"
                            "quoted=\"42\"\n"
                            "[Last]\r\n"
                            "final='single'"; // no line end at the end

} // namespace

TEST(ProfileFiles, ValuesFollowWindowsRules) {
    // Written in capitals but read as "sample.ini" below, so the file name has to be found without
    // regard to case too.
    writeHost("SAMPLE.INI", kSample);
    struct Case {
        // An empty value counts as found and beats the fallback, a commented key does not count,
        // and a fallback loses its trailing blanks.
        const char *section, *key, *fallback, *want;
    } cases[] = {
        {"Setup", "cdexelocation", "", "D:\\DATA"},
        {"SETUP", "usePrintDialog", "", "1"},
        {"setup", "spaced key", "", "two words"},
        {"Setup", "Commented", "no", "no"},
        {"Setup", "missing", "dflt  ", "dflt"},
        {"Nowhere", "x", nullptr, ""},
        {"Last", "FINAL", "", "single"},
        {"intl", "empty", "dflt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.section, c.key, c.fallback, "sample.ini"), c.want) << c.key;

    // A value without digits gives 0, but an empty one gives the fallback 5, like a missing key.
    // Digits are read up to the first other character, so "-12abc" is -12, and quotes come off
    // first.
    struct IntCase {
        const char* key;
        int want;
    } ints[] = {{"iMeasure", 0}, {"Neg", -12}, {"plus", 7},    {"none", 0},
                {"sign", 0},     {"empty", 5}, {"missing", 5}, {"quoted", 42}};
    // The call returns an unsigned number, so -12 shows as itself only after the cast.
    for (const IntCase& c : ints)
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("INTL", c.key, 5, "SAMPLE.INI")), c.want)
            << c.key;

    // Five bytes hold four characters and the NUL, so the value is cut to "D:\D" and the count is
    // 4, the size less one.
    char small[5];
    EXPECT_EQ(
        GetPrivateProfileString("Setup", "CDEXELocation", "", small, sizeof small, "SAMPLE.INI"),
        4u);
    EXPECT_STREQ(small, "D:\\D");
    // A path with a folder is a file of its own, not the Windows folder's.
    std::string full = WinPathFromHost(hostOf("SAMPLE.INI"));
    EXPECT_EQ(get("Setup", "UsePrintDialog", "", full.c_str()), "1");
}

TEST(ProfileFiles, KeyAndSectionListsEndInTwoNulsAndAreCutToTheBuffer) {
    writeHost(
        "LIST.INI",
        "[Artists]\nalpha=1\nBeta=2\n; note\ngamma=3\nALPHA=again\n[Addons]\n[artists]\ndelta=4\n");
    char out[64];
    // The names with their NULs take 6 + 5 + 6 = 17 bytes; the closing NUL is not counted. The
    // second ALPHA is left out as a repeat, and delta because only the first section of that name
    // is read.
    DWORD n = GetPrivateProfileString("artists", nullptr, "", out, sizeof out, "LIST.INI");
    EXPECT_EQ(n, 17u);
    EXPECT_EQ(std::string(out, 18), std::string("alpha\0Beta\0gamma\0\0", 18));

    // A list that does not fit returns the size less two, leaving room for both closing NULs: with
    // 10 bytes, 8 are kept, "alpha", its NUL and "Be".
    struct Cut {
        DWORD size;
        DWORD result;
        std::string bytes;
    } cuts[] = {
        {10, 8, std::string("alpha\0Be\0\0", 10)},
        {7, 5, std::string("alpha\0\0", 7)},
        {2, 0, std::string("\0\0", 2)},
    };
    for (const Cut& c : cuts) {
        // Refilling for each row keeps bytes of the previous, longer result from passing as this
        // one's.
        std::memset(out, 'z', sizeof out);
        EXPECT_EQ(GetPrivateProfileString("ARTISTS", nullptr, "", out, c.size, "LIST.INI"),
                  c.result)
            << c.size;
        EXPECT_EQ(std::string(out, c.size), c.bytes) << c.size;
        EXPECT_EQ(out[c.size], 'z') << c.size; // nothing written past the buffer
    }

    // A null section lists the section names, 8 + 7 = 15 bytes with their NULs. The second
    // [artists] differs only in case and is not listed again.
    n = GetPrivateProfileString(nullptr, nullptr, "", out, sizeof out, "LIST.INI");
    EXPECT_EQ(std::string(out, n + 1), std::string("Artists\0Addons\0\0", 16));
    EXPECT_EQ(GetPrivateProfileSectionNames(out, 9, "LIST.INI"), 7u);
    EXPECT_EQ(std::string(out, 9), std::string("Artists\0\0", 9));
    EXPECT_EQ(GetPrivateProfileString("Addons", nullptr, "", out, sizeof out, "LIST.INI"), 0u);
    EXPECT_EQ(std::string(out, 2), std::string("\0\0", 2));
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", out, sizeof out, "NOFILE.INI"), 0u);

    // Unlike the key list, the section's text keeps the repeated ALPHA and drops only the comment:
    // 8 + 7 + 8 + 12 = 35 bytes.
    EXPECT_EQ(GetPrivateProfileSection("Artists", out, sizeof out, "LIST.INI"), 35u);
    EXPECT_EQ(std::string(out, 36), std::string("alpha=1\0Beta=2\0gamma=3\0ALPHA=again\0\0", 36));
}

TEST(ProfileFiles, WritesKeepOtherLinesAndDeleteByNullKeyOrValue) {
    // With no file there to copy line ends from, the new one gets CR LF; EDIT.INI below has LF and
    // keeps it.
    fs::remove(hostOf("DAUBEL2.INI"));
    EXPECT_TRUE(WritePrivateProfileString("Brivora", "Hints", "1", "DAUBEL2.INI"));
    EXPECT_EQ(readHost("DAUBEL2.INI"), "[Brivora]\r\nHints=1\r\n");

    writeHost(
        "EDIT.INI",
        "; keep me\n[Brivora]\nHints=1\n\n[Other]\nx = 1 ; trailing\n[Artists Bob]\n0=pic\n1=pic1");
    // The line is replaced whole, so the key takes the caller's spelling: Hints becomes HINTS.
    EXPECT_TRUE(WritePrivateProfileString("brivora", "HINTS", "0", "EDIT.INI"));
    // A new key goes after the section's last line with text, ahead of the blank line that parts
    // it from [Other].
    EXPECT_TRUE(WritePrivateProfileString("Brivora", "NoUndo", "1", "EDIT.INI"));
    // The last line has no line end, so one must be added first or the new key would run on from
    // "pic1".
    EXPECT_TRUE(WritePrivateProfileString("Artists Bob", "2", "pic2", "EDIT.INI"));
    // The value is cut at its first line break; otherwise its remainder would become a section of
    // its own.
    EXPECT_TRUE(WritePrivateProfileString("New", "k", "v\r\n[Injected]\r\nx=y", "EDIT.INI"));
    EXPECT_EQ(readHost("EDIT.INI"),
              "; keep me\n[Brivora]\nHINTS=0\nNoUndo=1\n\n[Other]\nx = 1 ; trailing\n"
              "[Artists Bob]\n0=pic\n1=pic1\n2=pic2\n[New]\nk=v\n");
    EXPECT_EQ(get("New", "k", "", "EDIT.INI"), "v");

    EXPECT_TRUE(WritePrivateProfileString("Brivora", "hints", nullptr, "EDIT.INI"));
    // Deleting a key that is not there counts as success and changes nothing.
    EXPECT_TRUE(WritePrivateProfileString("Brivora", "absent", nullptr, "EDIT.INI"));
    EXPECT_TRUE(WritePrivateProfileString("OTHER", nullptr, nullptr, "EDIT.INI"));
    EXPECT_EQ(
        readHost("EDIT.INI"),
        "; keep me\n[Brivora]\nNoUndo=1\n\n[Artists Bob]\n0=pic\n1=pic1\n2=pic2\n[New]\nk=v\n");
    EXPECT_EQ(get("Other", "x", "gone", "EDIT.INI"), "gone");

    // An octal escape takes at most three digits, so this reads as a NUL followed by "1=b". The
    // written NUL and the literal's own one together end the list.
    const char section[] = "0=a\0001=b\0";
    // The section is replaced, not merged, which is why key 2 is gone afterwards.
    EXPECT_TRUE(WritePrivateProfileSection("Artists Bob", section, "EDIT.INI"));
    EXPECT_EQ(get("Artists Bob", "1", "", "EDIT.INI"), "b");
    EXPECT_EQ(get("Artists Bob", "2", "gone", "EDIT.INI"), "gone");
    EXPECT_TRUE(WritePrivateProfileSection("Artists Bob", nullptr, "EDIT.INI"));
    EXPECT_EQ(get("Artists Bob", "0", "gone", "EDIT.INI"), "gone");

    // Deleting from a file that does not exist creates nothing.
    EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, "NEVER.INI"));
    EXPECT_FALSE(fs::exists(hostOf("NEVER.INI")));
    // No temporary files are left beside the files written.
    for (const auto& e : fs::directory_iterator(SettingsFolder()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST(ProfileFiles, WinIniCallsUseTheWindowsFolder) {
    fs::remove(hostOf("WIN.INI"));
    EXPECT_EQ(GetProfileInt("intl", "iMeasure", 1), 1u);
    EXPECT_TRUE(WriteProfileString("Desktop", "TileWallPaper", "0"));
    EXPECT_TRUE(WriteProfileString("intl", "iMeasure", "0"));
    EXPECT_EQ(GetProfileInt("INTL", "imeasure", 1), 0u);
    char out[8];
    EXPECT_EQ(GetProfileString("desktop", "tilewallpaper", "", out, sizeof out), 1u);
    EXPECT_STREQ(out, "0");
    EXPECT_EQ(readHost("WIN.INI"), "[Desktop]\r\nTileWallPaper=0\r\n[intl]\r\niMeasure=0\r\n");
}

TEST(ProfileFiles, HostileContentIsReadSafelyAndNeverLost) {
    // The s suffix keeps the whole length; as a plain C string the text would stop at its first
    // NUL.
    std::string junk = "[Bin\0ary]\n\xFF\xFE=\x01\x02\n[Ok]\nkey=va\0lue\n"s +
                       std::string(100000, 'x') + "=long\n[Ok2]\nlong=" + std::string(100000, 'y');
    writeHost("JUNK.INI", junk);
    EXPECT_EQ(get("Ok", "key", "", "JUNK.INI"), "va");
    EXPECT_EQ(get("Ok2", "long", "", "JUNK.INI").size(), 255u);
    // The section name ends at its NUL just as the value above does, so "Bin" finds it.
    EXPECT_EQ(get("Bin", "\xFF\xFE", "", "JUNK.INI"), "\x01\x02");
    EXPECT_TRUE(WritePrivateProfileString("Ok", "added", "1", "JUNK.INI"));
    std::string after = readHost("JUNK.INI");
    // The 8 bytes are "added=1" and one LF, the line end this file already uses.
    EXPECT_EQ(after.size(), junk.size() + 8); // everything else kept byte for byte
    EXPECT_EQ(get("Ok", "added", "", "JUNK.INI"), "1");

    // At 5 MB the file is over the reader's 4 MB limit. It is then treated as unreadable as a
    // whole, even though the key stands in its first bytes.
    std::string huge = "[S]\nk=v\n" + std::string(5u << 20, ';');
    writeHost("HUGE.INI", huge);
    EXPECT_EQ(get("S", "k", "dflt", "HUGE.INI"), "dflt");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "w", "HUGE.INI"));
    EXPECT_EQ(fs::file_size(hostOf("HUGE.INI")), huge.size());

    ASSERT_EQ(mkfifo(hostOf("PIPE.INI").c_str(), 0644), 0); // read without waiting for a writer
    EXPECT_EQ(get("S", "k", "dflt", "PIPE.INI"), "dflt");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "w", "PIPE.INI"));

    writeHost("LOCKED.INI", "[S]\nk=v\n");
    // Replacing a file by a rename needs write permission on the folder only, so the refusal has
    // to come from the file's own mode.
    fs::permissions(hostOf("LOCKED.INI"), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "w", "LOCKED.INI"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "w", "C:\\no\\such\\folder\\X.INI"));

    // Write permission comes back first, so that lack of space is the one reason left for the next
    // write to fail.
    fs::permissions(hostOf("LOCKED.INI"), fs::perms::owner_write, fs::perm_options::add);
    SetFolderFreeSpace(SettingsFolder(), 0); // a full disk: the write fails and the file stays
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "longer value", "LOCKED.INI"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    ClearFolderFreeSpace();
    EXPECT_EQ(readHost("LOCKED.INI"), "[S]\nk=v\n");
}

TEST(ProfileFiles, AWriteThatWouldOutgrowTheReaderFailsAndChangesNothing) {
    // Just under the 4 MB the reader takes; the next write would cross it.
    std::string text = "[S]\nkeep=1\n[Filler]\n";
    // The 70000 bytes of headroom cover one more filler line of 65536 characters with its key, so
    // the text cannot pass the limit here.
    for (int i = 0; text.size() + 70000 < (4u << 20); ++i)
        text.append("f").append(std::to_string(i)).append("=").append(65536, 'x').append("\n");
    // The size is taken after "last=" is added, so with the final LF the text ends 39 bytes under
    // the limit. The line for "more" needs 106 bytes and is refused; "m=1" needs 4 and fits.
    text.append("last=").append((4u << 20) - 40 - text.size(), 'y').append("\n");
    writeHost("FULL.INI", text);
    EXPECT_FALSE(WritePrivateProfileString("S", "more", std::string(100, 'v').c_str(), "FULL.INI"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_EQ(readHost("FULL.INI"), text);
    EXPECT_TRUE(WritePrivateProfileString("S", "m", "1", "FULL.INI")); // what fits is written
    EXPECT_EQ(get("S", "keep", "", "FULL.INI"), "1");                  // and the file still reads
    EXPECT_EQ(get("S", "m", "", "FULL.INI"), "1");
}

TEST(ProfileFiles, TwoProcessesWritingOneFileKeepEachOthersKeys) {
    constexpr int kEach = 100;
    // The write stands before the && so that it still runs after an earlier one has failed.
    auto writeKeys = [](const char* prefix) {
        bool ok = true;
        for (int i = 0; i < kEach; ++i)
            ok = WritePrivateProfileString("Shared", (prefix + std::to_string(i)).c_str(), "1",
                                           "SHARED.INI") &&
                 ok;
        return ok;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit leaves without running the exit handlers or flushing output buffers copied from the
    // parent, which would otherwise happen in both processes.
    if (child == 0) _exit(writeKeys("child") ? 0 : 1);
    // Both loops now overlap. A save rewrites the file from what was read, so unless read and save
    // are held together against the other process, one would wipe out the other's new key.
    EXPECT_TRUE(writeKeys("parent"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int missing = 0;
    for (const char* prefix : {"child", "parent"})
        for (int i = 0; i < kEach; ++i)
            missing += get("Shared", (prefix + std::to_string(i)).c_str(), "", "SHARED.INI") != "1";
    EXPECT_EQ(missing, 0);
}

TEST(ProfileFiles, ASaveThroughASymbolicLinkReplacesItsTarget) {
    std::string target = SettingsFolder() + "/scratch-target.ini";
    std::ofstream(target) << "[S]\nold=1\n";
    fs::create_symlink(target, hostOf("LINKED.INI"));
    ASSERT_TRUE(WritePrivateProfileString("S", "new", "2", "LINKED.INI"));
    // A rename onto the link's own name would leave a plain file here and the old text in the
    // target.
    EXPECT_TRUE(fs::is_symlink(hostOf("LINKED.INI")));
    std::ifstream in(target);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "[S]\nold=1\nnew=2\n");
}

TEST(ProfileFiles, SeveralEditsAreOneSaveOrNone) {
    writeHost("EDITS.INI", "[A]\n0=x\n1=y\nkeep=z\n[B]\n0=x\n");
    // A null value deletes one key and a null key its whole section; section C does not exist yet
    // and is created.
    const PROFILEEDIT edits[] = {
        {"A", "0", nullptr}, {"A", "1", nullptr}, {"B", nullptr, nullptr}, {"C", "n", "v"}};
    SetFolderFreeSpace(SettingsFolder(), 0);
    EXPECT_FALSE(WritePrivateProfileEdits(edits, 4, "EDITS.INI"));
    ClearFolderFreeSpace();
    EXPECT_EQ(readHost("EDITS.INI"), "[A]\n0=x\n1=y\nkeep=z\n[B]\n0=x\n"); // none of them
    // Non-blocking, so that the read below returns at once when no save was seen instead of
    // hanging the test.
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // A save ends by renaming a finished file into place, which gives one such event; four
    // separate saves would give four.
    inotify_add_watch(watch, SettingsFolder().c_str(), IN_MOVED_TO);
    ASSERT_TRUE(WritePrivateProfileEdits(edits, 4, "EDITS.INI"));
    EXPECT_EQ(readHost("EDITS.INI"), "[A]\nkeep=z\n[C]\nn=v\n");
    alignas(inotify_event) char events[4096];
    ssize_t n = read(watch, events, sizeof events);
    int saves = 0;
    // Records vary in length: a fixed header, then e->len bytes of name with padding. A failed
    // read gives -1, which skips the loop and leaves the count at 0.
    for (ssize_t at = 0; at < n;) {
        auto* e = reinterpret_cast<inotify_event*>(events + at);
        saves += e->len && std::string(e->name) == "EDITS.INI";
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    close(watch);
    EXPECT_EQ(saves, 1);
    // An edit must name its section; without one the call fails.
    const PROFILEEDIT noSection[] = {{nullptr, "k", "v"}};
    EXPECT_FALSE(WritePrivateProfileEdits(noSection, 1, "EDITS.INI"));
}
