// A packed DIB from the clipboard written as a BMP file: a 14-byte file header, then the DIB as
// it came (40-byte header, colour table, rows). The clipboard's block is outside data: the table
// size comes from the colour count and bit depth, the rows' size from width, height and depth,
// and all of it must lie inside the block.
#pragma once

#include <cstddef>
#include <cstdint>

struct ClipDibLayout {
    uint32_t tableBytes;  // the colour table after the 40-byte header
    uint32_t imageBytes;  // the rows
    uint32_t pixelOffset; // of the rows in the file: 14 + 40 + tableBytes
    uint32_t fileSize;    // pixelOffset + imageBytes
};

// 1 with the layout for an uncompressed DIB with a 40-byte header of 1, 4, 8, 16, 24 or 32 bits
// that fits in size bytes; 0 for core headers, compression, bad sizes or a block too short.
int ClipDibMeasure(const uint8_t* dib, size_t size, ClipDibLayout* out);
// Writes the DIB to path as a BMP file, checking free space first and before each chunk of at
// most 65,535 bytes. 1, or 0 after the warning (30035 create, 30108 and 30107 disk space, 32508
// write); a partial file is removed. A DIB that ClipDibMeasure refuses gives 0 silently.
int ClipWriteDibFile(const char* path, const uint8_t* dib, size_t size);
