// Rendering a whole 480 x 360 view of an RGB page onto the (headless) screen: rows read in place
// from the page and drawn in bands of 20 rows, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "image/frame.h"
#include "rgb_picture.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

using namespace bench;

void BM_ViewRenderWholeView(benchmark::State& state) {
    winlayer::HeadlessPixel(0, 0); // selects the headless screen
    const std::vector<uint8_t> picture = RgbPicture();
    ImageFrame* page = FrameCreate(kPixRgb, kWidth, kHeight, 75);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(FrameGetPixelPtr(page, 0, y, 1), &picture[size_t(y) * kWidth * 3],
                    size_t(kWidth) * 3);
    PictureDoc doc{};
    PictureView view{};
    view.windowRect = view.pictureRect = InclusiveRect{0, 0, kWidth - 1, kHeight - 1};
    doc.view = &view;
    DocAddPageObject(&doc, page, nullptr, nullptr);
    HDC screen = GetDC(nullptr);
    for (auto _ : state) {
        ViewBeginRender(&doc);
        ViewRenderRows(&doc, screen, nullptr);
        benchmark::ClobberMemory();
    }
    ReleaseDC(nullptr, screen);
    DocDeleteObjects(&doc, nullptr, 0);
    ViewReleaseDisplayContext();
    CountRows(state);
}

} // namespace

BENCHMARK(bench::MemcpyReference);
BENCHMARK(BM_ViewRenderWholeView);
