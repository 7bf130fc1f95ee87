// A PDF of image pages: each page one RGB raster, zlib-compressed as it is added, placed on its
// paper; written whole at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gdi {

struct PdfPage {
    double paperWidth, paperHeight; // points
    double imageX, imageY;          // the raster's top-left corner, points from the top-left
    double imageWidth, imageHeight; // points
    int pixelsWide = 0, pixelsHigh = 0;
    std::vector<uint8_t> compressed; // the rows, R G B, top first, as one zlib stream
};

struct PdfRasterStream; // an image page being compressed row by row

// Begins a page of width x height pixels; null when zlib cannot start.
PdfRasterStream* PdfBeginRaster(int width, int height);
// Adds the next row: width pixels of 0x00RRGGBB. False when compression fails.
bool PdfAddRow(PdfRasterStream* stream, const uint32_t* row);
// Ends the stream into page.compressed and frees it; false when compression fails.
bool PdfEndRaster(PdfRasterStream* stream, PdfPage& page);
void PdfDropRaster(PdfRasterStream* stream);

// The whole file of the pages, with title as its document title.
std::string PdfDocument(const std::vector<PdfPage>& pages, const std::string& title);

} // namespace gdi
