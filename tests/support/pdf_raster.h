// Renders a page of a PDF with poppler's pdftoppm (a tool no one here wrote) and reads the raster
// back, so that tests compare what a printed file really shows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "outside_tools.h"

namespace pdftest {

struct Raster {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // R G B, top row first
    uint32_t At(int x, int y) const {
        size_t i = (size_t(y) * width + x) * 3;
        return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
    }
};

inline bool HavePdfToPpm() {
    return outside::Have("pdftoppm");
}

// Page `page` (from 1) of the file at dpi dots per inch; an empty raster when it cannot be read.
inline Raster RenderPdfPage(const std::string& pdf, int dpi, int page = 1) {
    Raster r;
    std::string prefix = pdf + ".page";
    std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                          " -l " + std::to_string(page) + " -singlefile '" + pdf + "' '" + prefix +
                          "'";
    if (!outside::Run(command)) return r;
    std::ifstream in(prefix + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> r.width >> r.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || r.width <= 0 || r.height <= 0) return Raster{};
    r.rgb.resize(size_t(r.width) * r.height * 3);
    in.read(reinterpret_cast<char*>(r.rgb.data()), std::streamsize(r.rgb.size()));
    if (!in) return Raster{};
    std::remove((prefix + ".ppm").c_str());
    return r;
}

// The number of pages pdfinfo reports, or -1.
inline int PdfPageCount(const std::string& pdf) {
    std::string text = outside::Output("pdfinfo '" + pdf + "'");
    size_t at = text.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6);
}

} // namespace pdftest
