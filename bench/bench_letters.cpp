// The hidden letters' word scan and the display row filters of hidden letters and hidden spots
// over a 480 x 360 RGB page, each beside a memcpy of the page's 518,400 bytes.
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "games/hidden_letters.h"
#include "games/hidden_spots.h"
#include "image/display.h"
#include "image/frame.h"
#include "image/pixel_types.h"
#include "rgb_picture.h"

namespace {

using namespace bench;

// The test picture with a word's markers on row 0, in a frame.
std::shared_ptr<ImageFrame> Page(const std::vector<uint8_t>& rgb) {
    ImageFrame* f = FrameCreate(kPixRgb, kWidth, kHeight, 75);
    for (int y = 0; f && y < kHeight; ++y)
        std::memcpy(FrameGetPixelPtr(f, 0, y, 1), &rgb[size_t(y) * kWidth * 3], size_t(kWidth) * 3);
    for (int s = 0; f && s < 5; ++s) {
        uint8_t* p = FrameGetPixelPtr(f, s, 0, 1);
        p[0] = uint8_t(201 + s), p[1] = uint8_t('A' + s), p[2] = 201;
    }
    return std::shared_ptr<ImageFrame>(f, FrameFree);
}

Comparison Filter(DisplayRowFilter filter) {
    auto picture = std::make_shared<std::vector<uint8_t>>(RgbPicture());
    auto out = std::make_shared<std::vector<uint8_t>>(picture->size());
    auto page = Page(*picture);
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
    AddCase("LettersScan/480x360", [] {
        auto picture = std::make_shared<std::vector<uint8_t>>(RgbPicture());
        auto out = std::make_shared<std::vector<uint8_t>>(picture->size());
        auto page = Page(*picture);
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
    AddCase("LettersRowFilter/480x360", [] { return Filter(LettersRowFilter); });
    AddCase("SpotsRowFilter/480x360", [] { return Filter(SpotsRowFilter); });
    return bench::Main(argc, argv);
}
