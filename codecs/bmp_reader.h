// The BMP reader: a new frame from an uncompressed Windows bitmap file with the core (12-byte) or
// the info (40 bytes or longer) header and 1, 4, 8 or 24 bits a pixel, stored bottom-up or
// top-down, in any pixel type. Every size, offset and count comes from the file and is checked
// before it is used. Failures show their warning and give null.
#pragma once

#include <cstdint>

#include "image/frame.h"
#include "win/types.h"

struct BmpFileHeader {
    uint16_t type; // "BM"
    uint32_t size;
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t offBits; // where the pixel rows start
};

constexpr uint16_t kBmpType = 0x4D42;

// Reads the 14-byte file header at the file's position. 0, or -1 for a short read or a type other
// than "BM" (after warning 30065).
int BmpReadFileHeader(HFILE file, BmpFileHeader* header);
// targetType < 0 keeps the file's own type (1-bit, gray for a gray colour table, else RGB).
// saveCodeOut, when given, receives the save code of the file's kind.
ImageFrame* BmpReadFile(const char* path, int targetType, int* saveCodeOut);
