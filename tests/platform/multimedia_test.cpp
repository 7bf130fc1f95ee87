// waveOut on the headless device (played by the manual clock) and on SDL's dummy driver, mmio
// over memory and files, and the simple sound player.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "module_fixture.h"
#include "test_support.h"
#include "wave_fixture.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// Derives the frame size and byte rate the way PCM needs them: 2 channels of 16 bits at 22050 Hz
// give 4 bytes a frame and 88200 bytes a second. Bad values go through unchecked, so the format
// tests can use it as well.
WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits) {
    WORD align = static_cast<WORD>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// A device may update the flags from its own thread while a test polls them, so they are read
// atomically.
DWORD Flags(WAVEHDR& h) {
    return std::atomic_ref<DWORD>(h.dwFlags).load();
}

// Asks for the position in bytes. The question also makes the device play up to the current clock,
// which Run depends on.
DWORD Position(HWAVEOUT device) {
    MMTIME t{};
    t.wType = TIME_BYTES;
    EXPECT_EQ(waveOutGetPosition(device, &t, sizeof t), MMSYSERR_NOERROR);
    return t.u.cb;
}

// Runs one device on the manual clock with 8-bit mono at 11025 Hz, where a sample is a byte and
// 11025 bytes play in a second. A test may replace format_ before it calls Open.
class WaveOut : public ::testing::Test {
protected:
    void SetUp() override {
        winlayer::ClockUseManual(1000);
        format_ = Format(1, 11025, 8);
    }
    // Opens the device and prepares n blocks of length bytes, block i filled with byte i + 1.
    void Open(int n, DWORD length) {
        ASSERT_EQ(waveOutOpen(&device_, WAVE_MAPPER, &format_, 0, 0, CALLBACK_NULL),
                  MMSYSERR_NOERROR);
        // Both vectors get their full size before any address is taken. The device works with the
        // addresses of the headers and their data, so growing either vector later would leave it
        // with dangling pointers.
        data_.assign(n, std::vector<char>(length));
        headers_.assign(n, WAVEHDR{});
        for (int i = 0; i < n; ++i) {
            // Filling each block with its own number lets the played bytes show which block they
            // came from.
            data_[i].assign(length, static_cast<char>(i + 1));
            headers_[i].lpData = data_[i].data();
            headers_[i].dwBufferLength = length;
            ASSERT_EQ(waveOutPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR)),
                      MMSYSERR_NOERROR);
        }
    }
    void Write(int i) {
        ASSERT_EQ(waveOutWrite(device_, &headers_[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // Advances the clock and lets the device play up to it.
    void Run(DWORD ms) {
        winlayer::ClockAdvance(ms);
        Position(device_);
    }

    WAVEFORMATEX format_{};
    HWAVEOUT device_ = nullptr;
    std::vector<std::vector<char>> data_;
    std::vector<WAVEHDR> headers_;
};

} // namespace

TEST_F(WaveOut, HeadlessDeviceIsListedWithItsCapabilities) {
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    WAVEOUTCAPS caps{};
    ASSERT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Headless audio");
    EXPECT_EQ(caps.wChannels, 2);
    // Without WAVECAPS_SYNC, a write returns before the block has played.
    EXPECT_FALSE(caps.dwSupport & WAVECAPS_SYNC);
    EXPECT_EQ(waveOutGetDevCaps(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
    // With one device the only valid number is 0, so 1 is already out of range. WAVE_MAPPER above
    // stands for whichever device suits.
    EXPECT_EQ(waveOutGetDevCaps(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);

    winlayer::HeadlessAudioSetup none;
    none.devices = 0;
    winlayer::HeadlessAudioConfigure(none);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    EXPECT_EQ(waveOutOpen(&device_, WAVE_MAPPER, &format_, 0, 0, 0), MMSYSERR_BADDEVICEID);
}

TEST_F(WaveOut, FormatQueryTakesPcmOfOneOrTwoChannelsAndEightOrSixteenBits) {
    struct Case {
        WAVEFORMATEX format;
        MMRESULT result;
    } cases[] = {
        {Format(1, 11025, 8), MMSYSERR_NOERROR},
        {Format(2, 22050, 8), MMSYSERR_NOERROR},
        {Format(2, 44100, 16), MMSYSERR_NOERROR},
        {Format(3, 11025, 8), WAVERR_BADFORMAT},
        {Format(0, 11025, 8), WAVERR_BADFORMAT},
        {Format(1, 11025, 12), WAVERR_BADFORMAT},
        {Format(1, 0, 8), WAVERR_BADFORMAT},
        {WAVEFORMATEX{2, 1, 11025, 11025, 1, 8, 0}, WAVERR_BADFORMAT}, // not PCM
        {WAVEFORMATEX{1, 1, 11025, 22050, 1, 8, 0}, WAVERR_BADFORMAT}, // wrong byte rate
    };
    // A query opens nothing, so it accepts a null place for the handle and answers only whether
    // the format would do.
    for (const Case& c : cases)
        EXPECT_EQ(waveOutOpen(nullptr, 0, &c.format, 0, 0, WAVE_FORMAT_QUERY), c.result)
            << c.format.nChannels << " channels, " << c.format.nSamplesPerSec << " Hz, "
            << c.format.wBitsPerSample << " bits";
    HWAVEOUT device = nullptr;
    EXPECT_EQ(waveOutOpen(&device, 0, &format_, 0, 0, CALLBACK_WINDOW), MMSYSERR_INVALFLAG);
}

TEST_F(WaveOut, BlocksPlayInOrderAtTheByteRateOfTheClock) {
    Open(3, 1103); // 100 ms of 11025 Hz each, and a bit
    for (int i = 0; i < 3; ++i) Write(i);
    // No time has passed since the write, so the block is queued but not done.
    EXPECT_EQ(Flags(headers_[0]) & (WHDR_INQUEUE | WHDR_DONE), DWORD{WHDR_INQUEUE});
    // 100 ms are worth 1102.5 bytes and the fraction isn't played, which leaves one byte of the
    // first block.
    Run(100); // 1102 bytes
    EXPECT_EQ(Position(device_), 1102u);
    EXPECT_FALSE(Flags(headers_[0]) & WHDR_DONE);
    // 101 ms make 1113.5 bytes, so the first block of 1103 is finished and 10 bytes of the second
    // have played.
    Run(1);
    EXPECT_EQ(Position(device_), 1113u);
    EXPECT_TRUE(Flags(headers_[0]) & WHDR_DONE);
    EXPECT_FALSE(Flags(headers_[0]) & WHDR_INQUEUE);
    EXPECT_FALSE(Flags(headers_[1]) & WHDR_DONE);
    // Three blocks of 1103 bytes end at 3309, and the position stops there however much time
    // passes.
    Run(1000); // more than is queued: the device runs dry at the end of the last block
    EXPECT_EQ(Position(device_), 3309u);
    for (WAVEHDR& h : headers_) EXPECT_EQ(Flags(h) & (WHDR_DONE | WHDR_INQUEUE), DWORD{WHDR_DONE});

    const std::vector<uint8_t>& played = winlayer::HeadlessAudioPlayed();
    ASSERT_EQ(played.size(), 3309u);
    EXPECT_EQ(played[0], 1);
    // Bytes 1102 and 1103 lie on either side of the first boundary: the last of block 0 and the
    // first of block 1, with no gap or overlap.
    EXPECT_EQ(played[1102], 1);
    EXPECT_EQ(played[1103], 2);
    EXPECT_EQ(played[3308], 3);

    // A block written after the device ran dry starts playing when it is written.
    Write(0);
    // 50 ms give 551 bytes counted from the write. The time the device spent dry adds nothing.
    Run(50);
    EXPECT_EQ(Position(device_), 3309u + 551u);
    // A block is still queued, so the close is refused. The reset hands it back, and then the
    // close goes through.
    EXPECT_EQ(waveOutClose(device_), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutReset(device_), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, TheClockPumpPlaysWithoutWaveOutCalls) {
    Open(1, 100);
    Write(0);
    // 100 bytes last a little over 9 ms, so 20 ms are more than enough to finish the block.
    winlayer::ClockAdvance(20);
    GetTickCount(); // a clock read runs the back end, which plays the device
    EXPECT_TRUE(Flags(headers_[0]) & WHDR_DONE);
}

TEST_F(WaveOut, PauseHoldsThePositionAndResetReturnsEveryBlock) {
    Open(2, 2205);
    ASSERT_EQ(waveOutPause(device_), MMSYSERR_NOERROR);
    Write(0);
    Write(1);
    // Unpaused, 500 ms would have played all 4410 queued bytes. The paused time isn't made up
    // after the restart, so the next 100 ms give 1102 bytes as usual.
    Run(500);
    EXPECT_EQ(Position(device_), 0u);
    ASSERT_EQ(waveOutRestart(device_), MMSYSERR_NOERROR);
    Run(100);
    EXPECT_EQ(Position(device_), 1102u);
    // The device still uses this block, so it can't be unprepared until the reset below returns
    // it.
    EXPECT_EQ(waveOutUnprepareHeader(device_, &headers_[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    ASSERT_EQ(waveOutReset(device_), MMSYSERR_NOERROR);
    EXPECT_EQ(Position(device_), 0u);
    // The reset marks both blocks done, including the second, of which nothing was played.
    for (WAVEHDR& h : headers_) EXPECT_EQ(Flags(h) & (WHDR_DONE | WHDR_INQUEUE), DWORD{WHDR_DONE});
    // Reset leaves the device playing: a new block plays at once from position 0.
    Write(1);
    Run(10);
    EXPECT_EQ(Position(device_), 110u);
    ASSERT_EQ(waveOutReset(device_), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutUnprepareHeader(device_, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    // A header that was unprepared must be prepared again before it can be written.
    EXPECT_EQ(waveOutWrite(device_, &headers_[0], sizeof(WAVEHDR)), WAVERR_UNPREPARED);
    EXPECT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutWrite(device_, &headers_[1], sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveOut, StereoPlaysWholeFramesAndPositionsConvert) {
    format_ = Format(2, 22050, 16); // 88200 bytes a second, frames of 4 bytes
    Open(1, 8820);
    Write(0);
    Run(3); // 264.6 bytes are due: 264 in whole frames
    MMTIME t{};
    t.wType = TIME_BYTES;
    waveOutGetPosition(device_, &t, sizeof t);
    EXPECT_EQ(t.u.cb, 264u);
    t.wType = TIME_SAMPLES;
    waveOutGetPosition(device_, &t, sizeof t);
    EXPECT_EQ(t.wType, UINT{TIME_SAMPLES});
    // 264 bytes in frames of 4 make 66 samples. At 22050 Hz that is 2.99 ms, which the query in
    // milliseconds cuts down to 2.
    EXPECT_EQ(t.u.sample, 66u);
    t.wType = TIME_MS;
    waveOutGetPosition(device_, &t, sizeof t);
    EXPECT_EQ(t.u.ms, 2u);
    t.wType = 0x0008; // a format the device does not keep is answered in bytes
    waveOutGetPosition(device_, &t, sizeof t);
    // The device writes the format it used back into wType, so a caller has to look there before
    // reading the value.
    EXPECT_EQ(t.wType, UINT{TIME_BYTES});
    waveOutReset(device_);
    waveOutClose(device_);
}

TEST_F(WaveOut, FailuresOfTheDeviceAreReported) {
    winlayer::HeadlessAudioSetup setup;
    setup.openError = MMSYSERR_ALLOCATED;
    winlayer::HeadlessAudioConfigure(setup);
    HWAVEOUT device = nullptr;
    EXPECT_EQ(waveOutOpen(&device, 0, &format_, 0, 0, 0), MMSYSERR_ALLOCATED);
    EXPECT_EQ(waveOutOpen(nullptr, 0, &format_, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR)
        << "a query does not open the device";
    setup.openError = MMSYSERR_NOERROR;
    // Makes one write fail and lets the next pass: block 0 is refused and block 1 is taken.
    setup.refusedWrites = 1;
    winlayer::HeadlessAudioConfigure(setup);
    Open(2, 10);
    EXPECT_EQ(waveOutWrite(device_, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_NOMEM);
    // A refused block must not look queued, or its owner would wait for it forever.
    EXPECT_FALSE(Flags(headers_[0]) & WHDR_INQUEUE);
    Write(1);
    waveOutReset(device_);
    waveOutClose(device_);
}

TEST(WaveOutSdl, WithoutADeviceTheDummyDriverPlaysBlocksInRealTime) {
    setenv("DAUBEL_BACKEND", "sdl", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1); // SDL's choice finds nothing
    // This driver plays in real time, so the wait below needs a clock that moves by itself.
    winlayer::ClockUseReal();
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    WAVEOUTCAPS caps{};
    ASSERT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    // The name shows that the fallback took place, since no driver has the name asked for above.
    EXPECT_STREQ(caps.szPname, "SDL audio (dummy)");
    WAVEFORMATEX format = Format(1, 11025, 8);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<char> samples(1102, 100); // 100 ms
    WAVEHDR header{};
    header.lpData = samples.data();
    header.dwBufferLength = static_cast<DWORD>(samples.size());
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    // The wait polls the flag and gives up after 5 seconds, so a device that never plays fails the
    // test instead of hanging it. The block itself lasts about 100 ms.
    DWORD start = GetTickCount();
    ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    while (!(Flags(header) & WHDR_DONE) && GetTickCount() - start < 5000) Sleep(5);
    EXPECT_TRUE(Flags(header) & WHDR_DONE);
    EXPECT_EQ(Position(device), 1102u);
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST(SndPlaySound, ANullSoundStopsAndOthersAreNotFound) {
    // A null name only stops what is playing, and succeeds when nothing is.
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    // SND_NODEFAULT rules out a default sound in place of the missing one.
    EXPECT_FALSE(sndPlaySound("chimes.wav", SND_ASYNC | SND_NODEFAULT));
}

// ---- mmio ----

namespace {

// Packs the first four characters into a chunk id. Shorter names need their padding spaces, as in
// "fmt ", because four characters are always read.
FOURCC Id(const char* s) {
    return mmioFOURCC(s[0], s[1], s[2], s[3]);
}

} // namespace

TEST(Mmio, DescendsIntoARiffFileByFormAndChunk) {
    // The chunks start at offsets 12, 24 and 36: LIST takes 8 + 4 bytes, "odd " takes 8 + 3 and a
    // pad byte, and "data" comes last.
    std::vector<uint8_t> bytes =
        wavefix::Riff({{"LIST", {'I', 'N', 'F', 'O'}}, {"odd ", {1, 2, 3}}, {"data", {7, 8}}});
    MMIOINFO info = wavefix::MemoryFile(bytes);
    HMMIO file = mmioOpen(nullptr, &info, MMIO_READ);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    riff.fccType = Id("WAVE");
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    // The size in the RIFF header leaves out the 8 bytes of the id and the size itself.
    EXPECT_EQ(riff.cksize, bytes.size() - 8);
    EXPECT_EQ(riff.dwDataOffset, 8u);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), 12) << "the position follows the form type";

    MMCKINFO chunk{};
    chunk.ckid = Id("data"); // found past a chunk of odd size and its pad byte
    ASSERT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.cksize, 2u);
    char got[4] = {};
    EXPECT_EQ(mmioRead(file, got, 4), 2) << "a read past the end comes back short";
    EXPECT_EQ(got[0], 7);
    EXPECT_EQ(mmioRead(file, got, 4), 0);

    // Descending without a flag takes the next chunk; a missing one leaves the position alone.
    mmioSeek(file, 12, SEEK_SET);
    MMCKINFO any{};
    ASSERT_EQ(mmioDescend(file, &any, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(any.ckid, FOURCC_LIST);
    EXPECT_EQ(any.fccType, Id("INFO"));
    // Ascending moves to the end of the LIST chunk, so the next descend finds the chunk after it
    // rather than something inside it.
    ASSERT_EQ(mmioAscend(file, &any, 0), MMSYSERR_NOERROR);
    MMCKINFO odd{};
    ASSERT_EQ(mmioDescend(file, &odd, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(odd.ckid, Id("odd "));
    ASSERT_EQ(mmioAscend(file, &odd, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), static_cast<LONG>(odd.dwDataOffset + 4))
        << "ascending passes the pad byte";
    LONG here = mmioSeek(file, 0, SEEK_CUR);
    MMCKINFO missing{};
    missing.ckid = Id("fmt ");
    EXPECT_EQ(mmioDescend(file, &missing, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    // A failed search puts the position back where it was, so the caller can go on from there.
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), here);
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioRead(file, got, 1), -1);
}

TEST(Mmio, ChunkSizesNeverLeadOutOfTheParentOrTheFile) {
    // A first chunk claims nearly 4 GB: the search ends instead of wrapping into the file.
    std::vector<uint8_t> bytes = wavefix::Riff({{"junk", {}}, {"data", {1}}});
    // Bytes 16 to 19 hold the size of the first chunk, whose data begins at 20. With 0xFFFFFFFF
    // and the pad byte, a 32-bit sum would come back to 20, which is exactly where the "data"
    // chunk starts.
    bytes[16] = bytes[17] = bytes[18] = 0xFF;
    bytes[19] = 0xFF;
    MMIOINFO info = wavefix::MemoryFile(bytes);
    HMMIO file = mmioOpen(nullptr, &info, MMIO_READ);
    MMCKINFO riff{};
    riff.fccType = Id("WAVE");
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    MMCKINFO chunk{};
    chunk.ckid = Id("data");
    EXPECT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);

    // A parent that ends before a chunk hides it.
    std::vector<uint8_t> small = wavefix::Riff({{"fmt ", {1, 2}}, {"data", {1}}});
    // The 10 bytes are the chunk's 8-byte header and its 2 bytes of data. Only the low byte of the
    // size needs changing, as so small a file leaves the others zero.
    small[4] = 4 + 10; // the form type and the "fmt " chunk only
    MMIOINFO smallInfo = wavefix::MemoryFile(small);
    file = mmioOpen(nullptr, &smallInfo, MMIO_READ);
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    // The same parent still gives access to the chunk inside it, so the refusal above came from
    // the boundary and not from a damaged file.
    chunk.ckid = Id("fmt ");
    EXPECT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    mmioClose(file, 0);
}

TEST(Mmio, OpensFilesByWindowsPathAndReportsErrors) {
    std::string folder = testsupport::MakeTempFolder("mmio");
    std::vector<uint8_t> bytes = wavefix::Wave(1, 11025, 8, {1, 2, 3});
    modfix::WriteBytes(folder + "/tone.wav", bytes);
    // The file was written as tone.wav, so this also checks that a Windows path finds it whatever
    // the case.
    std::string path = winlayer::WinPathFromHost(folder) + "\\TONE.WAV";
    HMMIO file = mmioOpen(path.data(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    // Seeking to the end returns the length of the file. The position has to go back to 0 before
    // the search for the RIFF chunk.
    EXPECT_EQ(mmioSeek(file, 0, SEEK_END), static_cast<LONG>(bytes.size()));
    mmioSeek(file, 0, SEEK_SET);
    MMCKINFO riff{};
    riff.fccType = Id("WAVE");
    EXPECT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    mmioClose(file, 0);

    struct Case {
        std::string path;
        MMIOINFO info;
        DWORD flags;
        UINT error;
    } cases[] = {
        {winlayer::WinPathFromHost(folder) + "\\none.wav", MMIOINFO{}, MMIO_READ,
         MMIOERR_FILENOTFOUND},
        {path, MMIOINFO{}, MMIO_WRITE, MMIOERR_CANNOTWRITE},
        {"", MMIOINFO{}, MMIO_READ, MMIOERR_OUTOFMEMORY}, // memory without a buffer
    };
    // A null file name together with FOURCC_MEM asks for a memory file, but this one has no buffer
    // to read from.
    cases[2].info.fccIOProc = FOURCC_MEM;
    for (Case& c : cases) {
        // A value that is none of the expected errors, so the test fails if mmioOpen leaves the
        // field untouched.
        c.info.wErrorRet = 12345;
        EXPECT_EQ(mmioOpen(c.path.empty() ? nullptr : c.path.data(), &c.info, c.flags), nullptr);
        EXPECT_EQ(c.info.wErrorRet, c.error) << c.path;
    }
}
