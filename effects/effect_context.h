// The parameter block between the effects host and an effect: the host's callbacks, the current
// colours, the source and destination images with their sizes, the one-row output buffer, the
// area to process, and the option flag and amount of the run. The effects are compiled into the
// program, so the block keeps its fields in order without a fixed binary layout.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "image/frame.h"
#include "toolkit/colors.h"
#include "win/types.h"

// Progress (done, total, flag): non-zero asks the effect to stop.
typedef int32_t (*FxProgressFn)(int32_t done, int32_t total, int32_t flag);
// Makes the image current (null: changes nothing); the image that was current.
typedef ImageFrame* (*FxSelectImageFn)(ImageFrame* image);
// Mode -1: row y at x in the current image's own layout; any other mode: pixel (x, y), prepared
// for writing when forWrite is set (1-bit rows unpacked). Null when no row can be had.
typedef uint8_t* (*FxGetRowFn)(int32_t mode, int32_t x, int32_t y, int32_t forWrite);
// Writes sourceCount pixels stretched to count pixels into row y of the destination from x.
typedef int32_t (*FxWriteRowFn)(int32_t x, int32_t y, int32_t count, const uint8_t* pixels,
                                int32_t sourceCount);
// A warning box of the string id with printf-style arguments; the box's result.
typedef int32_t (*FxMessageFn)(int32_t id, ...);
// A new image of kind 0 (1-bit), 1 (gray), 3 (RGB) or 4 (CMYK); null for any other kind.
typedef ImageFrame* (*FxNewImageFn)(uint16_t kind, uint16_t width, uint16_t height, uint16_t dpi);
typedef void (*FxFreeImageFn)(ImageFrame* image);

struct EffectContext {
    HINSTANCE instance;
    HWND ownerWindow;
    FxProgressFn progress;
    FxSelectImageFn selectImage;
    FxGetRowFn getRow;
    FxWriteRowFn writeRow;
    ColorRecord primaryColor;
    ColorRecord secondaryColor;
    ImageFrame* source;
    ImageFrame* destination;
    int32_t sourceWidth;
    int32_t sourceHeight;
    int32_t sourceDpi;
    int32_t pixelBytes; // the step between pixels of getRow pointers (1-bit counts as 1)
    uint8_t* rowBuffer; // destWidth x pixelBytes bytes: one destination row
    int32_t destWidth;
    int32_t destHeight;
    int32_t destDpi;
    InclusiveRect area; // source pixel coordinates
    FxMessageFn message;
    FxNewImageFn newImage;
    FxFreeImageFn freeImage;
    int32_t pixelKind; // 0 one bit, 1 gray (palette too), 3 RGB, 4 CMYK
    int32_t option;    // the "twist" flag, 0 or 1
    int32_t amount;    // as the tool gives it: 100..1000
};

// An effect's init, apply or term entry point.
typedef int32_t (*FxEntryFn)(EffectContext* context);

// The lowest and highest amount the tool gives.
constexpr int32_t kFxAmountLow = 100;
constexpr int32_t kFxAmountHigh = 1000;

// Maps the tool's whole amount range onto [low, high]: low + (amount - 100) x (high - low) / 900
// with integer division, the amount taken within 100..1000 first.
inline int32_t FxAmountMap(int32_t amount, int32_t low, int32_t high) {
    const int32_t a = amount < kFxAmountLow    ? kFxAmountLow
                      : amount > kFxAmountHigh ? kFxAmountHigh
                                               : amount;
    return low + (a - kFxAmountLow) * (high - low) / (kFxAmountHigh - kFxAmountLow);
}
