// The start-up scenario: the program starts on the data set, shows its full-screen window,
// sleeps while nothing happens, ends cleanly on the close request, refuses a broken installation,
// waits for its CD, and lets only one copy run.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/app_state.h"
#include "harness.h"
#include "shell/services.h"
#include "startup_fixture.h"
#include "win/headless.h"
#include "win/instance_link.h"
#include "win/live_objects.h"
#include "win/win32.h"

extern char** environ;

namespace {

const char kNotInstalled[] =
    "Brivora Art Daubel 2 has not been installed correctly. Please reinstall.";
const char kCdMissing[] =
    "The Brivora Art Daubel 2 CD-ROM cannot be found.  Please insert the CD-ROM into the CD-ROM "
    "drive and press Retry to continue or press Cancel to exit.";

struct Scenario : ::testing::Test {
    winlayer::LiveObjects before{};
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        before = startupfix::SettledCounts();
    }
};

} // namespace

TEST_F(Scenario, StartsSleepsWhenIdleAndClosesCleanly) {
    // The opening room animates its corner without end; the sign-in room waits for the child.
    e2e::PresetOption("bNoTheme", 1);
    bool shown = false, active = false;
    int peeksAfterStart = -1;
    winlayer::HeadlessAt(1100, [&] {
        shown = FindWindow("ROOT_MAIN", nullptr) != nullptr && App().currentRoom == 16001;
        active = App().active == 1;
        peeksAfterStart = e2e::IdlePeeks();
    });
    e2e::CountIdlePeeks();
    // Ten seconds without input, then the close button.
    e2e::CloseAt(11100);
    EXPECT_EQ(e2e::RunProgram(1000), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(active); // so the idle branch ran, with the saver's clock armed
    // The loop slept through the ten seconds: a look when woken, not one per millisecond.
    EXPECT_LE(e2e::IdlePeeks() - peeksAfterStart, 4);
    EXPECT_TRUE(e2e::BoxTexts().empty());
    EXPECT_TRUE(startupfix::SameCounts(winlayer::LiveObjectCounts(), before));
}

TEST_F(Scenario, ABrokenInstallationIsReportedAndEndsAtOnce) {
    std::string bare = "ROOT.EXE";
    e2e::WriteSetupFile(&bare);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(e2e::BoxTexts(), (std::vector<std::string>{kNotInstalled}));
    EXPECT_TRUE(startupfix::SameCounts(winlayer::LiveObjectCounts(), before));
}

TEST_F(Scenario, TheCdBoxRetriesOnceTheDiscIsInAndCancelEnds) {
    std::string cdModule = e2e::Data().cdFolder + "/ROOT.EXE";
    std::string moved = e2e::Data().cdFolder + "/../ROOT.SAVED";
    std::filesystem::rename(cdModule, moved);
    winlayer::HeadlessSetMessageBoxAnswers({IDCANCEL});
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(e2e::BoxTexts(), (std::vector<std::string>{kCdMissing}));
    EXPECT_TRUE(startupfix::SameCounts(winlayer::LiveObjectCounts(), before));

    winlayer::HeadlessClearRecords();
    winlayer::HeadlessSetMessageBoxHook([&](const winlayer::MessageBoxRecord&) {
        std::filesystem::rename(moved, cdModule); // the disc goes in while the box shows
    });
    winlayer::HeadlessSetMessageBoxAnswers({IDRETRY});
    e2e::CloseAt(1500);
    EXPECT_EQ(e2e::RunProgram(), 0);
    winlayer::HeadlessSetMessageBoxHook(nullptr);
    EXPECT_EQ(e2e::BoxTexts(), (std::vector<std::string>{kCdMissing}));
    EXPECT_TRUE(startupfix::SameCounts(winlayer::LiveObjectCounts(), before));
}

TEST_F(Scenario, ASecondCopyRaisesTheFirstAndEndsAtOnce) {
    pid_t child = 0;
    int childStatus = -1;
    winlayer::HeadlessAt(1100, [&] {
        char* argv[] = {const_cast<char*>(DAUBEL_PROGRAM), nullptr};
        ASSERT_EQ(posix_spawn(&child, DAUBEL_PROGRAM, nullptr, nullptr, argv, environ), 0);
    });
    // The first copy goes on with its loop (and answers the second) until the second is gone.
    int polls = 0;
    std::function<void()> poll = [&] {
        if (child && waitpid(child, &childStatus, WNOHANG) == child) {
            winlayer::HeadlessRequestClose();
            return;
        }
        if (++polls > 5000) { // ten seconds: the second copy did not find the first
            kill(child, SIGKILL);
            waitpid(child, &childStatus, 0);
            winlayer::HeadlessRequestClose();
            return;
        }
        usleep(2000);
        winlayer::HeadlessAt(winlayer::ClockPeek() + 10, poll);
    };
    winlayer::HeadlessAt(1110, poll);
    EXPECT_EQ(e2e::RunProgram(1000), 0);
    ASSERT_TRUE(WIFEXITED(childStatus));
    EXPECT_EQ(WEXITSTATUS(childStatus), 0);
    EXPECT_EQ(winlayer::InstanceRequestsServed(), (std::vector<std::string>{"raise"}));
}

TEST_F(Scenario, TheFirstRoomFollowsTheThemeOption) {
    for (int noTheme : {0, 1}) {
        SCOPED_TRACE(noTheme);
        int room = 0;
        e2e::PresetOption("bNoTheme", noTheme);
        DWORD start = winlayer::ClockPeek();
        winlayer::HeadlessAt(start + 100, [&] { room = App().currentRoom; });
        e2e::CloseAt(start + 200);
        EXPECT_EQ(e2e::RunProgram(start), 0);
        EXPECT_EQ(room, noTheme ? 16001 : 16000);
    }
}
