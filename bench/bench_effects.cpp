// The built-in effects on a 480 x 360 RGB picture of gradients, edges and seeded noise, each run
// through the effects host as the special-effects tool runs it (amount at the top of the slider),
// beside memcpy of the picture's bytes and ImageMagick's nearest operation on the same pixels.
//
// The picture is written once to a PPM file and read back, so that both sides read the same
// pixels. ImageMagick runs in one thread: `convert pic.ppm -bench N <op> null:` minus the same
// command without the operation, as the median of runs alternating with ours. Its figure is
// of_imagemagick (goal: at most 0.5); where ImageMagick takes under 1 ms the goal is an absolute
// 0.5 ms of ours. Each case also reports the row reads and writes and the allocations of one run.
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
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "effects/effect_framework.h"
#include "effects/effects_host.h"
#include "image/frame.h"
#include "image/pixel_types.h"
#include "image/row_converter.h"
#include "toolkit/protect_black.h"
#include "win/strings.h"

namespace {

constexpr int kWidth = 480, kHeight = 360;
constexpr size_t kRowBytes = size_t(kWidth) * 3;

std::string PicturePath() {
    return (std::filesystem::temp_directory_path() / "daubel_bench_effects.ppm").string();
}

// Gradients in red and green, blocks of two levels in blue with hard edges, seeded noise on top.
void WritePicture(const std::string& path) {
    winlayer::CrtSrand(12345);
    std::vector<uint8_t> rgb(kRowBytes * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[size_t(y) * kRowBytes + size_t(x) * 3];
            const int noise = winlayer::CrtRand() % 33 - 16;
            p[0] = uint8_t(std::clamp(x * 255 / (kWidth - 1) + noise, 0, 255));
            p[1] = uint8_t(std::clamp(y * 255 / (kHeight - 1) - noise, 0, 255));
            p[2] = uint8_t(((x / 40 + y / 30) % 2 ? 210 : 30) + noise);
        }
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

std::vector<uint8_t> ReadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, top = 0;
    in >> magic >> w >> h >> top;
    in.get();
    std::vector<uint8_t> rgb(kRowBytes * kHeight);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    return rgb;
}

// What a case runs on: the RGB picture, or a conversion of it to gray or CMYK, or a selected
// 100 x 100 sticker cut from it.
enum class Target { kRgb, kGray, kCmyk, kSticker };

ImageFrame* PageOf(const std::vector<uint8_t>& rgb, Target target) {
    ImageFrame* page = FrameCreate(kPixRgb, kWidth, kHeight, 75);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(FrameGetPixelPtr(page, 0, y, 1), &rgb[y * kRowBytes], kRowBytes);
    if (target != Target::kGray && target != Target::kCmyk) return page;
    ImageFrame* converted =
        FrameConvertType(page, target == Target::kGray ? kPixGray : kPixCmyk, nullptr);
    FrameFree(page);
    return converted;
}

// A document whose page holds the picture; optionally a soft selection over the page with
// black-line protection on.
struct EffectFixture {
    PictureDoc doc{};
    std::vector<uint8_t> source;
    std::vector<uint8_t> copy = std::vector<uint8_t>(kRowBytes * kHeight);
    bool softSelection;
    int64_t pixels = int64_t(kWidth) * kHeight;
    explicit EffectFixture(bool soft, Target target = Target::kRgb)
        : source(ReadPicture(PicturePath())), softSelection(soft) {
        MsgEnableWarnings(0);
        DocAddPageObject(&doc, PageOf(source, target), nullptr, nullptr);
        doc.width = kWidth;
        doc.height = kHeight;
        if (target == Target::kSticker) {
            const InclusiveRect r{150, 100, 249, 199};
            PictureObject* sticker =
                ObjCreate(1, FrameCrop(DocPageImage(&doc), &r), nullptr, &r, 0);
            ObjListAppend(&doc.objects, sticker);
            sticker->selected = 1;
            pixels = 100 * 100;
        }
        PaintSetProtectBlack(soft);
        if (soft) {
            MaskImage* mask = MaskCreate(nullptr, kWidth, kHeight, 0, 0);
            for (int y = 0; y < kHeight; ++y) {
                uint8_t* row = FrameGetPixelPtr(mask->coverage.image, 0, y, 1);
                for (int x = 0; x < kWidth; ++x) row[x] = uint8_t(x * 255 / (kWidth - 1));
            }
            mask->bounds = {0, 0, kWidth - 1, kHeight - 1};
            DocSetSelectionMask(&doc, mask);
        }
    }
    ~EffectFixture() {
        DocDeleteObjects(&doc, nullptr, 0);
        PaintSetProtectBlack(1);
    }
    EffectFixture(const EffectFixture&) = delete;
    EffectFixture& operator=(const EffectFixture&) = delete;
    int Run(int n, int option = 0) {
        InclusiveRect changed{};
        return FxRunEffect(&doc, &changed, option, 1000, n);
    }
};

struct Effect {
    const char* name;
    int n;
    const char* magickOp; // null: no ImageMagick counterpart
    bool soft;
    int option;
};

// The sixteen effects as the tool runs them at the top of the slider, ImageMagick's nearest
// operation beside each; twirl also with its option, and the host's own cost of a merge.
const Effect kEffects[] = {
    {"wave", 1, "-wave 60x15", false, 0},
    {"noise", 2, "-attenuate 1 +noise Gaussian", false, 0},
    {"gray_sketch", 3, "-charcoal 1", false, 0},
    {"twirl", 4, "-swirl 45", false, 0},
    {"twirl_option", 4, "-swirl 135", false, 1},
    {"twisted_tiles", 5, "-spread 4", false, 0},
    {"mosaic", 6, "-scale 6.6667% -sample 480x360!", false, 0},
    {"soften", 7, "-morphology Convolve '3x3: 0.125,0.125,0.125 0.125,0,0.125 0.125,0.125,0.125'",
     false, 0},
    {"soften_blur", 7, "-blur 0x1", false, 0},
    {"halftone", 8, "-ordered-dither h8x8a", false, 0},
    {"negative", 9, "-negate", false, 0},
    {"emboss", 10, "-emboss 1", false, 0},
    {"coloured_sketch", 11, "-edge 1", false, 0},
    {"motion_blur", 12, "-motion-blur 0x3+0", false, 0},
    {"triangle_mosaic", 13, "-paint 3", false, 0},
    {"streaks", 14, "-motion-blur 0x25+0", false, 0},
    {"blend_sketch", 15, "-sketch 0x2+120", false, 0},
    {"channel_shift", 16,
     "-separate ( -clone 0 -roll +3+3 ) ( -clone 2 -roll -4-4 ) -swap 0,3 -swap 2,4 -delete 3,4 "
     "-combine",
     false, 0},
    {"negative_soft_selection_protected", 9, nullptr, true, 0},
};

void AddEffect(const Effect& e, Target target = Target::kRgb, const char* suffix = "") {
    bench::AddCase(std::string("Effects/") + e.name + suffix, [e, target] {
        auto f = std::make_shared<EffectFixture>(e.soft, target);
        bench::Comparison c;
        c.keep = {f};
        EffectFixture* p = f.get();
        c.work = [p, n = e.n, option = e.option] { p->Run(n, option); };
        c.references.push_back(
            {"memcpy", bench::MemcpyRows(f->source.data(), kRowBytes, f->copy.data(), kRowBytes,
                                         kRowBytes, kHeight)});
        c.pixels = f->pixels;
        return c;
    });
}

// Ours against ImageMagick, alternating, and the calls of one run.
void AddMagickComparison() {
    benchmark::RegisterBenchmark("Effects/against_imagemagick", [](benchmark::State& state) {
        for (auto _ : state) {
            std::printf("\n%-16s %10s %10s %8s %8s %8s %8s %9s\n", "effect", "ours ms", "magick ms",
                        "ratio", "getRow", "writeRow", "allocs", "rows/pix");
            for (const Effect& e : kEffects) {
                if (!e.magickOp) continue;
                EffectFixture f(false);
                std::vector<double> ours, theirs;
                // -bench repeats the command for every thread count it tries (sixteen lines, all
                // in one thread here): about half a second of ImageMagick per sample.
                const double guess =
                    bench::MagickMs(PicturePath(), e.magickOp,
                                    2); // -bench 1 prints nothing, so runs are of 2 or more
                const int iterations =
                    int(std::clamp(500.0 / (16 * std::max(guess, 0.1)), 2.0, 20.0));
                for (int round = 0; round < 3; ++round) {
                    ours.push_back(bench::detail::secondsOf([&] { f.Run(e.n, e.option); }, 3) *
                                   1000);
                    const double op = bench::MagickMs(PicturePath(), e.magickOp, iterations);
                    const double none = bench::MagickMs(PicturePath(), "", iterations);
                    theirs.push_back(op - none);
                }
                const double mine = bench::detail::median(ours);
                const double magick = bench::detail::median(theirs);
                f.Run(e.n, e.option);
                const FxRunCounts& k = FxCounts();
                const double ratio = mine / std::max(magick, 1e-6);
                std::printf("%-16s %10.3f %10.3f %8.3f %8lld %8lld %8lld %9.4f\n", e.name, mine,
                            magick, ratio, static_cast<long long>(k.getRow),
                            static_cast<long long>(k.writeRow),
                            static_cast<long long>(k.newImage + k.memAlloc),
                            double(k.getRow) / double(f.pixels));
                const std::string name = std::string("Effects/") + e.name;
                if (magick < 1.0)
                    bench::GoalResults().push_back({name, "ms", mine, 0.5, false});
                else
                    bench::GoalResults().push_back({name, "of_imagemagick", ratio, 0.5, false});
            }
        }
    })->Iterations(1);
}

} // namespace

int main(int argc, char** argv) {
    CfgOptions().noUndo = 0;
    WritePicture(PicturePath());
    for (const Effect& e : kEffects) AddEffect(e);
    for (const Effect& e : kEffects) {
        if (!e.magickOp) continue;
        AddEffect(e, Target::kGray, "/gray");
        AddEffect(e, Target::kCmyk, "/cmyk");
        AddEffect(e, Target::kSticker, "/sticker_100");
    }
    AddMagickComparison();
    return bench::Main(argc, argv);
}
