// The display engine on a 480 x 360 picture: its row writers (the 24-bit writer of true-colour
// screens and the ordered dither of 8-bit screens) and the whole output to the screen (begin,
// 360 rows, end) on both screen depths, each beside a memcpy of the picture's rows.
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "image/display.h"
#include "image/palette.h"
#include "rgb_picture.h"
#include "win/win32.h"

namespace {

using namespace bench;

using Picture = std::shared_ptr<std::vector<uint8_t>>;

constexpr size_t kRowBytes = size_t(kWidth) * 3;

// memcpy of the picture's rows into one row, as a writer takes them.
Work CopyRowsInto(const Picture& picture, uint8_t* row) {
    return MemcpyRows(picture->data(), ptrdiff_t(kRowBytes), row, 0, kRowBytes, kHeight);
}

void AddWriter(const char* name, DisplayRowWriter writer) {
    AddCase(name, [writer] {
        Picture picture = std::make_shared<std::vector<uint8_t>>(RgbPicture());
        auto band = std::make_shared<std::vector<uint8_t>>(kRowBytes + 4);
        Comparison c;
        c.keep = {picture, band};
        uint8_t* out = band->data();
        c.work = [picture, writer, out] {
            for (int y = 0; y < kHeight; ++y)
                writer(&(*picture)[size_t(y) * kRowBytes], kWidth, out, 0, y, nullptr);
            benchmark::ClobberMemory();
        };
        c.references.push_back({"memcpy", CopyRowsInto(picture, out)});
        c.pixels = int64_t(kWidth) * kHeight;
        return c;
    });
}

// The screen and a display context on it, put back to true colour at the end.
struct Screen {
    HDC dc = nullptr;
    DisplayContext* context = nullptr;
    explicit Screen(int bitsPerPixel) {
        winlayer::ScreenRecreate(640, 480, bitsPerPixel);
        dc = GetDC(nullptr);
        context = DispCreate(dc, nullptr, 1, 1);
        if (bitsPerPixel == 8) {
            SelectPalette(dc, PalGetDisplayPalette(), FALSE);
            RealizePalette(dc);
        }
    }
    ~Screen() {
        if (context) DispDestroy(context);
        ReleaseDC(nullptr, dc);
        winlayer::ScreenRecreate(640, 480, 24);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
};

void AddOutput(int bitsPerPixel) {
    AddCase("display output/" + std::to_string(bitsPerPixel) + "bit screen/480x360",
            [bitsPerPixel] {
                Picture picture = std::make_shared<std::vector<uint8_t>>(RgbPicture());
                auto screen = std::make_shared<Screen>(bitsPerPixel);
                auto row = std::make_shared<std::vector<uint8_t>>(kRowBytes);
                Comparison c;
                c.keep = {picture, screen, row};
                c.work = [picture, screen] {
                    DisplayOutput output;
                    InclusiveRect rect{0, 0, kWidth - 1, kHeight - 1};
                    if (!DispBeginOutput(&output, screen->dc, nullptr, screen->context, &rect,
                                         kPixRgb, nullptr, 0, 0, 0, 0, nullptr))
                        return;
                    for (int y = 0; y < kHeight; ++y)
                        DispPutRow(&output, &(*picture)[size_t(y) * kRowBytes]);
                    DispPutRow(&output, nullptr);
                };
                c.references.push_back({"memcpy", CopyRowsInto(picture, row->data())});
                c.pixels = int64_t(kWidth) * kHeight;
                return c;
            });
}

} // namespace

int main(int argc, char** argv) {
    setenv("DAUBEL_BACKEND", "headless", 0);
    AddWriter("RgbTo24", kDispWriters24[kDispGroupRgb]);
    AddWriter("RgbDitherTo8", kDispWriters8[kDispGroupRgb][kDispLayoutDisplay]);
    AddOutput(24);
    AddOutput(8);
    return bench::Main(argc, argv);
}
