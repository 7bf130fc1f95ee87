// The TIFF header parser: reads the header and the image file directory of a TIFF of either
// byte order into the one reader state, and chooses how its rows are expanded, resampled and
// predicted. Every size, offset and count comes from outside and is checked against the stream's
// length and the largest frame before anything is allocated.
#pragma once

#include <cstdint>

#include "codecs/tiff_rows.h"
#include "win/types.h"

// Save codes: what kind of image a file holds or is written as.
inline constexpr int kSaveGray = 10714, kSaveThreshold = 10715, kSaveDithered = 10716,
                     kSavePalette = 10717, kSavePalette256 = 10718, kSaveRgb = 10719,
                     kSaveCmyk = 10720;

struct TiffReadState {
    int32_t width;
    int32_t height;
    int32_t planes;       // 1 for chunky data, 3 or 4 for planar RGB or CMYK
    int32_t naturalType;  // pixel type of the rows after expansion
    int32_t targetType;   // pixel type of the frame to make
    int32_t fileRowBytes; // bytes of one stored row (of one plane)
    int32_t invert;       // PhotometricInterpretation 0: white is zero
    int32_t compressed;   // compression 99
    int32_t hasColourMap;
    int32_t fastPath; // the whole pixel block may be read in one go
    int32_t dpi;
    uint8_t colourMap[256][3];
    uint8_t* rowBuffer;        // file row bytes x the handler's factor
    uint8_t* conversionBuffer; // width x the target's bytes per pixel (at least 1)
    TiffRowHandler expander;
    TiffResampler resampler;
    TiffRowHandler predictor;
    int32_t stripCount;
    uint32_t* stripByteCounts;
    uint32_t* stripOffsets;
};

TiffReadState& TiffState();

// Parses the TIFF at the handle's position into state (TiffState() when null), leaves the handle
// at the first strip and allocates the row buffers; name is for messages. With handle < 0 it
// opens name itself and closes it again. targetType < 0 asks for the natural type. 1, or 0 after
// the parser's own warning where it has one; the caller frees the state either way.
int TiffReadHeader(HFILE handle, const char* name, int targetType, int* saveCodeOut,
                   int keepPalette, TiffReadState* state);
// Frees the row, conversion and strip blocks and clears the state.
void TiffFreeState(TiffReadState* state);
