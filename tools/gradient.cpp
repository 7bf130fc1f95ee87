// Gradient ramp, radius table, row generators and writers, and the gradient fill.
#include "tools/gradient.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/fixed.h"
#include "core/memory.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/paint_op.h"
#include "document/undo.h"
#include "image/color_model.h"
#include "image/frame.h"
#include "image/pixel_types.h"
#include "resources/resource.h"
#include "toolkit/colors.h"
#include "win/win32.h"

namespace {

// The working data of the gradient being drawn.
struct GradRun {
    int32_t kind = 0;
    int32_t x1 = 0, y1 = 0;
    int32_t cx = 0, cy = 0;
    int32_t length = 0;
    Fixed ux = 0, uy = 0;
    int useColumns = 0; // the centred kind's radius index follows x (else y)
    const int32_t* radius = nullptr;
    const uint8_t* ramp = nullptr;
    const uint16_t* rampIndex = nullptr; // the linear kind's ramp entry of each position 0..length
    int channels = 1;
    int32_t* positions = nullptr;
    int32_t* ranges = nullptr;
    int32_t capacity = 0;
};

struct GradState {
    GradSettings settings;
    uint32_t dither = kGradDitherStart;
    GradRun run;
};

GradState& State() {
    static GradState state;
    return state;
}

int32_t SqrtClamped(int64_t v) {
    if (v <= 0) return 0;
    return FixSqrt(int32_t(std::min<int64_t>(v, INT32_MAX)));
}

// The integer quotient a / b of a >= 0 and b > 0 with a below 2^53: the double quotient is
// rounded to nearest, so it never reaches the next integer and truncates to the exact one.
int64_t QuotientOf(int64_t a, int64_t b) {
    return int64_t(double(a) / double(b));
}

// min(1000, |(e / 2 + q x 1000) / e|), e > 0.
int32_t RadiusIndex(int64_t e, int64_t q) {
    const int64_t n = e / 2 + q * 1000;
    const int64_t k = n >= 0 && n < (int64_t(1) << 53) ? QuotientOf(n, e) : std::llabs(n / e);
    return int32_t(std::min<int64_t>(k, kGradRadiusEntries - 1));
}

// The ramp entry of a position in 0..range: position / range as a 16.16 fraction of the last
// entry. The range's reciprocal is kept while the range repeats (it mostly does along a row);
// the quotient it gives is put right by one step where rounding moved it.
struct RampScale {
    int32_t range = 0;
    double inverse = 0;
    int32_t IndexOf(int32_t p, int32_t r) {
        if (r != range) range = r, inverse = 65536.0 / r;
        const int64_t a = int64_t(p) * 65536;
        int64_t q = int64_t(double(p) * inverse);
        if (q * r > a)
            --q;
        else if ((q + 1) * r <= a)
            ++q;
        return std::clamp(int32_t((q * (kGradRampEntries - 1)) >> 16), 0, kGradRampEntries - 1);
    }
};

// Position p clamped to 0..r; inside tells whether it lay there (and is dithered).
int32_t ClampPosition(int32_t p, int32_t r, bool* inside) {
    *inside = p >= 0 && p <= r;
    return p < 0 ? 0 : p > r ? r : p;
}

// The dither register's step: shifted left, the feedback 0x27 when bit 17 fell out, and the low
// three bits less 3 as the dither. Taken without a branch; the row writers keep the register in
// a local, which the bytes they write never alias.
inline int32_t DitherStep(uint32_t& reg) {
    const uint32_t feedback = 0u - ((reg >> 17) & 1u);
    reg = (reg << 1) ^ (feedback & 0x27u);
    return int32_t(reg & 7) - 3;
}

// One dithered pixel of entry: the dither of its first channel and, when that is not 0, one of
// each further channel.
template <int kChannels>
inline void DitherPixel(const uint8_t* entry, uint32_t& reg, uint8_t* out) {
    const int32_t d = DitherStep(reg);
    if (d == 0) {
        std::memcpy(out, entry, kChannels);
        return;
    }
    out[0] = uint8_t(std::clamp(entry[0] + d, 0, 255));
    for (int c = 1; c < kChannels; ++c)
        out[c] = uint8_t(std::clamp(entry[c] + DitherStep(reg), 0, 255));
}

// The pixels 0..n-1 of a row of kChannels bytes each: indexOf(i, &inside) gives pixel i's ramp
// entry and whether its position lay inside its range; only inside pixels are dithered.
template <int kChannels, typename IndexOf>
void WritePixels(const uint8_t* ramp, int32_t n, uint8_t* out, IndexOf indexOf) {
    uint32_t reg = GradDitherRegister();
    for (int32_t i = 0; i < n; ++i, out += kChannels) {
        bool inside = false;
        const uint8_t* entry = ramp + size_t(indexOf(i, &inside)) * kChannels;
        if (inside)
            DitherPixel<kChannels>(entry, reg, out);
        else
            std::memcpy(out, entry, kChannels);
    }
    GradDitherRegister() = reg;
}

// Pixels of one ramp entry, several to a table look-up. A pixel's steps and dithers depend only
// on the register's bits 0-1 and its top kChannels bits of the 18 that feed back (bits
// 18 - kChannels..17): a step's feedback lands in bits 0-5 and takes 12 steps to reach bit 17,
// and the bits above only move up. So the kPixels pixels of at most kSteps steps depend on bits
// 0-1 and 18 - kSteps..17, and leave the register at (reg << shift) ^ xorBits. A pixel's look is
// those bits of its own first register, and the row's entry gives each look its colour.
template <int kChannels> struct DitherLeap {
    static constexpr int kPixels = kChannels == 1 ? 8 : kChannels == 3 ? 3 : 2;
    static constexpr int kSteps = kPixels * kChannels;
    static constexpr int kLooks = 1 << (2 + kChannels);
    struct Entry {
        uint32_t xorBits;
        uint8_t shift;
        uint8_t look[kPixels];
    };
    Entry entries[1 << (2 + kSteps)];
    // The register's low three bits after each step of a look's pixel, its channels' dithers
    // plus 3 (3, no change, for every channel when the first is 0).
    uint8_t lookSteps[kLooks][kChannels];

    static uint32_t IndexOf(uint32_t reg) {
        return (reg & 3u) | ((reg >> (16 - kSteps)) & (((1u << kSteps) - 1) << 2));
    }
    static uint32_t LookOf(uint32_t reg) {
        return (reg & 3u) | ((reg >> (16 - kChannels)) & (((1u << kChannels) - 1) << 2));
    }
    // The register whose bits 0-1 and top bits are those of a look or an index.
    static uint32_t RegisterOf(uint32_t bits, int topBits) {
        return (bits & 3u) | (bits >> 2) << (18 - topBits);
    }

    DitherLeap() {
        for (uint32_t v = 0; v < uint32_t(std::size(entries)); ++v) {
            const uint32_t start = RegisterOf(v, kSteps);
            uint32_t reg = start;
            int steps = 0;
            for (int p = 0; p < kPixels; ++p) {
                entries[v].look[p] = uint8_t(LookOf(reg));
                ++steps;
                if (DitherStep(reg) == 0) continue;
                for (int c = 1; c < kChannels; ++c, ++steps) DitherStep(reg);
            }
            entries[v].shift = uint8_t(steps);
            entries[v].xorBits = reg ^ (start << steps);
        }
        for (uint32_t l = 0; l < uint32_t(kLooks); ++l) {
            uint32_t reg = RegisterOf(l, kChannels);
            const int32_t first = DitherStep(reg);
            for (int c = 0; c < kChannels; ++c)
                lookSteps[l][c] = uint8_t(3 + (first == 0 ? 0 : c == 0 ? first : DitherStep(reg)));
        }
    }
};

// n pixels of one ramp entry, every one dithered.
template <int kChannels> void DitherRun(const uint8_t* entry, int32_t n, uint8_t* out) {
    using Leap = DitherLeap<kChannels>;
    static const Leap leap;
    // Each look padded to four bytes, written whole: the last pixel is left to the single steps.
    constexpr int kPadded = kChannels == 3 ? 4 : kChannels;
    uint8_t looks[Leap::kLooks][kPadded] = {};
    uint8_t shades[kChannels][8];
    for (int c = 0; c < kChannels; ++c)
        for (int k = 0; k < 8; ++k) shades[c][k] = uint8_t(std::clamp(entry[c] + k - 3, 0, 255));
    for (int l = 0; l < Leap::kLooks; ++l)
        for (int c = 0; c < kChannels; ++c) looks[l][c] = shades[c][leap.lookSteps[l][c]];
    uint32_t reg = GradDitherRegister();
    int32_t i = 0;
    for (; i + Leap::kPixels < n; i += Leap::kPixels) {
        const typename Leap::Entry& e = leap.entries[Leap::IndexOf(reg)];
        for (int p = 0; p < Leap::kPixels; ++p)
            std::memcpy(out + size_t(i + p) * kChannels, looks[e.look[p]], kPadded);
        reg = (reg << e.shift) ^ e.xorBits;
    }
    for (; i < n; ++i) DitherPixel<kChannels>(entry, reg, out + size_t(i) * kChannels);
    GradDitherRegister() = reg;
}

template <typename IndexOf>
void WritePixelsOf(int channels, const uint8_t* ramp, int32_t n, uint8_t* out, IndexOf indexOf) {
    switch (channels) {
    case 1: WritePixels<1>(ramp, n, out, indexOf); break;
    case 3: WritePixels<3>(ramp, n, out, indexOf); break;
    case 4: WritePixels<4>(ramp, n, out, indexOf); break;
    default: break;
    }
}

// The linear kind's span, its entries from the run's index table (the range is the gradient's
// length everywhere).
void LinearRow(const GradRun& run, int32_t y, int32_t left, int32_t n, uint8_t* out) {
    const uint32_t rowPart = uint32_t(run.y1 - y) * uint32_t(run.uy);
    const uint32_t first = uint32_t(left - run.x1), ux = uint32_t(run.ux);
    // Straight up or down the position is the same all along the row.
    if (ux == 0) {
        bool inside = false;
        const int32_t index =
            run.rampIndex[ClampPosition(int16_t(int32_t(rowPart) >> 16), run.length, &inside)];
        const uint8_t* entry = run.ramp + size_t(index) * run.channels;
        if (!inside) {
            for (int32_t i = 0; i < n; ++i)
                std::memcpy(out + size_t(i) * run.channels, entry, size_t(run.channels));
            return;
        }
        switch (run.channels) {
        case 1: DitherRun<1>(entry, n, out); break;
        case 3: DitherRun<3>(entry, n, out); break;
        case 4: DitherRun<4>(entry, n, out); break;
        default: break;
        }
        return;
    }
    WritePixelsOf(run.channels, run.ramp, n, out, [&](int32_t i, bool* inside) {
        const uint32_t sum = rowPart + (first + uint32_t(i)) * ux;
        return run.rampIndex[ClampPosition(int16_t(int32_t(sum) >> 16), run.length, inside)];
    });
}

void CentredSpan(const GradRun& run, int32_t y, int32_t left, int32_t n) {
    const int64_t ry = int64_t(y - run.cy) * (y - run.cy);
    for (int32_t i = 0; i < n; ++i) {
        const int64_t rx = int64_t(left + i - run.cx) * (left + i - run.cx);
        const int64_t e = rx + ry;
        run.positions[i] = SqrtClamped(e);
        run.ranges[i] = e <= 0 ? 1 : run.radius[RadiusIndex(e, run.useColumns ? rx : ry)];
    }
}

void GenerateRow(int32_t y, int32_t left, int32_t right, uint8_t*, uint8_t* source,
                 int bytesPerPixel) {
    GradRun& run = State().run;
    if (bytesPerPixel != run.channels) return;
    for (int32_t x = left; x <= right; x += run.capacity) {
        const int32_t n = std::min(run.capacity, right - x + 1);
        uint8_t* out = source + size_t(x - left) * run.channels;
        if (run.kind == kGradLinear) {
            LinearRow(run, y, x, n, out);
            continue;
        }
        CentredSpan(run, y, x, n);
        GradWriteRow(run.ramp, run.channels, run.positions, run.ranges, n, out);
    }
}

// The quotients i x delta / divisor, rounded toward 0 as C++ divides, for i = 0, 1, 2... without
// a division per step: the quotient and remainder of i x |delta| move on by those of |delta|.
struct RampSteps {
    int32_t quotient = 0;
    int32_t magnitude = 0, remainder = 0; // of i x |delta|
    int32_t stepQuotient, stepRemainder, divisor, sign;
    RampSteps(int32_t delta, int32_t d)
        : stepQuotient(std::abs(delta) / d), stepRemainder(std::abs(delta) % d), divisor(d),
          sign(delta < 0 ? -1 : 1) {}
    // Moves i on by one and gives the new quotient.
    int32_t Next() {
        magnitude += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= divisor) ++magnitude, remainder -= divisor;
        return quotient = sign * magnitude;
    }
};

void ChannelsOf(const ColorRecord& c, int32_t type, int hsl, int32_t* out) {
    if (type == kPix1Bit || type == kPixGray) {
        out[0] = uint8_t(c.gray);
    } else if (hsl) {
        out[0] = c.hue, out[1] = c.saturation, out[2] = c.lightness, out[3] = 0;
    } else if (type == kPixRgb) {
        out[0] = c.red, out[1] = c.green, out[2] = c.blue;
    } else {
        out[0] = c.cyan, out[1] = c.magenta, out[2] = c.yellow, out[3] = c.black;
    }
}

} // namespace

GradSettings& GradGetSettings() {
    return State().settings;
}

uint32_t& GradDitherRegister() {
    return State().dither;
}

int32_t GradDitherNext(uint32_t* reg) {
    return DitherStep(*reg);
}

int GradRampChannels(int32_t pixelType) {
    switch (pixelType) {
    case kPix1Bit:
    case kPixGray: return 1;
    case kPixRgb: return 3;
    case kPixCmyk: return 4;
    default: return 0;
    }
}

uint8_t* GradBuildRamp(int hsl, int32_t pixelType) {
    const int channels = GradRampChannels(pixelType);
    if (!channels) return nullptr;
    if (channels == 1) hsl = 0;
    auto* ramp = static_cast<uint8_t*>(MemAlloc(size_t(kGradRampEntries) * channels));
    if (!ramp) return nullptr;
    ColorRecord p{}, s{};
    ColorsPrimaryForFrame(pixelType, &p);
    ColorsSecondaryForFrame(pixelType, &s);
    int32_t from[4] = {}, to[4] = {};
    ChannelsOf(p, pixelType, hsl, from);
    ChannelsOf(s, pixelType, hsl, to);
    const int32_t mid =
        std::clamp((GradGetSettings().midpoint * kGradRampEntries) >> 8, 1, kGradRampEntries - 1);
    const int32_t second = kGradRampEntries - mid;
    for (int c = 0; c < channels; ++c) {
        const int32_t start = from[c], delta = to[c] - start;
        uint8_t* out = ramp + c;
        out[0] = uint8_t(start);
        // Entry mid + i of the second half is start + delta / 2 + i x delta / (2 x second).
        RampSteps first(delta, 2 * mid), rest(delta, 2 * second);
        for (int32_t i = 1; i < mid; ++i) out[i * channels] = uint8_t(start + first.Next());
        for (int32_t i = 0; mid + i < kGradRampEntries - 1; ++i, rest.Next())
            out[(mid + i) * channels] = uint8_t(start + delta / 2 + rest.quotient);
        out[(kGradRampEntries - 1) * channels] = uint8_t(to[c]);
    }
    if (hsl && channels == 3) GradRampHslToRgb(ramp, kGradRampEntries);
    if (hsl && channels == 4) GradRampHslToCmyk(ramp, kGradRampEntries);
    return ramp;
}

void GradRampHslToRgb(uint8_t* ramp, int entries) {
    if (!ramp) return;
    for (int i = 0; i < entries; ++i, ramp += 3) {
        uint8_t rgb[3];
        ColorHlsToRgb(ramp[0], ramp[1], ramp[2], rgb);
        std::memcpy(ramp, rgb, 3);
    }
}

void GradRampHslToCmyk(uint8_t* ramp, int entries) {
    if (!ramp) return;
    for (int i = 0; i < entries; ++i, ramp += 4) {
        uint8_t cmyk[4];
        ColorHlsToCmyk(ramp[0], ramp[1], ramp[2], cmyk);
        std::memcpy(ramp, cmyk, 4);
    }
}

int32_t* GradBuildRadiusTable(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    auto* table = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * kGradRadiusEntries));
    if (!table) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return nullptr;
    }
    std::fill(table, table + kGradRadiusEntries, -1);
    const int64_t hx = (int64_t(x2) - x1) / 2, hy = (int64_t(y2) - y1) / 2;
    if (hx == 0 || hy == 0) {
        MemFree(table);
        return nullptr;
    }
    const int64_t cx = (int64_t(x1) + x2) / 2, cy = (int64_t(y1) + y2) / 2;
    // The walk stops at the semi-axis: past it there is no point of the ellipse.
    if (hx > hy) {
        const int64_t last = std::min<int64_t>(std::max<int64_t>(x1, x2) - cx, std::llabs(hx));
        for (int64_t i = 0; i <= last; ++i) {
            const int64_t v = (SqrtClamped(hx * hx - i * i) * hy + hx / 2) / hx;
            int64_t e = v * v + i * i;
            if (e <= 0) e = 1;
            table[RadiusIndex(e, i * i)] = SqrtClamped(e);
        }
    } else {
        const int64_t last =
            std::min<int64_t>((std::max<int64_t>(y1, y2) - cy) / 2, std::llabs(hy));
        for (int64_t j = 0; j <= last; ++j) {
            const int64_t u = (SqrtClamped(hy * hy - j * j) * hx + hy / 2) / hy;
            int64_t e = j * j + u * u;
            if (e <= 0) e = 1;
            table[RadiusIndex(e, j * j)] = SqrtClamped(e);
        }
    }
    int first = -1, lastSet = -1;
    for (int k = 0; k < kGradRadiusEntries; ++k)
        if (table[k] != -1) {
            if (first < 0) first = k;
            lastSet = k;
        }
    if (first < 0) {
        MemFree(table);
        return nullptr;
    }
    std::fill(table, table + first, table[first]);
    std::fill(table + lastSet + 1, table + kGradRadiusEntries, table[lastSet]);
    int previousSet = first;
    for (int k = first + 1; k < lastSet; ++k) {
        if (table[k] != -1) {
            previousSet = k;
            continue;
        }
        int next = k + 1;
        while (table[next] == -1) ++next;
        table[k] = table[k - 1] + (table[next] - table[k - 1]) / (next - previousSet);
    }
    return table;
}

void GradWriteRow(const uint8_t* ramp, int channels, const int32_t* positions,
                  const int32_t* ranges, int32_t n, uint8_t* out) {
    RampScale scale;
    WritePixelsOf(channels, ramp, n, out, [&](int32_t i, bool* inside) {
        const int32_t r = std::max(ranges[i], 1);
        return scale.IndexOf(ClampPosition(positions[i], r, inside), r);
    });
}

int GradFill(PictureDoc* doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ImageFrame* page = DocPageImage(doc);
    if (!page) return 0;
    const GradSettings& settings = GradGetSettings();
    const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
    if (settings.kind == kGradLinear && !(dx > 3 || dy > 3)) return 0;
    if (settings.kind == kGradCentred && !(dx > 3 && dy > 3)) return 0;
    if (settings.kind != kGradLinear && settings.kind != kGradCentred) return 0;
    int32_t type = FrameGetType(page);
    if (type == kPix1Bit) type = kPixGray;
    // Palette pages have no gradient: the index bytes are no colour channels.
    if (!GradRampChannels(type)) {
        MessageBeep(0);
        return 0;
    }
    const int hsl = settings.colourMode != 0 && type != kPixGray;

    GradRun run;
    run.kind = settings.kind;
    run.x1 = x1, run.y1 = y1;
    run.cx = int32_t((int64_t(x1) + x2) / 2), run.cy = int32_t((int64_t(y1) + y2) / 2);
    run.channels = GradRampChannels(type);
    int32_t* radius = nullptr;
    if (run.kind == kGradLinear) {
        const int32_t sx = x2 - x1, sy = y2 - y1;
        run.length = SqrtClamped(int64_t(sx) * sx + int64_t(sy) * sy);
        run.ux = FixDiv(sx, run.length);
        run.uy = FixDiv(-sy, run.length);
    } else {
        radius = GradBuildRadiusTable(x1, y1, x2, y2);
        if (!radius) return 0;
        run.useColumns = dy / 2 < dx / 2;
        run.radius = radius;
    }
    uint8_t* ramp = GradBuildRamp(hsl, type);
    uint16_t* rampIndex = nullptr;
    if (run.kind == kGradLinear) {
        rampIndex = static_cast<uint16_t*>(MemAlloc(sizeof(uint16_t) * size_t(run.length + 1)));
        RampScale scale;
        for (int32_t p = 0; rampIndex && p <= run.length; ++p)
            rampIndex[p] = uint16_t(scale.IndexOf(p, std::max(run.length, 1)));
        run.rampIndex = rampIndex;
    }
    InclusiveRect bounds;
    DocSelectionBounds(doc, &bounds);
    run.capacity = std::max(1, bounds.right - bounds.left + 1);
    run.positions = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * size_t(run.capacity)));
    run.ranges = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * size_t(run.capacity)));
    run.ramp = ramp;
    int drawn = 0;
    if (ramp && run.positions && run.ranges && (run.kind != kGradLinear || rampIndex)) {
        State().run = run;
        PaintOperation op;
        PaintOpInitRowFn(&op, GenerateRow, settings.opacity, settings.blendOp);
        drawn = PaintOpApply(doc, &op, kUndoOpPaint);
        State().run = GradRun{};
    }
    MemFree(run.positions);
    MemFree(run.ranges);
    MemFree(ramp);
    MemFree(rampIndex);
    MemFree(radius);
    return drawn;
}
