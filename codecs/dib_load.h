// Loading DIBs from ".BMP" files, bitmap resources and packed DIBs in memory, with 8-bit
// run-length data expanded on request. Headers are outside input: the colour table, the sizes and
// the bits are checked against the file, resource or block before anything is allocated or copied.
// A failure shows nothing and leaves the DIB empty (a resource that can't be found or locked
// leaves the previous DIB in place).
#pragma once

#include <cstddef>

#include "image/dib_image.h"
#include "win/types.h"

// flags bit 0: expand BI_RLE8 data (the DIB then holds plain rows).
constexpr int kDibExpandRle8 = 1;

// 1 or 0.
int DibLoadFile(DibImage* dib, const char* path, int flags);
// name is a string or an integer id. Requests for the program's own module are served from the
// data module, except the three bitmaps the program keeps. 1 or 0.
int DibLoadResource(DibImage* dib, HMODULE module, LPCSTR name, int flags);
// The packed DIB (header, colour table, bits) held in size bytes at data. 1 or 0.
int DibLoadPacked(DibImage* dib, const void* data, size_t size, int flags);
