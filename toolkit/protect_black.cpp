// Black-line protection: the switch, its saved copy and the coverage helpers.
#include "toolkit/protect_black.h"

#include <cstring>
#include <utility>

#include "core/settings_shared.h"
#include "image/pixel_types.h"

namespace {

int savedSwitch = 1;

using ByteLanes = uint8_t __attribute__((vector_size(16)));

ByteLanes LoadLanes(const uint8_t* p) {
    ByteLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// 0xFF in the lanes of the 16 bytes k x 16.. of a run of RGB pixels that hold a red byte.
template <size_t... I> constexpr ByteLanes RedLanes(int k, std::index_sequence<I...>) {
    return ByteLanes{uint8_t((16 * k + int(I)) % 3 == 0 ? 0xFF : 0)...};
}

// Whether one of the 16 RGB pixels at p is black, looked at 16 bytes at a time: a red byte with
// the two bytes after it all 0. Reads two bytes past the pixels.
bool AnyBlackRgb16(const uint8_t* p) {
    ByteLanes any{};
    for (int k = 0; k < 3; ++k) {
        const uint8_t* q = p + 16 * k;
        any |= ByteLanes((LoadLanes(q) | LoadLanes(q + 1) | LoadLanes(q + 2)) == 0) &
               (k == 0   ? RedLanes(0, std::make_index_sequence<16>())
                : k == 1 ? RedLanes(1, std::make_index_sequence<16>())
                         : RedLanes(2, std::make_index_sequence<16>()));
    }
    uint64_t half[2];
    std::memcpy(half, &any, sizeof half);
    return (half[0] | half[1]) != 0;
}

} // namespace

int PaintProtectBlack() {
    return CfgShared().tools.protectBlack;
}

void PaintSetProtectBlack(int flag) {
    CfgShared().tools.protectBlack = flag ? 1 : 0;
}

void PaintSaveProtectBlack() {
    savedSwitch = PaintProtectBlack();
}

void PaintRestoreProtectBlack() {
    PaintSetProtectBlack(savedSwitch);
}

void PaintMaskOutBlack8(uint8_t* coverage, const uint8_t* source, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (source[i] == 0) coverage[i] = 0;
}

void PaintMaskOutBlackRgb(uint8_t* coverage, const uint8_t* source, int32_t n) {
    auto maskOut = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) {
            const uint8_t* p = source + size_t(i) * 3;
            if ((p[0] | p[1] | p[2]) == 0) coverage[i] = 0;
        }
    };
    int32_t i = 0;
    // Blocks of 16 pixels without black are passed over; the last pixel goes with the rest.
    for (; i + 16 < n; i += 16)
        if (AnyBlackRgb16(source + size_t(i) * 3)) maskOut(i, i + 16);
    maskOut(i, n);
}

void PaintMaskOutBlackCmyk(uint8_t* coverage, const uint8_t* source, int32_t n) {
    for (int32_t i = 0; i < n; ++i, source += 4)
        if ((source[0] | source[1] | source[2]) == 0 && source[3] == 255) coverage[i] = 0;
}

void PaintMaskOutBlack(uint8_t* coverage, const uint8_t* source, int32_t n, int32_t pixelType) {
    switch (pixelType) {
    case kPix1Bit:
    case kPixGray: PaintMaskOutBlack8(coverage, source, n); break;
    case kPixRgb: PaintMaskOutBlackRgb(coverage, source, n); break;
    case kPixCmyk: PaintMaskOutBlackCmyk(coverage, source, n); break;
    default: break; // palette pixels are not protected
    }
}
