// A fixture of the document tests (it needs the document library, which the shared fixtures in
// tests/support may not see): a small picture of an RGB page and stickers on it, each filled
// with a byte of its own, optionally with a mask. Undo is on and no document service is filled
// unless a test fills one; everything the picture owns is freed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/settings_options.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "frame_fixture.h"

class PictureFixture : public FrameTest {
protected:
    static constexpr int kPageWidth = 20, kPageHeight = 10;
    PictureDoc doc{};
    PictureObject* page = nullptr;

    void SetUp() override {
        FrameTest::SetUp();
        CfgOptions().noUndo = 0;
        DocGetServices() = DocServices{};
        page = DocAddPageObject(&doc, Filled(kPageWidth, kPageHeight, 100), nullptr, nullptr);
        doc.width = kPageWidth;
        doc.height = kPageHeight;
    }
    void TearDown() override {
        DocDeleteObjects(&doc, nullptr, 0);
        DocGetServices() = DocServices{};
        CfgOptions().noUndo = 0;
        FrameTest::TearDown();
    }
    static ImageFrame* Filled(int w, int h, uint8_t value) {
        ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
        for (int y = 0; y < h; ++y) std::memset(FrameGetPixelPtr(f, 0, y, 1), value, size_t(w) * 3);
        return f;
    }
    // A sticker over rect, its pixels value; with a mask of maskValue everywhere when asked.
    PictureObject* Sticker(InclusiveRect rect, uint8_t value, int withMask = 0,
                           uint8_t maskValue = 255) {
        const int w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
        MaskImage* mask = nullptr;
        if (withMask) {
            mask = MaskCreate(nullptr, w, h, 0, 0);
            for (int y = 0; y < h; ++y)
                std::memset(FrameGetPixelPtr(mask->coverage.image, 0, y, 1), maskValue, size_t(w));
            mask->bounds = {0, 0, w - 1, h - 1};
        }
        PictureObject* o = ObjCreate(1, Filled(w, h, value), mask, &rect, 0);
        ObjListAppend(&doc.objects, o);
        return o;
    }
    // The list order from the page up.
    std::vector<PictureObject*> Order() {
        std::vector<PictureObject*> out;
        for (PictureObject* o = doc.objects.first; o; o = o->next) out.push_back(o);
        return out;
    }
};
