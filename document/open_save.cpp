/*
 * Reads pictures from disk into new picture windows, fits a page to the canvas, and writes the
 * current document back out. Opening picks a reader by type and hands the decoded page to the
 * window calls; for an art file it then moves the remaining objects and the page's mask into the
 * document that was opened. Both image writers end in one routine that checks space and access,
 * sets the old file aside, runs the TIFF or BMP writer and settles the replacement by its result.
 * Window functions are reached through one shared table, which callers test for null entries
 * before use.
 */
#include "document/open_save.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/bmp_reader.h"
#include "codecs/bmp_writer.h"
#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/busy.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "document/art_file.h"
#include "document/composite.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/file_replace.h"
#include "document/new_picture.h"
#include "document/picture_window.h"
#include "image/pixel_types.h"
#include "image/row_converter.h"
#include "media/sound.h"
#include "resources/resource.h"

namespace {

// Rounds to the nearest kilobyte, so 5000 bytes give (5000 + 512) / 1024 = 5, and caps the result
// so that a huge free space still fits an int.
int Kilobytes(uint64_t bytes) {
    return int(std::min<uint64_t>((bytes + 512) / 1024, 0x7FFFFFFF));
}

// Adapts DocCompositeRow to the row callback of ImageRowSource; context is the object the
// compositing starts from.
int ObjectRows(void* context, int32_t x, int32_t y, int32_t n, uint8_t* out) {
    return DocCompositeRow(nullptr, static_cast<PictureObject*>(context), x, y, n, out);
}

// With rows given the writer takes its pixels from the callback, and frame still supplies the size
// and type. A null rect means the whole frame.
int WriteFrame(const char* path, const ImageRowSource* rows, ImageFrame* frame,
               const InclusiveRect* rect, int32_t saveCode, int32_t fileType, int compress) {
    if (!path || !frame) return 0;
    InclusiveRect area{0, 0, frame->width - 1, frame->height - 1};
    if (rect) {
        area = *rect;
        RectClamp(&area, 0, 0, frame->width - 1, frame->height - 1);
        if (area.right < area.left || area.bottom < area.top) return 0;
    }
    // A rough upper figure of one byte a pixel, adjusted for the save code, plus 5000 bytes for
    // what isn't pixels. A 480 x 360 RGB picture needs 172800 * 3 + 5000 = 523400 bytes.
    // Compression isn't counted on.
    uint64_t needed = uint64_t(area.right - area.left + 1) * uint64_t(area.bottom - area.top + 1);
    if (saveCode == kSaveThreshold || saveCode == kSaveDithered) needed /= 8;
    if (saveCode == kSaveRgb) needed *= 3;
    if (saveCode == kSaveCmyk) needed *= 4;
    needed += 5000;
    const uint64_t free = AppFreeDiskSpace(path);
    if (free < needed) {
        std::string lower = path;
        StrToLower(lower.data());
        MsgWarning(IDS_NO_DISK_SPACE_K, lower.c_str(), Kilobytes(needed), Kilobytes(free));
        return 0;
    }
    if (fileType != kPicTypeTiff && fileType != kPicTypeBmp) return 0;
    if (FileExists(path) && !FileCheckAccess(path, 2)) {
        MsgWarning(IDS_WRITE_PROTECTED, path);
        return 0;
    }
    // Gray and 1-bit frames have no colours to build a palette of; a palette frame keeps its own.
    if (saveCode == kSavePalette256 && (frame->type == kPixGray || frame->type == kPix1Bit))
        saveCode = kSaveGray;
    // Begun only after the checks above, so a refusal there leaves the existing file where it is.
    // Once begun, it must be ended with the writer's outcome, because that decides whether the old
    // file comes back.
    FileReplace replace;
    if (!FileReplaceBegin(&replace, path)) return 0;
    // The writers return 0 for success, the reverse of this function's own result.
    const int result =
        fileType == kPicTypeTiff
            ? TiffWriteFile(path, rows, frame, rect ? &area : nullptr, saveCode, compress)
            : BmpWriteFile(path, rows, frame, rect ? &area : nullptr, saveCode, compress);
    FileReplaceEnd(&replace, result == 0);
    return result == 0 ? 1 : 0;
}

} // namespace

// The table is built on the first call and returned by reference, so an entry replaced by one
// caller is seen by all later ones.
PicWindowCalls& PicGetWindowCalls() {
    static PicWindowCalls calls{PicWndOpen,  PicWndCurrentDoc,    AppImageWndCount, AppImageWndAt,
                                PicWndDocOf, PicWndCurrentWindow, PicWndMakeCurrent};
    return calls;
}

int32_t PicTypeFromName(const char* path) {
    if (!path) return kPicTypeUnknown;
    const char* name = PathFileName(path);
    const char* dot = std::strrchr(name, '.');
    if (!dot) return kPicTypeUnknown;
    // Room for three letters and the terminating zero. Longer extensions are cut, so "tiff" is
    // compared as "tif" and matches.
    char ext[4] = {};
    for (int i = 0; i < 3 && dot[1 + i]; ++i) ext[i] = dot[1 + i];
    StrToLower(ext);
    if (!std::strcmp(ext, "art") || !std::strcmp(ext, "dbl")) return kPicTypeArt;
    if (!std::strcmp(ext, "tif")) return kPicTypeTiff;
    if (!std::strcmp(ext, "bmp") || !std::strcmp(ext, "dib")) return kPicTypeBmp;
    return kPicTypeUnknown;
}

ImageFrame* PicReadImageFile(const char* path, int32_t targetType, int32_t* saveCodeOut,
                             int32_t* fileType) {
    int32_t type = PicTypeFromName(path);
    // The name's extension wins; the caller's type counts only when the name tells none.
    if (!type && fileType) type = *fileType;
    if (fileType) *fileType = type;
    int code = 0;
    ImageFrame* frame = nullptr;
    if (type == kPicTypeTiff) frame = TiffReadFile(path, targetType, &code, 0);
    if (type == kPicTypeBmp) frame = BmpReadFile(path, targetType, &code);
    // Written only on success, so a caller's default save code survives a failed read.
    if (frame && saveCodeOut) *saveCodeOut = code;
    return frame;
}

int PicOpen(const PicOpenRequest* request) {
    const PicWindowCalls& w = PicGetWindowCalls();
    if (!request || !request->path || !w.open) return 0;
    const char* title = request->path;
    if (request->sameNameCheck && w.currentDoc && w.currentDoc() && w.windowCount && w.windowAt &&
        w.docOf) {
        for (int i = 0; i < w.windowCount(); ++i) {
            const PictureDoc* d = w.docOf(w.windowAt(i));
            // A null title makes the window call choose an "Untitled" name, so two windows never
            // share this path as their title.
            if (d && StrEqualNoCase(d->title, request->path)) title = nullptr;
        }
    }
    int32_t fileType = PicTypeFromName(request->path);
    if (!fileType) fileType = request->typeHint;
    int32_t saveCode = kSaveRgb;
    if (fileType != kPicTypeArt) {
        ImageFrame* image = PicReadImageFile(request->path, -1, &saveCode, &fileType);
        if (!image) return 0;
        // The image belongs to the windows even when open fails, so it must not be freed here.
        return w.open(nullptr, title, image, fileType, saveCode, 1) ? 1 : 0;
    }
    BusyBegin(1, 0);
    ObjectList list{};
    if (!ArtRead(request->path, -1, &saveCode, &list)) {
        BusyEnd();
        return 0;
    }
    // The page's pixels go to the new window; the other objects follow it there.
    PictureObject* pageObject = list.first;
    ImageFrame* image = pageObject->image.image;
    MaskImage* mask = pageObject->mask;
    // Detached before ObjFree, so that freeing the emptied object can't take the pixels and mask
    // that are still needed.
    pageObject->image.image = nullptr;
    pageObject->mask = nullptr;
    ObjListUnlink(&list, pageObject);
    ObjFree(pageObject);
    // On failure only the mask and the remaining objects are freed; the page already went to the
    // windows.
    if (!w.open(nullptr, title, image, kPicTypeArt, saveCode, 1)) {
        MaskFree(mask);
        ArtFreeList(&list);
        BusyEnd();
        return 0;
    }
    PictureDoc* doc = w.currentDoc ? w.currentDoc() : nullptr;
    // The same image pointer proves that the current document is the one just opened. Otherwise
    // the extra objects are dropped rather than added to another picture, and the open still
    // counts as done.
    if (doc && DocPageImage(doc) == image) {
        DocSetSelectionMask(doc, mask);
        // Taking the first object and appending it each time keeps the stacking order.
        while (PictureObject* o = list.first) {
            ObjListUnlink(&list, o);
            ObjListAppend(&doc->objects, o);
        }
        if (DocGetServices().redrawRect) DocGetServices().redrawRect(doc, nullptr);
    } else {
        MaskFree(mask);
        ArtFreeList(&list);
    }
    BusyEnd();
    return 1;
}

void PicFitToCanvas(PictureDoc* doc) {
    ImageFrame* image = DocPageImage(doc);
    if (!image || DocCountObjects(doc) > 1) return;
    if (image->width != kCanvasWidth || image->height != kCanvasHeight) {
        // The smaller of the two scales, in whole pixels.
        int64_t w = kCanvasWidth, h = kCanvasHeight;
        // Compares the proportions by cross-multiplying, without fractions. An 800 x 400 page
        // gives 288000 against 192000, so the width stays 480 and the height becomes 400 * 480 /
        // 800 = 240, placed 60 rows down. The minimum of 1 keeps very thin pictures from
        // vanishing.
        if (int64_t(image->width) * kCanvasHeight <= int64_t(image->height) * kCanvasWidth)
            w = std::max<int64_t>(1, int64_t(image->width) * kCanvasHeight / image->height);
        else
            h = std::max<int64_t>(1, int64_t(image->height) * kCanvasWidth / image->width);
        ImageFrame* scaled = PicResizeImage(image, int32_t(w), int32_t(h), image->dpi, 0);
        if (!scaled) return;
        if (w != kCanvasWidth || h != kCanvasHeight) {
            ImageFrame* placed =
                PicPlaceOnCanvas(scaled, kCanvasWidth, kCanvasHeight, int32_t(kCanvasWidth - w) / 2,
                                 int32_t(kCanvasHeight - h) / 2, image->fillValue);
            // The unplaced copy is finished with either way. The document hasn't been touched yet,
            // so a failure here leaves the page as it was.
            FrameFree(scaled);
            if (!placed) return;
            scaled = placed;
        }
        DocReplacePageImage(doc, scaled);
        // The page object's rectangle and the document's size must follow the new image.
        DocFirstObject(doc)->rect = {0, 0, kCanvasWidth - 1, kCanvasHeight - 1};
        doc->width = kCanvasWidth;
        doc->height = kCanvasHeight;
    }
    // Fetched again, since the page may just have been replaced. If the conversion fails, the page
    // keeps its type and save code.
    image = DocPageImage(doc);
    if (image->type != kPixRgb) {
        if (ImageFrame* rgb = FrameConvertType(image, kPixRgb, nullptr)) {
            DocReplacePageImage(doc, rgb);
            doc->saveCode = kSaveRgb;
        }
    }
    if (DocGetServices().refreshDoc) DocGetServices().refreshDoc(doc);
}

int PicSave(int32_t fileType, int32_t saveCode, const char* path) {
    const PicWindowCalls& w = PicGetWindowCalls();
    PictureDoc* doc = w.currentDoc ? w.currentDoc() : nullptr;
    if (!doc || !path) return 0;
    int ok;
    if (fileType == kPicTypeArt)
        ok = ArtWrite(doc, path, kPicTypeArt, saveCode, 1) == 0;
    else if (DocHasSeveralObjects(doc))
        ok = PicWriteObjectsFile(path, DocFirstObject(doc), nullptr, saveCode, fileType, 0);
    else
        ok = PicWriteImageFile(path, DocPageImage(doc), nullptr, saveCode, fileType, 0);
    if (!ok) {
        // When the write failed and the document's own file is no longer there, its title names
        // nothing on disk, so it becomes untitled.
        if (!doc->untitled && doc->title[0] && !FileExists(doc->title)) doc->untitled = 1;
        return 0;
    }
    DocSetModified(doc, 0);
    SndPlayNamed("GOODANSWER1", 0);
    return 1;
}

int PicWriteImageFile(const char* path, ImageFrame* frame, const InclusiveRect* rect,
                      int32_t saveCode, int32_t fileType, int compress) {
    return WriteFrame(path, nullptr, frame, rect, saveCode, fileType, compress);
}

int PicWriteObjectsFile(const char* path, PictureObject* first, const InclusiveRect* rect,
                        int32_t saveCode, int32_t fileType, int compress) {
    // ObjImage needs an object, so an empty list is refused first.
    if (!first) return 0;
    const ImageRowSource rows{first, ObjectRows};
    return WriteFrame(path, &rows, ObjImage(first), rect, saveCode, fileType, compress);
}
