/*
 * Folds the settings of a tone curve into its 256-entry table and runs pixel rows through such
 * tables. ToneBuild uses a direct formula while the points lie on the diagonal and gamma is 1.0,
 * and otherwise draws the segments between the points; posterize and threshold then rework the
 * finished entries, in that order. The row functions only look values up, so a changed setting
 * shows in the pixels after the next ToneBuild.
 */
#include "image/tone_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Integer division cuts toward 0, so the half added must carry the sign of the percent: 10 gives
// 26 and -10 gives -26.
int BrightnessLevel(int percent) {
    if (percent > 0) return (percent * 255 + 50) / 100;
    if (percent < 0) return (percent * 255 - 50) / 100;
    return 0;
}

int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}

int PointCount(const ToneCurve* curve) {
    return std::clamp(curve->pointCount, 1, kToneMaxPoints);
}

// Mirrors the points about the centre, reverses their order and negates the brightness values;
// applying it twice gives back the curve.
void ToneMirror(ToneCurve* curve) {
    int count = PointCount(curve);
    for (int i = 0; i < count; ++i) {
        curve->points[i][0] = 255 - curve->points[i][0];
        curve->points[i][1] = 255 - curve->points[i][1];
    }
    // 255 - x turns ascending inputs into descending ones; reversing restores the order
    // BuildSegments needs. (0,10), (100,200), (255,255) becomes (0,0), (155,55), (255,245).
    std::reverse(curve->points, curve->points + count);
    for (int& b : curve->brightness) b = -b;
}

bool IsStraight(const ToneCurve* curve) {
    if (curve->gamma != 1.0) return false;
    for (int i = 0; i < PointCount(curve); ++i)
        if (curve->points[i][0] != curve->points[i][1]) return false;
    return true;
}

// A contrast factor moves a value about the middle: FixMul(v - 128, f) + 128.
struct ContrastFactor {
    bool on;
    Fixed f;
    int Apply(int v) const { return on ? FixMul(v - 128, f) + 128 : v; }
};

int Finish(const ToneCurve* curve, int v) {
    return curve->negative ? 255 - v : v;
}

void BuildStraight(ToneCurve* curve, int level) {
    int c = curve->contrast;
    // The slope about 128 runs from 0 at contrast -100 through 1 at 0; 50 gives 100 / 50 = 2,
    // which moves input 100 to 72. At 100 the quotient would divide by 0, so a fixed 255 takes its
    // place.
    Fixed k = kFixedOne;
    if (c < 0)
        k = FixDiv(c, 100) + kFixedOne;
    else if (c >= 100)
        k = 255 * kFixedOne;
    else if (c > 0)
        k = FixDiv(100, 100 - c);
    for (int i = 0; i < 256; ++i) {
        int v = FixMul(i - 128, k) + 128;
        if (v > 254) v = 255;
        v = Clamp255(std::max(v, 0) - level);
        curve->table[i] = static_cast<uint8_t>(Finish(curve, v));
    }
}

// Lays the segments between the points into the table. Segment ends are kept within the table:
// a stretched or contrast-moved end may lie beyond input 255, and the inputs after the last end
// take its output, as those before the first point take the first output.
void BuildSegments(ToneCurve* curve, int level) {
    int count = PointCount(curve);
    // Positive contrast pulls the inputs of the points toward 128, which steepens the curve;
    // negative contrast pulls the outputs, which flattens it. At 50, input 0 moves to 64.
    ContrastFactor fx{curve->contrast > 0, FixDiv(100 - curve->contrast, 100)};
    ContrastFactor fy{curve->contrast < 0, FixDiv(curve->contrast + 100, 100)};

    int least = 0, range = 0;
    if (curve->mode == 1 && count == 11) {
        int lo = curve->points[0][0], hi = curve->points[0][0];
        for (int j = 1; j < count; ++j) {
            lo = std::min(lo, curve->points[j][0]);
            hi = std::max(hi, curve->points[j][0]);
        }
        // Points that already span 0..255 are left alone, and range stays 0 when all inputs are
        // equal, which turns the stretch off. With inputs 55 to 205 the range is 150, and 130
        // becomes (75 x 255 + 75) / 150 = 128.
        if (!(lo <= 0 && hi >= 255) && hi > lo) least = lo, range = hi - lo;
    }
    auto inputOf = [&](int x) {
        if (range) x = ((x - least) * 255 + range / 2) / range;
        return Clamp255(fx.Apply(x));
    };

    // The output of one input: brightness, then gamma on the clamped value, then negative.
    auto entryOf = [&](int l) {
        l = Clamp255(l - level);
        if (curve->gamma != 1.0)
            l = Clamp255(static_cast<int>(std::pow(l / 255.0, curve->gamma) * 255 + 0.5));
        return Finish(curve, l);
    };
    int i = 0;
    int filled = 0; // entries below it are written
    int e = fy.Apply(curve->points[0][1]);
    int last = entryOf(e);
    for (int j = 0; j <= count; ++j) {
        bool isEnd = j == count;
        int end = inputOf(isEnd ? 255 : curve->points[j][0]);
        int f = fy.Apply(curve->points[isEnd ? count - 1 : j][1]);
        if (end > i) {
            // g is the slope in 1/256 and h starts at 128 to round. From (0,0) to (4,2) g is 128,
            // and the outputs before brightness and gamma are 0, 1, 1, 2, 2.
            int g = ((f - e) * 256) / (end - i);
            int h = 128;
            for (int x = i; x <= end; ++x, h += g) {
                last = entryOf(e + h / 256);
                curve->table[x] = static_cast<uint8_t>(last);
            }
            filled = std::max(filled, end + 1);
        }
        // Two points with one input draw nothing but still move e on, so the next segment starts
        // there with the new output: a vertical step.
        i = end;
        e = f;
    }
    for (int x = filled; x < 256; ++x) curve->table[x] = static_cast<uint8_t>(last);
}

// Rounds a 16.16 value to an integer.
int RoundFix(Fixed v) {
    return FixMul(1, v);
}

void Posterize(ToneCurve* curve) {
    int n = curve->posterize;
    if (n >= 256) return;
    if (n < 2) {
        std::memset(curve->table, curve->table[128], 256);
        return;
    }
    uint8_t values[256];
    // The outputs are copied out first, because the next loop overwrites the table they come from.
    // For n = 4 they are read at 0, 85, 171 and 255, and the bands start at 0, 64, 128 and 192.
    for (int k = 0; k < n; ++k)
        values[k] = curve->table[std::min(RoundFix(FixDiv(k * 256, n - 1)), 255)];
    for (int k = 0; k < n; ++k) {
        int start = RoundFix(FixDiv(k * 256, n));
        int stop = k + 1 < n ? RoundFix(FixDiv((k + 1) * 256, n)) : 256;
        for (int x = start; x < stop && x < 256; ++x) curve->table[x] = values[k];
    }
}

void Threshold(ToneCurve* curve) {
    if (curve->threshold == 0) return;
    int level = (curve->threshold * 255 + 50) / 100;
    for (uint8_t& v : curve->table) v = v >= level ? 255 : 0;
}

} // namespace

void ToneReset(ToneCurve* curve, int count, int mirror) {
    ToneResetWeighted(curve, count, mirror, 0);
}

void ToneResetWeighted(ToneCurve* curve, int count, int mirror, int reverseWeights) {
    count = std::clamp(count, 1, kToneMaxPoints);
    Fixed step = FixDiv(255, count - 1);
    for (int i = 0; i < kToneMaxPoints; ++i) {
        int v = i < count ? FixMul(i, step) : 0;
        curve->points[i][0] = curve->points[i][1] = v;
    }
    curve->pointCount = count;
    if (mirror >= 0) curve->mirror = mirror;
    curve->mode = 0;
    curve->contrast = 0;
    for (int& b : curve->brightness) b = 0;
    curve->threshold = 0;
    curve->negative = 0;
    curve->gamma = 1.0;
    curve->posterize = 256;
    curve->reverseWeights = reverseWeights;
    ToneBuild(curve);
    curve->changed = 0;
}

void ToneBuild(ToneCurve* curve) {
    curve->changed = 1;
    if (curve->mirror) ToneMirror(curve);
    // Read after ToneMirror, which negates the brightness of a mirrored curve. The second
    // ToneMirror at the end must run on every path to restore the stored points.
    int level = BrightnessLevel(curve->brightness[0]);
    if (IsStraight(curve))
        BuildStraight(curve, level);
    else
        BuildSegments(curve, level);
    Posterize(curve);
    Threshold(curve);
    if (curve->mirror) ToneMirror(curve);
}

void ToneApplyRow(const uint8_t* table, uint8_t* row, int n) {
    for (int i = 0; i < n; ++i) row[i] = table[row[i]];
}

void ToneMapRow8(const uint8_t*, const uint8_t* green, const uint8_t*, const uint8_t* source,
                 uint8_t* target, int n) {
    for (int i = 0; i < n; ++i) target[i] = green[source[i]];
}

void ToneMapRowRgb(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                   const uint8_t* source, uint8_t* target, int n) {
    for (int i = 0; i < n; ++i, source += 3, target += 3) {
        target[0] = red[source[0]];
        target[1] = green[source[1]];
        target[2] = blue[source[2]];
    }
}

void ToneMapRowCmyk(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                    const uint8_t* source, uint8_t* target, int n) {
    // Ink 200 is light 55: if red[55] is 30, cyan comes out as 225.
    for (int i = 0; i < n; ++i, source += 4, target += 4) {
        target[0] = static_cast<uint8_t>(255 - red[255 - source[0]]);
        target[1] = static_cast<uint8_t>(255 - green[255 - source[1]]);
        target[2] = static_cast<uint8_t>(255 - blue[255 - source[2]]);
        target[3] = static_cast<uint8_t>(255 - green[255 - source[3]]);
    }
}

void ToneSetGamma(ToneCurve* curve, Fixed gamma) {
    // The reset comes first because it rebuilds the table. The gamma is not stored in the curve,
    // so a later ToneBuild replaces these entries. Gamma 2.0 gives exponent 0.5, and entry 64
    // becomes 128.
    ToneReset(curve, 11, 0);
    double exponent = gamma ? 65536.0 / gamma : 1.0;
    for (int i = 0; i < 256; ++i) {
        double v = std::floor(256.0 * std::pow(i / 256.0, exponent) + 0.5);
        curve->table[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    }
}

void ToneGammaTable(Fixed gamma, uint8_t* table) {
    ToneCurve curve{};
    ToneSetGamma(&curve, gamma);
    std::memcpy(table, curve.table, 256);
}
