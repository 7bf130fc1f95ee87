// The flood fill on a 480 x 360 RGB page: a maze of serpentine corridors (every span nests in
// the one before) and a plain full page, each refilled with alternating colours, beside memcpy
// of the page's bytes in the same run. Figures in filled pixels.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "document/doc_objects.h"
#include "document/merge_modes.h"
#include "tools/flood_fill.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr size_t kRowBytes = size_t(kWidth) * 3;

// A page and its picture: white, with the maze's black walls when asked.
struct FillFixture {
    PictureDoc doc{};
    std::vector<uint8_t> source = std::vector<uint8_t>(kRowBytes * kHeight, 3);
    std::vector<uint8_t> dest = std::vector<uint8_t>(kRowBytes * kHeight, 4);
    ColorRecord colours[2]{};
    int next = 0;
    int64_t filled = 0;
    explicit FillFixture(bool maze) {
        ImageFrame* page = FrameCreate(kPixRgb, kWidth, kHeight, 75);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = FrameGetPixelPtr(page, 0, y, 1);
            std::memset(row, 255, kRowBytes);
            // Walls on every third row, open at alternate ends.
            if (maze && y % 3 == 2) {
                const int gap = (y / 3) % 2 ? 0 : kWidth - 2;
                for (int x = 0; x < kWidth; ++x)
                    if (x < gap || x >= gap + 2) std::memset(row + x * 3, 0, 3);
            }
        }
        PictureObject* o = DocAddPageObject(&doc, page, nullptr, nullptr);
        o->selected = 1;
        doc.width = kWidth;
        doc.height = kHeight;
        colours[0].red = 250;
        colours[1].blue = 250;
        for (ColorRecord& c : colours) ColorsConvert(&c, &c, 3);
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* row = FrameGetPixelPtr(page, 0, y, 0);
            for (int x = 0; x < kWidth; ++x) filled += row[x * 3] + row[x * 3 + 1] != 0;
        }
    }
    ~FillFixture() { DocDeleteObjects(&doc, nullptr, 0); }
    FillFixture(const FillFixture&) = delete;
    FillFixture& operator=(const FillFixture&) = delete;
    void Fill() {
        FillFlood(&doc, 0, 0, 0, 255, &colours[next], kMergeNormal, 0);
        next ^= 1;
    }
};

void AddFill(const char* name, bool maze) {
    bench::AddCase(name, [maze] {
        auto f = std::make_shared<FillFixture>(maze);
        bench::Comparison c;
        c.keep = {f};
        FillFixture* p = f.get();
        c.work = [p] { p->Fill(); };
        c.references.push_back(
            {"memcpy", bench::MemcpyRows(f->source.data(), kRowBytes, f->dest.data(), kRowBytes,
                                         kRowBytes, kHeight)});
        c.pixels = f->filled;
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    AddFill("FloodFill/maze", true);
    AddFill("FloodFill/full_page", false);
    return bench::Main(argc, argv);
}
