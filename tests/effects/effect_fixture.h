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
