// Row primitives and FrameGetPixelPtr row walks over a 480x360 frame of each pixel type, each
// beside memcpy of the frame's rows from the source frame to the target, row by row.
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/rows.h"
#include "image/frame.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// Indexed by the pixel type number when addRows builds a case name, so the order must follow the
// type values from 0 to kPixTypeCount - 1.
const char* const kTypeNames[kPixTypeCount] = {"1bit", "gray", "palette", "rgb", "cmyk"};

// Owns two frames of one type and size: a patterned source and a zeroed target. The destructor
// frees both, so copying is deleted and a case shares its pair through a shared_ptr.
struct FramePair {
    ImageFrame* source;
    ImageFrame* target;
    explicit FramePair(int32_t type)
        : source(FrameCreate(type, kWidth, kHeight, 75)),
          target(FrameCreate(type, kWidth, kHeight, 75)) {
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* row = FrameGetRowRaw(source, 0, y);
            // Each row counts up from the low byte of y and wraps after 255: row 300 starts at 44.
            // Neighbouring rows therefore differ.
            std::iota(row, row + source->rowBytes, uint8_t(y));
            RowZero(FrameGetRowRaw(target, 0, y), target->rowBytes);
        }
    }
    ~FramePair() {
        FrameFree(source);
        FrameFree(target);
    }
    FramePair(const FramePair&) = delete;
    FramePair& operator=(const FramePair&) = delete;
};

// Registers rowOp(frames, y) over every row of a frame pair of one pixel type.
template <typename RowOp> void addRows(const std::string& name, int32_t type, RowOp rowOp) {
    bench::AddCase(name + "/" + kTypeNames[type], [type, rowOp] {
        auto frames = std::make_shared<FramePair>(type);
        bench::Comparison c;
        // Owns the frames for the life of the case. The work and the memcpy reference hold only
        // raw pointers into them, so without this entry both would dangle.
        c.keep = {frames};
        FramePair* f = frames.get();
        c.work = [f, rowOp] {
            for (int32_t y = 0; y < kHeight; ++y) rowOp(*f, y);
            // Makes the compiler assume that the written rows are read, so it cannot drop the
            // stores.
            benchmark::ClobberMemory();
        };
        c.references.push_back({"memcpy", bench::MemcpyRows(f->source->pixels, f->source->rowBytes,
                                                            f->target->pixels, f->target->rowBytes,
                                                            size_t(f->source->rowBytes), kHeight)});
        // Always 172,800 picture pixels, whatever the type, although the bytes moved per pixel
        // differ from type to type.
        c.pixels = int64_t(kWidth) * kHeight;
        return c;
    });
}

void AddAll() {
    for (int32_t type = 0; type < kPixTypeCount; ++type) {
        addRows("RowCopyFastRows", type, [](FramePair& f, int32_t y) {
            RowCopyFast(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y),
                        f.source->rowBytes);
        });
        addRows("RowCopyRows", type, [](FramePair& f, int32_t y) {
            RowCopy(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y),
                    f.source->rowBytes);
        });
        addRows("FrameCopyRows", type,
                [](FramePair& f, int32_t y) { FrameCopyRow(f.source, f.target, y); });
        addRows("PixelPtrReadWalk", type, [](FramePair& f, int32_t y) {
            const uint8_t* row = FrameGetPixelPtr(f.source, 0, y, 0);
            // A bytesPerPixel of 0 counts as one byte per pixel, giving 480 bytes; three bytes per
            // pixel give 1,440. The sum goes to DoNotOptimize because an unused one would let the
            // compiler remove the reads.
            const int n = kWidth * (f.source->bytesPerPixel ? f.source->bytesPerPixel : 1);
            benchmark::DoNotOptimize(std::accumulate(row, row + n, 0u));
        });
        addRows("PixelPtrWriteWalk", type, [](FramePair& f, int32_t y) {
            uint8_t* row = FrameGetPixelPtr(f.target, 0, y, 1);
            const int n = kWidth * (f.target->bytesPerPixel ? f.target->bytesPerPixel : 1);
            std::memset(row, y & 1 ? 255 : 0, size_t(n));
        });
        addRows("RowInvertRows", type, [](FramePair& f, int32_t y) {
            RowInvert(FrameGetRowRaw(f.target, 0, y), f.target->rowBytes);
        });
        addRows("RowFillRows", type, [](FramePair& f, int32_t y) {
            RowFill(FrameGetRowRaw(f.target, 0, y), f.target->rowBytes, 0x80);
        });
        addRows("RowZeroRows", type, [](FramePair& f, int32_t y) {
            RowZero(FrameGetRowRaw(f.target, 0, y), f.target->rowBytes);
        });
        addRows("RowAndRows", type, [](FramePair& f, int32_t y) {
            RowAnd(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y),
                   f.source->rowBytes);
        });
        // The number in the name keeps the three cases apart, and op is captured by value because
        // the lambda may outlive the loop variable.
        for (int op : {kRowCopyOp, kRowOr, kRowMultiply})
            addRows("RowCombineRows/op" + std::to_string(op), type, [op](FramePair& f, int32_t y) {
                RowCombine(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y),
                           f.source->rowBytes, 0, op);
            });
        addRows("RowMirrorRows", type, [](FramePair& f, int32_t y) {
            uint8_t* row = FrameGetRowRaw(f.target, 0, y);
            // The 3- and 4-byte versions take a count of pixels and keep each pixel's bytes
            // together. The other types pass rowBytes, so the whole stored row is mirrored, not
            // just kWidth entries.
            switch (f.target->type) {
            case kPixRgb: RowMirror3(row, kWidth); break;
            case kPixCmyk: RowMirror4(row, kWidth); break;
            default: RowMirror1(row, f.target->rowBytes); break;
            }
        });
        // Holds 1,920 bytes, while 240 output pixels need at most 960 at four bytes each. The
        // lambda's copy of the shared_ptr keeps it alive.
        auto buffer = std::make_shared<std::vector<uint8_t>>(kWidth * 4);
        addRows("FrameReadRowScaledHalf", type, [buffer](FramePair& f, int32_t y) {
            FrameReadRowScaled(f.source, 0, y, kWidth, buffer->data(), kWidth / 2);
        });
    }
    addRows("RowSwapRBRows", kPixRgb, [](FramePair& f, int32_t y) {
        RowSwapRB(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y), kWidth);
    });
    addRows("RowFillRgbRows", kPixRgb, [](FramePair& f, int32_t y) {
        // The colour has three different bytes, so the fill cannot be reduced to a memset of one
        // value.
        RowFillRgb(FrameGetRowRaw(f.target, 0, y), kWidth, 0x336699);
    });
}

} // namespace

int main(int argc, char** argv) {
    AddAll();
    return bench::Main(argc, argv);
}
