// The maze books' display row filter over the data set's 480 x 360 RGB maze pages (floor, walls,
// marks and the solution path that the filter whitens), row by row as the display hands the rows
// over, beside a memcpy of the same rows. Goal: at most 4 times memcpy.
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "document/art_file.h"
#include "document/picture_object.h"
#include "games/mazes.h"
#include "image/frame.h"
#include "rgb_picture.h"
#include "win/layer.h"

namespace {

using namespace bench;

// The page image of a maze page as packed RGB rows; empty when it can't be read.
std::vector<uint8_t> MazePage(const char* name) {
    std::vector<uint8_t> rgb;
    const std::string path =
        winlayer::WinPathFromHost(std::string(DAUBEL_DATA_SET) + "/CD/" + name);
    int32_t saveCode = 0;
    ObjectList list{};
    if (!ArtRead(path.c_str(), kPixRgb, &saveCode, &list)) return rgb;
    ImageFrame* page = ObjImage(list.first);
    if (page && page->type == kPixRgb && page->width == kWidth && page->height == kHeight) {
        rgb.resize(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&rgb[size_t(y) * kWidth * 3], FrameGetPixelPtr(page, 0, y, 0),
                        size_t(kWidth) * 3);
    }
    ArtFreeList(&list);
    return rgb;
}

void AddPage(const char* name) {
    AddCase(std::string("MazeRowFilter/") + name, [name] {
        auto page = std::make_shared<std::vector<uint8_t>>(MazePage(name));
        auto row = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * 3);
        Comparison c;
        c.keep = {page, row};
        const int rows = page->empty() ? 0 : kHeight;
        c.work = [page, row, rows] {
            for (int y = 0; y < rows; ++y)
                MazeRowFilter(&(*page)[size_t(y) * kWidth * 3], row->data(), kWidth, kPixRgb);
            benchmark::ClobberMemory();
        };
        c.references.push_back({"memcpy", MemcpyRows(page->data(), kWidth * 3, row->data(), 0,
                                                     size_t(kWidth) * 3, rows)});
        c.pixels = int64_t(kWidth) * rows;
        c.goals.push_back({"of_memcpy", 4.0});
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    AddPage("mazes_01.art"); // the fewest cells
    AddPage("mazes_08.art"); // the most
    return bench::Main(argc, argv);
}
