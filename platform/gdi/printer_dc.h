// Printer device contexts: the page geometry of the chosen printer, the raster of the page being
// drawn and the pages of the document so far.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/pdf_writer.h"
#include "platform/gdi/surface.h"
#include "win/print.h"

namespace gdi {

struct PrinterJob {
    std::string printer;
    int dpiX = 300, dpiY = 300;
    int paperWidth = 0, paperHeight = 0; // pixels
    int offsetX = 0, offsetY = 0;        // of the printable area
    int printWidth = 0, printHeight = 0;
    ABORTPROC abortProc = nullptr;
    bool inDocument = false, inPage = false;
    std::string title, output;
    Surface page; // the page being drawn, white at StartPage
    std::vector<PdfPage> pages;
};

// A job for a printer the layer offers, laid out by the DEVMODE when given; null otherwise.
PrinterJob* PrinterCreate(const char* device, const void* devMode);
void PrinterDestroy(PrinterJob* job);
// The surface to draw on: the page between StartPage and EndPage, else null.
Surface* PrinterSurface(PrinterJob& job);
int PrinterDeviceCaps(const PrinterJob& job, int index);

} // namespace gdi
