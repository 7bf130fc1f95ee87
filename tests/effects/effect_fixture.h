// A fixture of the effects tests: a picture made by the test (a page and stickers, each filled by
// a pixel function of its own), undo on, warnings recorded, black-line protection off unless a
// test turns it on, and the manual clock so that seeds taken from the time repeat.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/undo.h"
#include "effects/effect_framework.h"
#include "effects/effect_table.h"
#include "effects/effects_host.h"
#include "frame_fixture.h"
#include "image/pixel_types.h"
#include "program_module.h"
#include "toolkit/protect_black.h"
#include "win/time.h"

// Fills the bytes of pixel (x, y) (as many as the pixel type unpacks to).
using PixelFn = std::function<void(int x, int y, uint8_t* p)>;

class EffectFixture : public FrameTest {
protected:
    PictureDoc doc{};
    PictureObject* page = nullptr;

    void SetUp() override {
        FrameTest::SetUp();
        doc = PictureDoc{};
        page = nullptr;
        UseProgramModule();
        MsgClearShownBoxes();
        CfgOptions().noUndo = 0;
        DocGetServices() = DocServices{};
        PaintSetProtectBlack(0);
        winlayer::ClockUseManual(5000);
    }
    void TearDown() override {
        DocDeleteObjects(&doc, nullptr, 0);
        DocGetServices() = DocServices{};
        PaintSetProtectBlack(1);
        winlayer::ClockUseReal();
        FrameTest::TearDown();
    }
    // A fresh start within a test: the derived fixture's picture again, or an empty one.
    void Reset(bool derived = true) {
        TearDown();
        if (derived)
            SetUp();
        else
            EffectFixture::SetUp();
    }
    static ImageFrame* Image(int32_t type, int w, int h, const PixelFn& fill) {
        ImageFrame* f = FrameCreate(type, w, h, 75);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
            const int b = PixUnpackedBytes(type);
            for (int x = 0; x < w; ++x) fill(x, y, row + x * b);
        }
        FrameGetRowRaw(f, 0, 0); // packs a pending 1-bit row
        return f;
    }
    static PixelFn Flat(std::vector<uint8_t> bytes) {
        return [bytes](int, int, uint8_t* p) { std::memcpy(p, bytes.data(), bytes.size()); };
    }
    void Page(ImageFrame* image) {
        page = DocAddPageObject(&doc, image, nullptr, nullptr);
        doc.width = FrameGetWidth(image);
        doc.height = FrameGetHeight(image);
    }
    PictureObject* Sticker(InclusiveRect rect, ImageFrame* image) {
        PictureObject* o = ObjCreate(1, image, nullptr, &rect, 0);
        ObjListAppend(&doc.objects, o);
        return o;
    }
    // A selection of the page's size: value inside rect (page coordinates), 0 elsewhere.
    void Select(InclusiveRect rect, uint8_t value = 255) {
        MaskImage* mask = MaskCreate(nullptr, doc.width, doc.height, 0, 0);
        for (int y = rect.top; y <= rect.bottom; ++y)
            std::memset(FrameGetPixelPtr(mask->coverage.image, rect.left, y, 1), value,
                        size_t(rect.right - rect.left + 1));
        mask->bounds = rect;
        DocSetSelectionMask(&doc, mask);
    }
    static std::vector<uint8_t> Pixel(PictureObject* o, int x, int y) {
        ImageFrame* f = ObjImage(o);
        const int b = PixUnpackedBytes(FrameGetType(f));
        const uint8_t* p = FrameGetPixelPtr(f, x, y, 0);
        return std::vector<uint8_t>(p, p + b);
    }
    static std::vector<uint8_t> Bytes(ImageFrame* f) {
        std::vector<uint8_t> out;
        const int b = PixUnpackedBytes(FrameGetType(f));
        for (int y = 0; y < FrameGetHeight(f); ++y) {
            const uint8_t* p = FrameGetPixelPtr(f, 0, y, 0);
            out.insert(out.end(), p, p + size_t(FrameGetWidth(f)) * b);
        }
        return out;
    }
    int Run(int32_t n, int32_t amount = 1000, InclusiveRect* changed = nullptr,
            int32_t option = 0) {
        InclusiveRect unused{};
        return FxRunEffect(&doc, changed ? changed : &unused, option, amount, n);
    }
};

// The negative of one channel value.
inline uint8_t Negative(int v) {
    return uint8_t(v <= 4 ? 251 : v >= 251 ? 4 : 255 - v);
}

namespace fxtest {

// A context of the test's own over image frames, counting the calls of its callbacks.
struct Calls {
    int getRow = 0, writeRow = 0, other = 0;
    std::vector<std::pair<int, int>> progress;
    bool failRows = false;
    int newImagesLeft = -1; // images newImage still makes; -1 without a limit
    bool stop = false;      // progress asks to stop
};
inline Calls calls;
inline EffectContext* testContext = nullptr;

inline int32_t Progress(int32_t done, int32_t total, int32_t) {
    calls.progress.push_back({done, total});
    return calls.stop ? 1 : 0;
}
inline ImageFrame* Select(ImageFrame* image) {
    ++calls.other;
    return image ? FrameSelectCurrent(image) : FrameGetCurrent();
}
inline uint8_t* GetRow(int32_t, int32_t x, int32_t y, int32_t write) {
    ++calls.getRow;
    return calls.failRows ? nullptr : FrameGetPixelPtr(FrameGetCurrent(), x, y, write);
}
inline int32_t WriteRow(int32_t x, int32_t y, int32_t n, const uint8_t* p, int32_t m) {
    ++calls.writeRow;
    return FrameWriteRowScaled(testContext->destination, x, y, n, p, m);
}
inline ImageFrame* NewImage(uint16_t kind, uint16_t w, uint16_t h, uint16_t dpi) {
    ++calls.other;
    if (calls.newImagesLeft == 0) return nullptr;
    if (calls.newImagesLeft > 0) --calls.newImagesLeft;
    return FrameCreate(kind, w, h, dpi);
}
inline void FreeImage(ImageFrame* image) {
    ++calls.other;
    FrameFree(image);
}

class ContextFixture : public FrameTest {
protected:
    EffectContext c{};
    std::vector<uint8_t> buffer = std::vector<uint8_t>(4096 * 4);
    void SetUp() override {
        FrameTest::SetUp();
        calls = Calls{};
        testContext = &c;
        c.progress = Progress;
        c.selectImage = Select;
        c.getRow = GetRow;
        c.writeRow = WriteRow;
        c.newImage = NewImage;
        c.freeImage = FreeImage;
        c.rowBuffer = buffer.data();
        FxInit(&c);
    }
    void TearDown() override {
        FxSetEffectNumber(1);
        FrameTest::TearDown();
    }
    // Source and destination of one pixel type, the source filled with the pixel bytes.
    void Images(int32_t type, int w, int h, std::vector<uint8_t> pixel) {
        ImageFrame* s = make(type, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memcpy(FrameGetPixelPtr(s, x, y, 1), pixel.data(), pixel.size());
        ImageFrame* d = make(type, w, h);
        for (int y = 0; y < h; ++y)
            std::memset(FrameGetPixelPtr(d, 0, y, 1), 0, size_t(w) * pixel.size());
        FxSetImages(s, d);
        c.pixelBytes = PixUnpackedBytes(type);
        c.area = {0, 0, w - 1, h - 1};
    }
    std::vector<uint8_t> Out(int x, int y) {
        const uint8_t* p = FrameGetPixelPtr(c.destination, x, y, 0);
        return std::vector<uint8_t>(p, p + c.pixelBytes);
    }
};

} // namespace fxtest
