// Start-up and shutdown: every way a start can fail ends with exit code 0, the right box and
// nothing left behind; a start that succeeds runs until the close request and leaves nothing
// either.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/app_state.h"
#include "core/settings.h"
#include "shell/services.h"
#include "startup_fixture.h"
#include "win/headless.h"
#include "win/live_objects.h"
#include "win/win32.h"

namespace {

const char kNotInstalled[] =
    "Brivora Art Daubel 2 has not been installed correctly. Please reinstall.";
const char kCdMissing[] =
    "The Brivora Art Daubel 2 CD-ROM cannot be found.  Please insert the CD-ROM into the CD-ROM "
    "drive and press Retry to continue or press Cancel to exit.";
const char kNoMemory[] = "Can't allocate enough memory to complete the operation.";

// Bytes of global memory held now: the largest block that still fits under a known limit tells.
SIZE_T LiveGlobalBytes() {
    // The bound of 64 MB, 67,108,864 bytes, is both the limit set and the top of the search, so a
    // larger amount held could not be told apart from it.
    const SIZE_T limit = SIZE_T(64) << 20;
    winlayer::SetMemoryLimit(limit);
    SIZE_T lo = 0, hi = limit;
    // A binary search: sizes up to lo are taken to fit, sizes above hi not to. The midpoint rounds
    // up, so with lo 5 and hi 6 the probe is 6; rounding down would probe 5 again and never end.
    while (lo < hi) {
        SIZE_T mid = (lo + hi + 1) / 2;
        if (HGLOBAL h = GlobalAlloc(GMEM_FIXED, mid)) {
            // Each probe is given back at once, or it would count against the next one.
            GlobalFree(h);
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // The limit goes back to 0 here, so a caller that wants one of its own must set it after this
    // call.
    winlayer::SetMemoryLimit(0);
    return limit - lo;
}

// The close request is queued first because WinMain does not return while the program runs. Failed
// starts return 0 as well, so callers check more than the exit code.
int RunProgram() {
    // A program that starts runs until the user closes it.
    winlayer::HeadlessAt(winlayer::ClockPeek() + 500, [] { winlayer::HeadlessRequestClose(); });
    return WinMain(GetModuleHandle(nullptr), nullptr, const_cast<char*>(""), SW_SHOWNORMAL);
}

struct Startup : ::testing::Test {
    startupfix::Installation install;
    winlayer::LiveObjects before{};
    void SetUp() override {
        winlayer::ClockUseManual(1000);
        ASSERT_TRUE(startupfix::UseProgramScript());
        install = startupfix::Install();
        // Counted last, so that whatever the setup itself keeps alive belongs to the baseline and
        // is not taken for a leak of the start.
        before = startupfix::SettledCounts();
    }
    // The texts come in the order shown and pile up from start to start until HeadlessClearRecords
    // is called.
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : winlayer::HeadlessMessageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

} // namespace

TEST_F(Startup, EveryFailedStartEndsWithZeroAndLeavesNothing) {
    struct Row {
        const char* name;
        std::function<void(const startupfix::Installation&)> prepare;
        std::vector<int> answers;
        std::vector<std::string> boxes;
    };
    auto setup = [](const std::string& location) {
        // The location is captured by copy, since the rows pass temporaries that are gone when the
        // loop calls prepare.
        return [location](const startupfix::Installation&) { startupfix::WriteSetup(location); };
    };
    auto removeCd = [](const startupfix::Installation& in) {
        std::filesystem::remove(in.cdFolder + "/ROOT.EXE");
    };
    // 3 + 300 + 9 = 312 characters.
    std::string longName = "C:\\" + std::string(300, 'A') + "\\ROOT.EXE";
    // Answers are used one per box, so a row that retries twice and cancels lists three. Locations
    // unusable as a path give the reinstall box; a well-formed path with nothing there gives the
    // CD box.
    const Row rows[] = {
        {"empty location", setup(""), {}, {kNotInstalled}},
        {"a bare file name", setup("ROOT.EXE"), {}, {kNotInstalled}},
        {"a location over 260 characters", setup(longName), {}, {kNotInstalled}},
        {"the CD missing, Cancel", removeCd, {IDCANCEL}, {kCdMissing}},
        {"a missing drive, Cancel", setup("Q:\\ROOT.EXE"), {IDCANCEL}, {kCdMissing}},
        {"the CD missing, Retry twice, Cancel",
         removeCd,
         {IDRETRY, IDRETRY, IDCANCEL},
         {kCdMissing, kCdMissing, kCdMissing}},
        {"a data module that is not a module",
         [](const startupfix::Installation& in) {
             // The file exists, so the CD box stays away; the start fails later, without a box.
             modfix::WriteText(in.cdFolder + "/ROOT.EXE", "not a module");
         },
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own installation, because an earlier one may have removed or
        // overwritten ROOT.EXE or the setup.
        startupfix::Installation in = startupfix::Install();
        row.prepare(in);
        winlayer::HeadlessClearRecords();
        winlayer::HeadlessSetMessageBoxAnswers(row.answers);
        EXPECT_EQ(WinMain(GetModuleHandle(nullptr), nullptr, const_cast<char*>(""), SW_SHOWNORMAL),
                  0);
        EXPECT_EQ(BoxTexts(), row.boxes);
        EXPECT_TRUE(startupfix::SameCounts(winlayer::LiveObjectCounts(), before));
        EXPECT_FALSE(FindWindow("ROOT_MAIN", nullptr));
    }
}

TEST_F(Startup, TheCdBoxIsTheCaptionsWarningWithRetryAndCancel) {
    std::filesystem::remove(install.cdFolder + "/ROOT.EXE");
    winlayer::HeadlessSetMessageBoxAnswers({IDCANCEL});
    EXPECT_EQ(WinMain(GetModuleHandle(nullptr), nullptr, const_cast<char*>(""), SW_SHOWNORMAL), 0);
    // Fatal on purpose: the next line indexes the first record.
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 1u);
    const auto& box = winlayer::HeadlessMessageBoxes()[0];
    EXPECT_EQ(box.caption, "Brivora Art Daubel 2");
    // Buttons and icon are masked out separately, so other flags in the type do not matter.
    EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_RETRYCANCEL));
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(Startup, RetryGoesOnOnceTheCdIsThere) {
    std::filesystem::remove(install.cdFolder + "/ROOT.EXE");
    int shown = 0;
    winlayer::HeadlessSetMessageBoxHook([&](const winlayer::MessageBoxRecord&) {
        // The CD appears during the second box: the first Retry still finds nothing, the second
        // goes through, hence two boxes.
        if (++shown == 2) startupfix::InsertCd(install);
    });
    winlayer::HeadlessSetMessageBoxAnswers({IDRETRY, IDRETRY});
    EXPECT_EQ(RunProgram(), 0);
    // The hook holds references to this test's locals, so it must go before they do.
    winlayer::HeadlessSetMessageBoxHook(nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kCdMissing, kCdMissing}));
    // The start went through: the CD folder is known, upper case with its backslash.
    std::string cd = winlayer::WinPathFromHost(install.cdFolder) + "\\";
    for (char& c : cd) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::string(App().cdFolder), cd);
    EXPECT_TRUE(startupfix::SameCounts(winlayer::LiveObjectCounts(), before));
}

TEST_F(Startup, EachMemoryStepThatFailsWarnsAndEndsCleanly) {
    // The blocks start-up asks for, in order: the image library's shared block, the scratch
    // block, the reserves, the brush slots, the stroke engine's point buffer, circle table and
    // distance tables, then the display context's own record.
    const SIZE_T blocks[] = {65536, 65536, 518400, 518400, 308264, 308264, 1440, 1440,
                             1440,  480,   480,    3288,   49152,  2601,   5000, 64};
    // The indexes left out, 3, 5, 7, 8 and 10, each repeat the size of the block before.
    const size_t failing[] = {0, 1, 2, 4, 6, 9, 11, 12, 13, 14, 15};
    // How far each start came: 1 once the folders are settled (the work folder's uninstaller
    // key is written then).
    static int reached;
    const char* workFolderKey = "Software\\Quillmoor\\Uninstaller\\DAUBEL2DIRARTISTS";
    for (size_t fail : failing) {
        SCOPED_TRACE(fail);
        reached = 0;
        // Removed before each start, so a key found afterwards was written by that start.
        RegDeleteKey(HKEY_LOCAL_MACHINE, workFolderKey);
        winlayer::HeadlessClearRecords();
        SIZE_T limit = LiveGlobalBytes();
        for (size_t i = 0; i < fail; ++i) limit += blocks[i] + 32;
        // Half the failing block is allowed on top of all the earlier ones. For index 2 that is 2
        // x 65,568 + 259,200 = 390,336 bytes above what is held now, too little for the 518,400
        // asked.
        limit += blocks[fail] / 2;
        winlayer::SetMemoryLimit(limit);
        // Ends the program should the start get through after all, so the test fails instead of
        // running on.
        winlayer::HeadlessAt(winlayer::ClockPeek() + 500, [] { winlayer::HeadlessRequestClose(); });
        int code = WinMain(GetModuleHandle(nullptr), nullptr, const_cast<char*>(""), SW_SHOWNORMAL);
        winlayer::SetMemoryLimit(0);
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, workFolderKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            reached = std::max(reached, 1);
            RegCloseKey(key);
        }
        EXPECT_EQ(code, 0);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNoMemory}));
        // Blocks 0 to 10 are asked for before the folders are settled, those from 11 on after.
        EXPECT_EQ(reached, fail < 11 ? 0 : 1);
        EXPECT_TRUE(startupfix::SameCounts(winlayer::LiveObjectCounts(), before));
    }
    // The services are global and outlive the test, so they are reset after these broken-off
    // starts.
    AppServices() = ShellServices{};
}

TEST_F(Startup, TheStartBuildsTheFoldersAndTheFullScreenBlackWindow) {
    // Runs inside the message loop at 100, ahead of RunProgram's close request at 500, while the
    // window still exists. A failed ASSERT leaves only this lambda; the program still closes.
    winlayer::HeadlessAt(winlayer::ClockPeek() + 100, [] {
        HWND main = FindWindow("ROOT_MAIN", nullptr);
        ASSERT_TRUE(main);
        RECT r;
        GetWindowRect(main, &r);
        EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_EQ(winlayer::HeadlessPixel(320, 240), 0u);
        char title[100];
        GetWindowText(main, title, sizeof title);
        EXPECT_STREQ(title, "Brivora Art Daubel 2");
    });
    EXPECT_EQ(RunProgram(), 0);
    std::string program = winlayer::WinPathFromHost(install.programFolder) + "\\";
    EXPECT_EQ(std::string(App().programFolder), program);
    std::string addons = program + "ADDONS\\";
    // Only the add-ons folder is expected in upper case; the program folder above keeps the case
    // of its path.
    for (char& c : addons) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::string(App().addonsFolder), addons);
    EXPECT_TRUE(startupfix::SameCounts(winlayer::LiveObjectCounts(), before));
}
