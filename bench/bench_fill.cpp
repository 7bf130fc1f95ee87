// The fill tool's click on a white 480 x 360 RGB page, as the tool makes it (the uniform test,
// the fill and its undo step). The flood (kind 0) stands beside ImageMagick's flood fill of the
// same page in one thread: `convert white.ppm -bench N -fill red -draw 'color 240,180
// floodfill' null:` minus the command without the draw, as the median of runs alternating with
// ours (figure of_imagemagick, goal at most 0.5). The gradient clicks (kind 1 linear, kind 5
// centred: the selection of the area, the gradient and the selection's removal) start each call
// from the white page, put back by a memcpy that is also the reference beside them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/settings_options.h"
#include "document/doc_objects.h"
#include "image/pixel_types.h"
#include "toolkit/colors.h"
#include "tools/fill_tool.h"

namespace {

constexpr int kWidth = 480, kHeight = 360;
constexpr size_t kRowBytes = size_t(kWidth) * 3;

struct ClickFixture {
    PictureDoc doc{};
    std::vector<uint8_t> white = std::vector<uint8_t>(kRowBytes * kHeight, 255);
    int next = 0;
    ClickFixture() {
        CfgOptions().noUndo = 0; // the click records its undo step, as in the painting room
        ImageFrame* page = FrameCreate(kPixRgb, kWidth, kHeight, 75);
        DocAddPageObject(&doc, page, nullptr, nullptr)->selected = 1;
        doc.width = kWidth, doc.height = kHeight;
        Whiten();
        const RgbTriple red{255, 0, 0}, blue{0, 0, 255};
        ColorsSetPrimaryRgb(&blue, 1);
        ColorsSetPrimaryRgb(&red, 1);
    }
    ~ClickFixture() { DocDeleteObjects(&doc, nullptr, 0); }
    ClickFixture(const ClickFixture&) = delete;
    ClickFixture& operator=(const ClickFixture&) = delete;
    uint8_t* Row(int y) { return FrameGetPixelPtr(DocPageImage(&doc), 0, y, 1); }
    void Whiten() {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(Row(y), white.data() + y * kRowBytes, kRowBytes);
    }
    // The flood with red and blue in turn, so that every click fills the whole page again.
    void Flood() {
        const RgbTriple colours[2] = {{255, 0, 0}, {0, 0, 255}};
        ColorsSetPrimaryRgb(&colours[next], 1);
        next ^= 1;
        FillAtPointDoc(&doc, 240, 180);
    }
};

std::string WhitePath() {
    return (std::filesystem::temp_directory_path() / "daubel_bench_fill.ppm").string();
}

void WriteWhite(const std::string& path) {
    const std::vector<char> rgb(size_t(kWidth) * kHeight * 3, char(255));
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    out.write(rgb.data(), std::streamsize(rgb.size()));
}

void AddFloodAgainstMagick() {
    benchmark::RegisterBenchmark("FillClick/flood_against_imagemagick", [](benchmark::State&
                                                                               state) {
        for (auto _ : state) {
            ClickFixture f;
            FillToolGetState().kind = kFillKindFlood;
            const std::string draw = "-fill red -draw 'color 240,180 floodfill'";
            const double guess = bench::MagickMs(WhitePath(), draw, 2);
            const int iterations = int(std::clamp(500.0 / (16 * std::max(guess, 0.1)), 2.0, 20.0));
            std::vector<double> ours, theirs;
            for (int round = 0; round < 5; ++round) {
                ours.push_back(bench::detail::secondsOf([&f] { f.Flood(); }, 20) * 1000);
                const double drawn = bench::MagickMs(WhitePath(), draw, iterations);
                const double none = bench::MagickMs(WhitePath(), "", iterations);
                theirs.push_back(drawn - none);
            }
            const double mine = bench::detail::median(ours);
            const double magick = bench::detail::median(theirs);
            const double ratio = mine / std::max(magick, 1e-6);
            std::printf("\n%-28s %10s %10s %8s\n", "click", "ours ms", "magick ms", "ratio");
            std::printf("%-28s %10.3f %10.3f %8.3f\n", "flood, white page", mine, magick, ratio);
            bench::GoalResults().push_back(
                {"FillClick/flood", "of_imagemagick", ratio, 0.5, false});
        }
    })->Iterations(1);
}

void AddGradientClick(const char* name, int32_t kind) {
    bench::AddCase(name, [kind] {
        auto f = std::make_shared<ClickFixture>();
        ClickFixture* p = f.get();
        bench::Comparison c;
        c.keep = {f};
        c.work = [p, kind] {
            FillToolGetState().kind = kind;
            p->Whiten();
            FillAtPointDoc(&p->doc, 240, 180);
        };
        c.references.push_back({"memcpy", [p] { p->Whiten(); }});
        c.pixels = int64_t(kWidth) * kHeight;
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    WriteWhite(WhitePath());
    AddFloodAgainstMagick();
    AddGradientClick("FillClick/gradient_linear_whitened", 1);
    AddGradientClick("FillClick/gradient_centred_whitened", kFillKindCentred);
    return bench::Main(argc, argv);
}
