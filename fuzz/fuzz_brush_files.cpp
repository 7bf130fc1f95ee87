// Brush pictures, custom tips and textures from anywhere (the custom-brush list and the brush
// record's texture path name files of add-ons): any bytes give a brush or none, and a stroke
// with it never reads or writes outside its buffers, whatever the picture's size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "core/warnings.h"
#include "document/open_save.h"
#include "document/undo_image.h"
#include "image/pixel_types.h"
#include "isolated_home.h"
#include "toolkit/protect_black.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/brush_tip.h"
#include "tools/brush/stroke_image.h"
#include "tools/brush/stroke_paint.h"
#include "win/layer.h"

namespace {

// A short stroke over a small white RGB page.
template <typename Begin, typename Add, typename End>
void Stroke(BrushSettings* brush, Begin begin, Add add, End end) {
    ImageFrame* frame = FrameCreate(kPixRgb, 64, 48, 75);
    for (int y = 0; y < 48; ++y) std::memset(FrameGetPixelPtr(frame, 0, y, 1), 255, 64 * 3);
    UndoImage page{};
    UndoImageInit(&page, frame);
    if (begin(&page, brush)) {
        const int points[][2] = {{-5, 3}, {10, 10}, {40, 20}, {63, 47}, {80, 60}, {20, 40}};
        for (const auto& p : points) add(p[0], p[1]);
        end();
    }
    UndoImageFree(&page);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    static const int engine = StrokeEngineInit(1);
    (void)home, (void)engine;
    MsgEnableWarnings(0);
    PaintSetProtectBlack(0);
    if (size < 1) return 0;
    // The first byte chooses the options of the brush picture, the brush size and, by bit 4,
    // a TIFF file in place of a BMP one.
    const uint8_t how = data[0];
    const std::string host = folder + ((how & 0x10) ? "/brush.tif" : "/brush.bmp");
    std::ofstream(host, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    const std::string path = winlayer::WinPathFromHost(host);
    int32_t fileType = 0;

    // A custom tip.
    if (ImageFrame* gray = PicReadImageFile(path.c_str(), kPixGray, nullptr, &fileType)) {
        BrushSettings* brush = BrushCreate(nullptr);
        if (brush && TipFromGrayFrame(brush, gray)) {
            brush->shape = kBrushShapeCustom;
            Stroke(
                brush,
                [](UndoImage* page, BrushSettings* b) {
                    return StrokeBeginEx(nullptr, page, 0, 0, b, 0, 0, nullptr, nullptr);
                },
                [](int x, int y) { StrokeAddPoint(x, y, x, y, 0, 0); }, [] { StrokeEnd(0); });
        }
        BrushFree(brush);
        FrameFree(gray);
    }

    // A frame strip of an image brush.
    if (ImageFrame* strip = PicReadImageFile(path.c_str(), kPixRgb, nullptr, &fileType)) {
        BrushSettings* brush = BrushCreateImage(nullptr);
        static const char* const kOptions[] = {nullptr, "", "/n", "/r", "/s/e", "/n/r", "/e", "/S"};
        if (brush) {
            brush->size = 1 + how % 50;
            BrushLoadImage(brush, strip, kOptions[(how >> 5) & 7]);
            Stroke(
                brush,
                [](UndoImage* page, BrushSettings* b) {
                    return StrokeImageBegin(nullptr, page, 0, 0, b);
                },
                [](int x, int y) { StrokeImageAddPoint(x, y, 0, 0); }, [] { StrokeImageEnd(0); });
        } else {
            FrameFree(strip);
        }
        BrushFreeImage(brush);
    }

    // A texture of a painting brush, read by the engine from its path.
    if (BrushSettings* brush = BrushCreate(nullptr)) {
        brush->sourceKind = kBrushSourceTexture;
        brush->effectMode = kBrushEffectSource;
        brush->copyMode = 1 + how % 3;
        brush->copyParam1 = how & 1, brush->copyParam2 = (how >> 1) & 1;
        std::strncpy(brush->texturePath, path.c_str(), sizeof brush->texturePath - 1);
        Stroke(
            brush,
            [](UndoImage* page, BrushSettings* b) {
                return StrokeBeginEx(nullptr, page, 0, 0, b, 0, 0, nullptr, nullptr);
            },
            [](int x, int y) { StrokeAddPoint(x, y, x, y, 0, 0); }, [] { StrokeEnd(0); });
        BrushFree(brush);
    }
    return 0;
}
