// The compressed-stream glue: one zlib stream at a time, inflated from the TIFF file layer (a
// file or a memory block) or deflated into a file, through one 4,096-byte buffer. Results:
// 0 done, -1 no memory, -2 read or write failed, -3 wrong state, -4 corrupt data, -5 other.
// An error inside a read, write or finish has already closed the stream.
#pragma once

#include "win/types.h"

inline constexpr int kZsDone = 0, kZsNoMemory = -1, kZsIoError = -2, kZsBadState = -3,
                     kZsBadData = -4, kZsOther = -5;

int ZsInflateBegin(HFILE handle);
// Fills buffer with the next n inflated bytes. A stream that ends before n bytes is corrupt (-4).
int ZsInflateRead(HFILE handle, void* buffer, int n);
int ZsInflateEnd(HFILE handle);
int ZsInflateRelease();

int ZsDeflateBegin(HFILE handle);
int ZsDeflateWrite(HFILE handle, const void* data, int n);
// Ends the stream, writes its last bytes and releases it.
int ZsDeflateFinish(HFILE handle);
int ZsDeflateRelease();
