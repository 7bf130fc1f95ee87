// Fuzz target for strip stamping of the special-effects tool: strips come from effect libraries
// outside the program, so their size, pixel type and pixels are the input's, and so are the
// page they are stamped on, the number of copies and the click.
//
// Input: strip type, width and height (16 bits each, little-endian, taken below 1024), page
// type, width and height (a byte each, plus 1), copies, click x and y (a byte each, as signed),
// a seed byte; the rest fills the strip's pixels, repeated.
#include <cstdint>
#include <cstring>

#include "core/warnings.h"
#include "document/doc_objects.h"
#include "image/frame.h"
#include "tools/effects_tool.h"
#include "win/strings.h"

namespace {

constexpr size_t kHeader = 12;

void Fill(ImageFrame* frame, const uint8_t* bytes, size_t n) {
    for (int y = 0; y < FrameGetHeight(frame); ++y) {
        uint8_t* row = FrameGetRowRaw(frame, 0, y);
        const int rowBytes = FrameGetRowBytes(frame);
        for (int i = 0; i < rowBytes; ++i) row[i] = n ? bytes[(size_t(y) * rowBytes + i) % n] : 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) return 0;
    MsgEnableWarnings(0);
    const int stripType = data[0] % 5;
    const int w = (data[1] | data[2] << 8) % 1024, h = (data[3] | data[4] << 8) % 1024;
    const int pageType = data[5] % 5;
    const int pageWidth = data[6] + 1, pageHeight = data[7] + 1;
    ImageFrame* strip = FrameCreate(stripType, w, h, 75);
    ImageFrame* pageImage = FrameCreate(pageType, pageWidth, pageHeight, 75);
    if (!pageImage) {
        FrameFree(strip);
        return 0;
    }
    if (strip) Fill(strip, data + kHeader, size - kHeader);
    Fill(pageImage, data + kHeader, size - kHeader);
    PictureDoc doc{};
    DocAddPageObject(&doc, pageImage, nullptr, nullptr);
    doc.width = pageWidth;
    doc.height = pageHeight;
    winlayer::CrtSrand(data[11]);
    FxStampStripOn(&doc, strip, data[8] % 12, int8_t(data[9]) * 2, int8_t(data[10]) * 2);
    DocDeleteObjects(&doc, nullptr, 0);
    FrameFree(strip);
    return 0;
}
