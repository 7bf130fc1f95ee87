// What the stroke-engine tests share: a page held in an undoable image, a checksum of its
// pixels, and a short recorded drag (mouse points as a hand gave them: uneven steps, a turn,
// a pause on one point). The page is a template over the holder, so that this folder needs no
// header of the document layer: the tests name it StrokeTestPageOf<UndoImage>.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/frame.h"
#include "image/pixel_types.h"

struct StrokeTestPoint {
    int32_t x, y;
};

inline const std::vector<StrokeTestPoint>& StrokeTestDrag() {
    static const std::vector<StrokeTestPoint> drag = {
        {12, 40}, {13, 40}, {15, 41}, {18, 41}, {22, 42}, {27, 42}, {33, 43},  {39, 43},
        {46, 42}, {52, 40}, {57, 37}, {61, 33}, {64, 29}, {66, 25}, {66, 25},  {66, 25},
        {67, 21}, {66, 17}, {63, 14}, {59, 13}, {54, 13}, {49, 15}, {45, 18},  {43, 22},
        {43, 27}, {45, 32}, {49, 36}, {55, 39}, {62, 41}, {70, 42}, {78, 42},  {85, 41},
        {90, 39}, {93, 36}, {94, 33}, {94, 33}, {95, 30}, {97, 28}, {100, 27}, {104, 27}};
    return drag;
}

// A page of width x height in the pixel type, every byte fill, as an undoable image.
template <typename Holder> struct StrokeTestPageOf {
    Holder image{};
    StrokeTestPageOf(int32_t width, int32_t height, int32_t type = kPixRgb, uint8_t fill = 255) {
        ImageFrame* frame = FrameCreate(type, width, height, 75);
        for (int32_t y = 0; y < height; ++y)
            std::memset(FrameGetPixelPtr(frame, 0, y, 1), fill,
                        size_t(width) * PixUnpackedBytes(type));
        UndoImageInit(&image, frame);
    }
    ~StrokeTestPageOf() { UndoImageFree(&image); }
    StrokeTestPageOf(const StrokeTestPageOf&) = delete;
    StrokeTestPageOf& operator=(const StrokeTestPageOf&) = delete;
    ImageFrame* frame() const { return image.image; }
    const uint8_t* At(int32_t x, int32_t y) const { return FrameGetPixelPtr(image.image, x, y, 0); }
    // FNV-1a over every row.
    uint32_t Checksum() const {
        uint32_t h = 2166136261u;
        const int32_t bytes =
            FrameGetWidth(image.image) * PixUnpackedBytes(FrameGetType(image.image));
        for (int32_t y = 0; y < FrameGetHeight(image.image); ++y) {
            const uint8_t* row = FrameGetPixelPtr(image.image, 0, y, 0);
            for (int32_t i = 0; i < bytes; ++i) h = (h ^ row[i]) * 16777619u;
        }
        return h;
    }
};
