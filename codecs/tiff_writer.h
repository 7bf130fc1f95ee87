// The TIFF writer: one fixed layout, little-endian, one image file directory, every row in one
// strip, uncompressed or as one zlib stream (compression 99). Offsets count from the stream's
// first byte, so a stream can sit inside a container file. Files are baseline TIFF: the
// directory holds StripByteCounts and ResolutionUnit too. Failures show their warning and give
// -1; a file the writer made itself is deleted then.
#pragma once

#include "codecs/tiff_header.h"
#include "core/rect.h"
#include "image/frame.h"
#include "image/row_source.h"
#include "win/types.h"

// Creates (truncates) path and writes one stream into it. 0 or -1.
int TiffWriteFile(const char* path, const ImageRowSource* rows, ImageFrame* frame,
                  const InclusiveRect* rect, int saveCode, int compress);
// Writes one stream at the handle's position (handle < 0: path is created and closed here).
// frame gives the resolution and the pixel layout; rows, when given, supply the rows instead of
// the frame (a composited picture). rect is the inclusive part to write (the whole frame when
// null). saveCode is kSaveGray..kSaveCmyk; compress selects compression 99. path names the file
// for messages and the free-space checks. 0 or -1.
int TiffWriteStream(HFILE handle, const char* path, const ImageRowSource* rows, ImageFrame* frame,
                    const InclusiveRect* rect, int saveCode, int compress);
