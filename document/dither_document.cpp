/*
 * Sizes a dithered bitmap from the page image and draws the picture's objects into it from the
 * bottom up, stopping at the first failure.
 */
#include "document/dither_document.h"

#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "document/picture_object.h"

int DibDitherCreate(DitherDib* dither, const PictureDoc* doc, DitherPalette* palette) {
    ImageFrame* page = DocPageImage(doc);
    if (!page) return 0;
    return DibDitherCreateSized(dither, page->width, page->height, palette);
}

int DibDitherRenderDoc(DitherDib* dither, const PictureDoc* doc) {
    const PictureObject* page = DocFirstObject(doc);
    for (const PictureObject* o = page; o; o = DocNextObject(doc, o, 1, 0)) {
        ImageFrame* image = ObjImage(o);
        // The walk already leaves out hidden objects above the page, so the hidden test matters
        // for the page alone.
        if (o->drawWord || o->hidden || o->marked || !image) continue;
        const MaskImage* mask = o == page ? nullptr : ObjMask(o);
        if (!DibDitherFrame(dither, image, mask ? mask->coverage.image : nullptr, o->rect.left,
                            o->rect.top))
            return 0;
    }
    return 1;
}
