// The fill of output blocks and the play position, on a session laid out by hand.
#include "media/mixer_output.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "media/mixer_session.h"
#include "win/win32.h"

namespace {

// The session, block and plays are plain members, so blocks are filled without a wave device.
// Plays hang on session_.queues, one linked list per channel.
class MixerFill : public ::testing::Test {
protected:
    void SetUp() override {
        winlayer::ClockUseManual(5000);
        session_.magic = session_.magic2 = kMixerMagic;
        for (auto& q : session_.queues) q = nullptr;
        session_.format = PCMWAVEFORMAT{{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};
        session_.blockLength = 512;
        session_.blockCount = 2;
        // MixerGetPosition and MixerSetPosition take no session and work on the active one, so the
        // hand-made session has to be registered here.
        MixerState().active = &session_;
    }
    // The session is a member of the fixture, so the global pointer has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { MixerState().active = nullptr; }

    // Queues a play of data on the channel from start, repeated loops more times.
    MixerChannel* Queue(int channel, const std::vector<uint8_t>& data, uint32_t start,
                        uint16_t loops = 0) {
        // The play keeps only a pointer to the data, so the caller's vector has to outlive the
        // fills. plays_ has room for eight plays in a test.
        MixerChannel& p = plays_[used_++];
        p = MixerChannel{};
        p.data = data.data();
        p.length = static_cast<uint32_t>(data.size());
        p.params.loops = loops;
        p.start = start;
        p.end = MixerPlayEnd(start, p.length, loops);
        // Walking the link rather than the node lets an empty queue and a filled one take the same
        // path, and plays stay in the order queued.
        MixerChannel** link = &session_.queues[channel];
        while (*link) link = &(*link)->next;
        *link = &p;
        return &p;
    }
    // Each call fills the block that follows the last one, because the fill moves mixPosition on.
    // It also expects the fill to report that it had something to play.
    std::vector<uint8_t> Fill() {
        block_.session = &session_;
        EXPECT_EQ(MixerFillBlock(&block_, 0), 1);
        return std::vector<uint8_t>(block_.samples, block_.samples + session_.blockLength);
    }

    MixerSession session_{};
    MixerBlock block_{};
    MixerChannel plays_[8];
    int used_ = 0;
};

std::vector<uint8_t> Ramp(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

} // namespace

// The block covers positions 0 to 511 and the wave 300 to 399, since an end is the position after
// the last byte.
TEST_F(MixerFill, AStartInsideTheBlockIsPrecededBySilenceAndItsEndFollowedByIt) {
    std::vector<uint8_t> wave = Ramp(100, 1);
    Queue(0, wave, 300);
    std::vector<uint8_t> out = Fill();
    for (int i = 0; i < 300; ++i) ASSERT_EQ(out[i], 128) << i;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(out[300 + i], wave[i]) << "the whole wave, its last byte too";
    for (int i = 400; i < 512; ++i) ASSERT_EQ(out[i], 128) << i;
    EXPECT_EQ(block_.position, 0u);
    EXPECT_EQ(session_.mixPosition, 512u);
    block_.session = &session_;
    EXPECT_EQ(MixerFillBlock(&block_, 0), 0) << "nothing is left to play";
}

TEST_F(MixerFill, ALoopStartsEachRepetitionAtTheWavesFirstByteAcrossBlocks) {
    std::vector<uint8_t> wave = Ramp(300, 10);
    Queue(0, wave, 0, kMixLoopForever);
    // The second block begins at position 512, which is byte 512 - 300 = 212 of the second
    // repetition.
    std::vector<uint8_t> first = Fill(), second = Fill();
    std::vector<uint8_t> stream(first);
    stream.insert(stream.end(), second.begin(), second.end());
    for (size_t i = 0; i < stream.size(); ++i) ASSERT_EQ(stream[i], wave[i % 300]) << i;
}

TEST_F(MixerFill, AFiniteLoopEndsAfterItsRepetitions) {
    std::vector<uint8_t> wave = Ramp(100, 10);
    // The end is 0 + 100 x (2 + 1) = 300.
    Queue(0, wave, 0, 2); // three times in all
    std::vector<uint8_t> out = Fill();
    for (int i = 0; i < 300; ++i) ASSERT_EQ(out[i], wave[i % 100]) << i;
    for (int i = 300; i < 512; ++i) ASSERT_EQ(out[i], 128) << i;
}

TEST_F(MixerFill, OverlappingPlaysAreMixedAndAChannelMovesOnToItsNextPlay) {
    std::vector<uint8_t> a(200, 200), b(100, 100), c(50, 250);
    Queue(0, a, 0);
    Queue(1, b, 150);
    Queue(0, c, 400); // behind a on the same channel
    std::vector<uint8_t> out = Fill();
    for (int i = 0; i < 150; ++i) ASSERT_EQ(out[i], 200) << i;
    // Both plays sound here: 200 is 72 above silence and 100 is 28 below it, so the mix is 172.
    for (int i = 150; i < 200; ++i) ASSERT_EQ(out[i], 128 + 72 - 28) << i;
    for (int i = 200; i < 250; ++i) ASSERT_EQ(out[i], 100) << i;
    for (int i = 250; i < 400; ++i) ASSERT_EQ(out[i], 128) << i;
    for (int i = 400; i < 450; ++i) ASSERT_EQ(out[i], 250) << i;
    // Plays that have ended are skipped, not retired, by the next fill.
    EXPECT_EQ(session_.queues[0]->end, 200u);
}

TEST_F(MixerFill, TheClockPositionKeepsWholeFramesAndRepositioningMovesBothSources) {
    session_.format = PCMWAVEFORMAT{{WAVE_FORMAT_PCM, 2, 44100, 88200, 2}, 8};
    // Setting the base 5 ms back makes the clock source read 5 ms of play. The odd byte 441 would
    // split a two-byte frame.
    session_.clockBase = GetTickCount() - 5;
    EXPECT_EQ(MixerGetPosition(nullptr, 0), 440u) << "5 ms at 88200 bytes a second is 441";
    MixerSetPosition(882000);
    EXPECT_EQ(MixerGetPosition(nullptr, 0), 882000u);
    EXPECT_EQ(MixerGetPosition(nullptr, 1), 882000u) << "no device reads 0, corrected";
    EXPECT_EQ(session_.mixPosition, 882000u);
    winlayer::ClockAdvance(1000);
    EXPECT_EQ(MixerGetPosition(nullptr, 0), 882000u + 88200u);
}

TEST_F(MixerFill, NoResetMovesAPlayToTheMixPositionAndAFinitePlayStaysFinite) {
    std::vector<uint8_t> wave(0x1000, 1);
    MixerChannel* finite = Queue(0, wave, 0);
    MixerChannel* endless = Queue(1, wave, 0, kMixLoopForever);
    // A mix position other than 0 shows that the start is really moved: the end becomes 0x800 +
    // 0x1000 = 0x1800.
    session_.mixPosition = 0x800;
    MixerRemixNoReset(0, finite);
    EXPECT_EQ(finite->start, 0x800u);
    EXPECT_EQ(finite->end, 0x1800u);
    // 0xFFFFFF00 + 0x1000 does not fit in 32 bits, and a wrapped end would lie before the start.
    session_.mixPosition = 0xFFFFFF00u;
    MixerRemixNoReset(0, finite);
    EXPECT_EQ(finite->start, 0xFFFFFF00u);
    EXPECT_EQ(finite->end, kMixerLastEnd) << "an end past the last position saturates";
    MixerRemixNoReset(0, endless);
    EXPECT_EQ(endless->end, kMixerForever);
}
