// Printing a 480x360 picture on a Letter page at 600 dots per inch: the printing bitmap dithered,
// stretched to 4,800 x 3,600 into the page's 4,800 x 6,300 raster, and the page compressed into
// the PDF file. Beside it in the same run: memcpy of the page raster's bytes, row by row.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"

#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/printing.h"
#include "rgb_picture.h"
#include "win/print.h"

namespace {

constexpr int kPageWidth = 4800, kPageHeight = 6300;

struct Page {
    PictureDoc doc{};
    std::vector<uint8_t> from, to;
    Page() : from(size_t(kPageWidth) * 3 * kPageHeight, 255), to(from.size()) {
        ImageFrame* picture = FrameCreate(kPixRgb, bench::kWidth, bench::kHeight, 75);
        const std::vector<uint8_t> rgb = bench::RgbPicture();
        for (int y = 0; y < bench::kHeight; ++y)
            std::memcpy(FrameGetRowRaw(picture, 0, y), &rgb[size_t(y) * bench::kWidth * 3],
                        size_t(bench::kWidth) * 3);
        DocAddPageObject(&doc, picture, nullptr, nullptr);
        doc.width = bench::kWidth, doc.height = bench::kHeight;
    }
    ~Page() { DocDeleteObjects(&doc, nullptr, 0); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
};

} // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/daubel-bench-print-XXXXXX";
    setenv("DAUBEL_BACKEND", "headless", 1);
    setenv("DAUBEL_PRINT_FOLDER", mkdtemp(folder), 1);
    bench::AddCase("Print/480x360/600dpi", [] {
        MsgEnableWarnings(0);
        winlayer::HeadlessPrinterSetup setup;
        setup.dpiX = setup.dpiY = 600;
        setup.printableWidth = kPageWidth, setup.printableHeight = kPageHeight;
        setup.marginX = setup.marginY = 150;
        winlayer::HeadlessSetPrinter(setup);
        PrintGetDefaultPrinter();
        auto p = std::make_shared<Page>();
        bench::Comparison c;
        c.keep = {p};
        c.work = [p] {
            PrintPicture(nullptr, &p->doc, 0);
            std::remove(winlayer::HeadlessPrintedFiles().back().c_str());
        };
        c.references.push_back(
            {"memcpy", bench::MemcpyRows(p->from.data(), kPageWidth * 3, p->to.data(),
                                         kPageWidth * 3, size_t(kPageWidth) * 3, kPageHeight)});
        c.pixels = int64_t(kPageWidth) * kPageHeight;
        return c;
    });
    return bench::Main(argc, argv);
}
