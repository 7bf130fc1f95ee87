// The two stroke engines replaying a recorded 1,000-point drag on a 480 x 360 RGB page: the
// crayon (image brush, a hard round tip laid at every pixel of the walk) and the watercolor
// (painting brush, a soft round tip every quarter of its size, joined in a work copy), at sizes
// 5, 20 and 50. Figures: dabs per second, Mpix/s of dab area, microseconds of CPU per mouse
// point, and the time beside memcpy of the dab area's bytes, row by row as the dabs touch them.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "document/undo_image.h"
#include "image/pixel_types.h"
#include "rgb_picture.h"
#include "stroke_drag.h"
#include "toolkit/protect_black.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_image.h"
#include "tools/brush/stroke_paint.h"

namespace {

struct StrokeCase {
    UndoImage page{};
    BrushSettings* brush = nullptr;
    std::vector<uint8_t> from, to; // the memcpy reference's rows
    ~StrokeCase() {
        UndoImageFree(&page);
        BrushFree(brush);
    }
};

std::shared_ptr<StrokeCase> MakeCase(bool crayon, int size) {
    auto c = std::make_shared<StrokeCase>();
    ImageFrame* frame = FrameCreate(kPixRgb, bench::kWidth, bench::kHeight, 75);
    const std::vector<uint8_t> picture = bench::RgbPicture();
    for (int y = 0; y < bench::kHeight; ++y)
        std::memcpy(FrameGetPixelPtr(frame, 0, y, 1), &picture[size_t(y) * bench::kWidth * 3],
                    bench::kWidth * 3);
    UndoImageInit(&c->page, frame);
    c->brush = crayon ? BrushCreateImage(nullptr) : BrushCreate(nullptr);
    ColorRecord colour{};
    colour.model = 3;
    colour.red = 30, colour.green = 90, colour.blue = 200;
    BrushSetColor(c->brush, &colour);
    c->brush->size = size;
    if (!crayon) {
        c->brush->softEdge = 50;
        c->brush->density = 128;
        BrushSetBuildUp(c->brush, 0);
    }
    return c;
}

void Replay(StrokeCase& c, bool crayon) {
    if (crayon) {
        StrokeImageBegin(nullptr, &c.page, 0, 0, c.brush);
        for (const bench::DragPoint& p : bench::kRecordedDrag) StrokeImageAddPoint(p.x, p.y, 0, 0);
        StrokeImageEnd(0);
    } else {
        StrokeBeginEx(nullptr, &c.page, 0, 0, c.brush, 0, 0, nullptr, nullptr);
        for (const bench::DragPoint& p : bench::kRecordedDrag)
            StrokeAddPoint(p.x, p.y, p.x, p.y, 0, 0);
        StrokeEnd(0);
    }
}

void AddStrokeCase(bool crayon, int size) {
    const std::string name =
        std::string(crayon ? "crayon" : "watercolor") + "/size:" + std::to_string(size);
    bench::AddCase(name, [crayon, size] {
        std::shared_ptr<StrokeCase> c = MakeCase(crayon, size);
        Replay(*c, crayon);
        const double dabs = crayon ? StrokeImageDabCount() : StrokeDabCount();
        const double area = dabs * size * size;
        // The anchor: memcpy of every dab's rows, cycling through a page of the same size.
        const size_t rowBytes = size_t(size) * 3,
                     pageBytes = size_t(bench::kWidth) * bench::kHeight * 3;
        c->from.assign(pageBytes, 1);
        c->to.assign(pageBytes, 0);
        const int rows = int(dabs) * size;
        StrokeCase* raw = c.get();
        bench::Work copy = [raw, rowBytes, rows] {
            for (int y = 0; y < rows; ++y) {
                const size_t at = size_t(y % bench::kHeight) * bench::kWidth * 3;
                std::memcpy(raw->to.data() + at, raw->from.data() + at, rowBytes);
            }
            benchmark::ClobberMemory();
        };
        bench::Comparison comparison;
        comparison.work = [raw, crayon] { Replay(*raw, crayon); };
        comparison.references = {{"memcpy", copy}};
        comparison.figures = {{"dabs/s", dabs},
                              {"Mpix/s", area, 1e-6},
                              {"us/point", double(bench::kDragPoints), 1e6, true}};
        comparison.keep = {c};
        return comparison;
    });
}

const bool registered = [] {
    StrokeEngineInit(1);
    PaintSetProtectBlack(0);
    for (bool crayon : {true, false})
        for (int size : {5, 20, 50}) AddStrokeCase(crayon, size);
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
