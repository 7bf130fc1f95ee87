// Rendering a whole 480 x 360 view of an RGB page onto the screen, beside a memcpy of the page's
// rows: with the page alone its rows are read in place, with one sticker above it every row is
// composited first. Both go to the screen in bands of 20 rows.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "image/frame.h"
#include "rgb_picture.h"
#include "win/win32.h"

namespace {

using namespace bench;

constexpr size_t kRowBytes = size_t(kWidth) * 3;

// A document of the RGB picture with its view over the whole page, freed with the record.
struct ViewedPicture {
    PictureDoc doc{};
    PictureView view{};
    HDC screen = nullptr;
    explicit ViewedPicture(bool withSticker) {
        const std::vector<uint8_t> picture = RgbPicture();
        ImageFrame* page = FrameCreate(kPixRgb, kWidth, kHeight, 75);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(FrameGetPixelPtr(page, 0, y, 1), &picture[size_t(y) * kRowBytes],
                        kRowBytes);
        view.windowRect = view.pictureRect = InclusiveRect{0, 0, kWidth - 1, kHeight - 1};
        doc.view = &view;
        DocAddPageObject(&doc, page, nullptr, nullptr);
        if (withSticker) {
            InclusiveRect rect{100, 80, 299, 229};
            ObjListAppend(&doc.objects,
                          ObjCreate(1, FrameCreate(kPixRgb, 200, 150, 75), nullptr, &rect, 0));
        }
        screen = GetDC(nullptr);
    }
    ~ViewedPicture() {
        ReleaseDC(nullptr, screen);
        DocDeleteObjects(&doc, nullptr, 0);
    }
    ViewedPicture(const ViewedPicture&) = delete;
    ViewedPicture& operator=(const ViewedPicture&) = delete;
};

void AddRender(const char* name, bool withSticker) {
    AddCase(name, [withSticker] {
        auto viewed = std::make_shared<ViewedPicture>(withSticker);
        auto source = std::make_shared<std::vector<uint8_t>>(RgbPicture());
        auto row = std::make_shared<std::vector<uint8_t>>(kRowBytes);
        Comparison c;
        c.keep = {viewed, source, row};
        PictureDoc* doc = &viewed->doc;
        HDC screen = viewed->screen;
        c.work = [doc, screen] {
            ViewBeginRender(doc);
            ViewRenderRows(doc, screen, nullptr);
        };
        c.references.push_back({"memcpy", MemcpyRows(source->data(), ptrdiff_t(kRowBytes),
                                                     row->data(), 0, kRowBytes, kHeight)});
        c.pixels = int64_t(kWidth) * kHeight;
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    setenv("DAUBEL_BACKEND", "headless", 0);
    AddRender("view render/page only/480x360", false);
    AddRender("view render/page and sticker/480x360", true);
    const int result = bench::Main(argc, argv);
    ViewReleaseDisplayContext();
    return result;
}
