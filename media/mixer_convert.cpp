/*
 * Turns a wave's samples into unsigned 8-bit data with the session's channel count and rate.
 * MixerConvert checks the format and works out the output size before allocating, then passes the
 * samples through depth, channels and rate in that order, so the rate steps handle just 8-bit
 * frames in the session's layout. Whole-number rate ratios go to Rise or Fall, other ratios to
 * Resample, and equal rates skip the step. Each stage hands a vector to the next, and the last one
 * is copied into an array for the caller.
 */
#include "media/mixer_convert.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// Samples as 8-bit frames of the wave's channels.
std::vector<uint8_t> ToEightBits(const uint8_t* data, uint64_t samples, int bits) {
    std::vector<uint8_t> out(samples);
    if (bits == 8) {
        std::memcpy(out.data(), data, samples);
        return out;
    }
    for (uint64_t i = 0; i < samples; ++i) {
        // Samples are little-endian and signed. Dividing by 256 and adding 128 maps -32768 to 0, 0
        // to 128 (silence) and 32767 to 255.
        auto s = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        out[i] = static_cast<uint8_t>(s / 256 + 128);
    }
    return out;
}

std::vector<uint8_t> ToChannels(std::vector<uint8_t> in, int from, int to) {
    if (from == to) return in;
    size_t frames = in.size() / static_cast<size_t>(from);
    std::vector<uint8_t> out(frames * static_cast<size_t>(to));
    for (size_t i = 0; i < frames; ++i) {
        if (to == 2) {
            out[2 * i] = out[2 * i + 1] = in[i];
        } else {
            // The sum is formed as int, so it cannot overflow a byte: 100 and 201 give 150.
            out[i] = static_cast<uint8_t>((in[2 * i] + in[2 * i + 1]) / 2);
        }
    }
    return out;
}

std::vector<uint8_t> Rise(const std::vector<uint8_t>& in, size_t frames, int ch, uint32_t factor) {
    std::vector<uint8_t> out(frames * factor * static_cast<size_t>(ch));
    size_t o = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (uint32_t k = 0; k < factor; ++k) {
            for (int c = 0; c < ch; ++c) {
                int a = in[i * ch + c];
                if (i + 1 == frames) {
                    out[o++] = static_cast<uint8_t>(a);
                    continue;
                }
                // The step is a truncated whole number: from 100 to 110 with factor 4 it is 2,
                // giving 100, 102, 104, 106 and then 110. The last frame has no successor and is
                // repeated.
                int q = (in[(i + 1) * ch + c] - a) / static_cast<int>(factor);
                out[o++] = static_cast<uint8_t>(a + static_cast<int>(k) * q);
            }
        }
    }
    return out;
}

std::vector<uint8_t> Fall(const std::vector<uint8_t>& in, size_t frames, int ch, uint32_t factor) {
    // Input frames beyond the last full group are dropped: 10 frames with factor 4 give 2.
    size_t outFrames = frames / factor;
    std::vector<uint8_t> out(outFrames * static_cast<size_t>(ch));
    for (size_t j = 0; j < outFrames; ++j) {
        for (int c = 0; c < ch; ++c) {
            size_t first = j * factor;
            if (j + 1 == outFrames) {
                out[j * ch + c] = in[first * ch + c];
                continue;
            }
            long sum = 0;
            // Averaging distances from 128 makes the division round towards silence: 130 and 131
            // sum to 5, and 128 + 5 / 2 is 130. The final output frame takes its group's first
            // frame unaveraged.
            for (uint32_t t = 0; t < factor; ++t) sum += in[(first + t) * ch + c] - 128;
            out[j * ch + c] = static_cast<uint8_t>(128 + sum / static_cast<long>(factor));
        }
    }
    return out;
}

std::vector<uint8_t> Resample(const std::vector<uint8_t>& in, size_t frames, int ch, uint64_t from,
                              uint64_t to, size_t outFrames) {
    std::vector<uint8_t> out(outFrames * static_cast<size_t>(ch));
    for (size_t j = 0; j < outFrames; ++j) {
        uint64_t at = j * from;
        size_t i = static_cast<size_t>(at / to);
        // The remainder is signed because b - a may be negative, which unsigned arithmetic would
        // wrap. From 8000 to 11025, output frame 2 lies at 16000 / 11025: input frame 1 plus 4975
        // / 11025 of the way to frame 2.
        auto rest = static_cast<int64_t>(at % to);
        for (int c = 0; c < ch; ++c) {
            int a = in[i * ch + c];
            int b = i + 1 < frames ? in[(i + 1) * ch + c] : a;
            out[j * ch + c] = static_cast<uint8_t>(a + (b - a) * rest / static_cast<int64_t>(to));
        }
    }
    return out;
}

} // namespace

uint8_t* MixerConvert(const PCMWAVEFORMAT& wave, const uint8_t* data, uint32_t length,
                      const PCMWAVEFORMAT& session, uint32_t* outLength) {
    int bits = wave.wBitsPerSample;
    int from = wave.wf.nChannels, to = session.wf.nChannels;
    uint64_t rate = wave.wf.nSamplesPerSec, target = session.wf.nSamplesPerSec;
    if ((bits != 8 && bits != 16) || from < 1 || from > 2 || rate == 0 || target == 0)
        return nullptr;
    // An incomplete frame at the end is ignored: 10 bytes of 16-bit stereo hold 2 frames.
    uint64_t frames = length / static_cast<uint64_t>(from * bits / 8);
    uint64_t outFrames = frames;
    // These tests must match the ones that choose the rate step below, or the size checked would
    // not be the size produced.
    if (target > rate && target % rate == 0)
        outFrames = frames * (target / rate);
    else if (rate > target && rate % target == 0)
        outFrames = frames / (rate / target);
    else if (rate != target)
        outFrames = frames * target / rate;
    uint64_t outBytes = outFrames * static_cast<uint64_t>(to);
    // Output can be empty for a short wave, such as 3 frames going from 44100 to 11025. On a null
    // return outLength is not written.
    if (!outBytes || outBytes > kMixerMaxWaveBytes) return nullptr;

    std::vector<uint8_t> samples = ToEightBits(data, frames * from, bits);
    samples = ToChannels(std::move(samples), from, to);
    if (target > rate && target % rate == 0)
        samples = Rise(samples, frames, to, static_cast<uint32_t>(target / rate));
    else if (rate > target && rate % target == 0)
        samples = Fall(samples, frames, to, static_cast<uint32_t>(rate / target));
    else if (rate != target)
        samples = Resample(samples, frames, to, rate, target, outFrames);

    // The caller owns this array, which has to be released with delete[].
    auto* out = new (std::nothrow) uint8_t[samples.size()];
    if (!out) return nullptr;
    std::memcpy(out, samples.data(), samples.size());
    *outLength = static_cast<uint32_t>(samples.size());
    return out;
}
