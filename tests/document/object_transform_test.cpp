#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/object_transform.h"
#include "document/picture_object.h"

namespace {

// A sticker of 10 x 8 RGB pixels with a mask, lying at (10, 20).
class XformTest : public testing::Test {
protected:
    static constexpr int kWidth = 10, kHeight = 8;
    PictureObject object{};
    MaskImage mask{};
    InclusiveRect box{10, 20, 19, 27};

    void SetUp() override {
        object.image.image = FrameCreate(kPixRgb, kWidth, kHeight, 75);
        mask.coverage.image = FrameCreate(kPixGray, kWidth, kHeight, 75);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = FrameGetPixelPtr(object.image.image, x, y, 1);
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 77;
                *FrameGetPixelPtr(mask.coverage.image, x, y, 1) = uint8_t(100 + 10 * y + x);
            }
        object.mask = &mask;
        object.rect = box;
        object.transformRect = box;
        object.transformed = 1;
        XformSetBox(&box);
    }
    void TearDown() override {
        FrameFree(object.image.image);
        FrameFree(mask.coverage.image);
    }
    // Applies a matrix step about the centre of the current bounds, as the tool does, and
    // places the object on the bounding box of the transformed box.
    void Step(Fixed sx, Fixed sy, Fixed angle) {
        AffineMatrix m;
        XformGetMatrix(&m);
        InclusiveRect b;
        XformBounds(&b);
        const Fixed cx = (b.left + b.right) * 32768, cy = (b.top + b.bottom) * 32768;
        MatTranslateFix(&m, -cx, -cy);
        if (angle)
            MatRotate(&m, angle, angle);
        else
            MatScale(&m, sx, sy);
        MatTranslateFix(&m, cx, cy);
        XformSetMatrix(&m);
        TransformQuad quad;
        XformGetQuad(&quad);
        XformMapRect(&quad, &box, &object.rect);
    }
    int Width() const { return object.rect.right - object.rect.left + 1; }
    int Height() const { return object.rect.bottom - object.rect.top + 1; }
};

} // namespace

TEST(XformIntersect, CrossingsAndParallelLines) {
    POINT p;
    XformIntersect(5, 0, 5, 10, 0, 3, 10, 3, &p); // vertical and horizontal
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 3);
    XformIntersect(0, 3, 10, 3, 5, 0, 5, 10, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 3);
    XformIntersect(0, 0, 10, 10, 0, 10, 10, 0, &p); // diagonals
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    // Parallel lines, as a quadrilateral shrunk to a line gives: no division by zero.
    XformIntersect(0, 0, 10, 5, 0, 0, 10, 5, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(XformEdgeCross, RowsAgainstEdges) {
    Fixed x, p;
    EXPECT_EQ(XformEdgeCross(5, 0, 5, 10, 5, &x, &p), 0); // horizontal
    EXPECT_EQ(XformEdgeCross(11, 0, 0, 10, 10, &x, &p), 0);
    EXPECT_EQ(XformEdgeCross(-1, 0, 0, 10, 10, &x, &p), 0);
    ASSERT_EQ(XformEdgeCross(5, 0, 0, 10, 10, &x, &p), 1);
    EXPECT_EQ(x, 5 << 16);
    EXPECT_EQ(p, 0x8000);
    ASSERT_EQ(XformEdgeCross(10, 10, 10, 0, 0, &x, &p), 1); // upward edge, at its start
    EXPECT_EQ(p, 0);
    EXPECT_EQ(x, 10 << 16);
}

TEST_F(XformTest, IdentityGivesBackTheSticker) {
    TransformQuad quad;
    XformGetQuad(&quad);
    InclusiveRect mapped;
    XformMapRect(&quad, &box, &mapped);
    EXPECT_EQ(std::memcmp(&mapped, &box, sizeof box), 0);
    POINT inside{13, 22}, out;
    XformQuadPoint(&quad, &inside, &out);
    EXPECT_EQ(out.x, 13);
    EXPECT_EQ(out.y, 22);

    for (int y = 0; y < kHeight; ++y) {
        uint8_t pixels[kWidth * 3], coverage[kWidth];
        ASSERT_EQ(XformGetRows(&object, 0, y, kWidth, pixels, 3, coverage, 1, 1), 1);
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(pixels[3 * x], x) << y;
            ASSERT_EQ(pixels[3 * x + 1], y);
            ASSERT_EQ(coverage[x], 100 + 10 * y + x);
        }
    }
    // A run from the middle, cut at the right edge.
    uint8_t coverage[16];
    std::memset(coverage, 0xEE, sizeof coverage);
    ASSERT_EQ(XformGetRows(&object, 7, 2, 16, nullptr, 3, coverage, 1, 1), 1);
    EXPECT_EQ(coverage[0], 127);
    EXPECT_EQ(coverage[2], 129);
    EXPECT_EQ(coverage[3], 0xEE);
}

TEST_F(XformTest, MirroredStickerReadsRightToLeft) {
    Step(-kFixedOne, kFixedOne, 0);
    ASSERT_EQ(Width(), kWidth);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t pixels[kWidth * 3], coverage[kWidth];
        ASSERT_EQ(XformGetRows(&object, 0, y, kWidth, pixels, 3, coverage, 1, 1), 1);
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(pixels[3 * x], kWidth - 1 - x) << y;
            ASSERT_EQ(coverage[x], 100 + 10 * y + kWidth - 1 - x);
        }
    }
    Step(-kFixedOne, kFixedOne, 0); // twice gives the sticker back
    uint8_t pixels[kWidth * 3];
    XformGetRows(&object, 0, 3, kWidth, pixels, 3, nullptr, 1, 1);
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(pixels[3 * x], x);
}

TEST_F(XformTest, TurnedStickerCoversItsShapeOnly) {
    Step(0, 0, 45 * kFixedOne);
    ASSERT_GT(Width(), kWidth);
    int covered = 0;
    for (int y = 0; y < Height(); ++y) {
        std::vector<uint8_t> pixels(Width() * 3, 0xEE), coverage(Width(), 0xEE);
        ASSERT_EQ(XformGetRows(&object, 0, y, Width(), pixels.data(), 3, coverage.data(), 1, 1), 1);
        for (int x = 0; x < Width(); ++x) {
            ASSERT_NE(coverage[x], 0xEE); // every byte cleared or sampled
            if (coverage[x]) {
                ++covered;
                EXPECT_EQ(pixels[3 * x + 2], 77);
            } else {
                EXPECT_EQ(pixels[3 * x + 2], 0);
            }
        }
        // The corner rows hold only a short run in the middle.
        if (y == 0) {
            EXPECT_EQ(coverage[0], 0);
            EXPECT_EQ(coverage[Width() - 1], 0);
        }
    }
    EXPECT_NEAR(covered, kWidth * kHeight, kWidth * kHeight / 4);
}

TEST_F(XformTest, QuarterTurnMeetsCornersExactly) {
    Step(0, 0, 90 * kFixedOne);
    ASSERT_EQ(Width(), kHeight);
    ASSERT_EQ(Height(), kWidth);
    int covered = 0;
    for (int y = 0; y < Height(); ++y) {
        uint8_t coverage[kHeight];
        ASSERT_EQ(XformGetRows(&object, 0, y, kHeight, nullptr, 1, coverage, 1, 1), 1);
        for (uint8_t c : coverage) covered += c != 0;
    }
    EXPECT_EQ(covered, kWidth * kHeight);
}

TEST_F(XformTest, RefusedRunsAndPlaneRows) {
    uint8_t row[64];
    EXPECT_EQ(XformGetRows(nullptr, 0, 0, 4, row, 3, row, 1, 1), 0);
    EXPECT_EQ(XformGetRows(&object, 0, 0, 0, row, 3, row, 1, 1), 0);
    EXPECT_EQ(XformGetRows(&object, 0, 0, 4, nullptr, 3, nullptr, 1, 1), 0);
    EXPECT_EQ(XformGetRows(&object, 0, kHeight, 4, row, 3, nullptr, 1, 1), 0);
    EXPECT_EQ(XformGetRows(&object, 0, -1, 4, row, 3, nullptr, 1, 1), 0);
    EXPECT_EQ(XformGetRows(&object, kWidth, 0, 4, row, 3, nullptr, 1, 1), 0);

    // The hit test's one mask byte.
    uint8_t byte = 0;
    ASSERT_EQ(XformGetPlaneRow(&object, 4, 5, 1, mask.coverage.image, &byte, 1, 1), 1);
    EXPECT_EQ(byte, 154);
    mask.inverted = 1;
    ASSERT_EQ(XformGetPlaneRow(&object, 4, 5, 1, mask.coverage.image, &byte, 1, 1), 1);
    EXPECT_EQ(byte, 255 - 154);
    EXPECT_EQ(XformGetPlaneRow(&object, 4, 5, 1, nullptr, &byte, 1, 1), 0);

    // Without a mask the sampled pixels are fully covered.
    object.mask = nullptr;
    uint8_t coverage[kWidth];
    ASSERT_EQ(XformGetRows(&object, 0, 0, kWidth, nullptr, 3, coverage, 1, 1), 1);
    for (uint8_t c : coverage) EXPECT_EQ(c, 255);
}

TEST_F(XformTest, ShrunkToALineStaysDefined) {
    // Repeated shrinking collapses the box to a line; turned, its sides become parallel.
    for (int i = 0; i < 60; ++i) Step(kFixedOne, FixDiv(9, 10), 0);
    TransformQuad quad;
    XformGetQuad(&quad);
    EXPECT_LE(quad.bounds.bottom - quad.bounds.top, 1);
    Step(0, 0, 45 * kFixedOne);
    XformGetQuad(&quad);
    for (int y = 0; y < Height(); ++y) {
        std::vector<uint8_t> pixels(Width() * 3), coverage(Width());
        EXPECT_EQ(XformGetRows(&object, 0, y, Width(), pixels.data(), 3, coverage.data(), 1, 1), 1);
    }
}

// Turned by any angle, each sampled pixel and its mask value come from the same place of the
// sticker, whether the two planes are read together or one at a time, and runs that start inside
// the row give the same pixels as the whole row.
TEST_F(XformTest, TurnedImageAndMaskSampleTheSamePlace) {
    for (int degrees : {30, 45, 90, 135, 200, 315}) {
        SCOPED_TRACE(degrees);
        XformSetBox(&box);
        Step(0, 0, degrees * kFixedOne);
        int sampled = 0;
        for (int y = 0; y < Height(); ++y) {
            std::vector<uint8_t> pixels(Width() * 3), coverage(Width()), alone(Width());
            ASSERT_EQ(XformGetRows(&object, 0, y, Width(), pixels.data(), 3, coverage.data(), 1, 1),
                      1);
            ASSERT_EQ(
                XformGetPlaneRow(&object, 0, y, Width(), mask.coverage.image, alone.data(), 1, 1),
                1);
            EXPECT_EQ(alone, coverage);
            for (int x = 0; x < Width(); ++x) {
                const uint8_t* p = &pixels[size_t(x) * 3];
                if (coverage[size_t(x)] == 0) {
                    EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                    continue;
                }
                ++sampled;
                EXPECT_EQ(p[2], 77) << x << "," << y;
                EXPECT_EQ(coverage[size_t(x)], 100 + 10 * p[1] + p[0]) << x << "," << y;
            }
            for (int start : {1, Width() / 2}) {
                std::vector<uint8_t> part((Width() - start) * 3), partMask(Width() - start);
                XformGetRows(&object, start, y, Width() - start, part.data(), 3, partMask.data(), 1,
                             1);
                EXPECT_TRUE(std::equal(part.begin(), part.end(), pixels.begin() + start * 3));
                EXPECT_TRUE(std::equal(partMask.begin(), partMask.end(), coverage.begin() + start));
            }
        }
        EXPECT_GE(sampled, kWidth * kHeight / 2);
    }
}

// Whatever the turn, mirror or scale, the span of a row holds every column the row sampler gives
// a pixel of, so that the compositor may leave the rest of the row alone; rows outside the
// rectangle have none.
TEST_F(XformTest, RowSpanHoldsEverySampledColumn) {
    struct Case {
        int degrees;
        Fixed sx, sy;
    };
    for (const Case& c : {Case{30, 0, 0}, Case{45, 0, 0}, Case{135, 0, 0}, Case{200, 0, 0},
                          Case{0, -kFixedOne, kFixedOne}, Case{0, 2 * kFixedOne, kFixedOne / 2}}) {
        SCOPED_TRACE(c.degrees);
        XformSetBox(&box);
        Step(c.sx, c.sy, c.degrees * kFixedOne);
        int spans = 0;
        for (int y = 0; y < Height(); ++y) {
            std::vector<uint8_t> pixels(Width() * 3), coverage(Width());
            ASSERT_EQ(XformGetRows(&object, 0, y, Width(), pixels.data(), 3, coverage.data(), 1, 1),
                      1);
            int32_t first = -1, count = -1;
            const bool crossed = XformRowSpan(&object, y, &first, &count) == 1;
            for (int x = 0; x < Width(); ++x) {
                if (!coverage[size_t(x)]) continue;
                ASSERT_TRUE(crossed) << y;
                EXPECT_GE(x, first) << y;
                EXPECT_LT(x, first + count) << y;
            }
            if (!crossed) continue;
            ++spans;
            EXPECT_GE(first, 0);
            EXPECT_LE(first + count, Width());
        }
        EXPECT_GE(spans, Height() - 2);
        int32_t first, count;
        EXPECT_EQ(XformRowSpan(&object, -1, &first, &count), 0);
        EXPECT_EQ(XformRowSpan(&object, Height(), &first, &count), 0);
    }
}
