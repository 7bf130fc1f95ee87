// What every effect is written on: the context of the current run and plain wrappers of its
// callbacks, the luminance tables, the row loop, a gray copy of an image and a gray image applied
// as lightness onto colour, bounded pixel readers that answer a background colour outside their
// bounds, progress sub-ranges for effects of several passes, and the system's global memory.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

// The luminance tables: entry i is 38 i, 76 i and 14 i; the weights add up to 128.
struct FxLumaTables {
    int32_t red[256];
    int32_t green[256];
    int32_t blue[256];
};
// Built by the first FxInit of the program's run.
const FxLumaTables& FxLuma();
inline int32_t FxLumaOf(const FxLumaTables& t, uint8_t r, uint8_t g, uint8_t b) {
    return (t.red[r] + t.green[g] + t.blue[b]) >> 7;
}
// The light values of a CMYK pixel: 255 - ink for C, M and Y, each darkened by K as
// v - ((v x K) >> 8) when K is not 0.
inline void FxCmykLight(const uint8_t* cmyk, uint8_t* light) {
    const int32_t k = cmyk[3];
    for (int i = 0; i < 3; ++i) {
        const int32_t v = 255 - cmyk[i];
        light[i] = uint8_t(k ? v - ((v * k) >> 8) : v);
    }
}

// Calls of the row and image wrappers since the last FxInit, for the benchmarks.
struct FxRunCounts {
    int64_t getRow, writeRow, newImage, memAlloc;
};
const FxRunCounts& FxCounts();

// Context and callbacks. FxInit builds the tables once and makes the context current: 1.
int32_t FxInit(EffectContext* context);
int32_t FxTerm(EffectContext* context); // 1; it holds nothing of a run
EffectContext* FxContext();
int32_t FxProgress(int32_t done, int32_t total, int32_t flag);
ImageFrame* FxSelectImage(ImageFrame* image);
uint8_t* FxGetRow(int32_t mode, int32_t x, int32_t y, int32_t forWrite);
int32_t FxWriteRow(int32_t x, int32_t y, int32_t count, const uint8_t* pixels, int32_t sourceCount);
ImageFrame* FxNewImage(int32_t kind, int32_t width, int32_t height, int32_t dpi);
void FxFreeImage(ImageFrame* image);
// Source with its sizes and pixelBytes (bytes per pixel as stored, 0 for 1-bit), destination with
// its sizes and pixelKind; writeRow writes into the new destination afterwards.
void FxSetImages(ImageFrame* source, ImageFrame* destination);
// Seeds the run-time generator with the time.
void FxSeedRandom();

// Row function of FxRowLoop: (x, y, count, source pixels, output pixels, bytes per pixel, colour).
typedef int32_t (*FxRowFn)(int32_t x, int32_t y, int32_t count, const uint8_t* source,
                           uint8_t* output, int32_t bytesPerPixel, const ColorRecord* colour);
// Each row of the area: the source row at the area's left to the row function, its output in
// rowBuffer written into the destination. 1 when every row was done; 0 on a stop, a source row
// that can't be had, a failed write, or a null row function.
int32_t FxRowLoop(EffectContext* context, FxRowFn rowFunction);

// A new gray image of the rectangle (null: the whole image) of an image of 1, 3 or 4 bytes per
// pixel, or null. The caller frees it.
ImageFrame* FxGrayCopy(ImageFrame* image, const InclusiveRect* rect);
// Writes into the destination, over the area (limited to rect, the gray image's origin in source
// coordinates, when given), the source's colours at the gray image's lightness. 1, also when
// there is nothing to do; 0 without a row buffer, for a source of another pixel size or a gray
// image of more than one byte per pixel, or when a row can't be had or written.
int32_t FxGrayMaskApply(ImageFrame* gray, const InclusiveRect* rect);

// Bounded readers of the image current when a row is fetched. Bounds inclusive; outside them the
// readers answer the background (copied now) and 0.
void FxReaderSetup(int32_t step, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   const ColorRecord* background);
int32_t FxReadPixel1(int32_t x, int32_t y, uint8_t* out);
int32_t FxReadPixel3(int32_t x, int32_t y, uint8_t* out);
int32_t FxReadPixel4(int32_t x, int32_t y, uint8_t* out);
// n x pixelBytes bytes of the current image from the point; 0 when the row can't be had.
int32_t FxReadPixels(const POINT* point, uint8_t* out, int32_t n);

// Progress sub-ranges: while pushed, progress(done, total, flag) reports
// low + done x (high - low) / total of the range total through the saved callback.
void FxProgressSetRange(int32_t low, int32_t high, int32_t total);
void FxProgressPush(EffectContext* context);
void FxProgressPop(EffectContext* context);

// The system's global memory.
HGLOBAL FxMemAlloc(UINT flags, SIZE_T bytes);
HGLOBAL FxMemReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
void* FxMemLock(HGLOBAL block);
int32_t FxMemUnlock(HGLOBAL block);
HGLOBAL FxMemFree(HGLOBAL block);
