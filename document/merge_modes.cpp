// The merge row functions: one blending loop, instantiated per mode and pixel size, so that the
// result pixel of a mode is worked out inline for every pixel.
#include "document/merge_modes.h"

#include <algorithm>
#include <cstring>

#include "image/color_model.h"
#include "image/pixel_types.h"

namespace {

// Bit c stands for byte c of the pixel. Smaller pixels can use the same mask, as the loops that
// test it stop at B.
constexpr unsigned kAllChannels = 0xF;

// A per-channel operation on light values (RGB and gray bytes as they are, CMYK inks as
// 255 - ink).
template <int B, class Op> bool PerChannelResult(const uint8_t* s, const uint8_t* d, uint8_t* r) {
    for (int c = 0; c < B; ++c) {
        // Inks are turned into light and back, so an operation is written once for all sizes.
        // Adding light with inks 200 and 100 gives 55 + 155 = 210, stored as ink 45. The operation
        // must return 0..255, since the cast would wrap anything else.
        if constexpr (B == 4)
            r[c] = uint8_t(255 - Op::light(255 - s[c], 255 - d[c]));
        else
            r[c] = uint8_t(Op::light(s[c], d[c]));
    }
    return true;
}

// Lightness of one pixel of the size: the byte, the HLS lightness, or that of the CMYK colour.
template <int B> int LightnessOf(const uint8_t* p) {
    if constexpr (B == 1)
        return p[0];
    else if constexpr (B == 3)
        return PixLightness(p[0], p[1], p[2]);
    else
        return ColorCmykLightness(p);
}

// Sets the interface MergeRow expects of a mode: kWrites names the channels to store, and result
// fills r or returns false to leave the pixel alone. Modes derived from it hide only the member
// they change; the calls are resolved at compile time, without virtual functions.
struct Normal {
    static constexpr unsigned kWrites = kAllChannels;
    template <int B> static bool result(const uint8_t* s, const uint8_t*, uint8_t* r) {
        std::memcpy(r, s, B);
        return true;
    }
};

// Modes 9..15: the source in the channels of the mask only.
template <unsigned Writes> struct Channels : Normal { static constexpr unsigned kWrites = Writes; };

struct AddLight {
    static int light(int s, int d) { return std::min(s + d, 255); }
};
// In terms of ink this is a sum capped at 255: lights 200 and 100 are inks 55 and 155, together
// 210, which is light 45. A source of 255 changes nothing.
struct AddInk {
    static int light(int s, int d) { return std::max(s + d - 255, 0); }
};
// Squaring holds back dark sources: s = 100 adds only 39, while s = 255 adds the full 255.
struct Glow {
    static int light(int s, int d) { return std::min(d + s * s / 255, 255); }
};
struct Product {
    static int light(int s, int d) { return s * d / 255; }
};
// The difference is not absolute: a source lighter than the destination gives 0, and a source of 0
// leaves the destination as it is.
struct Difference {
    static int light(int s, int d) { return std::max(d - s, 0); }
};

// Turns a light operation into a mode that MergeRow can use.
template <class Op> struct PerChannel {
    static constexpr unsigned kWrites = kAllChannels;
    template <int B> static bool result(const uint8_t* s, const uint8_t* d, uint8_t* r) {
        return PerChannelResult<B, Op>(s, d, r);
    }
};

template <bool Lighter> struct CompareLightness : Normal {
    template <int B> static bool result(const uint8_t* s, const uint8_t* d, uint8_t* r) {
        const int ls = LightnessOf<B>(s), ld = LightnessOf<B>(d);
        // The pixel is taken or left as a whole, never channel by channel. At equal lightness the
        // lighter mode takes the source and the darker mode keeps the destination.
        if (Lighter ? ls < ld : ls >= ld) return false;
        std::memcpy(r, s, B);
        return true;
    }
};

// Mode 19: gray rows multiply; colour rows scale the destination's light by the source's
// lightness.
struct Tint : Normal {
    template <int B> static bool result(const uint8_t* s, const uint8_t* d, uint8_t* r) {
        if constexpr (B == 1) {
            r[0] = uint8_t(s[0] * d[0] / 255);
        } else {
            // One factor serves all colour channels, so their proportions hold apart from
            // rounding. With l = 128 a light of 200 becomes 100; as ink, 55 becomes 155.
            const int l = LightnessOf<B>(s);
            for (int c = 0; c < B; ++c)
                r[c] = B == 4 ? uint8_t(255 - (255 - d[c]) * l / 255) : uint8_t(d[c] * l / 255);
        }
        return true;
    }
};

// Modes 5..8: parts of the HLS triple from the source and the rest from the destination.
enum class Part { Color, Hue, Saturation, Lightness };

// Only for 3 and 4 bytes: any size other than 3 falls into the CMYK branch, so the gray table must
// not use it.
template <Part P> struct HlsMix : Normal {
    template <int B> static bool result(const uint8_t* s, const uint8_t* d, uint8_t* r) {
        uint8_t hls[3] = {0, 0, 0};
        if constexpr (B == 3) {
            switch (P) {
            case Part::Color:
                ColorRgbHueSat(s[0], s[1], s[2], hls);
                hls[2] = uint8_t(LightnessOf<3>(d));
                break;
            // Both calls write into the same hls array: the first supplies the source's part, the
            // second the two parts kept from the destination.
            case Part::Hue:
                ColorRgbHue(s[0], s[1], s[2], hls);
                ColorRgbSatLight(d[0], d[1], d[2], hls);
                break;
            case Part::Saturation:
                ColorRgbSat(s[0], s[1], s[2], hls);
                ColorRgbHueLight(d[0], d[1], d[2], hls);
                break;
            case Part::Lightness:
                ColorRgbHueSat(d[0], d[1], d[2], hls);
                hls[2] = uint8_t(LightnessOf<3>(s));
                break;
            }
            ColorHlsToRgb(hls[0], hls[1], hls[2], r);
        } else {
            switch (P) {
            case Part::Color:
                ColorCmykHueSat(s, hls);
                hls[2] = uint8_t(ColorCmykLightness(d));
                break;
            case Part::Hue:
                ColorCmykHue(s, hls);
                ColorCmykSatLight(d, hls);
                break;
            case Part::Saturation:
                ColorCmykSat(s, hls);
                ColorCmykHueLight(d, hls);
                break;
            case Part::Lightness:
                ColorCmykHueSat(d, hls);
                hls[2] = uint8_t(ColorCmykLightness(s));
                break;
            }
            ColorHlsToCmyk(hls[0], hls[1], hls[2], r);
        }
        return true;
    }
};

template <int B, class Mode>
void MergeRow(uint8_t* dst, const uint8_t* src, const uint8_t* coverage, int32_t n) {
    for (int32_t k = 0; k < n; ++k, dst += B, src += B) {
        const int a = coverage[k];
        if (!a) continue;
        // The result goes to a scratch pixel first, because channels outside kWrites must keep
        // their old bytes and partial coverage still needs the old value to blend with.
        uint8_t r[B];
        if (!Mode::template result<B>(src, dst, r)) continue;
        // Gives the same bytes as the blend below would at weight 256, without the arithmetic.
        if (a == 255) {
            for (int c = 0; c < B; ++c)
                if (Mode::kWrites & (1u << c)) dst[c] = r[c];
            continue;
        }
        // The step past 127 lets the weights reach 256, so the division can be a shift. For a =
        // 64, D = 100 and R = 200 the sum is 19200 + 12800 + 128, giving 125. The largest sum, 255
        // x 256 + 128, still shifts down to 255.
        const unsigned w = unsigned(a <= 127 ? a : a + 1);
        for (int c = 0; c < B; ++c)
            if (Mode::kWrites & (1u << c))
                dst[c] = uint8_t((dst[c] * (256 - w) + r[c] * w + 128) >> 8);
    }
}

// Mode 0 looks at the coverage eight pixels at a time: eight of full coverage are copied whole,
// eight of none are left, the rest blended pixel by pixel.
template <int B>
void MergeNormalRow(uint8_t* dst, const uint8_t* src, const uint8_t* coverage, int32_t n) {
    int32_t k = 0;
    for (uint64_t word; k + 8 <= n; k += 8) {
        // Copied rather than read through a cast pointer, as the coverage row need not be aligned
        // for 64-bit access. The two values tested for look the same in either byte order.
        std::memcpy(&word, coverage + k, sizeof word);
        if (word == ~uint64_t(0))
            std::memcpy(dst + size_t(k) * B, src + size_t(k) * B, 8 * B);
        else if (word)
            MergeRow<B, Normal>(dst + size_t(k) * B, src + size_t(k) * B, coverage + k, 8);
    }
    // k stands at the first pixel not yet handled: with n = 20 the blocks cover 0..15 and this
    // call does the last 4. With nothing left over it does nothing.
    MergeRow<B, Normal>(dst + size_t(k) * B, src + size_t(k) * B, coverage + k, n - k);
}

template <int B> constexpr MergeRowFn kNormal = MergeNormalRow<B>;

// The position in each table is the mode number, so entries must stay in the order of the kMerge
// constants. An entry too few would still compile and leave a null pointer at the end. Gray has no
// hue, saturation or separate channels, so modes 5..15 are plain merges.
const MergeRowFn kGrayModes[kMergeModeCount] = {
    kNormal<1>,
    MergeRow<1, PerChannel<AddLight>>,
    MergeRow<1, PerChannel<AddInk>>,
    MergeRow<1, CompareLightness<true>>,
    MergeRow<1, CompareLightness<false>>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    kNormal<1>,
    MergeRow<1, PerChannel<Glow>>,
    MergeRow<1, PerChannel<Product>>,
    MergeRow<1, PerChannel<Difference>>,
    MergeRow<1, Tint>,
};

// Modes 9..11 take red, green or blue alone, and 12..14 the pair that leaves out that same
// channel. Mode 15 has no fourth channel to take and merges normally.
const MergeRowFn kRgbModes[kMergeModeCount] = {
    kNormal<3>,
    MergeRow<3, PerChannel<AddLight>>,
    MergeRow<3, PerChannel<AddInk>>,
    MergeRow<3, CompareLightness<true>>,
    MergeRow<3, CompareLightness<false>>,
    MergeRow<3, HlsMix<Part::Color>>,
    MergeRow<3, HlsMix<Part::Hue>>,
    MergeRow<3, HlsMix<Part::Saturation>>,
    MergeRow<3, HlsMix<Part::Lightness>>,
    MergeRow<3, Channels<0x1>>,
    MergeRow<3, Channels<0x2>>,
    MergeRow<3, Channels<0x4>>,
    MergeRow<3, Channels<0x6>>,
    MergeRow<3, Channels<0x5>>,
    MergeRow<3, Channels<0x3>>,
    kNormal<3>,
    MergeRow<3, PerChannel<Glow>>,
    MergeRow<3, PerChannel<Product>>,
    MergeRow<3, PerChannel<Difference>>,
    MergeRow<3, Tint>,
};

// Modes 9..11 write every ink except cyan, magenta or yellow in turn, and 12..15 a single ink,
// black being the last.
const MergeRowFn kCmykModes[kMergeModeCount] = {
    kNormal<4>,
    MergeRow<4, PerChannel<AddLight>>,
    MergeRow<4, PerChannel<AddInk>>,
    MergeRow<4, CompareLightness<true>>,
    MergeRow<4, CompareLightness<false>>,
    MergeRow<4, HlsMix<Part::Color>>,
    MergeRow<4, HlsMix<Part::Hue>>,
    MergeRow<4, HlsMix<Part::Saturation>>,
    MergeRow<4, HlsMix<Part::Lightness>>,
    MergeRow<4, Channels<0xE>>,
    MergeRow<4, Channels<0xD>>,
    MergeRow<4, Channels<0xB>>,
    MergeRow<4, Channels<0x1>>,
    MergeRow<4, Channels<0x2>>,
    MergeRow<4, Channels<0x4>>,
    MergeRow<4, Channels<0x8>>,
    MergeRow<4, PerChannel<Glow>>,
    MergeRow<4, PerChannel<Product>>,
    MergeRow<4, PerChannel<Difference>>,
    MergeRow<4, Tint>,
};

} // namespace

MergeRowFn MergeSelect(int32_t mode, int bytesPerPixel) {
    const MergeRowFn* table = bytesPerPixel == 3   ? kRgbModes
                              : bytesPerPixel == 4 ? kCmykModes
                                                   : kGrayModes;
    // All slots are filled and the index is checked here, so the caller gets a callable function
    // for any mode number.
    return mode >= 0 && mode < kMergeModeCount ? table[mode] : table[kMergeNormal];
}
