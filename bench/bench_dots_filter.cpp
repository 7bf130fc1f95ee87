// Follow the dots over a 480 x 360 RGB page: the display row filter on every row of the page
// while the game runs, and the scan for the dots. Beside each: memcpy of the page's 518,400 bytes
// row by row.
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "games/dots.h"
#include "image/frame.h"
#include "rgb_picture.h"
#include "win/win32.h"

namespace {

using namespace bench;

constexpr size_t kRowBytes = size_t(kWidth) * 3;

// The test picture with two dots in it.
struct Page {
    std::vector<uint8_t> rows = RgbPicture();
    std::vector<uint8_t> target = std::vector<uint8_t>(rows.size());
    ImageFrame* frame = nullptr;
    Page() {
        const uint8_t dots[2][5] = {{100, 0, 0, 40, 30}, {101, 0, 0, 200, 150}};
        for (const auto& d : dots) std::memcpy(&rows[(d[4] * size_t(kWidth) + d[3]) * 3], d, 3);
        frame = FrameCreate(kPixRgb, kWidth, kHeight, 75);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(FrameGetPixelPtr(frame, 0, y, 1), &rows[size_t(y) * kRowBytes], kRowBytes);
    }
    ~Page() { FrameFree(frame); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
};

Work Memcpy(const std::shared_ptr<Page>& p) {
    return MemcpyRows(p->rows.data(), kRowBytes, p->target.data(), kRowBytes, kRowBytes, kHeight);
}

} // namespace

int main(int argc, char** argv) {
    AddCase("DotsRowFilter/page480x360", [] {
        auto p = std::make_shared<Page>();
        // The scan and a press on the first dot: the game runs, the drawing is hidden.
        DotsScanImage(p->frame);
        DotsPictureHook(nullptr, MAKELPARAM(40, 30), WM_LBUTTONDOWN);
        Comparison c;
        c.keep = {p};
        c.work = [p] {
            for (int y = 0; y < kHeight; ++y)
                DotsRowFilter(&p->rows[size_t(y) * kRowBytes], &p->target[size_t(y) * kRowBytes],
                              kWidth, kPixRgb);
            benchmark::ClobberMemory();
        };
        c.references.push_back({"memcpy", Memcpy(p)});
        c.pixels = int64_t(kWidth) * kHeight;
        c.goals.push_back({"of_memcpy", 4.0});
        return c;
    });
    AddCase("DotsScan/page480x360", [] {
        auto p = std::make_shared<Page>();
        Comparison c;
        c.keep = {p};
        c.work = [p] { DotsScanImage(p->frame); };
        c.references.push_back({"memcpy", Memcpy(p)});
        c.pixels = int64_t(kWidth) * kHeight;
        c.goals.push_back({"of_memcpy", 3.0});
        return c;
    });
    return Main(argc, argv);
}
