// The display engine: puts rows of image frames on the screen or into a screen-compatible
// bitmap. One DisplayContext is made over the screen DC. On screens of more than 8 bits it writes
// 24-bit DIB rows; on 8-bit palette screens rows of indices into the 236-colour display palette,
// reached by a 16 x 16 ordered dither that depends only on the screen position.
//
// Every drawing of picture rows is one DisplayOutput: begun for a destination rectangle, a pixel
// type and palette, fed one row at a time (converted straight into a band buffer), drawn with
// one GDI call per band of up to 65,500 bytes, and ended by a null row. After beginning an
// output the caller selects and realises the display palette in the output's DC. The context's
// lock is held from the beginning to the end of each output; an output begun inside another
// gets a band buffer of its own.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "core/rect.h"
#include "image/frame.h"
#include "win/gdi.h"
#include "win/system.h"

struct DisplayOutput;

// Writes count pixels of a source row as one band row at dest; the dither position is that of
// the row's first pixel.
typedef void (*DisplayRowWriter)(const uint8_t* source, int count, uint8_t* dest, int ditherX,
                                 int ditherY, const DisplayOutput* output);
// Writes a filtered copy of a row before it is converted.
typedef void (*DisplayRowFilter)(const uint8_t* source, uint8_t* dest, int count, int pixelType);
// Maps a row through the three gamma tables (the tone row mappers).
typedef void (*DisplayCorrection)(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                                  const uint8_t* source, uint8_t* target, int n);

// Palette layouts of a slot.
constexpr int32_t kDispLayoutFiveLevel = 0; // cube of 0, 64, 128, 192, 255 at 55..179, grays
constexpr int32_t kDispLayoutDisplay = 1;   // the 236-colour display palette
constexpr int32_t kDispLayoutInverse = 2;   // any palette, through the current inverse table
constexpr int kDispLayoutCount = 3;

// Type groups of the row writers.
constexpr int kDispGroupGray = 0; // pixel types 0 and 1
constexpr int kDispGroupPalette = 1;
constexpr int kDispGroupRgb = 2;
constexpr int kDispGroupCmyk = 3;
constexpr int kDispGroupCount = 4;

constexpr int kDispBandBytes = 65500;   // of the band buffer in use
constexpr int kDispBufferBytes = 65536; // of a band buffer

// Correction argument of DispBeginOutput.
constexpr int kDispCorrectNever = 0;
constexpr int kDispCorrectGamma = 1;
constexpr int kDispCorrectWithRow = 2; // as 1, and always make the correction row

struct DisplayBandHeader {
    BITMAPINFOHEADER header;
    uint16_t colorTable[256]; // palette indices 0..255 for 8-bit bands
};

struct DisplayPaletteSlot {
    HPALETTE palette;
    uint8_t* inverseTable; // 32,768 cells, or null
    int32_t layout;
    int32_t count;
    PALETTEENTRY entries[256]; // as they were before any gamma
};

struct DisplayContext {
    DisplayBandHeader band;
    DisplayPaletteSlot current; // the palette of the picture whose window is active
    DisplayPaletteSlot gray;    // for pixel types 0 and 1
    DisplayPaletteSlot display; // for pixel types 2, 3 and 4
    DisplayRowWriter writers[kDispGroupCount][kDispLayoutCount];
    uint8_t* bandBuffer;
    int32_t ownsBandBuffer;
    Fixed gamma[3]; // red, green, blue; 1.0 is 0x10000
    uint8_t gammaTables[3][256];
    int32_t activeOutputs;
    int32_t paletteCorrection; // 8-bit screens: gamma goes into the palettes, not the rows
    int32_t rowFiltersAllowed;
    FramePalette* correctedPalette; // gamma-corrected colours of a palette frame
    CRITICAL_SECTION lock;
};

struct DisplayOutput {
    int32_t allocated; // the engine allocated the record; freed at the end
    int32_t failed;    // beginning failed; every later call does nothing
    DisplayContext* context;
    DisplayBandHeader band;
    HDC dc; // the destination; callers select and realise the display palette in it
    HDC sourceDc;
    HDC targetDc;
    HBITMAP target;
    int32_t pixelType;
    FramePalette* palette; // type 2 rows (the corrected palette under gamma)
    int32_t x, y, width;   // destination of the next band, pixels a row
    int32_t rowsInBand;
    int32_t bandCapacity;
    int32_t stride; // bytes a band row, a multiple of 4
    int32_t ditherX, ditherY;
    UINT colorUsage;
    uint8_t* buffer;
    uint8_t* writePosition;
    int32_t ownBuffer;
    DisplayRowWriter writer;
    DisplayCorrection correction;
    uint8_t* correctionRow;
    DisplayRowFilter filter;
    uint8_t* filterRow;
};

// The context over a screen DC. bandBuffer is a 64 KB block kept apart from every other shared
// work buffer; null makes the context allocate its own. Null when memory runs out.
DisplayContext* DispCreate(HDC dc, uint8_t* bandBuffer, int paletteCorrection, int rowFilters);
void DispDestroy(DisplayContext* context);
// Stores the gamma values (Fixed) and rebuilds the tables; 1 when palettes were re-written (8-bit
// screens with palette correction), else 0.
int DispSetGamma(DisplayContext* context, Fixed red, Fixed green, Fixed blue);
// 8-bit screens with palette correction: writes the slots' palettes through the gamma tables; 1.
int DispApplyPaletteGamma(DisplayContext* context);

// Begins an output on the caller's record, or on one allocated when output is null. rect gives
// the first row's place (left, top) and the width (right - left + 1). A targetBitmap compatible
// with dc receives the bands instead of dc. bandLimit caps the rows a band (0: as many as fit).
// ditherX, ditherY are added to the destination position to read the dither matrix. rowFilter is
// used when the context allows filters. The record, or null: no memory, no context, an unknown
// pixel type, a palette row without palette, an empty width, or rows too wide for the band
// buffer. A failed caller's record is marked failed.
DisplayOutput* DispBeginOutput(DisplayOutput* output, HDC dc, HBITMAP targetBitmap,
                               DisplayContext* context, const InclusiveRect* rect,
                               int32_t pixelType, FramePalette* palette, int32_t bandLimit,
                               int32_t ditherX, int32_t ditherY, int correction,
                               DisplayRowFilter rowFilter);
// Adds one row of width pixels (1, 3 or 4 bytes a pixel; 1-bit rows unpacked); a null row draws
// what is left and ends the output. Nothing for a null or failed output.
void DispPutRow(DisplayOutput* output, const uint8_t* row);
// Fills a rectangle of dc with one colour (COLORREF order: red in the low byte). Wide rectangles
// are filled in column pieces that the band holds 16 rows of.
void DispFillRect(HDC dc, DisplayContext* context, const InclusiveRect* rect, int32_t ditherX,
                  int32_t ditherY, COLORREF colour, DisplayRowFilter rowFilter);

// Writes count entries through three gamma tables into a logical palette (from entry 0), with
// AnimatePalette when animate is set, else SetPaletteEntries. Null entries reads up to 256 back
// from the palette. 1.
int PalApplyGammaTables(HPALETTE palette, int count, const PALETTEENTRY* entries,
                        const uint8_t* red, const uint8_t* green, const uint8_t* blue, int animate);

// The 16 x 16 ordered-dither matrix (values 1..255) and the row writers, for the engine and its
// tests.
extern const uint8_t DitherMatrix16[16][16];
extern const DisplayRowWriter kDispWriters24[kDispGroupCount];
extern const DisplayRowWriter kDispWriters8[kDispGroupCount][kDispLayoutCount];
