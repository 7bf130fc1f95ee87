/*
 * Moves pictures between a document and the clipboard by way of files, with one static state
 * record joining the steps. For a copy, ClipExportSelection writes the files and notes their
 * paths, ClipOfferFormats then promises formats without data, and ClipHandleRenderMessage makes
 * the data from those files when Windows asks. The files and the copy half of the state must
 * therefore stay in place until rendering is over. For a paste, ClipFetchToFiles fills the paste
 * half of the state, and ClipPasteObject has to run after it, since it reads its paths, kind and
 * toy number there.
 */
#include "document/clipboard.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/busy.h"
#include "core/extension_lists.h"
#include "core/files.h"
#include "core/memory.h"
#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/clipboard_dib.h"
#include "document/composite.h"
#include "document/doc_objects.h"
#include "document/mask_file.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "document/render_image.h"
#include "image/display.h"
#include "image/gdi_frames.h"
#include "resources/resource.h"
#include "win/clipboard.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/memory.h"

namespace {

// Save code of both mask writers, whatever code the caller chose for the picture.
constexpr int32_t kSaveCodeGray = 10714;

// A null source gives an empty string, and a path of kClipPathChars or more characters is cut so
// that the closing zero still fits.
void CopyPath(char* out, const char* in) {
    const size_t n = in ? strnlen(in, kClipPathChars - 1) : 0;
    std::memcpy(out, in ? in : "", n);
    out[n] = 0;
}

// The name is appended with no separator, so the folder text from ExtFolder has to end with one.
void FolderPath(char* out, int kind, const char* name) {
    char folder[MAX_PATH] = "";
    ExtFolder(folder, kind);
    std::string path = std::string(folder) + name;
    CopyPath(out, path.c_str());
}

// A null rect writes the whole frame; a rectangle is passed only to cut an area straight out of
// the page image.
int WriteTiff(const char* path, ImageFrame* frame, const InclusiveRect* rect, int32_t saveCode) {
    return PicWriteImageFile(path, frame, rect, saveCode, kPicTypeTiff, 0);
}

// A gray frame of the rectangle of the mask as it reads (inversion included); null on failure.
ImageFrame* MaskArea(MaskImage* mask, const InclusiveRect& area) {
    // Both edges belong to the rectangle, hence the + 1: left 10 and right 19 give a width of 10.
    const int32_t w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    ImageFrame* frame = FrameCreate(kPixGray, w, h, kMaskDpi);
    for (int32_t y = 0; frame && y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(frame, 0, y, 1);
        if (!row) {
            FrameFree(frame);
            return nullptr;
        }
        // Frame rows count from 0 while the mask is addressed in picture pixels, so row 0 of the
        // frame is picture row area.top.
        MaskReadRow(mask, area.left, area.top + y, w, row);
    }
    return frame;
}

// The coverage of the selected objects over the area: an object without a mask covers its
// whole rectangle, as it is drawn.
ImageFrame* CoverageArea(PictureDoc* doc, const InclusiveRect& area) {
    const int32_t w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    ImageFrame* frame = FrameCreate(kPixGray, w, h, kMaskDpi);
    for (int32_t y = 0; frame && y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(frame, 0, y, 1);
        if (!row) {
            FrameFree(frame);
            return nullptr;
        }
        const int32_t py = area.top + y;
        DocCoverageRow(doc, nullptr, nullptr, area.left, py, w, row, 1, 0, 0, 0);
        for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o)) {
            // Objects with a mask are left to DocCoverageRow above. The page is skipped too, so it
            // never turns the whole row to 255.
            if (o->mask || o == DocFirstObject(doc) || py < o->rect.top || py > o->rect.bottom)
                continue;
            const int32_t from = std::max(o->rect.left, area.left);
            const int32_t to = std::min(o->rect.right, area.right);
            // The span is clipped to the area and then shifted to frame columns: with area.left 10
            // and an object from 15 to 20, six bytes are set starting at row + 5. An object beside
            // the area gives from > to and sets nothing.
            if (from <= to) std::memset(row + (from - area.left), 255, size_t(to - from + 1));
        }
    }
    return frame;
}

// The selection's bounding area: its mask, then the picture there. The recorded object is none.
int ExportSelectionArea(PictureDoc* doc, const char* imagePath, const char* maskPath,
                        const InclusiveRect& area, int32_t saveCode) {
    int ok = 1;
    if (maskPath) {
        ImageFrame* maskFrame = MaskArea(DocSelectionMask(doc), area);
        if (!maskFrame) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            return 0;
        }
        ok = WriteTiff(maskPath, maskFrame, nullptr, kSaveCodeGray);
        FrameFree(maskFrame);
        if (!ok) return 0;
        BusyNextStep(-1, 0);
    }
    // With several objects the area has to be merged into a new frame, which is freed here. A lone
    // page is written directly from its own image, which stays the document's.
    if (DocHasSeveralObjects(doc)) {
        ImageFrame* image = DocRenderToImage(doc, nullptr, &area, 0);
        if (!image) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            DeleteFile(maskPath);
            return 0;
        }
        ok = WriteTiff(imagePath, image, nullptr, saveCode);
        FrameFree(image);
    } else {
        ok = WriteTiff(imagePath, DocPageImage(doc), &area, saveCode);
    }
    // Picture and mask count as a pair, so a mask already written goes when its picture fails.
    if (!ok && maskPath) DeleteFile(maskPath);
    return ok;
}

// The selected objects over the union of their rectangles, and their coverage as the mask.
int ExportObjects(PictureDoc* doc, const char* imagePath, const char* maskPath,
                  const InclusiveRect& area, int32_t saveCode) {
    ImageFrame* image = DocRenderToImage(doc, nullptr, &area, 1);
    if (!image) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return 0;
    }
    int ok = WriteTiff(imagePath, image, nullptr, saveCode);
    FrameFree(image);
    if (!ok || !maskPath) return ok;
    BusyNextStep(-1, 0);
    ImageFrame* coverage = CoverageArea(doc, area);
    if (!coverage) MsgWarning(IDS_NO_MEMORY_OPERATION);
    ok = coverage && WriteTiff(maskPath, coverage, nullptr, kSaveCodeGray);
    FrameFree(coverage);
    // The picture was written first here, so it is the file to remove when the mask can't be made
    // or written.
    if (!ok) DeleteFile(imagePath);
    return ok;
}

// Bytes of a packed DIB made here (header, colour table, rows).
size_t PackedDibBytes(const void* dib) {
    const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
    // A zero biClrUsed means a full table for up to 8 bits per pixel, so 8 bits give 256 colours
    // of 4 bytes each; deeper pixels then have no table.
    const uint32_t colours = h->biClrUsed         ? h->biClrUsed
                             : h->biBitCount <= 8 ? 1u << h->biBitCount
                                                  : 0;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes. A negative height marks a top-down bitmap, and only its size counts.
    const uint64_t stride = (uint64_t(h->biWidth) * h->biBitCount + 31) / 32 * 4;
    const uint64_t rows = uint64_t(h->biHeight < 0 ? -int64_t(h->biHeight) : h->biHeight);
    return size_t(h->biSize + colours * 4 + stride * rows);
}

// The clipboard takes memory as a movable global block, so the bytes are copied into one. The
// caller owns it until SetClipboardData succeeds, after which it belongs to the system.
HGLOBAL GlobalCopy(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, bytes, size);
    GlobalUnlock(block);
    return block;
}

// The display context's current-slot palette, or null.
HPALETTE CurrentPalette() {
    DisplayContext* display = App().display;
    return display ? display->current.palette : nullptr;
}

// Returns 1 even when there is no palette to give, so a missing palette doesn't count as a failed
// rendering. The clipboard gets a copy because it takes over the handle, while the display context
// goes on using its own.
int RenderPalette() {
    HPALETTE current = CurrentPalette();
    if (!current) return 1;
    PALETTEENTRY entries[256];
    const UINT count = GetPaletteEntries(current, 0, 256, entries);
    if (!count) return 1;
    // LOGPALETTE already holds one entry, so the buffer has room for one more than needed: 256
    // entries take 8 + 1024 bytes, of which 1028 are used.
    std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = WORD(count);
    std::memcpy(log->palPalEntry, entries, sizeof(PALETTEENTRY) * count);
    if (HPALETTE copy = CreatePalette(log)) SetClipboardData(CF_PALETTE, copy);
    return 1;
}

// The private block into the paste state; 0 when it is bad or missing.
int FetchPrivate(HWND window) {
    if (!OpenClipboard(window)) return 0;
    ClipBlockContents contents{};
    int ok = 0;
    HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(ClipPrivateFormat()));
    if (const auto* p = static_cast<const uint8_t*>(block ? GlobalLock(block) : nullptr)) {
        ok = ClipParsePrivateBlock(p, GlobalSize(block), &contents);
        // The block still belongs to the clipboard, so it is unlocked but not freed.
        GlobalUnlock(block);
    }
    // Closed before the warning, so that other programs aren't kept from the clipboard while the
    // message is up.
    CloseClipboard();
    if (!ok) {
        MsgWarning(IDS_BAD_PRIVATE_CLIPBOARD);
        return 0;
    }
    // Reached only with a block that parsed, so a bad one leaves the earlier paste state as it
    // was.
    ClipState& s = ClipGetState();
    s.pasteKind = contents.kind;
    s.pasteToyNumber = contents.toyNumber;
    CopyPath(s.pasteImagePath, contents.imagePath);
    CopyPath(s.pasteMaskPath, contents.maskPath);
    return 1;
}

// A standard bitmap of the clipboard written to the paste image path; 0 when there is none.
int FetchBitmap(HWND window) {
    ClipState& s = ClipGetState();
    // The state is set before the clipboard is opened, so even a failed fetch drops the earlier
    // mask, kind and toy number. A standard bitmap carries none of these.
    FolderPath(s.pasteImagePath, kExtClipboard, kClipBitmapFile);
    s.pasteMaskPath[0] = 0;
    s.pasteKind = 0;
    s.pasteToyNumber = 0;
    if (!OpenClipboard(window)) return 0;
    int ok = 0;
    // A DIB is preferred because it holds its own colours. If it is there but can't be written,
    // CF_BITMAP isn't tried in its place.
    if (IsClipboardFormatAvailable(CF_DIB)) {
        HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
        if (const auto* p = static_cast<const uint8_t*>(block ? GlobalLock(block) : nullptr)) {
            ok = ClipWriteDibFile(s.pasteImagePath, p, GlobalSize(block));
            GlobalUnlock(block);
        }
    } else if (IsClipboardFormatAvailable(CF_BITMAP)) {
        HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        HPALETTE palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
        // A device-dependent bitmap may hold palette indexes, so a palette is needed to turn them
        // into colours; the display's stands in when the clipboard offers none.
        if (!palette) palette = CurrentPalette();
        if (void* dib = bitmap ? GdiBitmapToPackedDib(nullptr, bitmap, palette) : nullptr) {
            ok = ClipWriteDibFile(s.pasteImagePath, static_cast<const uint8_t*>(dib),
                                  PackedDibBytes(dib));
            MemFree(dib);
        }
    }
    CloseClipboard();
    return ok;
}

} // namespace

// The one record shared by copy and paste. It starts zeroed, so the paths are empty until a step
// fills them.
ClipState& ClipGetState() {
    static ClipState state{};
    return state;
}

UINT ClipPrivateFormat() {
    // Registering the same name again returns the same id within a Windows session, so both
    // branches agree on the format.
    return App().clipboardFormat ? App().clipboardFormat : RegisterClipboardFormat(kClipFormatName);
}

int ClipExportSelection(PictureDoc* doc, const char* imagePath, const char* maskPath,
                        InclusiveRect* bounds, int32_t saveCode) {
    if (!doc || !DocPageImage(doc)) return 0;
    const bool defaults = !imagePath && !maskPath;
    char image[kClipPathChars], mask[kClipPathChars];
    if (defaults) {
        FolderPath(image, kExtClipboard, kClipImageFile);
        FolderPath(mask, kExtMask, kClipMaskFile);
    } else {
        CopyPath(image, imagePath);
        CopyPath(mask, maskPath);
    }
    // Null, meaning no mask is wanted, only when the caller names an image path without a mask
    // path.
    const char* maskOut = defaults || maskPath ? mask : nullptr;
    InclusiveRect area;
    PictureObject* recorded = nullptr;
    int ok;
    PictureObject* first = DocNextSelected(doc, nullptr);
    // A selection area takes precedence over selected objects; the page alone comes next, and
    // other cases export the selected objects together.
    if (DocSelectionBounds(doc, &area)) {
        BusyBegin(2, 0);
        ok = ExportSelectionArea(doc, image, maskOut, area, saveCode);
    } else if (first == DocFirstObject(doc) && DocCountSelected(doc, nullptr) <= 1) {
        BusyBegin(1, 0);
        ok = WriteTiff(image, DocPageImage(doc), nullptr, saveCode);
        // No mask is written for the page alone, and the empty path recorded below tells the paste
        // so.
        mask[0] = 0;
        area = InclusiveRect{0, 0, 0, 0};
    } else {
        BusyBegin(2, 0);
        DocSelectedBounds(doc, &area, 0);
        ok = ExportObjects(doc, image, maskOut, area, saveCode);
        recorded = first;
    }
    if (ok) {
        // Only an export to the exchange files changes the copy state. One to the caller's own
        // paths leaves what the clipboard has promised untouched.
        if (defaults) {
            ClipState& s = ClipGetState();
            CopyPath(s.copyImagePath, image);
            CopyPath(s.copyMaskPath, mask);
            s.kind = recorded ? recorded->kind : 0;
            s.toyNumber = recorded ? int32_t(recorded->toyNumber) : 0;
        }
        if (bounds) *bounds = area;
    }
    BusyEnd();
    return ok;
}

int ClipOfferFormats(HWND window) {
    if (!OpenClipboard(window)) return 0;
    // This makes the window given to OpenClipboard the owner, which is where Windows later sends
    // the render messages.
    EmptyClipboard();
    // A null handle is a promise: Windows asks for the data only when a program wants that format.
    for (UINT format : {UINT(CF_DIB), UINT(CF_BITMAP), UINT(CF_PALETTE), ClipPrivateFormat()})
        SetClipboardData(format, nullptr);
    CloseClipboard();
    return 1;
}

int ClipRenderFormat(HWND, UINT format) {
    const ClipState& s = ClipGetState();
    const bool all = format == 0;
    if (all || format == ClipPrivateFormat()) {
        HGLOBAL block = ClipMakePrivateBlock(s.copyImagePath, s.copyMaskPath, s.kind, s.toyNumber);
        if (!block) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            return 0;
        }
        SetClipboardData(ClipPrivateFormat(), block);
    }
    if (all || format == CF_DIB || format == CF_BITMAP) {
        int32_t saveCode = 0, fileType = kPicTypeUnknown;
        // One reading of the file serves both bitmap formats when everything is rendered.
        ImageFrame* frame = PicReadImageFile(s.copyImagePath, -1, &saveCode, &fileType);
        if (!frame) return 0;
        if (all || format == CF_DIB) {
            void* dib = FrameToPackedDib(frame);
            HGLOBAL block = dib ? GlobalCopy(dib, PackedDibBytes(dib)) : nullptr;
            MemFree(dib);
            // A refused block or bitmap still belongs to this program and is freed here; an
            // accepted one must not be touched again.
            if (!block || !SetClipboardData(CF_DIB, block)) {
                if (block) GlobalFree(block);
                FrameFree(frame);
                return 0;
            }
        }
        if (all || format == CF_BITMAP) {
            HBITMAP bitmap = GdiFrameToBitmap(frame, nullptr);
            if (!bitmap || !SetClipboardData(CF_BITMAP, bitmap)) {
                if (bitmap) DeleteObject(bitmap);
                FrameFree(frame);
                return 0;
            }
        }
        FrameFree(frame);
    }
    if (all || format == CF_PALETTE) RenderPalette();
    return 1;
}

int ClipHandleRenderMessage(HWND window, UINT message, WPARAM wParam) {
    // The program asking for the data already has the clipboard open during this message, so it
    // must not be opened here. For WM_RENDERALLFORMATS the owner has to open it itself.
    if (message == WM_RENDERFORMAT) return ClipRenderFormat(window, UINT(wParam));
    if (message != WM_RENDERALLFORMATS || !OpenClipboard(window)) return 0;
    const int ok = ClipRenderFormat(window, 0);
    CloseClipboard();
    return ok;
}

int ClipFetchToFiles(HWND window) {
    // The format can be tested without opening the clipboard. A private block that turns out bad
    // ends the paste, with no second try as a bitmap.
    if (IsClipboardFormatAvailable(ClipPrivateFormat())) return FetchPrivate(window);
    return FetchBitmap(window);
}

PictureObject* ClipPasteObject(PictureDoc* doc) {
    ImageFrame* page = DocPageImage(doc);
    if (!doc || !page) return nullptr;
    const ClipState& s = ClipGetState();
    const bool haveMask = s.pasteMaskPath[0] && FileExists(s.pasteMaskPath);
    BusyBegin(haveMask ? 2 : 1, 0);
    int32_t saveCode = 0, fileType = kPicTypeUnknown;
    // The image is asked for in the page's pixel size, so the new object matches the page it
    // joins.
    ImageFrame* image =
        PicReadImageFile(s.pasteImagePath, page->bytesPerPixel, &saveCode, &fileType);
    if (!image) {
        BusyEnd();
        MsgWarning(FileExists(s.pasteImagePath) ? IDS_READ_ERROR : IDS_CANNOT_OPEN_IMAGE,
                   s.pasteImagePath);
        return nullptr;
    }
    if (haveMask) BusyNextStep(-1, 0);
    MaskImage* mask = haveMask ? MaskLoad(s.pasteMaskPath) : nullptr;
    // A missing mask file and one that fails to load end alike, with a new mask of the image's
    // size.
    if (!mask) mask = MaskCreate(nullptr, image->width, image->height, 1, 0);
    if (!mask) {
        BusyEnd();
        MsgWarning(IDS_MASK_READ_ERROR, s.pasteMaskPath);
        FrameFree(image);
        return nullptr;
    }
    // Image and mask share the object's one rectangle, so a mask of 100 by 80 for an image of 100
    // by 81 is refused.
    ImageFrame* coverage = mask->coverage.image;
    if (!coverage || coverage->bytesPerPixel != 1 || coverage->width != image->width ||
        coverage->height != image->height) {
        BusyEnd();
        MsgWarning(IDS_BAD_CLIPBOARD_FORMAT);
        MaskFree(mask);
        FrameFree(image);
        return nullptr;
    }
    InclusiveRect view;
    if (doc->view)
        view = doc->view->pictureRect;
    else
        DocPageRect(doc, &view);
    // For a view from 100 to 299 and a width of 50, (399 - 50) / 2 gives 174, so the object spans
    // 174 to 223. A width of 400 would give 0, and the maximum moves it to 100, letting it run
    // past the right edge instead.
    const int32_t left = std::max(view.left, (view.left + view.right - image->width) / 2);
    const int32_t top = std::max(view.top, (view.top + view.bottom - image->height) / 2);
    const InclusiveRect rect{left, top, left + image->width - 1, top + image->height - 1};
    PictureObject* object = ObjCreate(1, image, mask, &rect, CfgOptions().noUndo);
    if (!object) {
        BusyEnd();
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        // Image and mask pass to the object only when it is created, so after a failure both are
        // freed here.
        MaskFree(mask);
        FrameFree(image);
        return nullptr;
    }
    // Set before the object is added, so the document never holds it with another kind or toy
    // number.
    object->kind = s.pasteKind;
    object->toyNumber = uint32_t(s.pasteToyNumber);
    DocAddObjectSelected(doc, object);
    BusyEnd();
    return object;
}
