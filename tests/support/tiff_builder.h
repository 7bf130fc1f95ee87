// Builds small TIFF files of either byte order for the reader's tests: entries with their values
// (laid out of line when they do not fit in the entry), then the pixel data. StripOffsets values
// count from the start of the pixel data; the builder moves them to the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tiffbuild {

struct Entry {
    uint16_t tag;
    uint16_t type;                // 1 BYTE, 3 SHORT, 4 LONG, 5 RATIONAL
    std::vector<uint32_t> values; // RATIONAL: numerator, denominator pairs
};

struct Tiff {
    bool bigEndian = false;
    std::vector<Entry> entries;
    std::vector<uint8_t> data;
    uint32_t nextIfd = 0; // written after the entries
};

inline int TypeSize(uint16_t type) {
    return type == 3 ? 2 : type == 4 ? 4 : type == 5 ? 8 : 1;
}

inline std::vector<uint8_t> Build(const Tiff& t) {
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            int shift = t.bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            out.push_back(uint8_t(v >> shift));
        }
    };
    auto putAt = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            int shift = t.bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            out[at + i] = uint8_t(v >> shift);
        }
    };
    out.push_back(t.bigEndian ? 'M' : 'I'), out.push_back(t.bigEndian ? 'M' : 'I');
    put(42, 2), put(8, 4), put(uint32_t(t.entries.size()), 2);
    const size_t entriesAt = out.size();
    out.resize(out.size() + 12 * t.entries.size());
    put(t.nextIfd, 4);
    // Out-of-line values, then the data.
    std::vector<size_t> valueAt(t.entries.size(), 0);
    for (size_t i = 0; i < t.entries.size(); ++i) {
        const Entry& e = t.entries[i];
        const size_t bytes =
            e.type == 5 ? 4 * e.values.size() : size_t(TypeSize(e.type)) * e.values.size();
        if (bytes <= 4) continue;
        valueAt[i] = out.size();
        for (uint32_t v : e.values) put(v, e.type == 5 ? 4 : TypeSize(e.type));
    }
    const uint32_t dataAt = uint32_t(out.size());
    out.insert(out.end(), t.data.begin(), t.data.end());
    for (size_t i = 0; i < t.entries.size(); ++i) {
        const Entry& e = t.entries[i];
        const size_t at = entriesAt + 12 * i;
        const uint32_t count =
            e.type == 5 ? uint32_t(e.values.size() / 2) : uint32_t(e.values.size());
        putAt(at, e.tag, 2), putAt(at + 2, e.type, 2), putAt(at + 4, count, 4);
        std::vector<uint32_t> values = e.values;
        if (e.tag == 273)
            for (uint32_t& v : values) v += dataAt;
        const int stride = e.type == 5 ? 4 : TypeSize(e.type);
        const size_t first = valueAt[i] ? valueAt[i] : at + 8;
        if (valueAt[i]) putAt(at + 8, uint32_t(valueAt[i]), 4);
        for (size_t k = 0; k < values.size(); ++k) putAt(first + k * stride, values[k], stride);
    }
    return out;
}

// A plain image: width x height, samples of 8 bits (or bits for one sample), one strip.
inline Tiff Plain(uint32_t width, uint32_t height, int samples, int bits, int photometric,
                  std::vector<uint8_t> data) {
    Tiff t;
    t.entries = {{256, 3, {width}},
                 {257, 3, {height}},
                 {258, 3, std::vector<uint32_t>(size_t(samples), uint32_t(bits))},
                 {259, 3, {1}},
                 {262, 3, {uint32_t(photometric)}},
                 {273, 4, {0}},
                 {277, 3, {uint32_t(samples)}},
                 {279, 4, {uint32_t(data.size())}}};
    t.data = std::move(data);
    return t;
}

} // namespace tiffbuild
