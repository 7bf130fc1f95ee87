// Picture windows holding floating objects: a white page in a picture window of the
// painting-room stand-in, with helpers that add stickers and moving toys at chosen places and
// read the object list back.
#pragma once

#include <string>
#include <vector>

#include "toy_module_fixture.h"

#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/doc_services.h"
#include "document/picture_window_fixture.h"
#include "tools/floating_object.h"

class ObjectWindowTest : public PictureWindowTest {
protected:
    PictureDoc* doc = nullptr;
    HWND window = nullptr;

    void SetUp() override {
        PictureWindowTest::SetUp();
        window = Open(Solid(480, 360, 255, 255, 255));
        doc = PicWndCurrentDoc();
        ASSERT_NE(doc, nullptr);
        // Redraws reach the picture windows, as start-up binds them.
        DocGetServices().redrawRect = [](PictureDoc* d, const InclusiveRect* r) {
            return PicWndRedrawDocRect(d, r, 0, 1, 1);
        };
    }

    // An RGB frame of one colour whose pixel (0, 0) is white.
    static ImageFrame* Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
            for (int x = 0; x < w; ++x) row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
        }
        uint8_t* corner = FrameGetPixelPtr(f, 0, 0, 1);
        corner[0] = corner[1] = corner[2] = 255;
        return f;
    }
    // A red sticker of the rectangle's size lying there.
    PictureObject* Sticker(InclusiveRect r) {
        PictureObject* o =
            StickerCreateFloating(Solid(r.right - r.left + 1, r.bottom - r.top + 1, 255, 0, 0), 0);
        EXPECT_NE(o, nullptr);
        if (o) o->rect = o->savedRect = r;
        return o;
    }
    PictureObject* Toy(InclusiveRect r, int number) {
        PictureObject* o = Sticker(r);
        if (!o) return nullptr;
        o->kind = kObjectToy;
        o->toyNumber = uint32_t(number);
        return o;
    }
    static std::string ToyModule(const std::string& folder, int number) {
        return toyfix::ToyModule(folder, number);
    }
    // Every object above the page goes.
    void ClearObjects() {
        if (PictureObject* first = DocFirstObject(doc)->next) DocDeleteObjects(doc, first, 0);
    }
    std::vector<PictureObject*> Stack() const {
        std::vector<PictureObject*> all;
        for (PictureObject* o = DocFirstObject(doc); o; o = o->next) all.push_back(o);
        return all;
    }
    std::vector<PictureObject*> Selected() const {
        std::vector<PictureObject*> all;
        for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o))
            all.push_back(o);
        return all;
    }
};
