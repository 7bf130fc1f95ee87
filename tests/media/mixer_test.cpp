// The wave mixer through its public calls, played on the headless device by the manual clock.
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "media/mixer_output.h"
#include "media/mixer_session.h"
#include "message_log.h"
#include "module_fixture.h"
#include "wave_fixture.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The old file is replaced whole, so no setting survives from an earlier call. The temporary
// stream closes at the end of the statement, which puts the text on disk before a session is
// opened.
void WriteIni(const std::string& text) {
    std::ofstream(winlayer::SettingsFolder() + "/MIXER.INI", std::ios::trunc) << text;
}

// The sum is clipped once, after all bytes are added, so an excess from one source can be
// cancelled by another.
uint8_t Mix(std::initializer_list<int> bytes) {
    int sum = 128;
    for (int b : bytes) sum += b - 128;
    return static_cast<uint8_t>(std::clamp(sum, 0, 255));
}

// The values repeat every 251 bytes for a step that is no multiple of 251. As 512 is not a
// multiple of 251, a block played twice or left out shows up as a mismatch.
std::vector<uint8_t> Pattern(size_t n, int step, int first) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>((first + step * static_cast<int>(i)) % 251);
    return v;
}

// Fixture for tests that go through the public calls. It owns one session and the waves opened
// through Wave, and time passes only when a test runs the manual clock.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        winlayer::ClockUseManual(1000);
        ASSERT_EQ(MixerStartup(nullptr), 1);
    }
    void TearDown() override {
        // Waves go before the session, because freeing one needs the session it was opened in. A
        // test that failed before opening a session has no waves here.
        for (MixerWave* w : waves_) MixerFreeWave(session_, w);
        if (session_) {
            EXPECT_EQ(MixerCloseSession(session_), kMixerOk);
        }
    }
    // A session of eight channels with small blocks, active.
    void Start(const std::string& extra = "", const MixerConfig* config = nullptr) {
        // The extra text directly follows the [default] keys, so a bare key such as Remix=2 lands
        // in that section, while text that opens with [general] starts a new one.
        WriteIni("[default]\nBrivoraWaveBlockLen=512\nBrivoraWaveBlocks=4\n" + extra);
        session_ = MixerOpenSession(config);
        ASSERT_NE(session_, nullptr);
        // With flag 2 the number is a count, not a channel: 8 opens channels 0 to 7.
        ASSERT_EQ(MixerOpenChannel(session_, 8, 2), kMixerOk);
        ASSERT_EQ(MixerActivate(session_, TRUE), kMixerOk);
    }
    MixerWave* Wave(const std::vector<uint8_t>& samples, uint32_t rate = 11025) {
        std::vector<uint8_t> bytes = wavefix::Wave(1, rate, 8, samples);
        MMIOINFO info = wavefix::MemoryFile(bytes);
        // For a wave in memory the name argument carries the MMIOINFO pointer. The bytes it
        // describes are local, so they have to live until this call returns.
        MixerWave* w =
            MixerOpenWave(session_, reinterpret_cast<LPCSTR>(&info), nullptr, kMixWaveMemory);
        if (w) waves_.push_back(w);
        return w;
    }
    // Needed after a test frees a wave itself, or TearDown would free it a second time. The wave
    // has to be in the list, since erasing the end iterator is undefined.
    void Forget(MixerWave* w) { waves_.erase(std::find(waves_.begin(), waves_.end(), w)); }
    int Play(int channel, MixerWave* w, uint32_t flags, uint16_t loops = 0, HWND notify = nullptr) {
        MixerPlayParams p{kMixerPlayParamsSize, session_, channel, w, notify, flags, loops};
        return MixerPlay(&p);
    }
    bool Idle(int channel) {
        // The start value -1 is neither answer, so a call that leaves the result unset does not
        // read as idle.
        int idle = -1;
        EXPECT_EQ(MixerIsChannelIdle(session_, channel, &idle), kMixerOk);
        return idle == 1;
    }
    // Runs the clock, pumping every 10 ms as the program's idle loop does.
    void Run(DWORD ms) {
        // Time moves in whole steps of 10 ms, so a span that is no multiple of 10 is rounded up:
        // Run(15) takes two steps.
        for (DWORD t = 0; t < ms; t += 10) {
            winlayer::HeadlessRun(10);
            MixerPump();
        }
    }
    // The record keeps growing while the clock runs, so a test that compares before and after has
    // to save the size first.
    const std::vector<uint8_t>& Played() { return winlayer::HeadlessAudioPlayed(); }

    HMIXSESSION session_ = nullptr;
    std::vector<MixerWave*> waves_;
};

} // namespace

TEST_F(Mixer, SettingsComeFromMixerIniAndTheConfiguration) {
    struct Case {
        const char* ini;
        MixerConfig config;
        // Block counts are held within 2 and 20: 1 becomes 2 and 50 becomes 20. Without a setting
        // the count is 20.
        int blocks;
        // In [default] a block length of 100 is raised to 512, 1001 becomes 1000 and 0 gives 4096.
        // Rates are given as codes: 22 means 22050 and 44 means 44100.
        uint32_t blockLength, rate;
        int channels;
        MixerRemix remix;
        // The headless setup has one device, number 0, so asking for device 1 gives -1, as asking
        // for -1 does.
        int32_t device;
    } cases[] = {
        {"", {10, 0, 1, 0}, 20, 2048, 11025, 1, MixerRemix::Reset, 0},
        {"[default]\nBrivoraWaveBlocks=1\nBrivoraWaveBlockLen=1000\n",
         {10, 0, 1, 0},
         2,
         1000,
         11025,
         1,
         MixerRemix::Reset,
         0},
        {"[default]\nBrivoraWaveBlocks=50\nBrivoraWaveBlockLen=1001\nRemix=2\n",
         {10, 0, 1, 0},
         20,
         1000,
         11025,
         1,
         MixerRemix::NoReset,
         0},
        {"[default]\nBrivoraWaveBlockLen=100\n",
         {10, 0, 1, 0},
         20,
         512,
         11025,
         1,
         MixerRemix::Reset,
         0},
        {"[default]\nBrivoraWaveBlockLen=0\nBrivoraSamplesPerSec=44\n",
         {10, 0, 1, 0},
         20,
         4096,
         44100,
         1,
         MixerRemix::Reset,
         0},
        // the device's own section wins; its block length is taken as it stands
        {"[default]\nBrivoraWaveBlocks=5\n[Headless audio]\nBrivoraWaveBlocks=7\n"
         "BrivoraWaveBlockLen=998\nRemix=2\n",
         {10, 0, 1, 0},
         7,
         998,
         11025,
         1,
         MixerRemix::NoReset,
         0},
        // two channels and rate code 22 from the configuration
        {"", {10, 3, 2, 22}, 20, 2048, 22050, 2, MixerRemix::Reset, 0},
        // a configuration of size 9 is none: mono, the rate from the file
        {"[default]\nBrivoraSamplesPerSec=22\n",
         {9, 3, 2, 44},
         20,
         2048,
         22050,
         1,
         MixerRemix::Reset,
         0},
        {"[general]\nWaveOutDevice=-1\n", {10, 0, 1, 0}, 20, 2048, 11025, 1, MixerRemix::Reset, -1},
        {"[general]\nWaveOutDevice=1\n", {10, 0, 1, 0}, 20, 2048, 11025, 1, MixerRemix::Reset, -1},
    };
    for (const Case& c : cases) {
        // The file has to be written before the session is opened, because the settings are taken
        // from it at that point.
        WriteIni(c.ini);
        HMIXSESSION s = MixerOpenSession(&c.config);
        ASSERT_NE(s, nullptr) << c.ini;
        EXPECT_EQ(s->blockCount, c.blocks) << c.ini;
        EXPECT_EQ(s->blockLength, c.blockLength) << c.ini;
        EXPECT_EQ(s->format.wf.nSamplesPerSec, c.rate) << c.ini;
        EXPECT_EQ(s->format.wf.nChannels, c.channels) << c.ini;
        // Samples are one byte wide in the session's format, so bytes per second are simply rate
        // times channels.
        EXPECT_EQ(s->format.wf.nAvgBytesPerSec, c.rate * c.channels) << c.ini;
        EXPECT_EQ(s->remix, c.remix) << c.ini;
        EXPECT_EQ(s->deviceNumber, c.device) << c.ini;
        // The name stays that of the headless device even in the cases where the device number is
        // -1.
        EXPECT_STREQ(s->deviceName, "Headless audio");
        EXPECT_EQ(MixerCloseSession(s), kMixerOk);
    }
}

TEST_F(Mixer, ShowDevicesListsTheDevicesAndTheSummary) {
    // Only GoodWavePos is set for the mixer, so the block count, block length, rate and remix mode
    // in the summary are the defaults.
    WriteIni("[general]\nShowDevices=1\n[default]\nGoodWavePos=1\n");
    MixerConfig stereo{10, 1, 2, 0};
    session_ = MixerOpenSession(&stereo);
    ASSERT_NE(session_, nullptr);
    const auto& boxes = winlayer::HeadlessMessageBoxes();
    // One box gives the number of devices, one describes the single device, and one sums up the
    // session.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "1 waveOut Devices have been detected on your system.");
    EXPECT_EQ(boxes[1].text, "Device 0: Headless audio\n\tVersion 1.0");
    EXPECT_EQ(boxes[2].text, "Using:\tHeadless audio.\n\tRemix = Reset\n\tGoodGetPos=TRUE\n\t20 "
                             "ping pong wave blocks\n\tWave block len = 2048 bytes\n\tgpfnMix=cmix"
                             "\n\tSamplesPerSec=11025,\n\tChannels=2");
    EXPECT_EQ(boxes[2].caption, "DAUBEL_Mixer32");
    EXPECT_EQ(boxes[2].type & MB_ICONMASK, UINT{MB_ICONINFORMATION});
}

TEST_F(Mixer, DevicesThatCannotMixAreRefused) {
    winlayer::HeadlessAudioSetup sync;
    // The flag is added to the default ones, so the synchronous mode is the only thing that
    // differs from a device that is accepted.
    sync.support |= WAVECAPS_SYNC;
    winlayer::HeadlessAudioConfigure(sync);
    WriteIni("[general]\nShowDevices=1\n");
    EXPECT_EQ(MixerOpenSession(nullptr), nullptr);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text,
              "Headless audio is a syncronous (blocking) wave output device.  This will not "
              "permit audio to play while other applications are running.");

    // The default device comes back first, so that the second refusal can only come from the [not
    // compatible] entry.
    winlayer::HeadlessAudioConfigure(winlayer::HeadlessAudioSetup{});
    WriteIni("[general]\nShowDevices=1\n[not compatible]\nHeadless audio=1\n");
    EXPECT_EQ(MixerOpenSession(nullptr), nullptr);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text,
              "Headless audio is not compatible with the realtime mixer.");

    winlayer::HeadlessAudioSetup none;
    // Without a device the open fails too; only the null result is checked here, not a message.
    none.devices = 0;
    winlayer::HeadlessAudioConfigure(none);
    EXPECT_EQ(MixerOpenSession(nullptr), nullptr);
}

TEST_F(Mixer, InfoIsGivenForARecordOfItsSizeOnly) {
    MixerInfo info{};
    info.size = 24;
    info.version = 77;
    // A wrong size returns the size that is expected, 20, and leaves the record as it was: version
    // still holds 77. With the right size the call returns 0 and fills the record.
    EXPECT_EQ(MixerGetInfo(&info), 20);
    EXPECT_EQ(info.version, 77);
    info.size = 20;
    EXPECT_EQ(MixerGetInfo(&info), 0);
    EXPECT_EQ(info.version, 2);
    EXPECT_STREQ(info.buildDate, "Jan 12 1996");
    EXPECT_EQ(info.formats, 0x00000FFFu);
}

TEST_F(Mixer, ChannelsOpenCloseAndReportIdleness) {
    WriteIni("");
    session_ = MixerOpenSession(nullptr);
    ASSERT_NE(session_, nullptr);
    int idle = -1;
    EXPECT_EQ(MixerIsChannelIdle(session_, 3, &idle), kMixerOk);
    EXPECT_EQ(idle, 0) << "a closed channel is not idle";
    struct Step {
        int (*call)(HMIXSESSION, int, int);
        // The last field is the number of open channels after the step, and it is checked after
        // refused calls too, which must not change it.
        int channel, flags, result, open;
    } steps[] = {
        {MixerOpenChannel, 3, 0, kMixerOk, 1},
        {MixerOpenChannel, 3, 0, kMixerBadState, 1},
        {MixerOpenChannel, 8, 0, kMixerBadChannel, 1},
        {MixerOpenChannel, 0, 2, kMixerBadChannel, 1},
        {MixerOpenChannel, 9, 2, kMixerBadChannel, 1},
        {MixerOpenChannel, 1, 3, kMixerBadFlags, 1},
        {MixerOpenChannel, 5, 2, kMixerOk, 5}, // 0..4; 3 was open already
        {MixerFlushChannel, 7, 0, kMixerBadParam, 5},
        {MixerFlushChannel, 8, 0, kMixerBadChannel, 5},
        {MixerCloseChannel, 4, 0, kMixerOk, 4},
        {MixerCloseChannel, 4, 0, kMixerBadParam, 4},
        {MixerOpenChannel, 0, 1, kMixerOk, 8},
        {MixerCloseChannel, 0, 1, kMixerOk, 0},
    };
    // The steps build on one another and can't be reordered. Opening five channels adds four to
    // the open channel 3, closing channel 4 leaves four, and flag 1 then opens or closes all
    // eight.
    for (const Step& s : steps) {
        EXPECT_EQ(s.call(session_, s.channel, s.flags), s.result) << s.channel << "/" << s.flags;
        EXPECT_EQ(session_->openChannels, s.open);
    }
    EXPECT_EQ(MixerOpenChannel(session_, 2, 0), kMixerOk);
    EXPECT_EQ(MixerIsChannelIdle(session_, 2, &idle), kMixerOk);
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(MixerIsChannelIdle(session_, -1, &idle), kMixerBadChannel);

    // A zero-filled session carries no magic numbers, so it is refused as a bad parameter, like
    // the null session after it.
    MixerSession bogus{};
    // Clearing the records first makes the count below cover just the two bad calls, one beep for
    // each.
    winlayer::HeadlessClearRecords();
    EXPECT_EQ(MixerOpenChannel(&bogus, 0, 0), kMixerBadParam);
    EXPECT_EQ(MixerOpenWave(nullptr, "x.wav", nullptr, kMixWaveFile), nullptr);
    EXPECT_EQ(winlayer::HeadlessBeeps().size(), 2u) << "a bad session beeps";
}

TEST_F(Mixer, MalformedWavesAreRefusedWithTheirMessage) {
    // ShowDevices has to be on, because the refusals are told apart here by the text of their
    // message boxes.
    Start("[general]\nShowDevices=1\n");
    using wavefix::FormatChunk;
    std::vector<uint8_t> pcm = FormatChunk(WAVE_FORMAT_PCM, 1, 11025, 8);
    // Each case breaks one thing. In the last one the format is valid, but two frames at 44100 Hz
    // are fewer than the four that make one frame at 11025 Hz.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {wavefix::Riff({{"fmt ", pcm}, {"data", {1}}}, "AVI "), "This is not a WAVE file."},
        {wavefix::Riff({{"data", {1}}}), "WAVE file is corrupted."},
        {wavefix::Riff({{"fmt ", {1, 0, 1, 0}}, {"data", {1}}}), "Failed to read format chunk."},
        {wavefix::Riff({{"fmt ", FormatChunk(2, 1, 11025, 8)}, {"data", {1}}}),
         "The file is not a PCM file."},
        {wavefix::Riff({{"fmt ", pcm}}), "WAVE file has no data chunk."},
        {wavefix::Riff({{"fmt ", pcm}, {"data", {}}}), "The data chunk has no data."},
        {wavefix::Riff({{"fmt ", FormatChunk(WAVE_FORMAT_PCM, 1, 0, 8)}, {"data", {1, 2}}}),
         "Failed to convert wave format."},
        {wavefix::Riff({{"fmt ", FormatChunk(WAVE_FORMAT_PCM, 3, 11025, 8)}, {"data", {1, 2, 3}}}),
         "Failed to convert wave format."},
        {wavefix::Riff({{"fmt ", FormatChunk(WAVE_FORMAT_PCM, 1, 44100, 8)}, {"data", {1, 2}}}),
         "Failed to convert wave format."},
    };
    // A data chunk that claims more than the file holds.
    std::vector<uint8_t> longer = wavefix::Riff({{"fmt ", pcm}, {"data", {1, 2, 3, 4}}});
    // The chunk's four-byte little-endian length lies just before its four samples, so this is the
    // third length byte. It raises the claimed length by 0x400000 bytes.
    longer[longer.size() - 6] = 0x40;
    for (Case& c : cases) {
        MMIOINFO info = wavefix::MemoryFile(c.bytes);
        // Without this the last box could be one left by the case before, and a missing message
        // would go unnoticed.
        winlayer::HeadlessClearRecords();
        EXPECT_EQ(MixerOpenWave(session_, reinterpret_cast<LPCSTR>(&info), nullptr, kMixWaveMemory),
                  nullptr);
        ASSERT_FALSE(winlayer::HeadlessMessageBoxes().empty()) << c.message;
        EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text, c.message);
    }
    MMIOINFO info = wavefix::MemoryFile(longer);
    winlayer::HeadlessClearRecords();
    EXPECT_EQ(MixerOpenWave(session_, reinterpret_cast<LPCSTR>(&info), nullptr, kMixWaveMemory),
              nullptr);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text, "Failed to read data chunk.");
    EXPECT_EQ(MixerOpenWave(session_, "C:\\no\\such\\sound.wav", nullptr, kMixWaveFile), nullptr);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text,
              "Failed to open wave file C:\\no\\such\\sound.wav.");
}

TEST_F(Mixer, WavesAreNamedAfterTheirFileOrResource) {
    Start();
    std::string folder = testsupport::MakeTempFolder("names");
    modfix::WriteBytes(folder + "/a_long_sound_name.wav", wavefix::Wave(1, 11025, 8, {1, 2}));
    modfix::WriteBytes(folder + "/tone.wav", wavefix::Wave(1, 22050, 8, {1, 2, 3, 4}));
    // The module holds the same sound twice, once under the number 7 and once under a name, to
    // cover both ways of addressing a resource.
    modfix::Compiled c =
        modfix::Compile(folder, "waves", "7 WAVE \"tone.wav\"\nBEEP WAVE \"tone.wav\"\n");
    ASSERT_EQ(c.status, 0) << c.errors;
    // The module is loaded as a data file because only its resources are read and none of its code
    // is to run.
    HMODULE module = LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    std::string path = winlayer::WinPathFromHost(folder) + "\\a_long_sound_name.wav";
    MixerWave* file = MixerOpenWave(session_, path.c_str(), nullptr, kMixWaveFile);
    ASSERT_NE(file, nullptr);
    waves_.push_back(file);
    EXPECT_STREQ(file->name, "_sound_name.wav"); // the last 15 characters
    MixerWave* number = MixerOpenWave(session_, MAKEINTRESOURCE(7), module, kMixWaveResource);
    ASSERT_NE(number, nullptr);
    waves_.push_back(number);
    EXPECT_STREQ(number->name, "res#7");
    EXPECT_EQ(number->length, 2u) << "22050 Hz is averaged down to 11025 Hz";
    EXPECT_EQ(number->format.wf.nSamplesPerSec, 22050u) << "the format is kept as read";
    // The resource was compiled as BEEP, so the lookup ignores case, while the wave keeps the
    // spelling of the caller.
    MixerWave* named = MixerOpenWave(session_, "beep", module, kMixWaveResource);
    ASSERT_NE(named, nullptr);
    waves_.push_back(named);
    EXPECT_STREQ(named->name, "beep");
    WriteIni("[general]\nShowDevices=1\n");
    // The first session was opened without ShowDevices, so a second one is opened after the file
    // has changed to get the messages. It need not be active to open waves.
    HMIXSESSION loud = MixerOpenSession(nullptr);
    // Opening this session has already shown the device boxes, which are dropped here.
    winlayer::HeadlessClearRecords();
    EXPECT_EQ(MixerOpenWave(loud, "none", module, kMixWaveResource), nullptr);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text,
              "Failed to open 'WAVE' resource 'none'.");
    EXPECT_EQ(MixerOpenWave(loud, MAKEINTRESOURCE(8), module, kMixWaveResource), nullptr);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text, "Failed to open 'WAVE' resource 8.");
    // A session whose format the device cannot play opens no wave.
    loud->format.wf.nChannels = 3;
    EXPECT_EQ(MixerOpenWave(loud, MAKEINTRESOURCE(7), module, kMixWaveResource), nullptr);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text,
              "The waveform device can't play this format.");
    EXPECT_EQ(MixerCloseSession(loud), kMixerOk);
    FreeLibrary(module);
}

TEST_F(Mixer, APairOfWavesIsMixedByTheRuleAndHeardToTheLastByte) {
    Start();
    std::vector<uint8_t> a = Pattern(1500, 7, 3), b = Pattern(700, 13, 50);
    // The last byte is set far from 128, so that losing it to the silence behind would be noticed.
    a.back() = 250;
    MixerWave* wa = Wave(a);
    MixerWave* wb = Wave(b);
    ASSERT_TRUE(wa && wb);
    EXPECT_EQ(Play(0, wa, kMixPlayQueueOnly), kMixerOk);
    winlayer::HeadlessRun(100);
    EXPECT_TRUE(Played().empty()) << "a queued-only play waits for the next play";
    // This play releases the waiting one as well, and both start at position 0, so their bytes
    // line up from the first one on.
    EXPECT_EQ(Play(1, wb, 0), kMixerOk);
    // The clock is run without MixerPump here, so the played blocks have to be reclaimed without
    // the program's idle loop.
    winlayer::HeadlessRun(2500); // the window's 2-second timer reclaims the played blocks
    ASSERT_EQ(Played().size(), 1536u) << "three blocks of 512 bytes";
    for (size_t i = 0; i < 1536; ++i) {
        // Both waves sound up to byte 700, then the longer one alone up to 1500. The last 36 bytes
        // fill up the third block with silence.
        uint8_t expected = i < 700 ? Mix({a[i], b[i]}) : i < 1500 ? a[i] : 128;
        ASSERT_EQ(Played()[i], expected) << "byte " << i;
    }
    EXPECT_TRUE(Idle(0) && Idle(1)) << "both plays were retired";
    EXPECT_FALSE(MixerAnyInFlight());
    EXPECT_FALSE(MixerOutputBusy());
}

TEST_F(Mixer, AOneByteWaveIsHeard) {
    Start();
    MixerWave* w = Wave({17});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Play(0, w, kMixPlayClear | kMixPlayNow), kMixerOk);
    Run(500);
    // A single byte still costs a whole block; the other 511 bytes are silence.
    ASSERT_EQ(Played().size(), 512u);
    EXPECT_EQ(Played()[0], 17);
    EXPECT_TRUE(
        std::all_of(Played().begin() + 1, Played().end(), [](uint8_t b) { return b == 128; }));
}

TEST_F(Mixer, AnIdleStreamRestartsAtPositionZero) {
    Start();
    MixerWave* w = Wave(Pattern(600, 3, 1));
    ASSERT_EQ(Play(0, w, 0), kMixerOk);
    Run(1000);
    EXPECT_FALSE(MixerAnyInFlight()) << "with nothing queued no block is written";
    // The 600 bytes took two blocks of 512, and the position stays at 1024 while the stream is
    // idle.
    EXPECT_EQ(session_->mixPosition, 1024u);
    ASSERT_EQ(Play(3, w, kMixPlayClear | kMixPlayNow), kMixerOk);
    ASSERT_TRUE(MixerAnyInFlight());
    // The new stream counts from 0 again instead of going on at 1024, and the play's start has to
    // match, or it would come late.
    EXPECT_EQ(MixerState().flightHead->position, 0u);
    EXPECT_EQ(session_->queues[3]->start, 0u);
}

TEST_F(Mixer, TheLeastRecentlyUsedChannelIsPicked) {
    Start();
    MixerWave* w = Wave(Pattern(50, 1, 1));
    // Channel 6 is only a placeholder: with this flag the call picks the channel itself and writes
    // it back into the record.
    MixerPlayParams p{kMixerPlayParamsSize, session_, 6, w, nullptr, kMixPlayLeastUsed, 0};
    ASSERT_EQ(MixerPlay(&p), kMixerOk);
    EXPECT_EQ(p.channel, 0) << "the scan ends at once on an empty best channel";
    // Endless loops keep every channel occupied, so the next choice can't be settled by an empty
    // one. Channel 0 is then used again, which leaves channel 1 as the oldest.
    for (int ch = 0; ch < 8; ++ch) ASSERT_EQ(Play(ch, w, 0, kMixLoopForever), kMixerOk);
    ASSERT_EQ(Play(0, w, 0, kMixLoopForever), kMixerOk);
    p.flags = kMixPlayLeastUsed | kMixPlayClear;
    ASSERT_EQ(MixerPlay(&p), kMixerOk);
    EXPECT_EQ(p.channel, 1) << "channel 1 was used longest ago";
    EXPECT_EQ(MixerFlushChannel(session_, 0, 3), kMixerOk);
}

TEST_F(Mixer, APlayWithANotifyWindowHearsOfItsEnd) {
    Start();
    usertest::RegisterLogClasses();
    HWND window = usertest::MakeWindow(WS_POPUP, 0, 0, 10, 10);
    MixerWave* w = Wave(Pattern(300, 5, 9));
    ASSERT_EQ(Play(2, w, 0, 0, window), kMixerOk);
    // The wave lasts 300 / 11025 s, about 27 ms, so after 10 ms it is still being heard and no
    // message may have been posted.
    Run(10);
    EXPECT_TRUE(usertest::Entries(MM_WOM_DONE, window).empty()) << "not before it is heard";
    Run(500);
    auto done = usertest::Entries(MM_WOM_DONE, window);
    // Exactly one message is expected, with the channel in wParam and the wave in lParam, so the
    // window can tell which play has ended.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].wParam, 2u);
    EXPECT_EQ(done[0].lParam, reinterpret_cast<LPARAM>(w));
    DestroyWindow(window);
}

TEST_F(Mixer, FreeingAWaveRemovesItsPlaysFromEveryChannel) {
    Start();
    MixerWave* w = Wave(Pattern(100, 1, 1));
    MixerWave* other = Wave(Pattern(100, 2, 1));
    ASSERT_EQ(Play(2, w, 0, kMixLoopForever), kMixerOk);
    ASSERT_EQ(Play(5, w, 0, kMixLoopForever), kMixerOk);
    // Channel 5 now holds plays of both waves, so freeing the first has to take its play out and
    // leave the other in place.
    ASSERT_EQ(Play(5, other, kMixPlayQueueOnly), kMixerOk);
    ASSERT_EQ(Play(6, w, kMixPlayQueueOnly), kMixerOk); // waiting: goes too
    EXPECT_EQ(MixerFreeWave(session_, w), kMixerOk);
    // The wave is gone already, and TearDown must not free it again.
    Forget(w);
    EXPECT_TRUE(Idle(2));
    // The play of the other wave is still waiting here, and a waiting play does not make its
    // channel busy.
    EXPECT_TRUE(Idle(5));
    EXPECT_EQ(MixerState().recordsInUse, 1) << "only the play of the other wave is left";
    EXPECT_EQ(MixerFreeWave(session_, nullptr), kMixerBadParam);
}

TEST_F(Mixer, PlayRefusesWithoutAnActiveSessionOrOpenChannel) {
    WriteIni("[general]\nShowDevices=1\n");
    // Start is not used, because the session has to be inactive and without open channels for the
    // first refusals.
    session_ = MixerOpenSession(nullptr);
    MixerWave* w = Wave({1, 2, 3});
    ASSERT_NE(w, nullptr);
    winlayer::HeadlessClearRecords();
    struct Case {
        MixerPlayParams* params;
        int result;
        const char* message;
    };
    // This call lacks both a wave and an active session, and the missing wave is what gets
    // reported, so the parameters are checked first.
    MixerPlayParams noWave{kMixerPlayParamsSize, session_, 0, nullptr, nullptr, 0, 0};
    MixerPlayParams inactive{kMixerPlayParamsSize, session_, 0, w, nullptr, 0, 0};
    Case cases[] = {
        {nullptr, kMixerBadParam, "NULL parameters pointer passed to MixerPlay!"},
        {&noWave, kMixerBadParam, "NULL wave pointer passed to MixerPlay!"},
        {&inactive, kMixerBadState,
         "Wave device not allocated, call MixerActivate(hMixSession,TRUE)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MixerPlay(c.params), c.result);
        EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text, c.message);
    }
    ASSERT_EQ(MixerActivate(session_, TRUE), kMixerOk);
    // The same record that was refused for the inactive session now gets as far as the channel
    // check.
    EXPECT_EQ(MixerPlay(&inactive), kMixerBadParam);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text,
              "You must open a channel before you can play a wave!");
    // With one channel open the general message no longer applies, so the next two calls test the
    // channel number itself: 8 is out of range and 0 is in range but closed.
    MixerOpenChannel(session_, 1, 0);
    inactive.channel = 8;
    EXPECT_EQ(MixerPlay(&inactive), kMixerBadChannel);
    inactive.channel = 0;
    EXPECT_EQ(MixerPlay(&inactive), kMixerBadParam) << "a closed channel";
}

TEST_F(Mixer, AnEndlessLoopEndsOnlyByFlushingAndResetStopsItAtOnce) {
    Start();
    std::vector<uint8_t> samples = Pattern(300, 11, 5);
    MixerWave* w = Wave(samples);
    ASSERT_EQ(Play(4, w, kMixPlayClear | kMixPlayNow, kMixLoopForever), kMixerOk);
    // Three seconds at 11025 bytes a second are 33075 bytes, so at least 30000 must have been
    // heard if the stream never stalled.
    Run(3000);
    EXPECT_FALSE(Idle(4));
    size_t heard = Played().size();
    ASSERT_GT(heard, 30000u);
    // The 300-byte wave and the 512-byte blocks have no common boundary in most blocks, so a loop
    // that restarted with each block would fail here.
    for (size_t i = 0; i < heard; ++i) ASSERT_EQ(Played()[i], samples[i % 300]) << i;
    ASSERT_EQ(MixerFlushChannel(session_, 4, 0), kMixerOk);
    EXPECT_TRUE(Idle(4));
    Run(1000);
    EXPECT_EQ(Played().size(), heard) << "the blocks queued behind were mixed again, silent";
}

TEST_F(Mixer, UnderNoResetAFlushedSoundPlaysOutTheQueuedBlocks) {
    // Remix is read from [default], where 2 selects the mode without reset. The test before this
    // one runs with the default, Reset, and hears nothing more after its flush.
    Start("Remix=2\n");
    std::vector<uint8_t> samples = Pattern(300, 11, 5);
    MixerWave* w = Wave(samples);
    ASSERT_EQ(Play(4, w, kMixPlayClear | kMixPlayNow, kMixLoopForever), kMixerOk);
    Run(1000);
    size_t heard = Played().size();
    ASSERT_EQ(MixerFlushChannel(session_, 4, 0), kMixerOk);
    Run(1000);
    size_t more = Played().size() - heard;
    EXPECT_GT(more, 0u);
    // Start sets four blocks of 512 bytes, so no more than 2048 bytes can have been queued when
    // the channel was flushed.
    EXPECT_LE(more, 4u * 512u) << "at most the blocks already queued";
    // The check runs over the whole record, so the bytes heard after the flush must carry on the
    // loop without a gap.
    for (size_t i = 0; i < Played().size(); ++i) ASSERT_EQ(Played()[i], samples[i % 300]) << i;
}

TEST_F(Mixer, DeactivationKeepsThePositionAndActivationResumesFromIt) {
    Start();
    std::vector<uint8_t> samples = Pattern(5000, 1, 0);
    MixerWave* w = Wave(samples);
    ASSERT_EQ(Play(0, w, kMixPlayClear | kMixPlayNow), kMixerOk);
    // About 1100 of the 5000 bytes are heard in this time, so the session is deactivated in the
    // middle of the wave.
    Run(100);
    ASSERT_EQ(MixerActivate(session_, FALSE), kMixerOk);
    EXPECT_EQ(session_->device, nullptr);
    EXPECT_EQ(session_->window, nullptr);
    size_t heard = Played().size();
    // Blocks that were mixed but not heard are given back: the position returns to the last byte
    // heard, or the sound would skip ahead on resuming.
    EXPECT_EQ(session_->mixPosition, heard) << "the mix resumes where the sound was heard";
    Run(1000);
    EXPECT_EQ(Played().size(), heard);
    ASSERT_EQ(MixerActivate(session_, TRUE), kMixerOk);
    EXPECT_EQ(MixerActivate(session_, TRUE), kMixerOk) << "already active";
    Run(1000);
    ASSERT_GE(Played().size(), 5000u);
    // One comparison covers both halves, so a byte repeated or lost where the stream was resumed
    // shifts the rest and fails.
    for (size_t i = 0; i < 5000; ++i) ASSERT_EQ(Played()[i], samples[i]) << i;
}

TEST_F(Mixer, OneSessionIsActiveAtATime) {
    Start();
    HMIXSESSION second = MixerOpenSession(nullptr);
    ASSERT_NE(second, nullptr);
    // A second session may be opened beside the active one, but it can't take the device from it.
    // It can still be closed normally.
    EXPECT_EQ(MixerActivate(second, TRUE), kMixerBadState);
    EXPECT_EQ(MixerCloseSession(second), kMixerOk);
}

TEST_F(Mixer, ADeviceThatRefusesBlocksLosesThemAndTheStreamGoesOn) {
    winlayer::HeadlessAudioSetup setup;
    // The device refuses one write and then takes the following ones.
    setup.refusedWrites = 1;
    winlayer::HeadlessAudioConfigure(setup);
    Start("[general]\nShowDevices=1\n");
    MixerWave* w = Wave(Pattern(2000, 1, 0));
    winlayer::HeadlessClearRecords();
    ASSERT_EQ(Play(0, w, 0), kMixerOk);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text, "Failed to write block to device");
    Run(2000);
    // The 2000 bytes need four blocks, and losing one of them leaves 1536 bytes; the bound of 1024
    // allows for one block less.
    EXPECT_GE(Played().size(), 1024u);
    // The play has to end although part of it was never heard, or its channel would stay busy for
    // good.
    EXPECT_TRUE(Idle(0));
}

TEST_F(Mixer, FailedActivationReleasesWhatItMade) {
    winlayer::HeadlessAudioSetup setup;
    setup.prepareError = MMSYSERR_NOMEM;
    winlayer::HeadlessAudioConfigure(setup);
    WriteIni("[general]\nShowDevices=1\n");
    session_ = MixerOpenSession(nullptr);
    // A header that can't be prepared gives the plain result 1, while a device that can't be
    // opened, tried below, passes on its own error code.
    EXPECT_EQ(MixerActivate(session_, TRUE), 1);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text, "Unable to prepare wave header.");
    // Neither the global state nor the session may keep a trace of the failed attempt, since the
    // same session is activated again below.
    EXPECT_EQ(MixerState().active, nullptr);
    EXPECT_EQ(session_->device, nullptr);
    setup.prepareError = MMSYSERR_NOERROR;
    setup.openError = MMSYSERR_ALLOCATED;
    winlayer::HeadlessAudioConfigure(setup);
    EXPECT_EQ(MixerActivate(session_, TRUE), MMSYSERR_ALLOCATED);
    EXPECT_EQ(session_->active, 0);
}

TEST_F(Mixer, AStereoSessionPlaysMonoWavesOnBothSidesInWholeFrames) {
    MixerConfig stereo{10, 1, 2, 0};
    Start("", &stereo);
    ASSERT_EQ(session_->format.wf.nBlockAlign, 2);
    // The odd number of samples doubles to 602 bytes, which is not a whole number of blocks but is
    // a whole number of two-byte frames.
    std::vector<uint8_t> samples = Pattern(301, 3, 7);
    MixerWave* w = Wave(samples);
    ASSERT_EQ(w->length, 602u);
    ASSERT_EQ(Play(0, w, kMixPlayClear | kMixPlayNow), kMixerOk);
    Run(15); // 330.75 bytes at 22050 bytes a second: the clock reads whole frames
    EXPECT_EQ(MixerGetPosition(session_->device, 0) % 2, 0u);
    MixerWave* late = Wave(Pattern(100, 1, 1));
    ASSERT_EQ(Play(1, late, kMixPlayClear | kMixPlayNow), kMixerOk);
    // An odd start would put the left samples of this play on the right side for its whole length.
    EXPECT_EQ(session_->queues[1]->start % 2, 0u) << "a play starts on a frame";
    Run(1000);
    const std::vector<uint8_t>& played = Played();
    ASSERT_GE(played.size(), 602u);
    // Both waves are mono, so the two bytes of a frame stay equal even where the plays overlap; a
    // shift by one byte would break the pairs.
    for (size_t i = 0; i + 1 < played.size(); i += 2) ASSERT_EQ(played[i], played[i + 1]) << i;
}

TEST_F(Mixer, WithGoodWavePosAPlayStartsAtTheDevicesPosition) {
    Start("GoodWavePos=1\n");
    MixerWave* first = Wave(Pattern(4000, 1, 0));
    MixerWave* second = Wave(std::vector<uint8_t>(100, 250));
    ASSERT_EQ(Play(0, first, kMixPlayClear | kMixPlayNow), kMixerOk);
    Run(100);
    MMTIME t{};
    // The unit has to be chosen before the call, since the device reads this field to decide how
    // it reports the position.
    t.wType = TIME_BYTES;
    ASSERT_EQ(waveOutGetPosition(session_->device, &t, sizeof t), MMSYSERR_NOERROR);
    // The clock is not run between reading the position and this call, so both see the same moment
    // and the start can be compared exactly.
    ASSERT_EQ(Play(1, second, kMixPlayClear | kMixPlayNow), kMixerOk);
    uint32_t start = session_->queues[1]->start;
    EXPECT_EQ(start, t.u.cb) << "the stream began at the device's position 0";
    Run(1000);
    ASSERT_GT(Played().size(), start + 100);
    // The first wave rises by 1 from 0, so its byte at this position is start % 251, and the
    // second adds its constant 250 to the mix.
    EXPECT_EQ(Played()[start], Mix({static_cast<uint8_t>(start % 251), 250}))
        << "the second sound is heard from the position it was started at";
}
