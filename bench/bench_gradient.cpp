// Gradients and the colour fill over a whole 480 x 360 RGB page: the linear gradient down the
// page and along its diagonal and the centred gradient, with the selection already made, beside
// pixman's linear and radial gradients composited with PIXMAN_OP_SRC into a 480 x 360 x8r8g8b8
// image, and the colour fill beside memset of the page's bytes, each in the same run. memcpy of
// the page comes first.
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/settings_options.h"
#include "document/doc_objects.h"
#include "image/pixel_types.h"
#include "toolkit/colors.h"
#include "tools/fill_ops.h"
#include "tools/gradient.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr size_t kRowBytes = size_t(kWidth) * 3;

struct GradientFixture {
    PictureDoc doc{};
    std::vector<uint8_t> source = std::vector<uint8_t>(kRowBytes * kHeight, 3);
    std::vector<uint8_t> dest = std::vector<uint8_t>(kRowBytes * kHeight, 4);
    std::vector<uint32_t> pixmanBits = std::vector<uint32_t>(size_t(kWidth) * kHeight);
    pixman_image_t* target = nullptr;
    pixman_image_t* linear = nullptr;
    pixman_image_t* diagonal = nullptr;
    pixman_image_t* radial = nullptr;
    ColorRecord colour{};
    GradientFixture() {
        CfgOptions().noUndo = 1; // the figure is the drawing, not the undo copy
        ImageFrame* page = FrameCreate(kPixRgb, kWidth, kHeight, 75);
        for (int y = 0; y < kHeight; ++y)
            std::memset(FrameGetPixelPtr(page, 0, y, 1), 255, kRowBytes);
        DocAddPageObject(&doc, page, nullptr, nullptr)->selected = 1;
        doc.width = kWidth, doc.height = kHeight;
        // The primary and secondary colours are pixman's stops, red and blue.
        const RgbTriple red{255, 0, 0}, blue{0, 0, 255};
        ColorsSetPrimaryRgb(&red, 1);
        ColorsSetSecondaryRgb(&blue, 1);
        colour.red = 250;
        ColorsConvert(&colour, &colour, kColorModelRgb);
        target = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, pixmanBits.data(),
                                          kWidth * 4);
        const pixman_gradient_stop_t stops[2] = {{0, {0xffff, 0, 0, 0xffff}},
                                                 {pixman_int_to_fixed(1), {0, 0, 0xffff, 0xffff}}};
        const pixman_point_fixed_t from{0, 0}, to{0, pixman_int_to_fixed(kHeight)};
        linear = pixman_image_create_linear_gradient(&from, &to, stops, 2);
        const pixman_point_fixed_t corner{pixman_int_to_fixed(kWidth),
                                          pixman_int_to_fixed(kHeight)};
        diagonal = pixman_image_create_linear_gradient(&from, &corner, stops, 2);
        const pixman_point_fixed_t centre{pixman_int_to_fixed(kWidth / 2),
                                          pixman_int_to_fixed(kHeight / 2)};
        radial = pixman_image_create_radial_gradient(&centre, &centre, 0,
                                                     pixman_int_to_fixed(kWidth / 2), stops, 2);
    }
    ~GradientFixture() {
        DocDeleteObjects(&doc, nullptr, 0);
        pixman_image_unref(target);
        pixman_image_unref(linear);
        pixman_image_unref(diagonal);
        pixman_image_unref(radial);
        CfgOptions().noUndo = 0;
    }
    GradientFixture(const GradientFixture&) = delete;
    GradientFixture& operator=(const GradientFixture&) = delete;
    void Composite(pixman_image_t* gradient) {
        pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, target, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
    }
};

bench::Comparison Base(const std::shared_ptr<GradientFixture>& f) {
    bench::Comparison c;
    c.keep = {f};
    c.references.push_back({"memcpy", bench::MemcpyRows(f->source.data(), kRowBytes, f->dest.data(),
                                                        kRowBytes, kRowBytes, kHeight)});
    c.pixels = int64_t(kWidth) * kHeight;
    return c;
}

// The gradient of kind from (0, 0) to (x2, y2) beside pixman's gradient of the same shape.
void AddGradient(const char* name, int32_t kind, int32_t x2, int32_t y2, const char* reference,
                 pixman_image_t* GradientFixture::*image) {
    bench::AddCase(name, [=] {
        auto f = std::make_shared<GradientFixture>();
        bench::Comparison c = Base(f);
        GradientFixture* p = f.get();
        c.work = [p, kind, x2, y2] {
            GradGetSettings().kind = kind;
            GradFill(&p->doc, 0, 0, x2, y2);
        };
        c.references.push_back({reference, [p, image] { p->Composite(p->*image); }});
        c.goals.push_back({std::string("of_") + reference, 2.0});
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    // pixman's vertical gradient is one colour a row; the dithered one is worked out pixel by
    // pixel, as both are along the diagonal.
    AddGradient("GradFill/linear", kGradLinear, 0, kHeight - 1, "pixman_linear",
                &GradientFixture::linear);
    AddGradient("GradFill/linear_diagonal", kGradLinear, kWidth - 1, kHeight - 1,
                "pixman_linear_diagonal", &GradientFixture::diagonal);
    AddGradient("GradFill/centred", kGradCentred, kWidth - 1, kWidth - 1, "pixman_radial",
                &GradientFixture::radial);
    bench::AddCase("PaintFillColor/page", [] {
        auto f = std::make_shared<GradientFixture>();
        bench::Comparison c = Base(f);
        GradientFixture* p = f.get();
        c.work = [p] { PaintFillColor(&p->doc, &p->colour, 255, 0, 30300); };
        c.references.push_back({"memset", [p] { std::memset(p->dest.data(), 7, p->dest.size()); }});
        return c;
    });
    return bench::Main(argc, argv);
}
