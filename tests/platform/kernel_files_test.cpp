/*
 * Drives the Win32 file, folder, drive and free-space calls against real folders on the host. Most
 * tests make a scratch folder, prepare or inspect it with host calls, and go through its Windows
 * path for the call under test, so both views of the same file are compared. Results are checked
 * together with the last error, which has to be read before another call can change it. The
 * current folder, drive letters and forced free space are shared by the process, so tests that
 * depend on them set them first. The last test runs this same program again under strace to check
 * the order of system calls.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "test_support.h"
#include "win/headless.h"
#include "win/win32.h"

using namespace winlayer;
namespace fs = std::filesystem;

namespace {

// A fresh host folder and its Windows name.
struct Scratch {
    // The order of these members matters: win is worked out from host, and members are initialised
    // in the order they are declared.
    std::string host, win;
    explicit Scratch(const char* name)
        : host(testsupport::MakeTempFolder(name)), win(WinPathFromHost(host)) {}
    std::string operator/(const char* rel) const { return win + "\\" + rel; }
    // Takes a host path with forward slashes, unlike the operator above. The stream is a temporary
    // that closes at the end of the statement, so the bytes are in the file before the next call
    // looks at it.
    void write(const char* rel, const std::string& bytes) const {
        std::ofstream(host + "/" + rel, std::ios::binary) << bytes;
    }
};

// Reads from the current position in pieces of 64 bytes until a read succeeds with 0 bytes, which
// is how the end of a file shows. A failed read ends the loop too, so callers compare the text
// they get.
std::string readAll(HANDLE h) {
    std::string out;
    char buf[64];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
    return out;
}

// Gives the names in the order the search returns them, or an empty list when the search cannot
// start. In that case the last error is left for the caller.
std::vector<std::string> findAll(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFile(h, &data));
    // Read before FindClose, which could change the last error. It shows that the loop stopped
    // because the names ran out and not because of a failure.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
}

} // namespace

TEST(KernelFiles, UpperCasePathsFindFilesOfAnyCase) {
    Scratch s("case");
    fs::create_directories(s.host + "/Data/cd");
    s.write("Data/cd/root.exe", "MZ data");
    std::string upper = s / "DATA\\CD\\ROOT.EXE";

    HANDLE h = CreateFile(upper.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readAll(h), "MZ data");
    EXPECT_TRUE(CloseHandle(h));
    // The first close must have given up the handle, so a second one is an error and does not end
    // something else.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    WIN32_FIND_DATA data;
    HANDLE f = FindFirstFile(upper.c_str(), &data);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "root.exe");
    // The seven bytes of "MZ data", found through a name in capitals while the name reported is
    // the one on disk.
    EXPECT_EQ(data.nFileSizeLow, 7u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(CloseHandle(f)); // CloseHandle ends a search too
    EXPECT_EQ(GetFileAttributes((s / "data\\CD").c_str()),
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST(KernelFiles, CreateFileDispositionsAndErrors) {
    Scratch s("dispositions");
    s.write("old.txt", "12345");
    fs::create_directories(s.host + "/folder");
    // Opening a pipe for reading normally waits for a writer. None ever comes here, so the call
    // has to refuse it without opening it in the waiting way, or the test would hang.
    ASSERT_EQ(mkfifo((s.host + "/pipe").c_str(), 0644), 0);
    // The rows run in order on the same folder. old.txt keeps its 5 bytes through OPEN_ALWAYS and
    // is emptied by CREATE_ALWAYS, and both succeed with ERROR_ALREADY_EXISTS, so a last error
    // that is set does not mean a failed open.
    struct Case {
        const char* name;
        DWORD access, disposition;
        bool opens;
        DWORD error;
        uintmax_t sizeAfter; // of the file, when it exists afterwards
    } cases[] = {
        {"old.txt", GENERIC_READ, OPEN_EXISTING, true, NO_ERROR, 5},
        {"old.txt", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS, 5},
        {"old.txt", GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, 5},
        {"old.txt", GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, 0},
        {"new.txt", GENERIC_WRITE, CREATE_NEW, true, NO_ERROR, 0},
        {"none.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, 0},
        {"none.txt", GENERIC_WRITE, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, 0},
        {"nodir\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, 0},
        {"folder", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, 0},
        {"pipe", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, 0}, // never waited on
        {"old.txt", GENERIC_READ, 77, false, ERROR_INVALID_PARAMETER, 0},
    };
    for (const Case& c : cases) {
        std::string path = s / c.name;
        // A value no row expects, so that NO_ERROR in a row proves the call cleared the last error
        // itself.
        SetLastError(12345);
        HANDLE h = CreateFile(path.c_str(), c.access, 0, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name << " " << c.disposition;
        EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
        // The size is compared only for rows that opened, after the close, and through the host's
        // own view of the file.
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            EXPECT_EQ(fs::file_size(s.host + "/" + c.name), c.sizeAfter) << c.name;
        }
    }
}

TEST(KernelFiles, ReadWriteSeekSizeAndTruncate) {
    Scratch s("rw");
    std::string path = s / "data.bin";
    HANDLE h = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                          nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    // Starts at a value that is wrong for so small a file, to show that the high half is written
    // even when it is zero.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);
    // The file has 11 bytes, so 5 back from the end is position 6, where "world" begins.
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "world");
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)); // at the end: success, 0 bytes
    EXPECT_EQ(n, 0u);
    // The pointer is at 11 after the reads, so this would land at -89. A move to before the start
    // is refused.
    EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    // SetEndOfFile cuts at the pointer, so this move decides the new length: 5 bytes, "hello", are
    // left.
    EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    CloseHandle(h);

    HANDLE ro = CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(ro);

    // The older calls work on the same files.
    HFILE f = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lread(f, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "hel");
    // The file was cut to 5 bytes above, so its end is 5. The two marks then make it 7 bytes long,
    // until the empty write at position 1 cuts it to 1.
    EXPECT_EQ(_llseek(f, 0, FILE_END), 5);
    EXPECT_EQ(_lwrite(f, "!!", 2), 2u);
    EXPECT_EQ(_llseek(f, 1, FILE_BEGIN), 1);
    EXPECT_EQ(_lwrite(f, "", 0), 0u); // zero bytes end the file here
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_EQ(fs::file_size(s.host + "/data.bin"), 1u);
    EXPECT_EQ(_lopen((s / "missing").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // Attribute 1 asks for a read-only file. The attribute guards later opens, while the handle
    // that made the file keeps its right to write.
    HFILE c = _lcreat((s / "made.txt").c_str(), 1);
    ASSERT_NE(c, HFILE_ERROR);
    EXPECT_EQ(_lwrite(c, "abc", 3), 3u); // the new read-only file is still writable by its creator
    _lclose(c);
    EXPECT_EQ(GetFileAttributes((s / "made.txt").c_str()) & FILE_ATTRIBUTE_READONLY,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST(KernelFiles, SetFilePointerTakesAHighPartAndARefusedMoveLeavesThePointer) {
    Scratch s("seek");
    s.write("ten.bin", "0123456789");
    HANDLE h =
        CreateFile((s / "ten.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // All rows use one handle on a file of 10 bytes, so each starts where the last one left the
    // pointer. With a high part the two halves form one signed 64-bit distance: low -2 and high -1
    // mean -2, and from the end that gives 8. Low 5 and high 1 give 4294967301, past what a single
    // DWORD can report.
    struct Case {
        LONG low;
        // Without a high part the distance is the signed 32-bit low value. The new position must
        // then fit in the low half, or the call fails with ERROR_INVALID_PARAMETER even for a move
        // of 0.
        bool withHigh;
        LONG high;
        DWORD method;
        DWORD result;
        // Compared only in rows that pass a high part. A refused move leaves the caller's value
        // alone, as with -11 from the end, where it stays -1.
        LONG highAfter;
        // Needed to read the result. Going 6 back from 4294967301 gives 0xFFFFFFFF, which is a
        // true position and also the value of INVALID_SET_FILE_POINTER; only NO_ERROR tells them
        // apart.
        DWORD error;
        DWORD positionAfter; // low half, read back with FILE_CURRENT and a high part
        LONG highPositionAfter;
    } cases[] = {
        {3, false, 0, FILE_BEGIN, 3, 0, NO_ERROR, 3, 0},
        {-100, false, 0, FILE_END, INVALID_SET_FILE_POINTER, 0, ERROR_NEGATIVE_SEEK, 3, 0},
        {-4, false, 0, FILE_CURRENT, INVALID_SET_FILE_POINTER, 0, ERROR_NEGATIVE_SEEK, 3, 0},
        {-2, true, -1, FILE_END, 8, 0, NO_ERROR, 8, 0},
        {-11, true, -1, FILE_END, INVALID_SET_FILE_POINTER, -1, ERROR_NEGATIVE_SEEK, 8, 0},
        {5, true, 1, FILE_BEGIN, 5, 1, NO_ERROR, 5, 1}, // past 4 GB
        {0, false, 0, FILE_CURRENT, INVALID_SET_FILE_POINTER, 0, ERROR_INVALID_PARAMETER, 5, 1},
        {-6, true, -1, FILE_CURRENT, 0xFFFFFFFFu, 0, NO_ERROR, 0xFFFFFFFFu, 0},
        {1, false, 0, 7, INVALID_SET_FILE_POINTER, 0, ERROR_INVALID_PARAMETER, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        LONG high = c.high;
        // With another value in place first, a row that expects NO_ERROR shows that the call sets
        // it on success, which the caller relies on when the position is 0xFFFFFFFF.
        SetLastError(12345);
        EXPECT_EQ(SetFilePointer(h, c.low, c.withHigh ? &high : nullptr, c.method), c.result)
            << c.low << " " << c.method;
        EXPECT_EQ(GetLastError(), c.error) << c.low << " " << c.method;
        if (c.withHigh) {
            EXPECT_EQ(high, c.highAfter) << c.low << " " << c.method;
        }
        // Asks for the position with a high part, since past 4 GB the short form fails. A distance
        // of 0 leaves the pointer where the next row needs it.
        LONG positionHigh = 0;
        EXPECT_EQ(SetFilePointer(h, 0, &positionHigh, FILE_CURRENT), c.positionAfter) << c.low;
        EXPECT_EQ(positionHigh, c.highPositionAfter) << c.low;
    }
    CloseHandle(h);
}

TEST(KernelFiles, OpenFileTestsOpensAndDeletes) {
    Scratch s("openfile");
    s.write("pic1.art", "II");
    OFSTRUCT of;
    HFILE f = OpenFile((s / "PIC1.ART").c_str(), &of, OF_EXIST | OF_SHARE_DENY_NONE);
    EXPECT_NE(f, HFILE_ERROR);
    // A success with OF_EXIST still returns a number, but the handle behind it is already closed.
    // It only answers whether the file is there and must not be read from.
    EXPECT_EQ(HandleKindOf(static_cast<uint32_t>(f)), HandleKind::Free); // OF_EXIST closed it
    EXPECT_EQ(std::string(of.szPathName), s / "PIC1.ART");
    // No name is given: the call depends on the record filled by the OF_EXIST call before it, so
    // nothing may overwrite that record in between.
    f = OpenFile(nullptr, &of, OF_READ | OF_REOPEN); // the path the last call left in the record
    ASSERT_NE(f, HFILE_ERROR);
    char two[2];
    EXPECT_EQ(_lread(f, two, 2), 2u);
    _lclose(f);
    EXPECT_EQ(OpenFile((s / "none.art").c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
    // Deleting opens nothing, so the 1 returned is a plain success and not a handle to close.
    EXPECT_EQ(OpenFile((s / "pic1.art").c_str(), &of, OF_DELETE), 1);
    EXPECT_FALSE(fs::exists(s.host + "/pic1.art"));
    f = OpenFile((s / "new.art").c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    EXPECT_TRUE(fs::exists(s.host + "/new.art"));

    // A bare name that is not in the current folder is looked up in the Windows folder.
    std::ofstream(SettingsFolder() + "/MIXER.INI") << "[general]\n";
    // The scratch folder holds no mixer.ini, so the name can only be found by the second lookup.
    // The file there is in capitals, so that lookup must ignore case as well.
    SetCurrentDirectory(s.win.c_str());
    EXPECT_NE(OpenFile("mixer.ini", &of, OF_EXIST), HFILE_ERROR);
    char windows[MAX_PATH];
    GetWindowsDirectory(windows, MAX_PATH);
    // Compared without case, because what matters is the folder the name was found in and not how
    // the name is spelled in the record.
    EXPECT_EQ(lstrcmpi(of.szPathName, (std::string(windows) + "\\mixer.ini").c_str()), 0);
}

TEST(KernelFiles, MoveRefusesAnExistingTargetAndCopyHonoursFailIfExists) {
    Scratch s("move");
    s.write("a.txt", "A");
    s.write("b.txt", "B");
    // The target exists only as b.txt. The check for an existing target has to ignore case, or the
    // folder would end up with two files that Windows names cannot tell apart.
    EXPECT_FALSE(MoveFile((s / "a.txt").c_str(), (s / "B.TXT").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(fs::exists(s.host + "/a.txt"));
    EXPECT_FALSE(MoveFile((s / "none.txt").c_str(), (s / "c.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(MoveFile((s / "A.TXT").c_str(), (s / "c.txt").c_str()));
    EXPECT_FALSE(fs::exists(s.host + "/a.txt"));
    // Looked up without case, the target is the source itself. The refusal tested above must not
    // apply to it, so a file can be renamed to other capitals.
    EXPECT_TRUE(MoveFile((s / "b.txt").c_str(), (s / "B.TXT").c_str())); // a change of case only
    EXPECT_TRUE(fs::exists(s.host + "/B.TXT"));
    EXPECT_TRUE(MoveFile((s / "B.TXT").c_str(), (s / "b.txt").c_str()));

    // As a source, a pipe with no writer would keep a reading copy waiting for ever, so it has to
    // be turned away first.
    ASSERT_EQ(mkfifo((s.host + "/pipe").c_str(), 0644), 0);
    EXPECT_FALSE(CopyFile((s / "pipe").c_str(), (s / "e.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The last argument is fail-if-exists: TRUE refuses b.txt and leaves it as it was, FALSE on
    // the next copy replaces it.
    EXPECT_FALSE(CopyFile((s / "c.txt").c_str(), (s / "b.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFile((s / "c.txt").c_str(), (s / "b.txt").c_str(), FALSE));
    EXPECT_TRUE(CopyFile((s / "c.txt").c_str(), (s / "d.txt").c_str(), TRUE));
    // c.txt is the moved a.txt, and the other two are copies of it, so the "B" that b.txt held at
    // first must be gone.
    for (const char* name : {"b.txt", "c.txt", "d.txt"}) {
        std::ifstream in(s.host + "/" + name);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "A") << name;
    }
    EXPECT_FALSE(fs::exists(s.host + "/b.txt.copy~"));
}

TEST(KernelFiles, ReadOnlyAttributeGuardsTheFile) {
    Scratch s("readonly");
    s.write("locked.txt", "x");
    std::string path = s / "locked.txt";
    // An ordinary writable file reports ARCHIVE and not 0 or NORMAL. The flag stays when READONLY
    // is added below.
    EXPECT_EQ(GetFileAttributes(path.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(path.c_str()),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    // The attribute is kept as the host's missing owner-write permission, so it outlasts the
    // process and other host programs see it too.
    EXPECT_EQ(fs::status(s.host + "/locked.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);
    EXPECT_EQ(CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The host itself decides deletion by the folder's permissions and would allow this one. The
    // refusal has to come from a check of the file's attribute.
    EXPECT_FALSE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // NORMAL takes READONLY away again. Without this step the delete that follows would be refused
    // like the one before.
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetFileAttributes(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A leading dot is the host's mark of a hidden file and is reported as the HIDDEN attribute.
    s.write(".hidden", "x");
    EXPECT_EQ(GetFileAttributes((s / ".hidden").c_str()),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    // The parent folder is missing here, which is ERROR_PATH_NOT_FOUND. A missing name in a folder
    // that exists gives ERROR_FILE_NOT_FOUND, as for the deleted file above.
    EXPECT_EQ(GetFileAttributes((s / "no\\such").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(KernelFiles, ATrailingSeparatorNamesOnlyAFolder) {
    Scratch s("trailing");
    s.write("file.txt", "x");
    fs::create_directories(s.host + "/Art");
    // A folder may be named with either kind of separator at its end. A file may not: file.txt
    // with a separator is an invalid name, not a missing file.
    struct Case {
        std::string path;
        DWORD attributes;
        DWORD error;
    } cases[] = {
        {s / "ART\\", FILE_ATTRIBUTE_DIRECTORY, NO_ERROR},
        {s / "art/", FILE_ATTRIBUTE_DIRECTORY, NO_ERROR},
        {"C:\\", FILE_ATTRIBUTE_DIRECTORY, NO_ERROR},
        {s / "FILE.TXT\\", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
        {s / "file.txt", FILE_ATTRIBUTE_ARCHIVE, NO_ERROR},
    };
    for (const Case& c : cases) {
        // Clears what an earlier row left, so the rows expecting NO_ERROR are not judged by the
        // refused row before them.
        SetLastError(NO_ERROR);
        EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.attributes) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    std::string named = s / "file.txt\\";
    EXPECT_EQ(CreateFile(named.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_FALSE(DeleteFile(named.c_str()));
    // The refused delete must not have dropped the separator and removed the file anyway.
    EXPECT_TRUE(fs::exists(s.host + "/file.txt"));
}

TEST(KernelFiles, FindMatchesWildcardsAsWindowsAndListsDots) {
    Scratch s("find");
    for (const char* name : {"a.txt", "B.TXT", "c.bmp", "noext", "long.name.txt"})
        s.write(name, "1234");
    fs::create_directories(s.host + "/Sub");
    struct Case {
        const char* pattern;
        std::set<std::string> names;
    } cases[] = {
        {"*.*", {".", "..", "a.txt", "B.TXT", "c.bmp", "noext", "long.name.txt", "Sub"}},
        {"*", {".", "..", "a.txt", "B.TXT", "c.bmp", "noext", "long.name.txt", "Sub"}},
        {"*.TXT", {"a.txt", "B.TXT", "long.name.txt"}},
        {"?.bmp", {"c.bmp"}},
        {"c?.bmp", {"c.bmp"}},
        {"NOEX??", {"noext"}},
        {"NOEXT.*", {"noext"}},
        {"l*e*.t?t", {"long.name.txt"}},
        {"sub", {"Sub"}},
        {"*.gif", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found = findAll(s / c.pattern);
        EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), c.names) << c.pattern;
        // The set hides repeats, so the count is compared as well: a name returned twice would
        // show here.
        EXPECT_EQ(found.size(), c.names.size()) << c.pattern;
    }
    std::vector<std::string> all = findAll(s / "*.*");
    // Stops the test if there are too few names, since the two lines below index the list without
    // a check.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], ".");
    EXPECT_EQ(all[1], "..");

    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile((s / "*.gif").c_str(), &data), INVALID_HANDLE_VALUE);
    // A folder that exists but has no match is told apart from a folder that does not exist, which
    // gives ERROR_PATH_NOT_FOUND below.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFile((s / "nodir\\*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    HANDLE h = FindFirstFile((s / "sub").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // The high half counts steps of about 429 seconds from the year 1601, so it is zero only if no
    // real time was filled in.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(h);
    EXPECT_EQ(findAll("C:\\*.*").size(), findAll("C:\\*.*").size());
    for (const std::string& name : findAll("C:\\*")) EXPECT_NE(name, ".."); // a root has no dots
}

TEST(KernelFiles, FoldersCurrentFolderAndFullPaths) {
    Scratch s("folders");
    EXPECT_TRUE(CreateDirectory((s / "New").c_str(), nullptr));
    // Differs from the folder just made only in case, which on the host would be a second folder.
    EXPECT_FALSE(CreateDirectory((s / "NEW").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Only the last part of a path is created. The parent "a" is missing, so nothing is made.
    EXPECT_FALSE(CreateDirectory((s / "a\\b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    s.write("New/file", "x");
    // A folder must be empty before it can go, so the file inside is deleted further down before
    // the last try.
    EXPECT_FALSE(RemoveDirectory((s / "new").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(RemoveDirectory((s / "new\\file").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_TRUE(DeleteFile((s / "new\\file").c_str()));
    EXPECT_TRUE(RemoveDirectory((s / "new").c_str()));

    ASSERT_TRUE(SetCurrentDirectory(s.win.c_str()));
    // A refused change must keep the current folder, which the next two checks read back.
    EXPECT_FALSE(SetCurrentDirectory((s / "gone").c_str()));
    char buf[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buf), s.win.size());
    EXPECT_EQ(std::string(buf), s.win);
    // On success the length leaves out the ending zero; when the buffer is too small the size
    // needed includes it. This is why the same folder gives one more here.
    EXPECT_EQ(GetCurrentDirectory(3, buf), s.win.size() + 1); // too small: the size needed
    LPSTR part = nullptr;
    // Worked out from the text alone: no folder x exists, yet "x\.." cancels out. The result adds
    // a separator and the 7 letters of pic.art to the current folder, which makes 8.
    EXPECT_EQ(GetFullPathName("x\\..\\pic.art", MAX_PATH, buf, &part), s.win.size() + 8);
    EXPECT_EQ(std::string(buf), s / "pic.art");
    // part points into buf and not to a copy, so it has to be looked at before buf is used again
    // below.
    EXPECT_STREQ(part, "pic.art");
    s.write("here.txt", "x");
    EXPECT_NE(GetFileAttributes("HERE.TXT"),
              INVALID_FILE_ATTRIBUTES); // relative to the current folder

    EXPECT_EQ(GetWindowsDirectory(buf, MAX_PATH), WinPathFromHost(SettingsFolder()).size());
    EXPECT_EQ(std::string(buf), WinPathFromHost(SettingsFolder()));
    EXPECT_GT(GetTempPath(MAX_PATH, buf), 3u);
    EXPECT_EQ(buf[lstrlen(buf) - 1], '\\');
}

TEST(KernelFiles, TempFileNamesAreCreatedWithTheirShape) {
    Scratch s("temp");
    char a[MAX_PATH], b[MAX_PATH];
    // Number 0 asks the call to pick a free number and to create an empty file under it, so two
    // calls in a row cannot give the same name. Only the first three letters of the prefix are
    // used.
    UINT n = GetTempFileName(s.win.c_str(), "PICTURE", 0, a);
    ASSERT_NE(n, 0u);
    ASSERT_NE(GetTempFileName(s.win.c_str(), "PIC", 0, b), 0u);
    // The folder's path becomes part of the pattern, so its backslashes, dots and other special
    // signs are escaped first. After it come PIC, one to four hex digits and .TMP.
    std::regex shape(std::regex_replace(s.win, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)") +
                     R"(\\PIC[0-9A-F]{1,4}\.TMP)");
    EXPECT_TRUE(std::regex_match(a, shape)) << a;
    EXPECT_TRUE(std::regex_match(b, shape)) << b;
    EXPECT_STRNE(a, b);
    char hex[8];
    wsprintf(hex, "%X", n);
    // The number returned is the one in the name, so a caller can build the name again from it.
    EXPECT_NE(std::string(a).find(std::string("PIC") + hex + ".TMP"), std::string::npos);
    EXPECT_EQ(GetFileAttributes(a), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    // Drops the Windows folder and its separator from the result to get the bare name, which is
    // then looked up in the host folder.
    EXPECT_EQ(fs::file_size(s.host + "/" + std::string(a).substr(s.win.size() + 1)), 0u);

    EXPECT_EQ(GetTempFileName(s.win.c_str(), "~x", 0x1AB, b), 0x1ABu); // a given number: name only
    EXPECT_EQ(std::string(b), s / "~x1AB.TMP");
    EXPECT_EQ(GetFileAttributes(b), INVALID_FILE_ATTRIBUTES);
    // Only the low 16 bits go into the name: 0x10000 leaves 0, hence PIC0.TMP. The return value is
    // still the full number, because 0 would mean failure.
    EXPECT_EQ(GetTempFileName(s.win.c_str(), "PIC", 0x10000, b), 0x10000u); // not a failure
    EXPECT_EQ(std::string(b), s / "PIC0.TMP");
    EXPECT_EQ(GetTempFileName((s / "none").c_str(), "PIC", 0, b), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST(KernelFiles, ForcedFreeSpaceReportsAndFillsUp) {
    Scratch s("full");
    // Gives this folder a made-up budget of 4096 bytes that writes below it draw on. It stays in
    // force until it is cleared.
    SetFolderFreeSpace(s.host, 4096);
    ULARGE_INTEGER freeToCaller, total, totalFree;
    // Neither sub nor file exists. The answer comes from the nearest folder above that has a
    // budget.
    ASSERT_TRUE(GetDiskFreeSpaceEx((s / "sub\\file").c_str(), &freeToCaller, &total, &totalFree));
    EXPECT_EQ(freeToCaller.QuadPart, 4096u);
    DWORD spc, bps, freeClusters, totalClusters;
    ASSERT_TRUE(GetDiskFreeSpace(s.win.c_str(), &spc, &bps, &freeClusters, &totalClusters));
    EXPECT_EQ(spc * bps * freeClusters, 4096u);

    HANDLE h =
        CreateFile((s / "big.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::vector<char> bytes(5000, 'x');
    // Starts at 1 to show that the refused write sets the count to 0. Nothing is written in part
    // when 5000 bytes do not fit into 4096.
    DWORD n = 1;
    EXPECT_FALSE(WriteFile(h, bytes.data(), 5000, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(n, 0u);
    // Leaves 96 of the 4096 bytes. Writing the same 4000 bytes over again does not lengthen the
    // file and costs nothing, while 200 more at its end are too many.
    EXPECT_TRUE(WriteFile(h, bytes.data(), 4000, &n, nullptr));
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(WriteFile(h, bytes.data(), 4000, &n, nullptr)); // overwriting takes no space
    EXPECT_FALSE(WriteFile(h, bytes.data(), 200, &n, nullptr));
    CloseHandle(h);
    // The copy would need 4000 bytes and 96 are left. The target must not stay behind as a part of
    // a file.
    EXPECT_FALSE(CopyFile((s / "big.bin").c_str(), (s / "copy.bin").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_FALSE(fs::exists(s.host + "/copy.bin"));
    SetFolderFreeSpace("/", 1024); // the whole of drive C:, which the program asks about
    ASSERT_TRUE(GetDiskFreeSpace("C:\\", &spc, &bps, &freeClusters, &totalClusters));
    EXPECT_EQ(spc * bps * freeClusters, 1024u);
    ASSERT_TRUE(GetDiskFreeSpaceEx((s / "sub").c_str(), &freeToCaller, nullptr, nullptr));
    EXPECT_EQ(freeToCaller.QuadPart, 96u); // the deeper folder keeps its own, less what was written
    // Ends both budgets. The checks after this read the real disk.
    ClearFolderFreeSpace();

    ASSERT_TRUE(GetDiskFreeSpace("C:\\", &spc, &bps, &freeClusters, &totalClusters));
    // Multiplied in 64 bits, so that a product too large for a DWORD cannot wrap round and pass. A
    // large real disk has to be reported as less than 2 GB in total.
    uint64_t reported = uint64_t(spc) * bps * totalClusters;
    EXPECT_LE(reported, 0x7FFFFFFFu);
    EXPECT_LE(freeClusters, totalClusters);
    EXPECT_GT(freeClusters, 0u);
}

TEST(KernelFiles, AnyLetterButCMapsARemovableDriveAndAnEmptyOneAsksForNoDisk) {
    std::string disk = testsupport::MakeTempFolder("disk");
    // The folder named here is never made. The drive is assigned but has nothing in it, like a
    // disk drive without a disk.
    std::string gone = testsupport::MakeTempFolder("gone") + "/not-there";
    SetRemovableDriveFolder('e', disk);
    SetRemovableDriveFolder('Q', gone);
    SetRemovableDriveFolder('C', disk); // the fixed drive stays the host root
    // Message boxes are recorded for the whole process. Clearing the record makes the check below
    // speak only of this test.
    HeadlessClearRecords();
    // E: was assigned with a small letter and Q: is asked for with one, so letters count without
    // case. F: was never assigned. An empty drive is still a removable drive.
    struct Case {
        const char* root;
        UINT type;
    } cases[] = {{"E:\\", DRIVE_REMOVABLE},
                 {"q:", DRIVE_REMOVABLE},
                 {"C:\\", DRIVE_FIXED},
                 {"F:\\", DRIVE_NO_ROOT_DIR}};
    for (const Case& c : cases) EXPECT_EQ(GetDriveType(c.root), c.type) << c.root;
    std::ofstream(disk + "/PIC1.ART") << "x";
    EXPECT_NE(GetFileAttributes("E:\\pic1.art"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributes("C:\\tmp"), INVALID_FILE_ATTRIBUTES);
    // The empty drive: no disk to read, and no box asking for one.
    char label[32];
    EXPECT_FALSE(
        GetVolumeInformation("Q:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    EXPECT_EQ(GetFileAttributes("Q:\\PIC1.ART"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    // The letters belong to the process and not to this test, so they are given back before it
    // ends.
    SetRemovableDriveFolder('E', "");
    SetRemovableDriveFolder('Q', "");
    EXPECT_EQ(GetDriveType("E:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
}

TEST(KernelFiles, DrivesVolumesAndModulePath) {
    SetRemovableDriveFolder('A', "");
    // A drive's root may be written with or without its separator. A folder such as C:\tmp is not
    // a root, though it lies on a fixed drive.
    struct Case {
        const char* root;
        UINT type;
    } cases[] = {{"C:\\", DRIVE_FIXED},       {"c:", DRIVE_FIXED},
                 {"A:\\", DRIVE_NO_ROOT_DIR}, {"D:\\", DRIVE_NO_ROOT_DIR},
                 {"Z:\\", DRIVE_NO_ROOT_DIR}, {"C:\\tmp", DRIVE_NO_ROOT_DIR}};
    for (const Case& c : cases) EXPECT_EQ(GetDriveType(c.root), c.type) << c.root;
    std::string floppy = testsupport::MakeTempFolder("Art Disk");
    SetRemovableDriveFolder('A', floppy);
    EXPECT_EQ(GetDriveType("A:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
    char label[32], system[16];
    DWORD serial = 0, maxName = 0, flags = 0;
    ASSERT_TRUE(GetVolumeInformation("A:\\", label, sizeof label, &serial, &maxName, &flags, system,
                                     sizeof system));
    // The label is the name of the folder behind the drive, in capitals.
    EXPECT_STREQ(label, "ART DISK");
    EXPECT_EQ(maxName, 255u);
    SetRemovableDriveFolder('A', "");
    EXPECT_FALSE(
        GetVolumeInformation("A:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    // The file calls on a drive that is not there report a missing folder.
    WIN32_FIND_DATA found;
    // Puts each call behind one yes-or-no question, since they report failure in different ways: a
    // special attribute value, an invalid handle or FALSE. The last error expected is the same for
    // them all.
    struct Absent {
        const char* call;
        std::function<bool()> fails;
    } absent[] = {
        {"GetFileAttributes",
         [] { return GetFileAttributes("A:\\PIC1.ART") == INVALID_FILE_ATTRIBUTES; }},
        {"CreateFile",
         [] {
             return CreateFile("D:\\PIC1.ART", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr) == INVALID_HANDLE_VALUE;
         }},
        {"DeleteFile", [] { return !DeleteFile("B:\\PIC1.ART"); }},
        {"FindFirstFile",
         [&found] { return FindFirstFile("A:\\*.art", &found) == INVALID_HANDLE_VALUE; }},
    };
    for (const Absent& a : absent) {
        SetLastError(NO_ERROR);
        EXPECT_TRUE(a.fails()) << a.call;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << a.call;
    }
    EXPECT_TRUE(
        GetVolumeInformation("C:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    // SetErrorMode returns the mode it replaces. The second call therefore checks what the first
    // one set and also puts the mode back to 0.
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0u);
    EXPECT_EQ(SetErrorMode(0), static_cast<UINT>(SEM_FAILCRITICALERRORS));

    char path[MAX_PATH];
    DWORD n = GetModuleFileName(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 3u);
    EXPECT_EQ(std::string(path, 3), "C:\\");
    EXPECT_NE(GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
    // A buffer of 4 holds three letters and the ending zero. The path is cut to "C:\", and the
    // return value is the size of the buffer, with the last error telling that it was too small.
    EXPECT_EQ(GetModuleFileName(nullptr, path, 4), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(path, "C:\\");
}

TEST(KernelFiles, CopiesAndMovesGoThroughAUniqueSyncedTemporary) {
    Scratch s("copy-temp");
    s.write("source.art", "new picture");
    s.write("target.art", "old picture");
    // A file that happens to bear a likely temporary name. The copy has to choose a name that is
    // free, or it would destroy this one.
    s.write("target.art.copy~", "a file of the user's");
    ASSERT_TRUE(CopyFile((s / "source.art").c_str(), (s / "target.art").c_str(), FALSE));
    // Reads the whole file, spaces included, where the stream's >> would stop at the first space.
    auto text = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(text(s.host + "/target.art"), "new picture");
    EXPECT_EQ(text(s.host + "/target.art.copy~"), "a file of the user's");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(s.host)) names.insert(e.path().filename());
    // Exactly the three files made above: the copy's own temporary may not stay behind.
    EXPECT_EQ(names, (std::set<std::string>{"source.art", "target.art", "target.art.copy~"}));

    // Across file systems a move copies, then removes the source.
    char shm[] = "/dev/shm/daubel-move-XXXXXX";
    struct stat a, b;
    // The move takes the copying way only when the two folders lie on different devices. On one
    // device a plain rename would do, and the test would prove nothing, so it is skipped.
    if (!mkdtemp(shm) || stat(shm, &a) != 0 || stat(s.host.c_str(), &b) != 0 ||
        a.st_dev == b.st_dev) {
        if (shm[0]) fs::remove_all(shm);
        GTEST_SKIP() << "no second file system";
    }
    std::string there = WinPathFromHost(shm) + "\\moved.art";
    EXPECT_TRUE(MoveFile((s / "source.art").c_str(), there.c_str()));
    EXPECT_EQ(text(std::string(shm) + "/moved.art"), "new picture");
    EXPECT_FALSE(fs::exists(s.host + "/source.art"));
    // One entry only, the moved file, so no temporary is left on the other file system either.
    EXPECT_EQ(std::distance(fs::directory_iterator(shm), fs::directory_iterator()), 1);
    fs::remove_all(shm);
}

TEST(KernelFiles, ForcedFreeSpaceCountsWhatARealDiskCounts) {
    Scratch s("full-real");
    s.write("old.ini", std::string(3000, 'o'));
    s.write("new.ini", std::string(3000, 'n'));
    // Starts from zero, so a failing call reads as no free space and not as a leftover value.
    auto freeSpace = [&] {
        ULARGE_INTEGER free{};
        GetDiskFreeSpaceEx(s.win.c_str(), &free, nullptr, nullptr);
        return free.QuadPart;
    };
    // Replacing a file needs room for the old and the new one at once.
    SetFolderFreeSpace(s.host, 1000);
    // The new copy needs 3000 bytes while the old file still holds its own, and 1000 are free. The
    // refusal must leave the budget as it was.
    EXPECT_FALSE(CopyFile((s / "new.ini").c_str(), (s / "old.ini").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(freeSpace(), 1000u);
    SetFolderFreeSpace(s.host, 4000);
    // Takes 3000 from the 4000 for the new copy and returns 3000 when the old file is replaced, so
    // the total ends where it began.
    EXPECT_TRUE(CopyFile((s / "new.ini").c_str(), (s / "old.ini").c_str(), FALSE));
    EXPECT_EQ(freeSpace(), 4000u); // the replaced file's room comes back
    EXPECT_TRUE(DeleteFile((s / "new.ini").c_str()));
    EXPECT_EQ(freeSpace(), 7000u);

    // A write that fails gives back the room it did not use: files may not grow past 1000 bytes.
    HANDLE h =
        CreateFile((s / "grown.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Lowers only the soft limit. The hard limit stays, which lets the process raise the soft one
    // again afterwards.
    small.rlim_cur = 1000;
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error that WriteFile can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // 5000 bytes fit the 7000 in the budget, so it is the host's limit that stops the write and
    // not the forced one.
    std::vector<char> bytes(5000, 'x');
    DWORD n = 0;
    BOOL wrote = WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    // Put back before any check, since the limit holds for the whole process and would also stop a
    // long test log written to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    CloseHandle(h);
    EXPECT_FALSE(wrote);
    // Only the bytes that reached the file are charged. If 1000 got in before the limit, 6000
    // remain, and not the 2000 that the full request would leave.
    EXPECT_EQ(freeSpace(), 7000u - n);
    ClearFolderFreeSpace();
}

namespace {

// The saves whose order of system calls the next test checks, run in a process of their own.
void makeTracedSaves(const std::string& folder) {
    std::string win = WinPathFromHost(folder);
    std::ofstream(folder + "/old.art") << "old";
    std::ofstream(folder + "/new.art") << "new";
    CopyFile((win + "\\new.art").c_str(), (win + "\\old.art").c_str(), FALSE);
    WritePrivateProfileString("S", "k", "v", (win + "\\TRACED.INI").c_str());
    // The size of 2 counts the letter and its ending zero, as REG_SZ data does.
    RegSetValueEx(HKEY_CURRENT_USER, "Traced", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
}

} // namespace

TEST(KernelFiles, SavesSyncTheFileBeforeTheRenameAndTheFolderAfterIt) {
    // The test starts its own program again with this variable set. That second run comes in here,
    // makes the saves and stops; without the early return it would start a further run of itself.
    if (const char* folder = std::getenv("DAUBEL_TRACED_SAVES")) {
        makeTracedSaves(folder); // the traced run
        return;
    }
    if (std::system("strace -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    Scratch s("traced");
    // Lies outside the saved names but in the same scratch folder. It is written by strace and
    // read once the traced run has ended.
    std::string log = s.host + "/calls.txt";
    // The program is named by this process's number, since /proc/self would mean the shell or
    // strace. -f follows child processes and threads. Leak detection is off because it does not
    // work in a process that is being traced.
    std::string command =
        "ASAN_OPTIONS=detect_leaks=0 DAUBEL_TRACED_SAVES='" + s.host + "' strace -f -qq -o '" +
        log + "' -e trace=openat,fsync,rename,renameat2 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=" + "KernelFiles.SavesSyncTheFileBeforeTheRenameAndTheFolderAfterIt" +
        " > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "strace cannot trace here";
    // Each save: the temporary synced, renamed over its file, then the file's folder synced.
    std::ifstream in(log);
    // Descriptors are reused after a close, so a later open replaces the entry. The log is read in
    // order, so a sync finds the path its number stood for at that moment.
    std::map<std::string, std::string> pathOfFd;
    std::set<std::string> synced;
    std::vector<std::string> pendingFolders;
    // False from the rename until the folder is synced. A save that stops at false could lose its
    // new name in a power cut.
    std::map<std::string, bool> done; // file -> folder synced after its rename
    // The result has to be digits, so an open that failed with -1 does not match and adds no
    // descriptor.
    std::regex openCall(R"re(openat\(AT_FDCWD, "([^"]+)".*\) = (\d+))re");
    std::regex syncCall(R"re(fsync\((\d+)\))re");
    // Takes both rename and renameat2, whose paths each follow a folder argument, and captures the
    // old and the new path.
    std::regex renameCall(
        R"re(rename(?:at2)?\((?:AT_FDCWD, )?"([^"]+)", (?:AT_FDCWD, )?"([^"]+)")re");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, openCall)) {
            pathOfFd[m[2]] = m[1];
        } else if (std::regex_search(line, m, syncCall)) {
            std::string path = pathOfFd[m[1]];
            synced.insert(path);
            // Marks the files already renamed in the folder just synced: for /t/old.art that
            // folder is /t. A sync that comes before a rename finds no entry yet, so it cannot
            // count for it.
            for (auto& [file, folderSynced] : done)
                if (file.substr(0, file.rfind('/')) == path) folderSynced = true;
        } else if (std::regex_search(line, m, renameCall) &&
                   line.find("= 0") != std::string::npos) {
            // The old path is the temporary. Renaming it before its bytes are on disk could leave
            // an empty or partial file under the final name after a crash.
            EXPECT_TRUE(synced.count(m[1])) << "not synced before its rename: " << m[1];
            // A second save of the same file starts again at false and needs a folder sync of its
            // own.
            done[m[2]] = false;
        }
    }
    // count comes first because [] would add a missing file as false. A file that was never
    // renamed into place fails as well.
    for (const char* file : {"/old.art", "/TRACED.INI"})
        EXPECT_TRUE(done.count(s.host + file) && done[s.host + file]) << file;
    // The registry file's folder is not fixed by this test, so the file is known by the last 13
    // characters of its path, the separator included. Without such a rename the value stays false
    // and the test fails.
    bool registry = false;
    for (const auto& [file, folderSynced] : done)
        if (file.size() > 13 && file.substr(file.size() - 13) == "/registry.txt")
            registry = folderSynced;
    EXPECT_TRUE(registry);
}
