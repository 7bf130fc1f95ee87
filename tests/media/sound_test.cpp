// The sound layer over a bank compiled for the test, played on the headless device.
#include "media/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "media/mixer_session.h"
#include "module_fixture.h"
#include "wave_fixture.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// Plays sounds through the whole sound layer and checks channels, loops, waiting, replay and
// shutdown. The fixture builds a CD folder with waves, a bank and a mixer settings file and points
// the application state at it, but leaves SndStartup to the tests. Results are read from the mixer
// session's queues, from the audio the headless device has played, and from elapsed time on a
// manual clock. There is a session only while sound is started and active, so the queues can be
// read only then.
constexpr char kIni[] = "[default]\nBrivoraWaveBlockLen=512\nBrivoraWaveBlocks=4\n";

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        winlayer::ClockUseManual(1000);
        cd_ = testsupport::MakeTempFolder("cd");
        // 1102 one-byte samples at 11025 a second last 99.95 ms; 1102 is also the length that a
        // queue shows for an unlooped play.
        beep_ = wavefix::Wave(1, 11025, 8, std::vector<uint8_t>(1102, 200)); // 100 ms
        modfix::WriteBytes(cd_ + "/beep.wav", beep_);
        modfix::WriteBytes(cd_ + "/TONE.WAV", wavefix::Wave(1, 11025, 8, {9, 9, 9}));
        modfix::Compiled bank = modfix::Compile(cd_, "bank",
                                                "BEEP WAVE \"beep.wav\"\n"
                                                "Color WAVE \"beep.wav\"\n"
                                                "110 WAVE \"beep.wav\"\n");
        ASSERT_EQ(bank.status, 0) << bank.errors;
        // SndStartup looks for the bank under this name in the CD folder and returns 0 without it.
        std::rename(bank.module.c_str(), (cd_ + "/ROOT_SND.SND").c_str());
        modfix::WriteText(cd_ + "/MIXER.INI", kIni);
        std::string folder = winlayer::WinPathFromHost(cd_) + "\\";
        std::strcpy(App().cdFolder, folder.c_str());
    }
    // Also runs where startup failed, so SndShutdown has to cope with sound that never started.
    void TearDown() override { SndShutdown(); }

    MixerSession* Session() { return MixerState().active; }
    // Whether the channel holds a queued play.
    bool Playing(int channel) {
        // A null queue is an open channel with nothing to play, kMixerClosed a channel that is not
        // open. Session() must not be null here.
        MixerChannel* q = Session()->queues[channel];
        return q && q != kMixerClosed;
    }
    std::string WindowsIni() { return winlayer::SettingsFolder() + "/MIXER.INI"; }

    std::string cd_;
    std::vector<uint8_t> beep_;
};

} // namespace

TEST_F(Sound, StartupCopiesMixerIniWritableAndOpensEightChannels) {
    std::string cdIni = winlayer::WinPathFromHost(cd_) + "\\MIXER.INI";
    // CopyFile carries the read-only attribute along, so a plain copy from a CD would leave a
    // settings file that cannot be written.
    SetFileAttributes(cdIni.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(SndStartup(), 1);
    EXPECT_EQ(SndStartup(), 1) << "already started";
    std::vector<uint8_t> copied = modfix::ReadBytes(WindowsIni());
    EXPECT_EQ(std::string(copied.begin(), copied.end()), kIni);
    std::string windowsIni = winlayer::WinPathFromHost(WindowsIni());
    // A missing file would fail here as well, since its result has all bits set, the read-only one
    // included.
    EXPECT_FALSE(GetFileAttributes(windowsIni.c_str()) & FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(Session()->openChannels, 8);
    EXPECT_EQ(Session()->blockLength, 512u) << "the copied file is read";
    EXPECT_EQ(SndIsEnabled(), 1);
}

TEST_F(Sound, AMixerIniInTheWindowsFolderIsKept) {
    // The block length, 1024 here and 512 on the CD, tells which file was read.
    modfix::WriteText(WindowsIni(), "[default]\nBrivoraWaveBlockLen=1024\n");
    ASSERT_EQ(SndStartup(), 1);
    EXPECT_EQ(Session()->blockLength, 1024u);
}

TEST_F(Sound, WithoutABankSoundStaysOff) {
    std::remove((cd_ + "/ROOT_SND.SND").c_str());
    EXPECT_EQ(SndStartup(), 0);
    EXPECT_EQ(SndPlayNamed("beep", 0), 0);
    EXPECT_EQ(SndEnable(1), 0);
    EXPECT_TRUE(winlayer::HeadlessMessageBoxes().empty());
}

TEST_F(Sound, SoundsTakeTheChannelsInTurn) {
    ASSERT_EQ(SndStartup(), 1);
    for (int i = 0; i < 8; ++i) {
        // Looping sounds do not end by themselves, so all eight channels are still held when the
        // ninth sound arrives.
        ASSERT_EQ(SndPlayNamed("-beep", kSndKeep), 1);
        EXPECT_EQ(SndLastChannel(), i);
    }
    for (int ch = 0; ch < 8; ++ch) EXPECT_TRUE(Playing(ch));
    ASSERT_EQ(SndPlayNamed("beep", kSndKeep), 1);
    EXPECT_EQ(SndLastChannel(), 0) << "the ninth takes channel 0 again";
    EXPECT_EQ(Session()->queues[0]->end - Session()->queues[0]->start, 1102u)
        << "the looping wave held there was replaced";
    // Channel 0 was used last, so going in turn would give 1. Landing on 0 shows that stopping all
    // sounds also restarts the count.
    ASSERT_EQ(SndPlayId(110, 0), 1);
    EXPECT_EQ(SndLastChannel(), 0) << "without flag 2 every sound stops first";
    for (int ch = 1; ch < 8; ++ch) EXPECT_FALSE(Playing(ch)) << ch;
}

TEST_F(Sound, ADashLoopsUntilSoundIsSwitchedOff) {
    ASSERT_EQ(SndStartup(), 1);
    ASSERT_EQ(SndPlayNamed("-Color", 0), 1);
    ASSERT_TRUE(Playing(0));
    EXPECT_EQ(Session()->queues[0]->end, kMixerForever);
    winlayer::HeadlessRun(500);
    // SndEnable returns the state before the call, hence 1 here and 0 when sound is switched on
    // again below.
    EXPECT_EQ(SndEnable(0), 1);
    EXPECT_FALSE(Playing(0));
    size_t heard = winlayer::HeadlessAudioPlayed().size();
    EXPECT_GT(heard, 0u);
    winlayer::HeadlessRun(1000);
    EXPECT_EQ(winlayer::HeadlessAudioPlayed().size(), heard) << "the device stopped at once";
    EXPECT_EQ(SndPlayNamed("beep", 0), 0) << "off";
    EXPECT_EQ(SndEnable(1), 0);
    EXPECT_FALSE(Playing(0)) << "switching on does not restart it";
}

TEST_F(Sound, WhileInactivePlaysAreRefusedAndChannelsKept) {
    ASSERT_EQ(SndStartup(), 1);
    ASSERT_EQ(SndPlayNamed("-beep", 0), 1);
    SndActivate(0);
    // Going inactive gives up the mixer session altogether; activating brings one back with the
    // loop queued on it.
    EXPECT_EQ(MixerState().active, nullptr);
    EXPECT_EQ(SndPlayNamed("beep", 0), 0);
    SndActivate(1);
    ASSERT_NE(Session(), nullptr);
    EXPECT_TRUE(Playing(0)) << "the loop plays on after the video";
    EXPECT_EQ(SndLastChannel(), 0);
}

TEST_F(Sound, UnknownSoundsAreNotPlayed) {
    ASSERT_EQ(SndStartup(), 1);
    EXPECT_EQ(SndPlayNamed("nope", 0), 0);
    EXPECT_EQ(SndPlayId(111, 0), 0);
    // A fresh start reports 7, one before channel 0, and a failed lookup must leave it there.
    EXPECT_EQ(SndLastChannel(), 7) << "the next channel did not move";
    EXPECT_EQ(SndPlayFile("TONE.WAV", 0), 1);
    EXPECT_EQ(SndPlayFile("MISSING.WAV", 0), 0);
}

TEST_F(Sound, WaitingEndsWithTheSoundAndNeverForALoop) {
    ASSERT_EQ(SndStartup(), 1);
    DWORD start = GetTickCount();
    ASSERT_EQ(SndPlayNamed("beep", kSndWait), 1);
    DWORD waited = GetTickCount() - start;
    EXPECT_TRUE(Session()->queues[0] == nullptr) << "the sound has ended";
    // The wait lasts the sound's 100 ms plus a further 500 ms; the upper bound allows 200 ms of
    // slack.
    EXPECT_GE(waited, 100u + 500u);
    EXPECT_LT(waited, 100u + 500u + 200u);
    start = GetTickCount();
    // A loop has no end to wait for, so the call returns at once in spite of the wait flag.
    ASSERT_EQ(SndPlayNamed("-beep", kSndWait), 1);
    EXPECT_LT(GetTickCount() - start, 50u);
    // A device that stops returning blocks cannot hold the wait for ever.
    SndStopAll();
    winlayer::HeadlessAudioSetup stuck;
    // More refusals than the wait can use up. It must then give up by itself, within 100 + 2000 +
    // 500 + 50 = 2650 ms.
    stuck.refusedWrites = 1000000;
    winlayer::HeadlessAudioConfigure(stuck);
    start = GetTickCount();
    ASSERT_EQ(SndPlayNamed("beep", kSndWait), 1);
    EXPECT_LE(GetTickCount() - start, 100u + 2000u + 500u + 50u);
}

TEST_F(Sound, AModuleCanBeTheSourceAndTheBankComesBack) {
    ASSERT_EQ(SndStartup(), 1);
    modfix::WriteBytes(cd_ + "/mod.wav", wavefix::Wave(1, 11025, 8, {1, 2, 3}));
    modfix::Compiled c = modfix::Compile(cd_, "addon", "MODSND WAVE \"mod.wav\"\n");
    ASSERT_EQ(c.status, 0) << c.errors;
    HMODULE module = LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HMODULE previous = SndSetSource(module);
    EXPECT_EQ(previous, SndBankSource());
    EXPECT_EQ(SndPlayNamed("modsnd", 0), 1);
    // The source replaces the bank rather than adding to it, so bank sounds are not found until it
    // is put back.
    EXPECT_EQ(SndPlayNamed("beep", 0), 0);
    EXPECT_EQ(SndSetSource(previous), module);
    EXPECT_EQ(SndPlayNamed("beep", 0), 1);
    EXPECT_EQ(SndPlayNamed("modsnd", 0), 0);
    // The module may be freed only once it is no longer the source.
    FreeLibrary(module);
}

TEST_F(Sound, AChannelIsReplayedWithItsLoopFlag) {
    ASSERT_EQ(SndStartup(), 1);
    ASSERT_EQ(SndPlayNamed("-beep", kSndKeep), 1);
    ASSERT_EQ(SndPlayNamed("beep", kSndKeep), 1);
    // 3000 ms let the 100 ms sound on channel 1 end while the loop on channel 0 goes on. The
    // finished wave stays with its channel, which is why it can be replayed.
    winlayer::HeadlessRun(3000);
    EXPECT_FALSE(Playing(1));
    EXPECT_EQ(SndReplayChannel(1), 1);
    EXPECT_TRUE(Playing(1));
    EXPECT_NE(Session()->queues[1]->end, kMixerForever);
    EXPECT_EQ(SndReplayChannel(0), 1);
    EXPECT_EQ(Session()->queues[0]->end, kMixerForever);
    EXPECT_EQ(SndReplayChannel(5), 0) << "no wave there";
}

TEST_F(Sound, ANamedReplayRestartsItsChannelOnlyWhileTheChannelHoldsThatSound) {
    ASSERT_EQ(SndStartup(), 1);
    ASSERT_EQ(SndPlayNamed("-beep", kSndKeep), 1); // channel 0, looping
    winlayer::HeadlessRun(300);
    // Names match without regard to case or a leading dash, so "BEEP" and "-beep" both find the
    // looping sound.
    EXPECT_EQ(SndReplayNamed(0, "BEEP", kSndKeep), 1);
    EXPECT_EQ(SndLastChannel(), 0) << "restarted where it plays";
    EXPECT_EQ(Session()->queues[0]->end, kMixerForever) << "with its loop";
    EXPECT_EQ(SndReplayNamed(0, "-beep", kSndKeep), 1);
    EXPECT_EQ(SndLastChannel(), 0);

    // Eight sounds later channel 0 holds another one: the named sound plays on the next channel.
    for (int i = 0; i < kSndChannels; ++i) ASSERT_EQ(SndPlayNamed("color", kSndKeep), 1);
    EXPECT_EQ(SndReplayNamed(0, "beep", 0), 1);
    EXPECT_EQ(SndLastChannel(), 1);
    // Flags of 0 make SndPlayNamed stop the other sounds; a named replay that falls back to
    // playing does not.
    EXPECT_TRUE(Playing(0)) << "the other sounds are kept";
    EXPECT_NE(Session()->queues[1]->end, kMixerForever) << "the flags given: no loop";

    EXPECT_EQ(SndReplayNamed(9, "beep", 0), 1) << "a channel out of range plays by name";
    EXPECT_EQ(SndLastChannel(), 2);
    EXPECT_EQ(SndReplayNamed(0, "nothing", 0), 0);
    EXPECT_EQ(SndReplayNamed(0, nullptr, 0), 0);
}

TEST_F(Sound, StoppingANamedSoundLeavesTheOthersPlaying) {
    ASSERT_EQ(SndPlayNamed("-beep", 0), 0) << "not started";
    EXPECT_EQ(SndStopNamed("beep"), 0);
    ASSERT_EQ(SndStartup(), 1);
    ASSERT_EQ(SndPlayNamed("-Color", kSndKeep), 1); // channel 0
    ASSERT_EQ(SndPlayNamed("-beep", kSndKeep), 1);  // 1
    ASSERT_EQ(SndPlayId(110, kSndKeep), 1);         // 2, by number
    ASSERT_EQ(SndPlayNamed("BEEP", kSndKeep), 1);   // 3
    struct Case {
        const char* name;
        int stopped;
    };
    // The order matters: "-beep" stops channels 1 and 3, which leaves nothing for "beep".
    for (const Case& c : {Case{"nothing", 0}, Case{"-beep", 2}, Case{"beep", 0}, Case{nullptr, 0}})
        EXPECT_EQ(SndStopNamed(c.name), c.stopped) << (c.name ? c.name : "null");
    EXPECT_TRUE(Playing(0));
    EXPECT_FALSE(Playing(1));
    EXPECT_TRUE(Playing(2)) << "a sound by number has no name";
    EXPECT_FALSE(Playing(3));
    EXPECT_EQ(SndReplayChannel(1), 0) << "its wave is gone";
    ASSERT_EQ(SndPlayNamed("beep", kSndKeep), 1);
    // Stopping frees channels 1 and 3 but does not move the turn, so the next sound takes 4.
    EXPECT_EQ(SndLastChannel(), 4) << "the channels still go in turn";
}

TEST_F(Sound, ShutdownReleasesEverythingAndSoundStartsAgain) {
    ASSERT_EQ(SndStartup(), 1);
    ASSERT_EQ(SndPlayNamed("-beep", 0), 1);
    SndEnable(0); // waves freed while off are freed at shutdown too
    ASSERT_EQ(SndPlayNamed("beep", 0), 0);
    SndShutdown();
    EXPECT_EQ(MixerState().active, nullptr);
    // The records of the looping sound must have been given back as well.
    EXPECT_EQ(MixerState().recordsInUse, 0);
    ASSERT_EQ(SndStartup(), 1);
    EXPECT_EQ(SndPlayNamed("beep", 0), 1) << "the mixer's window class is registered again";
    winlayer::HeadlessRun(500);
    EXPECT_FALSE(winlayer::HeadlessAudioPlayed().empty());
}
