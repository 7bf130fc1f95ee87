// Error diffusion of a 480 x 360 RGB picture to a 256-colour palette by the row converter,
// beside a memcpy of the picture's rows.
#include <memory>
#include <vector>

#include "bench_support.h"
#include "image/palette.h"
#include "image/row_converter.h"
#include "rgb_picture.h"

namespace {

using namespace bench;

// The converter and its palette, set up once for the case.
struct Converter {
    FramePalette* palette = PalCreate332();
    RowConverter conv;
    bool ready = false;
    Converter() {
        ConvInit(&conv);
        ready = palette &&
                ConvSetup(&conv, kPixRgb, nullptr, kPixPalette, palette, kWidth, kConvDiffuse);
    }
    ~Converter() {
        ConvDone(&conv);
        PalFree(palette);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

} // namespace

int main(int argc, char** argv) {
    AddCase("DiffuseToPalette256/480x360", [] {
        auto picture = std::make_shared<std::vector<uint8_t>>(RgbPicture());
        auto converter = std::make_shared<Converter>();
        auto row = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * 3);
        Comparison c;
        c.keep = {picture, converter, row};
        c.work = [picture, converter, row] {
            if (!converter->ready) return;
            for (int y = 0; y < kHeight; ++y)
                ConvRow(&converter->conv, &(*picture)[size_t(y) * kWidth * 3], row->data(), y,
                        kWidth);
            benchmark::ClobberMemory();
        };
        c.references.push_back({"memcpy", MemcpyRows(picture->data(), kWidth * 3, row->data(), 0,
                                                     size_t(kWidth) * 3, kHeight)});
        c.pixels = int64_t(kWidth) * kHeight;
        return c;
    });
    return bench::Main(argc, argv);
}
