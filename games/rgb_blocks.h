// Blocks of 16 RGB pixels (48 bytes) for the games' display filters: a block is copied and
// tested in one pass for a pixel that may need rewriting, so that most blocks are only copied.
// The tests work on 16-byte vectors of the compiler's vector extension. Lane i of the three
// vectors of a block holds one channel in exactly one of them, so masking each vector to one
// channel's lanes and joining them gathers all 16 values of that channel in one vector.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

inline constexpr int kRgbBlockPixels = 16;

using RgbLanes = uint8_t __attribute__((vector_size(16)));

inline RgbLanes RgbLoadLanes(const uint8_t* p) {
    RgbLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline bool RgbAnyLane(RgbLanes v) {
    uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    return (half[0] | half[1]) != 0;
}

template <size_t... I> constexpr RgbLanes RgbLanesWhere(int c, int k, std::index_sequence<I...>) {
    return RgbLanes{uint8_t((16 * k + int(I)) % 3 == c ? 0xFF : 0)...};
}

// 0xFF in the lanes of vector k (0-2) of a block that hold channel c (0 red, 1 green, 2 blue).
constexpr RgbLanes RgbChannelLanes(int c, int k) {
    return RgbLanesWhere(c, k, std::make_index_sequence<16>());
}

// Copies the block at from to to and gathers one channel of its pixels into the lanes: lane i
// holds the red (offset 0), green (1) or blue (2) of pixel RgbLanePixel(i). Reads up to two bytes
// past the block.
inline RgbLanes RgbGatherChannel(const uint8_t* from, int offset) {
    return (RgbLoadLanes(from + offset) & RgbChannelLanes(0, 0)) |
           (RgbLoadLanes(from + offset + 16) & RgbChannelLanes(0, 1)) |
           (RgbLoadLanes(from + offset + 32) & RgbChannelLanes(0, 2));
}

inline void RgbCopyBlock(const uint8_t* from, uint8_t* to) {
    std::memcpy(to, from, size_t(kRgbBlockPixels) * 3);
}

// The pixel of the block whose channels lane i gathers: its red byte is 16 k + i for the one
// vector k of the block where that byte is a red one.
constexpr int RgbLanePixel(int i) {
    return (16 * ((3 - i % 3) % 3) + i) / 3;
}

// Bit i set for every lane of a comparison's result (lanes 0 or 0xFF) that is set.
inline unsigned RgbLaneBits(RgbLanes v) {
    uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    constexpr uint64_t kHigh = 0x8080808080808080ull, kGather = 0x0002040810204081ull;
    return unsigned((half[0] & kHigh) * kGather >> 56) | unsigned((half[1] & kHigh) * kGather >> 56)
                                                             << 8;
}
