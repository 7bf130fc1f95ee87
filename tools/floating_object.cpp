/*
 * Makes pictures into floating objects and adds them, selected, to the current picture. Each
 * loader fetches a frame from a module and hands it to StickerCreateFloating, which converts it,
 * masks it, centres it and builds the object. Ownership moves along the same path: the image and
 * its mask belong to this code until ObjCreate succeeds, so each earlier exit frees what is held
 * by then. The toy loader only marks the finished object afterwards.
 */
#include "tools/floating_object.h"

#include "codecs/resource_images.h"
#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "document/picture_window.h"
#include "image/pixel_types.h"
#include "image/row_converter.h"
#include "win/win32.h"

namespace {

// Every pixel that is neither black nor white becomes white; 0 when a row cannot be read.
int ReduceToBlackWhite(ImageFrame* image) {
    for (int32_t y = 0; y < image->height; ++y) {
        uint8_t* row = FrameGetPixelPtr(image, 0, y, 1);
        if (!row) return 0;
        for (int32_t x = 0; x < image->width; ++x) {
            uint8_t* p = row + 3 * x;
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            // There is no threshold: (254, 254, 254) and (1, 0, 0) both turn white, and only exact
            // black stays black.
            if (!black && !white) p[0] = p[1] = p[2] = 255;
        }
    }
    return 1;
}

// Centred in the visible rectangle, raised to its left and top when larger.
InclusiveRect CentredRect(const PictureView* view, int32_t w, int32_t h) {
    // Without a view the image serves as its own frame and lands at (0, 0). With 0..99 shown, a
    // width of 40 gives (99 + 0 - 40) / 2 = 29, so 29..68; a width of 200 gives -50, raised to 0.
    const InclusiveRect shown = view ? view->pictureRect : InclusiveRect{0, 0, w - 1, h - 1};
    int32_t left = (shown.right + shown.left - w) / 2;
    int32_t top = (shown.top + shown.bottom - h) / 2;
    if (left < shown.left) left = shown.left;
    if (top < shown.top) top = shown.top;
    return InclusiveRect{left, top, left + w - 1, top + h - 1};
}

} // namespace

PictureObject* StickerCreateFloating(ImageFrame* image, int blackWhite) {
    if (!image) return nullptr;
    // The key colour and the black-and-white reduction read R, G, B pixels.
    if (FrameGetType(image) != kPixRgb) {
        ImageFrame* rgb = FrameConvertType(image, kPixRgb, nullptr);
        FrameFree(image);
        if (!rgb) return nullptr;
        image = rgb;
    }
    PictureDoc* doc = PicWndCurrentDoc();
    // The key is taken before the black-and-white reduction; afterwards, pixels turned white could
    // no longer be told from a white key colour.
    ImageFrame* coverage = doc ? MaskFromColorKey(image) : nullptr;
    MaskImage* mask = coverage ? MaskCreate(coverage, 0, 0, 0, 0) : nullptr;
    if (!mask) {
        if (coverage) FrameFree(coverage);
        FrameFree(image);
        return nullptr;
    }
    const InclusiveRect rect = CentredRect(PicWndCurrentView(), image->width, image->height);
    if (blackWhite && !ReduceToBlackWhite(image)) {
        MsgImageError(kWarnImageAccess);
        FrameFree(image);
        MaskFree(mask);
        return nullptr;
    }
    PictureObject* object = ObjCreate(0, image, mask, &rect, CfgOptions().noUndo);
    if (!object) {
        FrameFree(image);
        MaskFree(mask);
        return nullptr;
    }
    DocAddObjectSelected(doc, object);
    return object;
}

PictureObject* StickerFromResource(HMODULE module, int id, int blackWhite) {
    if (!module) return nullptr;
    ImageFrame* image = ResImgLoadTiff(module, MAKEINTRESOURCE(id));
    return image ? StickerCreateFloating(image, blackWhite) : nullptr;
}

PictureObject* StickerFromResourceName(HMODULE module, const char* name, int blackWhite) {
    if (!module || !name) return nullptr;
    ImageFrame* image = ResImgLoadBitmapFrame(module, name);
    return image ? StickerCreateFloating(image, blackWhite) : nullptr;
}

PictureObject* ToyObjectLoad(const char* path, int toyNumber) {
    HMODULE module = path ? LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
    if (!module) return nullptr;
    PictureObject* object = StickerFromResourceName(module, kToyRestBitmap, 0);
    // The module is needed only while the frame is read, so it goes before the result is even
    // tested.
    FreeLibrary(module);
    if (!object) return nullptr;
    object->originWord = 1;
    object->kind = kObjectToy;
    // Only the low 16 bits are kept: 65537 is stored as 1.
    object->toyNumber = uint32_t(toyNumber) & 0xFFFF;
    return object;
}
