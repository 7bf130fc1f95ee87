// RIFF WAVE files made in memory for the multimedia and mixer tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/multimedia.h"

namespace wavefix {

inline void PutWord(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    PutWord(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
}

inline std::vector<uint8_t> FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate,
                                        uint16_t bits) {
    std::vector<uint8_t> f;
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    PutWord(f, tag, 2);
    PutWord(f, channels, 2);
    PutWord(f, rate, 4);
    PutWord(f, rate * align, 4);
    PutWord(f, align, 2);
    PutWord(f, bits, 2);
    return f;
}

// A RIFF file of form "WAVE" holding the chunks given, in order.
inline std::vector<uint8_t>
Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
     const char* form = "WAVE") {
    std::vector<uint8_t> body(form, form + 4);
    for (const auto& [id, data] : chunks) PutChunk(body, id.c_str(), data);
    std::vector<uint8_t> out;
    PutChunk(out, "RIFF", body);
    return out;
}

// A PCM wave of the samples as given (bytes of little-endian samples).
inline std::vector<uint8_t> Wave(uint16_t channels, uint32_t rate, uint16_t bits,
                                 const std::vector<uint8_t>& samples) {
    return Riff({{"fmt ", FormatChunk(WAVE_FORMAT_PCM, channels, rate, bits)}, {"data", samples}});
}

// 16-bit samples as the bytes of a data chunk.
inline std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) PutWord(out, static_cast<uint16_t>(s), 2);
    return out;
}

// An MMIOINFO over bytes, as the "MEM " procedure takes them.
inline MMIOINFO MemoryFile(std::vector<uint8_t>& bytes) {
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<HPSTR>(bytes.data());
    info.cchBuffer = static_cast<LONG>(bytes.size());
    return info;
}

} // namespace wavefix
