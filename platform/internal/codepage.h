// Windows-1252 and UTF-8 primitives shared by the layer and the build's host tools (rcc), which
// do not link the layer. Header only.
#pragma once

#include <cstddef>
#include <string>

namespace codepage {

// Code points of the bytes 0x80..0x9F; 0 marks the five bytes 1252 leaves unassigned, which map
// to the code points of their own value so that every byte survives a round trip.
inline constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

inline char32_t CodePointOf1252(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80]) return kHigh[b - 0x80];
    return b;
}

// The 1252 byte of a code point, or -1 when 1252 has none.
inline int Byte1252Of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    if (c < 0xA0 && !kHigh[c - 0x80]) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the UTF-8 sequence at text[i] into c and moves i past it. On a malformed or cut
// sequence returns false and moves i one byte on.
inline bool DecodeUtf8(const std::string& text, size_t& i, char32_t& c) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    size_t extra;
    if (b < 0x80)
        c = b, extra = 0;
    else if ((b & 0xE0) == 0xC0)
        c = b & 0x1F, extra = 1;
    else if ((b & 0xF0) == 0xE0)
        c = b & 0x0F, extra = 2;
    else if ((b & 0xF8) == 0xF0)
        c = b & 0x07, extra = 3;
    else {
        ++i;
        return false;
    }
    if (i + extra >= text.size() && extra) {
        ++i;
        return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
        unsigned char cb = static_cast<unsigned char>(text[i + k]);
        if ((cb & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    i += extra + 1;
    return true;
}

} // namespace codepage
