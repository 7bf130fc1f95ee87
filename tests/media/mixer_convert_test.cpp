// Conversion of waves to the session's format, against the conversion rules.
#include "media/mixer_convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wave_fixture.h"

namespace {

PCMWAVEFORMAT Pcm(WORD channels, DWORD rate, WORD bits) {
    WORD align = static_cast<WORD>(channels * bits / 8);
    return PCMWAVEFORMAT{{WAVE_FORMAT_PCM, channels, rate, rate * align, align}, bits};
}

// The converted bytes, or an empty vector when the conversion refused.
std::vector<uint8_t> Convert(const PCMWAVEFORMAT& wave, const std::vector<uint8_t>& data,
                             const PCMWAVEFORMAT& session) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> out(
        MixerConvert(wave, data.data(), static_cast<uint32_t>(data.size()), session, &length));
    if (!out) return {};
    return std::vector<uint8_t>(out.get(), out.get() + length);
}

const PCMWAVEFORMAT kMono11 = Pcm(1, 11025, 8);

} // namespace

TEST(MixerConvert, SixteenBitSamplesBecomeTheQuotientBy256Plus128) {
    // s / 256 is taken toward zero.
    std::vector<uint8_t> in = wavefix::Samples16({-32768, -256, -255, -1, 0, 255, 256, 32767});
    EXPECT_EQ(Convert(Pcm(1, 11025, 16), in, kMono11),
              (std::vector<uint8_t>{0, 127, 128, 128, 128, 128, 129, 255}));
}

TEST(MixerConvert, ChannelsAreDoubledOrAveraged) {
    EXPECT_EQ(Convert(kMono11, {10, 200}, Pcm(2, 11025, 8)),
              (std::vector<uint8_t>{10, 10, 200, 200}));
    // (left + right) / 2, truncated; a trailing half frame is dropped.
    EXPECT_EQ(Convert(Pcm(2, 11025, 8), {10, 13, 255, 0, 9}, kMono11),
              (std::vector<uint8_t>{11, 127}));
}

TEST(MixerConvert, WholeRatiosStepOrAverage) {
    struct Case {
        const char* what;
        PCMWAVEFORMAT wave, session;
        std::vector<uint8_t> in, out;
    } cases[] = {
        // factor 2 up: a, a + q with q = (b - a) / 2 toward zero; the last frame twice
        {"up by 2", kMono11, Pcm(1, 22050, 8), {10, 13, 10, 40}, {10, 11, 13, 12, 10, 25, 40, 40}},
        // factor 4 up: q = (20 - 0) / 4 = 5
        {"up by 4", kMono11, Pcm(1, 44100, 8), {0, 20}, {0, 5, 10, 15, 20, 20, 20, 20}},
        // factor 2 down: 128 + (sum of (s - 128)) / 2 toward zero; the last output frame copies
        // the first of its group; the odd frame is dropped
        {"down by 2", Pcm(1, 22050, 8), kMono11, {130, 133, 100, 99, 50, 60, 7}, {131, 100, 50}},
        {"down by 2 toward zero", Pcm(1, 22050, 8), kMono11, {127, 126, 0, 0}, {127, 0}},
        {"stereo down by 4",
         Pcm(2, 44100, 8),
         Pcm(2, 11025, 8),
         {128, 0, 132, 0, 128, 0, 132, 0, 1, 2, 3, 4, 5, 6, 7, 8},
         {130, 0, 1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(c.wave, c.in, c.session), c.out) << c.what;
}

TEST(MixerConvert, OtherRatiosAreResampledAtTheRightPitch) {
    // 8000 Hz into 11025 Hz: 8 frames give 8 x 11025 / 8000 = 11 frames, each interpolated at
    // its exact place j x 8000 / 11025 in the input.
    std::vector<uint8_t> in = {0, 80, 160, 240, 160, 80, 0, 100};
    std::vector<uint8_t> out = Convert(Pcm(1, 8000, 8), in, kMono11);
    ASSERT_EQ(out.size(), 11u);
    for (size_t j = 0; j < out.size(); ++j) {
        uint64_t at = j * 8000;
        size_t i = at / 11025;
        int a = in[i], b = i + 1 < in.size() ? in[i + 1] : a;
        int expected = a + (b - a) * static_cast<int64_t>(at % 11025) / 11025;
        EXPECT_EQ(out[j], expected) << "frame " << j;
    }
    // 48000 Hz into 22050 Hz: 480 frames give 220.
    EXPECT_EQ(Convert(Pcm(1, 48000, 8), std::vector<uint8_t>(480, 128), Pcm(1, 22050, 8)).size(),
              220u);
}

TEST(MixerConvert, MalformedWavesAreRefused) {
    struct Case {
        const char* what;
        PCMWAVEFORMAT wave;
        std::vector<uint8_t> in;
    } cases[] = {
        {"rate 0", Pcm(1, 0, 8), {1, 2, 3}},
        {"no channels", Pcm(0, 11025, 8), {1, 2, 3}},
        {"three channels", Pcm(3, 11025, 8), {1, 2, 3}},
        {"12 bits", Pcm(1, 11025, 12), {1, 2, 3}},
        {"no whole frame", Pcm(2, 11025, 16), {1, 2, 3}},
        {"fewer frames than the factor", Pcm(1, 44100, 8), {1, 2, 3}},
        {"too long once converted", Pcm(1, 1, 8), std::vector<uint8_t>(7000, 1)},
    };
    for (const Case& c : cases) EXPECT_TRUE(Convert(c.wave, c.in, kMono11).empty()) << c.what;
}
