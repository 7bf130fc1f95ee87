// Image frames: every raster image of the program in memory, one pixel type per frame.
//
// Rows carry no padding: row y starts at y x row bytes. 1-bit rows are packed most significant
// bit first, a set bit white; they are handed to pixel code one unpacked row at a time (one byte
// per pixel, 0 or 255) by FrameGetPixelPtr, and a row fetched for writing stays pending until
// another row is fetched through it. Raw access to the pending row (raw pointers, row copies,
// export) packs it first; an access that may write the row raw also ends the pending state.
// Rows outside a frame are never an error: they give the frame's scratch row. Rows are filled
// with the fill byte when first touched, unless the fill value is 1.
//
// Every function accepts a null frame: getters return -1 (the fill byte getter 1), the others do
// nothing and return null or 0. Failures to allocate set the library's last error code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect.h"
#include "image/palette.h"
#include "image/pixel_types.h"
#include "win/types.h"

struct ImageFrame {
    int32_t type;
    uint8_t bytesPerPixel; // 0 for 1-bit frames
    uint8_t flag;          // kept for the caller
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int32_t dpi;
    int32_t fillValue; // low byte is the fill byte; 1 means no lazy fill
    uint8_t* scratchRow;
    uint8_t* unpackLine;   // 1-bit frames only: row bytes x 8 + 4 bytes
    int32_t unpackedRow;   // row whose unpacked copy is pending write-back, -1 for none
    FramePalette* palette; // owned
    uint8_t* pixels;
    uint8_t* rowFilled; // one flag a row: 1 once filled with the fill byte or read in whole
};

// A row format for the converters: a pixel type and its palette (owned by someone else).
struct PixFormat {
    int32_t type;
    FramePalette* palette;
};

// The four 16 KB quarters of the shared input/output block.
struct FrameQuarters {
    uint8_t* quarter[4];
};

constexpr size_t kFrameSharedBlockBytes = 65536;
constexpr size_t kFrameQuarterBytes = 16384;

// The largest width and height a frame may have, and the bound of its pixel block.
constexpr int32_t kFrameMaxSide = 32767;
constexpr int64_t kFrameMaxPixelBytes = int64_t(1) << 31;

// The library's last error codes.
constexpr int32_t kFrameErrNone = -1;         // no failure recorded since the last clear
constexpr int32_t kFrameErrTooTall = 0;       // 32501
constexpr int32_t kFrameErrTooWide = 1;       // 32500
constexpr int32_t kFrameErrTooManyLines = 2;  // 32502
constexpr int32_t kFrameErrNoMemory = 3;      // 32510: record, palette, DIB or work row
constexpr int32_t kFrameErrNoPixelMemory = 4; // 32504
constexpr int32_t kFrameErrCacheSpace = 5;    // 32505
constexpr int32_t kFrameErrCacheCreate = 6;   // 32506
constexpr int32_t kFrameErrCacheWrite = 7;    // 32507
constexpr int32_t kFrameErrCacheRead = 8;     // 32511

// Progress callback of long operations: (done, total, flag); non-zero asks to cancel.
typedef int (*FrameProgressFn)(int done, int total, int flag);

// Making and freeing. Sizes above 32767 or pixel blocks of 2 GB or more are refused with error
// 1 (width), 0 (height) or 2 (block size); sizes of 0 or less give null without a code.
ImageFrame* FrameCreate(int32_t type, int32_t width, int32_t height, int32_t dpi);
// A palette frame gets a copy of palette, or an empty palette when it is null.
ImageFrame* FrameCreateWithPalette(int32_t type, const FramePalette* palette, int32_t width,
                                   int32_t height, int32_t dpi);
void FrameFree(ImageFrame* frame);

// Getters and setters.
int FrameGetType(const ImageFrame* frame);
int FrameGetBytesPerPixel(const ImageFrame* frame);
int FrameGetWidth(const ImageFrame* frame);
int FrameGetHeight(const ImageFrame* frame);
int FrameGetRowBytes(const ImageFrame* frame);
int FrameGetDpi(const ImageFrame* frame);
FramePalette* FrameGetPalette(const ImageFrame* frame);
int FrameGetFillValue(const ImageFrame* frame);
int FrameSetDpi(ImageFrame* frame, int32_t dpi);          // the old dpi
void FrameSetFillValue(ImageFrame* frame, int32_t value); // keeps the low byte
int FrameSetFlag(ImageFrame* frame, uint8_t flag);        // the old flag
PixFormat* FrameGetPixFormat(const ImageFrame* frame, PixFormat* format);
void PixFormatSet(PixFormat* format, int32_t type, FramePalette* palette);
int FrameResidentPercent(const ImageFrame* frame); // 100; 0 for null

// Rows and pixels.
// Pixel x of row y in the frame's own layout (x counts bytes for 1-bit frames). When row y is the
// pending unpacked 1-bit row it is packed back and no longer pending.
uint8_t* FrameGetRowRaw(ImageFrame* frame, int32_t x, int32_t y);
// Pixel x of row y with one byte or more per pixel; 1-bit rows come unpacked. With write set a
// 1-bit row becomes pending until another row is fetched.
uint8_t* FrameGetPixelPtr(ImageFrame* frame, int32_t x, int32_t y, int write);
// Reads the n pixels of row y from column x resampled to m pixels into buffer. Where the span
// crosses the frame's edge the nearest pixel inside is repeated; a span wholly outside fills the
// buffer with 255 bytes. 1, or 0 for a null frame or an unreachable row.
int FrameReadRowScaled(ImageFrame* frame, int32_t x, int32_t y, int32_t n, uint8_t* buffer,
                       int32_t m);
// Writes m buffer pixels resampled to n pixels into row y from column x, clipped to the row;
// a span outside the frame writes nothing. 1, or 0 for a null frame or an unreachable row.
int FrameWriteRowScaled(ImageFrame* frame, int32_t x, int32_t y, int32_t n, const uint8_t* buffer,
                        int32_t m);
// 0 when the span first..last of row y is usable (then clamped into the row), 1 when not.
int FrameClipSpan(const ImageFrame* frame, int32_t y, int32_t* first, int32_t* last);
// Copies source row y into target row y (source row bytes); 1, or 0 when either is null.
int FrameCopyRow(ImageFrame* source, ImageFrame* target, int32_t y);
// Exchanges row y of two frames of the same layout; 1, or 0.
int FrameSwapRow(ImageFrame* a, ImageFrame* b, int32_t y);
// Reads the whole pixel block from an open file, in chunks of about 1 MB with progress; with
// invert every byte is inverted. The height, -1 on a short read, -3 when cancelled.
int FrameReadRaw(ImageFrame* frame, HFILE file, int invert, FrameProgressFn progress);

// Whole frames.
// A copy of the whole frame (rect null) or of a rectangle of it; pixels of the rectangle outside
// the source are 255 in every byte. A palette frame's copy keeps the palette.
ImageFrame* FrameCrop(ImageFrame* frame, const InclusiveRect* rect);
// A packed DIB of the frame (header, colour table, bottom-up rows padded to 4 bytes, padding
// zero) in one MemAlloc block, or null (error 3).
void* FrameToPackedDib(ImageFrame* frame);
// A frame from a packed BI_RGB DIB of 1, 4, 8, 16 or 24 bits held in dibBytes bytes; a header,
// colour table or rows that do not fit in the block give null.
ImageFrame* FrameFromPackedDib(const void* dib, size_t dibBytes);

// Copies the palette's count and entries in use into the frame's own palette (made when missing;
// entries beyond count keep what they held); the lookup cache becomes entry 0. 1, or 0 for a null
// frame or palette or no memory.
int PalCopyToFrame(ImageFrame* frame, const FramePalette* palette);

// Library state.
ImageFrame* FrameGetCurrent();
ImageFrame* FrameSetCurrent(ImageFrame* frame);    // the previous
ImageFrame* FrameSelectCurrent(ImageFrame* frame); // only when not null; the previous
void FrameSetMemoryReserve(int32_t kilobytes);
void FrameSetError(int32_t code);
int FrameGetError();
// Forgets the last error; top-level operations call it before they start, so that a message
// never names an older failure.
void FrameClearError();
// The string id of the message of an error code (32500..32511), 0 for none or an unknown code.
int FrameErrorMessageId(int32_t code);
// The shared 64 KB input/output block, made on first use, with the addresses of its four 16 KB
// quarters stored in quarters; null when it cannot be made. A null record frees the block.
void* FrameSharedBuffers(FrameQuarters* quarters);
