// ".art" and TIFF pages through the document's and the codecs' writers.
#include "page_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "codecs/tiff_header.h"
#include "codecs/tiff_writer.h"
#include "document/art_file.h"
#include "document/mask_image.h"
#include "win/layer.h"

namespace mkdata {

namespace {

// Builds a 3-byte RGB frame from the picture's pixels, dropping the fourth byte (alpha). The row
// pointer is fetched anew for each y, so nothing here depends on how the frame spaces its rows. A
// failed creation returns null, which callers must check.
ImageFrame* RgbFrame(const Picture& picture) {
    ImageFrame* frame = FrameCreate(kPixRgb, picture.width, picture.height, 72);
    if (!frame) return nullptr;
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = FrameGetPixelPtr(frame, 0, y, 1);
        for (int x = 0; x < picture.width; ++x) std::memcpy(row + x * 3, picture.at(x, y), 3);
    }
    return frame;
}

// Turns alpha into a hard-edged mask: 127 gives 0 and 128 gives 255, with no partial coverage.
MaskImage* AlphaMask(const Picture& picture) {
    MaskImage* mask = MaskCreate(nullptr, picture.width, picture.height, 0, 0);
    if (!mask) return nullptr;
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = FrameGetPixelPtr(mask->coverage.image, 0, y, 1);
        for (int x = 0; x < picture.width; ++x) row[x] = picture.at(x, y)[3] >= 128 ? 255 : 0;
    }
    // Bounds are inclusive, so a picture 640 wide ends at 639.
    mask->bounds = {0, 0, picture.width - 1, picture.height - 1};
    return mask;
}

// The path is made absolute before conversion, so a relative host path is resolved against the
// current directory first.
std::string WinPath(const std::string& path) {
    return winlayer::WinPathFromHost(std::filesystem::absolute(path).string());
}

} // namespace

// Builds a temporary document, the page first and the objects after it in list order, writes it
// and frees the list whether or not the write succeeded.
bool WriteArtPage(const std::string& path, const Picture& page,
                  const std::vector<PageObject>& objects) {
    PictureDoc doc{};
    doc.width = page.width, doc.height = page.height, doc.saveCode = kSaveRgb;
    bool ok = true;
    auto add = [&](const Picture& p, int x, int y, bool masked) -> PictureObject* {
        ImageFrame* frame = RgbFrame(p);
        MaskImage* mask = masked ? AlphaMask(p) : nullptr;
        // Inclusive edges again: x 10 with width 20 gives a right edge of 29.
        const InclusiveRect rect{x, y, x + p.width - 1, y + p.height - 1};
        PictureObject* o = frame ? ObjCreate(1, frame, mask, &rect, 1) : nullptr;
        if (!o) {
            // No object took over the frame and mask, so they are released here. Clearing ok lets
            // the remaining objects be added but stops the write.
            FrameFree(frame);
            MaskFree(mask);
            ok = false;
            return nullptr;
        }
        ObjListAppend(&doc.objects, o);
        return o;
    };
    if (PictureObject* o = add(page, 0, 0, false)) o->originWord = 0;
    for (const PageObject& object : objects)
        if (PictureObject* o = add(object.picture, object.x, object.y, object.masked)) {
            o->kind = int16_t(object.kind);
            o->toyNumber = object.toyNumber;
        }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A zero result means success. The && skips the writer after any failed add, so no incomplete
    // page is written.
    ok = ok && ArtWrite(&doc, WinPath(path).c_str(), 1980, kSaveRgb, 1) == 0;
    ArtFreeList(&doc.objects);
    if (!ok) std::fprintf(stderr, "mkdata: %s: cannot write the page\n", path.c_str());
    return ok;
}

// The frame stays owned here and is freed after the write, whatever the result.
bool WriteTiffPage(const std::string& path, const Picture& picture) {
    ImageFrame* frame = RgbFrame(picture);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const bool ok =
        frame && TiffWriteFile(WinPath(path).c_str(), nullptr, frame, nullptr, kSaveRgb, 1) == 0;
    FrameFree(frame);
    if (!ok) std::fprintf(stderr, "mkdata: %s: cannot write the page\n", path.c_str());
    return ok;
}

} // namespace mkdata
