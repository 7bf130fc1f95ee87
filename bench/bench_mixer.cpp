// Mixing eight looping channels into the output stream of a 22,050 Hz stereo session: each
// call mixes one second of output (44,100 bytes) through the block fill. "core_percent" is the
// time of one second of output as a percentage of one core (a single-threaded loop, timed on the
// wall clock), beside memcpy of the same bytes, the reference that makes the figure travel
// between machines.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"

#include "media/mixer.h"
#include "media/mixer_output.h"
#include "media/mixer_session.h"
#include "win/win32.h"

namespace {

constexpr uint32_t kBytesPerSecond = 22050 * 2;

struct Stage {
    HMIXSESSION session = nullptr;
    std::vector<MixerWave*> waves;
    MixerBlock block{};
    Stage() {
        setenv("DAUBEL_BACKEND", "headless", 0);
        winlayer::ClockUseManual(1000);
        MixerStartup(nullptr);
        MixerConfig config{10, 3, 2, 22};
        session = MixerOpenSession(&config);
        if (!session || MixerOpenChannel(session, 8, 2) || MixerActivate(session, TRUE))
            std::abort();
        for (int ch = 0; ch < 8; ++ch) {
            // Mono waves of different lengths, so that loop ends fall apart.
            std::vector<uint8_t> samples(3001 + 977 * static_cast<size_t>(ch));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<uint8_t>(128 + ((i * (ch + 3)) % 64) - 32);
            std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0,    0,    0,   0,   'W',  'A',
                                         'V', 'E', 'f', 'm', 't',  ' ',  16,  0,   0,    0,
                                         1,   0,   1,   0,   0x22, 0x56, 0,   0,   0x22, 0x56,
                                         0,   0,   1,   0,   8,    0,    'd', 'a', 't',  'a'};
            uint32_t n = static_cast<uint32_t>(samples.size());
            for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(n >> (8 * i)));
            file.insert(file.end(), samples.begin(), samples.end());
            uint32_t riff = static_cast<uint32_t>(file.size() - 8);
            for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
            MMIOINFO info{};
            info.fccIOProc = FOURCC_MEM;
            info.pchBuffer = reinterpret_cast<HPSTR>(file.data());
            info.cchBuffer = static_cast<LONG>(file.size());
            MixerWave* w =
                MixerOpenWave(session, reinterpret_cast<LPCSTR>(&info), nullptr, kMixWaveMemory);
            if (!w) std::abort();
            waves.push_back(w);
            MixerPlayParams play{kMixerPlayParamsSize, session, ch, w, nullptr, 0, kMixLoopForever};
            if (MixerPlay(&play)) std::abort();
        }
        block.session = session;
    }
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

} // namespace

int main(int argc, char** argv) {
    bench::AddCase("MixEightChannels/1 second", [] {
        Stage& s = TheStage();
        auto from = std::make_shared<std::vector<uint8_t>>(kBytesPerSecond, 1);
        auto to = std::make_shared<std::vector<uint8_t>>(kBytesPerSecond);
        bench::Comparison c;
        c.keep = {from, to};
        uint32_t length = s.session->blockLength;
        c.work = [&s, length] {
            for (uint32_t done = 0; done < kBytesPerSecond; done += length) {
                MixerFillBlock(&s.block, 0);
                benchmark::DoNotOptimize(s.block.samples);
            }
        };
        // memcpy of the same second of output, a block at a time.
        c.references.push_back({"memcpy", [from, to, length] {
                                    for (uint32_t done = 0; done < kBytesPerSecond; done += length)
                                        std::memcpy(to->data() + done, from->data() + done,
                                                    std::min(length, kBytesPerSecond - done));
                                    benchmark::ClobberMemory();
                                }});
        c.realSeconds = 1.0;
        return c;
    });
    return bench::Main(argc, argv);
}
