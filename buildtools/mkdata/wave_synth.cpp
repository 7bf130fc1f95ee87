// Effect recipes, speech through espeak-ng, and WAVE files.
#include "wave_synth.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "mkdata.h"

// Produces 8-bit mono samples at kWaveRate from two sources, and packs such samples into WAVE
// files. SynthRecipe parses a recipe into segments and computes them one after another. SpeakTexts
// runs espeak-ng as child processes, keeps their waves in a cache folder under hashed names, and
// reads them back through WaveSamples8, which converts them to the same sample form. Both sources
// therefore give samples that WaveFile can take directly. Silence is 128 throughout.
extern char** environ;

namespace mkdata {

namespace {

// The result depends on the bytes alone, so cache names and noise seeds stay the same from run to
// run. Changing a constant here would orphan the cached speech and alter the noise effects.
uint64_t hashText(const std::string& text) { // FNV-1a
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// from and to hold the start and end frequencies of each voice of a chord, paired by index.
// ParseSegment ensures that both have the same length and at least one entry.
struct Segment {
    std::string wave;
    std::vector<double> from;
    std::vector<double> to;
    double ms = 0, volume = 0;
    bool decay = false;
};

// "440+660" gives {440, 660}. A part that is not a number becomes 0.
std::vector<double> Frequencies(const std::string& field) {
    std::vector<double> out;
    std::stringstream s(field);
    std::string part;
    while (std::getline(s, part, '+')) out.push_back(std::atof(part.c_str()));
    return out;
}

// Reads one segment such as "triangle 523 = 250 0.4 decay": a steady 523 Hz for 250 ms at volume
// 0.4, dying away.
bool ParseSegment(const std::string& text, Segment& seg, std::string& error) {
    std::stringstream in(text);
    std::string from, to, extra;
    // Five fields are required for "rest" as well, though its frequencies go unused.
    if (!(in >> seg.wave >> from >> to >> seg.ms >> seg.volume)) {
        error = "a segment needs WAVE FROM TO MILLISECONDS VOLUME: '" + text + "'";
        return false;
    }
    if (in >> extra) {
        if (extra != "decay") {
            error = "unknown segment option '" + extra + "'";
            return false;
        }
        seg.decay = true;
    }
    static const char* waves[] = {"sine", "square", "triangle", "saw", "noise", "rest"};
    bool known = false;
    for (const char* w : waves) known |= seg.wave == w;
    seg.from = Frequencies(from);
    // "=" holds the pitch by ending on the starting frequencies.
    seg.to = to == "=" ? seg.from : Frequencies(to);
    // The voice counts must match because the synthesis pairs the two lists by index: "440+660"
    // cannot glide to "880". The limit of 10000 ms bounds the samples of one segment.
    if (!known || seg.from.empty() || seg.to.size() != seg.from.size() || seg.ms <= 0 ||
        seg.ms > 10000 || seg.volume < 0 || seg.volume > 1) {
        error = "bad segment '" + text + "'";
        return false;
    }
    return true;
}

// Gives a value from -1 to 1; whole cycles drop out, so the phase may grow freely. The triangle
// runs -1, 0, 1, 0 at phases 0, 0.25, 0.5 and 0.75.
double waveAt(const std::string& wave, double phase) { // phase in cycles
    double f = phase - std::floor(phase);
    if (wave == "sine") return std::sin(2 * M_PI * f);
    if (wave == "square") return f < 0.5 ? 1 : -1;
    if (wave == "triangle") return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    return 2 * f - 1; // saw
}

} // namespace

bool SynthRecipe(const std::string& name, const std::string& recipe, std::vector<uint8_t>& samples,
                 std::string& error) {
    std::vector<Segment> segments;
    std::stringstream in(recipe);
    std::string part;
    while (std::getline(in, part, '|')) {
        Segment seg;
        if (!ParseSegment(part, seg, error)) return false;
        segments.push_back(seg);
    }
    if (segments.empty()) {
        error = "an empty recipe";
        return false;
    }
    // Seeding from the name gives each noise effect its own sound, yet the same one on each build.
    uint32_t seed = static_cast<uint32_t>(hashText(name)) | 1;
    // The filter state and the seed carry over from segment to segment, so adjoining noise
    // segments continue rather than restart.
    double lowpass = 0;
    samples.clear();
    for (const Segment& seg : segments) {
        const int count = static_cast<int>(seg.ms * kWaveRate / 1000);
        std::vector<double> phase(seg.from.size(), 0.0);
        for (int i = 0; i < count; ++i) {
            // t runs from 0 on the first sample to exactly 1 on the last; a segment of one sample
            // would otherwise divide by zero.
            double t = count > 1 ? double(i) / (count - 1) : 0;
            // Envelope: a short attack, then a hold or a fall, and a short release.
            double attack = std::min(1.0, i / (0.003 * kWaveRate));
            double release = std::min(1.0, (count - 1 - i) / (0.008 * kWaveRate));
            // The fall ends at exp(-4), about 0.018 of the volume, before the release takes it to
            // zero.
            double body = seg.decay ? std::exp(-4.0 * t) : 1.0;
            double level = seg.volume * attack * release * body;
            double v = 0;
            if (seg.wave == "noise") {
                seed = seed * 1103515245u + 12345u;
                // Maps 16 bits of the generator to the range from -1 to just under 1.
                double white = double((seed >> 8) & 0xFFFF) / 32768.0 - 1.0;
                double cutoff = seg.from[0] + (seg.to[0] - seg.from[0]) * t;
                // The frequencies of a noise segment act as the cutoff of a one-pole low-pass
                // filter, which can glide like a pitch. A higher cutoff brings k nearer to 1 and
                // lets more of the white noise through.
                double k = 1 - std::exp(-2 * M_PI * cutoff / kWaveRate);
                lowpass += k * (white - lowpass);
                v = lowpass * 1.5;
            } else if (seg.wave != "rest") {
                for (size_t n = 0; n < phase.size(); ++n) {
                    double f = seg.from[n] + (seg.to[n] - seg.from[n]) * t;
                    // Adding up the phase step by step keeps the wave continuous while the
                    // frequency glides; computing it from f * time would bend the pitch.
                    phase[n] += f / kWaveRate;
                    // Dividing by the number of voices keeps a chord within -1 to 1.
                    v += waveAt(seg.wave, phase[n]) / double(phase.size());
                }
            }
            // The clamp is needed for noise, whose gain of 1.5 can pass 1. The result lies between
            // 1 and 255, with 128 for silence.
            long s = std::lround(128 + 127 * std::max(-1.0, std::min(1.0, v * level)));
            samples.push_back(static_cast<uint8_t>(std::max(0L, std::min(255L, s))));
        }
    }
    return true;
}

// Walks the chunks of a RIFF file and converts the first data chunk. Only uncompressed mono of 8
// or 16 bits, at kWaveRate or twice that, is accepted.
bool WaveSamples8(const std::vector<uint8_t>& file, std::vector<uint8_t>& samples) {
    auto u16 = [&](size_t at) { return unsigned(file[at] | (file[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at) | (uint32_t(u16(at + 2)) << 16)); };
    if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
        std::string(file.begin() + 8, file.begin() + 12) != "WAVE")
        return false;
    unsigned bits = 0, channels = 0;
    uint32_t rate = 0;
    size_t at = 12;
    while (at + 8 <= file.size()) {
        std::string id(file.begin() + at, file.begin() + at + 4);
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        size_t available = file.size() - body;
        if (id == "fmt " && size >= 16 && available >= 16) {
            if (u16(body) != 1) return false;
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
        } else if (id == "data") {
            // A data chunk that comes before the format fails here too, because channels is still
            // 0.
            if (channels != 1 || (bits != 8 && bits != 16) ||
                (rate != uint32_t(kWaveRate) && rate != 2u * kWaveRate))
                return false;
            size_t bytes = std::min<size_t>(size, available); // streamed files give no size
            // Bytes read for each output sample: 16 bits at the double rate make 2 * 2 = 4, so two
            // input samples are averaged into one.
            const size_t step = (bits / 8) * (rate / kWaveRate);
            samples.clear();
            for (size_t i = 0; i + step <= bytes; i += step) {
                long sum = 0;
                for (size_t k = 0; k < step; k += bits / 8) {
                    size_t p = body + i + k;
                    // Both widths are brought to a signed 8-bit scale around 0. The 16-bit pair
                    // 512 and 1024 becomes 2 + 4, averages to 3 and is stored as 131.
                    sum += bits == 8 ? long(file[p]) - 128 : long(int16_t(u16(p))) / 256;
                }
                long s = sum / long(rate / kWaveRate) + 128;
                samples.push_back(static_cast<uint8_t>(std::max(0L, std::min(255L, s))));
            }
            return true;
        }
        // RIFF chunks are padded to an even length, so a chunk of 5 bytes is followed by one more
        // to skip.
        at = body + size + (size & 1);
    }
    return false;
}

// Works in two passes: the first makes the waves that the cache lacks, the second loads one for
// each text. On success samples has one entry per text, in the same order.
bool SpeakTexts(const std::vector<std::string>& texts, const std::string& cacheFolder,
                std::vector<std::vector<uint8_t>>& samples, std::string& error) {
    namespace fs = std::filesystem;
    // The voice and speed are part of the cache key, so a change of either speaks again.
    static const char* kVoice[] = {"espeak-ng", "-v", "en-us", "-s", "140", "-p", "60"};
    std::string voiceKey;
    for (const char* a : kVoice) voiceKey += std::string(a) + " ";
    std::error_code ec;
    fs::create_directories(cacheFolder, ec);

    struct Job {
        size_t index;
        std::string wave, textFile;
        pid_t pid = 0;
    };
    std::vector<Job> pending, running;
    samples.assign(texts.size(), {});
    for (size_t i = 0; i < texts.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%016llx",
                      static_cast<unsigned long long>(hashText(voiceKey + texts[i])));
        Job job{i, cacheFolder + "/" + name + ".wav", cacheFolder + "/" + name + ".txt"};
        // Equal texts share one file: speak each once.
        bool queued = false;
        for (const Job& p : pending) queued |= p.wave == job.wave;
        // A wave already in the cache needs no process, so a run with unchanged texts starts none.
        if (!queued && !fs::exists(job.wave)) pending.push_back(job);
    }
    // Settles one ended child: drops it from running, removes its text file and puts its wave into
    // the cache. Returns false, with error set, when the speech failed; a pid that is not in the
    // list is ignored.
    auto finish = [&](pid_t pid, int status) {
        for (size_t r = 0; r < running.size(); ++r)
            if (running[r].pid == pid) {
                Job job = running[r];
                running.erase(running.begin() + long(r));
                fs::remove(job.textFile, ec);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    error = "espeak-ng failed on '" + texts[job.index] + "'";
                    fs::remove(job.wave + ".part", ec);
                    return false;
                }
                // The wave gets its cache name only after the process succeeded, so an interrupted
                // run leaves at most a ".part" file, which is never taken for a finished wave.
                fs::rename(job.wave + ".part", job.wave, ec);
                if (ec)
                    error = "cannot keep the speech of '" + texts[job.index] + "': " + ec.message();
                return !ec;
            }
        return true;
    };
    bool ok = true;
    while (ok && (!pending.empty() || !running.empty())) {
        // At most four processes run at once. Taking jobs from the back does not disturb the
        // results, since the second pass goes by text.
        while (ok && !pending.empty() && running.size() < 4) {
            Job job = pending.back();
            pending.pop_back();
            std::string text = texts[job.index];
            if (!WriteFileAtomic(job.textFile, std::vector<uint8_t>(text.begin(), text.end()),
                                 error)) {
                ok = false;
                break;
            }
            std::string part = job.wave + ".part";
            // The argument list only borrows the strings of part and job.textFile, so both must
            // live until the spawn call has returned.
            std::vector<const char*> argv(std::begin(kVoice), std::end(kVoice));
            for (const char* a : {"-w", part.c_str(), "-f", job.textFile.c_str()})
                argv.push_back(a);
            argv.push_back(nullptr);
            if (posix_spawnp(&job.pid, "espeak-ng", nullptr, nullptr,
                             const_cast<char* const*>(argv.data()), environ) != 0) {
                error = "cannot run espeak-ng (is the espeak-ng package installed?)";
                ok = false;
                break;
            }
            // The job is copied in after the spawn has filled its pid, by which finish looks it
            // up.
            running.push_back(job);
        }
        if (running.empty()) break;
        int status = 0;
        // Waits for whichever child ends first, so a slow text does not hold up the free places.
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        ok = finish(pid, status) && ok;
    }
    while (!running.empty()) { // after a failure, reap what still runs
        int status = 0;
        pid_t pid = waitpid(running.back().pid, &status, 0);
        // Either branch takes one job off the list, so the loop ends even when a wait fails.
        if (pid > 0)
            finish(pid, status);
        else
            running.pop_back();
    }
    if (!ok) return false;
    // Cache names are computed again just as above, so equal texts load the same file and each
    // gets its own samples.
    for (size_t i = 0; i < texts.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%016llx",
                      static_cast<unsigned long long>(hashText(voiceKey + texts[i])));
        std::vector<uint8_t> file;
        if (!ReadFileBytes(cacheFolder + "/" + name + ".wav", file) ||
            !WaveSamples8(file, samples[i])) {
            error = "espeak-ng gave no usable wave for '" + texts[i] + "'";
            return false;
        }
    }
    return true;
}

// Builds a 44-byte header followed by the samples.
std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> f;
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(s[i]));
    };
    auto u16 = [&](unsigned v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    const uint32_t size = static_cast<uint32_t>(samples.size());
    text("RIFF");
    // The RIFF size counts all that follows this field, padding included, while the data size
    // leaves the padding out: 5 samples give 36 + 5 + 1 = 42 here and 5 there.
    u32(36 + size + (size & 1));
    text("WAVE");
    text("fmt ");
    u32(16);
    // Uncompressed, one channel. The byte rate equals the sample rate because each sample is one
    // byte.
    u16(1), u16(1), u32(kWaveRate), u32(kWaveRate), u16(1), u16(8);
    text("data");
    u32(size);
    f.insert(f.end(), samples.begin(), samples.end());
    if (size & 1) f.push_back(0);
    return f;
}

} // namespace mkdata
