// Pages for the game tests: an RGB page drawn by a function of (x, y), with objects above it that
// carry their own pixels and, optionally, a mask; written as ".art" by the program's own writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "codecs/tiff_header.h"
#include "document/art_file.h"
#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "document/open_save.h"
#include "image/frame.h"
#include "win/layer.h"

namespace gamepage {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
using Painter = std::function<Rgb(int x, int y)>;

inline ImageFrame* Paint(int width, int height, const Painter& paint) {
    ImageFrame* f = FrameCreate(kPixRgb, width, height, 75);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < width; ++x, p += 3) {
            const Rgb c = paint(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    }
    return f;
}

inline Rgb PixelOf(ImageFrame* frame, int x, int y) {
    const uint8_t* p = FrameGetPixelPtr(frame, x, y, 0);
    return Rgb{p[0], p[1], p[2]};
}

// One object: its rectangle on the page, its colour, and a mask (255 inside the ellipse of its
// rectangle when masked, no mask otherwise); kind 1 makes it a moving toy of that number.
struct Object {
    InclusiveRect rect;
    Rgb colour;
    bool masked = false;
    uint32_t toy = 0;
    bool fullMask = false; // a mask of 255 everywhere in place of the ellipse
};

inline MaskImage* MaskOf(const Object& o) {
    const int w = o.rect.right - o.rect.left + 1, h = o.rect.bottom - o.rect.top + 1;
    ImageFrame* m = FrameCreate(kPixGray, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = FrameGetPixelPtr(m, 0, y, 1);
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
            p[x] = o.fullMask || dx * dx + dy * dy <= 0.25 ? 255 : 0;
        }
    }
    return MaskCreate(m, 0, 0, 0, 0);
}

// Writes a width x height page (painted) with the objects above it, in order; true on success.
inline bool WriteArt(const std::string& hostPath, int width, int height, const Painter& paint,
                     const std::vector<Object>& objects = {}) {
    PictureDoc doc{};
    DocAddPageObject(&doc, Paint(width, height, paint), nullptr, nullptr);
    doc.width = width;
    doc.height = height;
    for (const Object& o : objects) {
        InclusiveRect r = o.rect;
        const Rgb c = o.colour;
        PictureObject* object = ObjCreate(
            1, Paint(r.right - r.left + 1, r.bottom - r.top + 1, [c](int, int) { return c; }),
            o.masked ? MaskOf(o) : nullptr, &r, 0);
        if (o.toy) {
            object->kind = 1;
            object->toyNumber = o.toy;
        }
        ObjListAppend(&doc.objects, object);
    }
    const int ok =
        ArtWrite(&doc, winlayer::WinPathFromHost(hostPath).c_str(), kPicTypeArt, kSaveRgb, 1);
    DocDeleteObjects(&doc, nullptr, 0);
    return ok == 0;
}

} // namespace gamepage
