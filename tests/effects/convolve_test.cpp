/*
 * Checks the 3x3 convolution against a slow second implementation and against a few sums done by
 * hand. Pattern fills source and destination with the same pseudo-random bytes, Reference computes
 * the expected image from the source, and the filter then writes into the destination, which
 * Result flattens in the same row order for one comparison. The last test covers the inputs that
 * must be refused.
 */
#include "effects/convolve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "effect_fixture.h"
#include "win/strings.h"

namespace {

using namespace fxtest;

// Weights are in thousandths, nine at most, row by row from above-left. The first window spans 0
// to 255, so the gate is open for any result unless a test narrows it.
ConvKernel Kernel(std::vector<int32_t> w, int32_t mode = 0, int32_t orientation = 0) {
    ConvKernel k{};
    k.tag = 1;
    std::copy(w.begin(), w.end(), k.weights);
    k.mode = mode;
    k.orientation = orientation;
    k.windowLow1 = 0;
    k.windowHigh1 = 255;
    return k;
}

const std::vector<int32_t> kIdentity{0, 0, 0, 0, 1000, 0, 0, 0, 0};
// Eight times 125 is 1000, so the weights add up to one and a flat area keeps its value.
const std::vector<int32_t> kSoften{125, 125, 125, 125, 0, 125, 125, 125, 125};
const std::vector<int32_t> kEmboss{-1000, 0, 0, 0, 0, 0, 0, 0, 1000};

// The filter as the text gives it, pixel by pixel: product entries (500 + 8 w v) / 1000
// truncated, sums, rounding by (T + 4) >> 3, the gate, light values for inks, edge rows standing
// in for the rows beyond the image, the area's first and last column copied.
std::vector<uint8_t> Reference(ImageFrame* f, const InclusiveRect& a, const ConvKernel& k) {
    const int W = FrameGetWidth(f), H = FrameGetHeight(f);
    const int B = PixUnpackedBytes(FrameGetType(f));
    const bool inks = B == 4;
    // Inks are turned into light before filtering and back when stored, so one kernel brightens or
    // darkens all pixel types alike.
    auto value = [&](int x, int y, int c) {
        const uint8_t* row = FrameGetPixelPtr(f, 0, y, 0);
        const int v = row[x * B + c];
        return inks ? 255 - v : v;
    };
    // The eight outer cells in clockwise order from above-left. One step along the ring turns the
    // kernel by 45 degrees: the emboss weight for cell 0 then reads cell 1, and the one for cell 8
    // reads cell 7.
    const int ring[8] = {0, 1, 2, 5, 8, 7, 6, 3};
    std::vector<uint8_t> out;
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = FrameGetPixelPtr(f, 0, y, 0);
        std::vector<uint8_t> r(row, row + W * B);
        // Leaving out the outer columns keeps x - 1 and x + 1 inside the area, so columns need no
        // limiting as rows do. An area two columns wide has nothing left to filter.
        for (int x = a.left + 1; x < a.right && y >= a.top && y <= a.bottom; ++x)
            for (int c = 0; c < B; ++c) {
                int v[9];
                const int ys[3] = {y == 0 ? 0 : y - 1, y, y == H - 1 ? y : y + 1};
                for (int i = 0; i < 3; ++i)
                    for (int d = 0; d < 3; ++d) v[i * 3 + d] = value(x + d - 1, ys[i], c);
                auto sum = [&](int steps) {
                    // Mode 1 selects the edge map; other values are a brightness added to the sum.
                    // Sums are held at eight times scale, so 128 goes in as 1024, and once more in
                    // a second pass.
                    int s = k.mode != 0 && k.mode != 1 ? 8 * k.mode : 0;
                    for (int p = 0; p < 9; ++p) {
                        int q = p;
                        if (p != 4 && steps)
                            for (int i = 0; i < 8; ++i)
                                if (ring[i] == p) q = ring[(i + steps) % 8];
                        // For weight 1000 and value 100 this gives 800, which the final rounding
                        // brings back to 100. Weight -1000 gives -799, not -800, because division
                        // truncates toward zero; the filter has to match that too.
                        s += (500 + 8 * k.weights[p] * v[q]) / 1000;
                    }
                    return s;
                };
                const bool edge = k.mode == 1;
                // Each pass is made non-negative before the passes are added, so a negative one
                // cannot cancel the other. The edge map keeps the size of a negative sum instead
                // of dropping it.
                auto part = [&](int s) { return edge ? std::abs(s) : std::max(s, 0); };
                int t = part(sum(0));
                if (k.orientation) t += part(sum(k.orientation));
                // The limit also keeps 255 - rr from going below zero in the edge map.
                const int rr = std::min((t + 4) >> 3, 255);
                int result = edge ? 255 - rr : rr;
                const int centre = v[4];
                // Contrast is the largest difference from the four direct neighbours; diagonal
                // ones do not count.
                const int contrast = std::max({std::abs(centre - v[1]), std::abs(centre - v[3]),
                                               std::abs(centre - v[5]), std::abs(centre - v[7])});
                const int tested = k.gateOnContrast ? contrast : result;
                // Both ends of a window are inclusive, and either window is enough to open the
                // gate. When both are closed the pixel keeps its source value.
                const bool open = (tested >= k.windowLow1 && tested <= k.windowHigh1) ||
                                  (tested >= k.windowLow2 && tested <= k.windowHigh2);
                if (!open) result = centre;
                r[x * B + c] = uint8_t(inks ? 255 - result : result);
            }
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

class ConvolveTest : public ContextFixture {
protected:
    // A seeded pattern in the source, the destination a copy of it (what the host's merge and
    // the untouched rows would show), the area as given.
    void Pattern(int32_t type, int w, int h, InclusiveRect area, unsigned seed = 7) {
        // The vector's length must equal the bytes per pixel, because Images uses it as the size
        // of each pixel it writes.
        Images(type, w, h, std::vector<uint8_t>(size_t(PixUnpackedBytes(type)), 0));
        winlayer::CrtSrand(seed);
        for (int y = 0; y < h; ++y) {
            uint8_t* s = FrameGetPixelPtr(c.source, 0, y, 1);
            for (int i = 0; i < w * c.pixelBytes; ++i) s[i] = uint8_t(winlayer::CrtRand());
            std::memcpy(FrameGetPixelPtr(c.destination, 0, y, 1), s, size_t(w * c.pixelBytes));
        }
        // Set after Images, which resets the area to the whole picture.
        c.area = area;
    }
    std::vector<uint8_t> Result() {
        std::vector<uint8_t> out;
        for (int y = 0; y < c.destHeight; ++y) {
            const uint8_t* p = FrameGetPixelPtr(c.destination, 0, y, 0);
            out.insert(out.end(), p, p + c.destWidth * c.pixelBytes);
        }
        return out;
    }
    void Set(ImageFrame* f, int x, int y, std::vector<uint8_t> v) {
        std::memcpy(FrameGetPixelPtr(f, x, y, 1), v.data(), v.size());
    }
};

TEST_F(ConvolveTest, KernelsFollowTheTextInEveryPixelSize) {
    ConvKernel edge = Kernel({0, -1000, 0, 0, 0, 0, 0, 1000, 0}, 1);
    ConvKernel turned = Kernel(kEmboss, 0, 1);
    ConvKernel quarter = Kernel(kEmboss, 0, 2);
    ConvKernel gated = Kernel(kSoften);
    gated.gateOnContrast = 1;
    gated.windowLow1 = 40;
    gated.windowHigh1 = 255;
    // Left at zero, the second window would accept a contrast of 0 and open the gate in flat
    // areas. At 40 to 40 it lies inside the first and adds nothing.
    gated.windowLow2 = 40;
    gated.windowHigh2 = 40;
    ConvKernel resultGate = Kernel(kSoften);
    resultGate.windowLow1 = 100;
    resultGate.windowHigh1 = 150;
    // Here the second window does add something: a result of exactly 7 passes as well as 100 to
    // 150.
    resultGate.windowLow2 = 7;
    resultGate.windowHigh2 = 7;
    const struct {
        const char* name;
        ConvKernel k;
    } kernels[] = {{"identity", Kernel(kIdentity)},  {"soften", Kernel(kSoften)},
                   {"emboss", Kernel(kEmboss, 128)}, {"edge map", edge},
                   {"second pass 45", turned},       {"second pass 90", quarter},
                   {"contrast gate", gated},         {"result gate", resultGate}};
    const struct {
        const char* name;
        InclusiveRect area;
    } areas[] = {{"whole", {0, 0, 36, 22}},
                 {"inside", {5, 3, 20, 9}},
                 {"last rows", {2, 20, 30, 22}},
                 {"two wide", {4, 0, 5, 22}}};
    for (int32_t type : {kPixGray, kPixRgb, kPixCmyk})
        for (const auto& k : kernels)
            for (const auto& a : areas) {
                SCOPED_TRACE(std::string(k.name) + " " + a.name + " " + std::to_string(type));
                Pattern(type, 37, 23, a.area);
                const std::vector<uint8_t> expected = Reference(c.source, a.area, k.k);
                ASSERT_EQ(FxConvolve3x3(&k.k), 1);
                ASSERT_EQ(Result(), expected);
            }
}

TEST_F(ConvolveTest, HandComputedCases) {
    Images(kPixGray, 5, 3, {100});
    // Soften: the rounded mean of the eight neighbours (the dot itself left out).
    Set(c.source, 2, 1, {200});
    Set(c.source, 1, 0, {101});
    ConvKernel soften = Kernel(kSoften);
    ASSERT_EQ(FxConvolve3x3(&soften), 1);
    // The sum is 805, and 805 / 8 gives 100; the centre's own 200 has no influence.
    EXPECT_EQ(Out(2, 1)[0], (100 * 7 + 101 + 4) / 8);
    EXPECT_EQ(Out(1, 1)[0], (100 * 6 + 101 + 200 + 4) / 8); // 112.6 rounds to 113
    EXPECT_EQ(Out(0, 1)[0], 100);                           // first column: copied
    // Emboss: 128 + (below-right - above-left), limited.
    Images(kPixGray, 3, 3, {100});
    Set(c.source, 0, 0, {10});
    Set(c.source, 2, 2, {250});
    ConvKernel emboss = Kernel(kEmboss, 128);
    ASSERT_EQ(FxConvolve3x3(&emboss), 1);
    EXPECT_EQ(Out(1, 1)[0], 255);
    Set(c.source, 0, 0, {150});
    Set(c.source, 2, 2, {120});
    ASSERT_EQ(FxConvolve3x3(&emboss), 1);
    // In eighths: 1024 - 1199 + 960 = 785, and (785 + 4) >> 3 is 98.
    EXPECT_EQ(Out(1, 1)[0], 128 - 30);
    // An edge map of a flat area is white; gray-neutral kernels keep CMYK.
    Images(kPixCmyk, 4, 3, {0, 0, 0, 0});
    ConvKernel edge = Kernel({0, -1000, 0, 0, 0, 0, 0, 1000, 0}, 1);
    ASSERT_EQ(FxConvolve3x3(&edge), 1);
    EXPECT_EQ(Out(1, 1), (std::vector<uint8_t>{0, 0, 0, 0}));
    Images(kPixGray, 4, 3, {77});
    ASSERT_EQ(FxConvolve3x3(&edge), 1);
    EXPECT_EQ(Out(1, 1)[0], 255);
}

TEST_F(ConvolveTest, RefusesWhatItCannotDo) {
    Images(kPixGray, 4, 3, {1});
    // Orientations 0, 1 and 2 are run above; 3 is refused.
    ConvKernel bad = Kernel(kIdentity, 0, 3);
    EXPECT_EQ(FxConvolve3x3(&bad), 0);
    ConvKernel k = Kernel(kIdentity);
    c.pixelBytes = 2;
    EXPECT_EQ(FxConvolve3x3(&k), 0);
    // Restored so that the next refusal can come only from the row that cannot be fetched.
    c.pixelBytes = 1;
    calls.failRows = true;
    EXPECT_EQ(FxConvolve3x3(&k), 0);
}

} // namespace
