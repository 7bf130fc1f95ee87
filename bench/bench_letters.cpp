// The hidden letters' word scan and the display row filters of hidden letters and hidden spots
// over a 480 x 360 RGB page, each beside a memcpy of the page's 518,400 bytes: the data set's
// first letters page ("shapes01.tif", the word CAT), and the test picture whose channels all
// vary, a harder case where a quarter of the pixels look like letter pixels.
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "codecs/tiff_reader.h"
#include "games/hidden_letters.h"
#include "games/hidden_spots.h"
#include "image/display.h"
#include "image/frame.h"
#include "image/pixel_types.h"
#include "rgb_picture.h"

namespace {

using namespace bench;

// The data set's letters page as RGB rows, or the test picture when it can't be read.
std::vector<uint8_t> LettersPage() {
    std::ifstream in(std::string(DAUBEL_DATA_SET) + "/CD/shapes01.tif", std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ImageFrame* f =
        file.empty() ? nullptr : TiffReadMemory(file.data(), file.size(), kPixRgb, nullptr, 0);
    if (!f || f->width != kWidth || f->height != kHeight) {
        FrameFree(f);
        std::fprintf(stderr, "shapes01.tif not read: the test picture stands in\n");
        return RgbPicture();
    }
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&rgb[size_t(y) * kWidth * 3], FrameGetPixelPtr(f, 0, y, 0), size_t(kWidth) * 3);
    FrameFree(f);
    return rgb;
}

// The rows in a frame, with a word's markers on row 0 for the test picture.
std::shared_ptr<ImageFrame> Page(const std::vector<uint8_t>& rgb, bool markers) {
    ImageFrame* f = FrameCreate(kPixRgb, kWidth, kHeight, 75);
    for (int y = 0; f && y < kHeight; ++y)
        std::memcpy(FrameGetPixelPtr(f, 0, y, 1), &rgb[size_t(y) * kWidth * 3], size_t(kWidth) * 3);
    for (int s = 0; f && markers && s < 5; ++s) {
        uint8_t* p = FrameGetPixelPtr(f, s, 0, 1);
        p[0] = uint8_t(201 + s), p[1] = uint8_t('A' + s), p[2] = 201;
    }
    return std::shared_ptr<ImageFrame>(f, FrameFree);
}

Comparison Filter(DisplayRowFilter filter, bool game) {
    auto picture = std::make_shared<std::vector<uint8_t>>(game ? LettersPage() : RgbPicture());
    auto out = std::make_shared<std::vector<uint8_t>>(picture->size());
    auto page = Page(*picture, !game);
    LettersScan(page.get());
    Comparison c;
    c.keep = {picture, out, page};
    c.work = [picture, out, filter] {
        const size_t stride = size_t(kWidth) * 3;
        for (int y = 0; y < kHeight; ++y)
            filter(&(*picture)[y * stride], &(*out)[y * stride], kWidth, kPixRgb);
        benchmark::ClobberMemory();
    };
    c.references.push_back({"memcpy", MemcpyRows(picture->data(), kWidth * 3, out->data(),
                                                 kWidth * 3, size_t(kWidth) * 3, kHeight)});
    c.pixels = int64_t(kWidth) * kHeight;
    c.goals.push_back({"of_memcpy", 4.0});
    return c;
}

} // namespace

int main(int argc, char** argv) {
    AddCase("LettersScan/shapes01", [] {
        auto picture = std::make_shared<std::vector<uint8_t>>(LettersPage());
        auto out = std::make_shared<std::vector<uint8_t>>(picture->size());
        auto page = Page(*picture, false);
        Comparison c;
        c.keep = {picture, out, page};
        c.work = [page] {
            LettersScan(page.get());
            benchmark::ClobberMemory();
        };
        c.references.push_back({"memcpy", MemcpyRows(picture->data(), kWidth * 3, out->data(),
                                                     kWidth * 3, size_t(kWidth) * 3, kHeight)});
        c.pixels = int64_t(kWidth) * kHeight;
        c.goals.push_back({"of_memcpy", 4.0});
        return c;
    });
    AddCase("LettersRowFilter/shapes01", [] { return Filter(LettersRowFilter, true); });
    AddCase("LettersRowFilter/gradient", [] { return Filter(LettersRowFilter, false); });
    AddCase("SpotsRowFilter/gradient", [] { return Filter(SpotsRowFilter, false); });
    return bench::Main(argc, argv);
}
