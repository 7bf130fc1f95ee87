// The image control's object drawing: a whole 480 x 360 book page put on the screen, composited
// with 0, 10 and 30 masked objects above it, with and without the display row filter, and the
// page shrunk to the gallery's thumbnails. Beside each: memcpy of the page's 518,400 bytes and the
// 24-bit display writer alone putting the same page's rows on the screen.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "document/view_render.h"
#include "image/display.h"
#include "image/frame.h"
#include "rgb_picture.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

using namespace bench;

constexpr size_t kRowBytes = size_t(kWidth) * 3;

ImageFrame* Pattern(int32_t w, int32_t h, int seed) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < w * 3; ++x) row[x] = uint8_t(x * 5 + y * 3 + seed * 29);
    }
    return f;
}

// A round sticker's mask: opaque inside the ellipse, clear outside.
MaskImage* RoundMask(int32_t w, int32_t h) {
    MaskImage* m = MaskCreate(nullptr, w, h, 0, 0);
    const InclusiveRect all{0, 0, w - 1, h - 1};
    MaskFillEllipse(m, &all, 0);
    return m;
}

// The page with its objects (60 x 45 stickers spread over it), freed with the record.
struct Page {
    PictureDoc doc{};
    HDC screen = nullptr;
    std::vector<uint8_t> rows = RgbPicture();
    explicit Page(int objects) {
        ImageFrame* page = FrameCreate(kPixRgb, kWidth, kHeight, 75);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(FrameGetPixelPtr(page, 0, y, 1), &rows[size_t(y) * kRowBytes], kRowBytes);
        DocAddPageObject(&doc, page, nullptr, nullptr);
        for (int i = 0; i < objects; ++i) {
            const int32_t left = (i * 83) % 420, top = (i * 53) % 315;
            const InclusiveRect rect{left, top, left + 59, top + 44};
            ObjListAppend(&doc.objects,
                          ObjCreate(1, Pattern(60, 45, i), RoundMask(60, 45), &rect, 0));
        }
        screen = GetDC(nullptr);
    }
    ~Page() {
        ReleaseDC(nullptr, screen);
        DocDeleteObjects(&doc, nullptr, 0);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
};

void CopyFilter(const uint8_t* source, uint8_t* dest, int count, int pixelType) {
    std::memcpy(dest, source, size_t(count) * (pixelType == kPixRgb ? 3 : 1));
}

// The display writer alone: the page's rows straight to the screen.
Work WriterAlone(const std::shared_ptr<Page>& page) {
    return [page] {
        const InclusiveRect all{0, 0, kWidth - 1, kHeight - 1};
        DisplayOutput output{};
        DispBeginOutput(&output, page->screen, nullptr, ViewDisplayContext(), &all, kPixRgb,
                        nullptr, 0, 0, 0, kDispCorrectGamma, nullptr);
        for (int y = 0; y < kHeight; ++y) DispPutRow(&output, &page->rows[size_t(y) * kRowBytes]);
        DispPutRow(&output, nullptr);
    };
}

void AddDraw(const std::string& name, int objects, bool filtered, int width, int height,
             std::vector<Goal> goals) {
    AddCase(name, [=] {
        auto page = std::make_shared<Page>(objects);
        auto out = std::make_shared<std::vector<uint8_t>>(kRowBytes);
        Comparison c;
        c.keep = {page, out};
        PictureObject* first = DocFirstObject(&page->doc);
        c.work = [page, first, filtered, width, height] {
            ViewSetBlitFilter(filtered ? CopyFilter : nullptr);
            InclusiveRect area{0, 0, width - 1, height - 1};
            CtlImageDrawObject(page->screen, nullptr, nullptr, first, &area, 0, 0, 0);
            ViewSetBlitFilter(nullptr);
        };
        c.references.push_back(
            {"memcpy", MemcpyRows(page->rows.data(), 0, out->data(), 0, kRowBytes, kHeight)});
        c.references.push_back({"writer", WriterAlone(page)});
        c.pixels = int64_t(width) * height;
        c.goals = goals;
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    setenv("DAUBEL_BACKEND", "headless", 0);
    // 10 ms for the 172,800 pixels of a page is 0.01728 Gpix/s.
    const Goal under10ms{"Gpix/s", 0.01728, true};
    AddDraw("image control/page/0 objects", 0, false, kWidth, kHeight, {{"of_writer", 2}});
    AddDraw("image control/page/0 objects/row filter", 0, true, kWidth, kHeight,
            {{"of_writer", 2}});
    AddDraw("image control/page/10 objects", 10, false, kWidth, kHeight, {{"of_memcpy", 40}});
    AddDraw("image control/page/10 objects/row filter", 10, true, kWidth, kHeight,
            {{"of_memcpy", 40}});
    AddDraw("image control/page/30 objects", 30, false, kWidth, kHeight, {under10ms});
    AddDraw("image control/page/30 objects/row filter", 30, true, kWidth, kHeight, {under10ms});
    // The page fitted into the gallery's 56 x 56 and 115 x 90 controls.
    AddDraw("image control/thumbnail/56x56", 10, false, 56, 42, {});
    AddDraw("image control/thumbnail/115x90", 10, false, 115, 86, {});
    const int result = bench::Main(argc, argv);
    ViewReleaseDisplayContext();
    return result;
}
