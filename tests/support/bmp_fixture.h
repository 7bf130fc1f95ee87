// Small BMP files made by the tests themselves: 24-bit pictures from a pixel function, and 8-bit
// ones (plain or run-length encoded) whose pixel values are palette indices.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "module_fixture.h"

namespace bmpfix {

inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    std::memcpy(b.data() + at, &v, 2);
}
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// File header and BITMAPINFOHEADER for a bottom-up picture.
inline std::vector<uint8_t> Headers(int width, int height, int bits, int colours,
                                    uint32_t compression, uint32_t imageBytes) {
    std::vector<uint8_t> b(54 + 4 * colours, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size() + imageBytes));
    Put32(b, 10, static_cast<uint32_t>(b.size()));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint16_t>(bits));
    Put32(b, 30, compression);
    Put32(b, 34, imageBytes);
    Put32(b, 46, static_cast<uint32_t>(colours));
    for (int i = 0; i < colours; ++i) {
        b[54 + 4 * i] = static_cast<uint8_t>(i);
        b[55 + 4 * i] = static_cast<uint8_t>(i);
        b[56 + 4 * i] = static_cast<uint8_t>(i);
    }
    return b;
}

// A 24-bit picture; rgb(x, y) is 0xRRGGBB with y counted from the top.
inline std::vector<uint8_t> Rgb24(int width, int height,
                                  const std::function<uint32_t(int, int)>& rgb) {
    int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> b = Headers(width, height, 24, 0, 0, uint32_t(stride * height));
    for (int row = height - 1; row >= 0; --row) {
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t c = rgb(x, row);
            line[3 * x] = uint8_t(c);
            line[3 * x + 1] = uint8_t(c >> 8);
            line[3 * x + 2] = uint8_t(c >> 16);
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// An 8-bit picture of indices index(x, y) (y from the top), plain or BI_RLE8 (runs only).
inline std::vector<uint8_t>
Indexed8(int width, int height, const std::function<uint8_t(int, int)>& index, bool rle = false) {
    std::vector<uint8_t> data;
    int stride = (width + 3) & ~3;
    for (int row = height - 1; row >= 0; --row) {
        if (!rle) {
            std::vector<uint8_t> line(stride, 0);
            for (int x = 0; x < width; ++x) line[x] = index(x, row);
            data.insert(data.end(), line.begin(), line.end());
            continue;
        }
        for (int x = 0; x < width;) {
            uint8_t v = index(x, row);
            int n = 1;
            while (x + n < width && n < 255 && index(x + n, row) == v) ++n;
            data.push_back(uint8_t(n));
            data.push_back(v);
            x += n;
        }
        data.push_back(0);
        data.push_back(row ? 0 : 1); // end of line, end of bitmap after the last
    }
    std::vector<uint8_t> b =
        Headers(width, height, 8, 256, rle ? 1 : 0, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    modfix::WriteBytes(path, bytes);
}

} // namespace bmpfix
