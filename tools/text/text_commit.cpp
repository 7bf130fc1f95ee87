/*
 * Turns the typed text into an object of the picture in two off-screen passes. TextRender first
 * lets TextDraw only measure, which gives the bounds, then RenderBitmap draws into a bitmap of
 * just that size and TextBitmapToImage converts it to gray. TextCommitObject crops that image to
 * its ink and uses it as the mask over a plain area of the text colour. Both passes write to the
 * shared TextInput, so its screen layout is saved before them and put back afterwards.
 */
#include "tools/text/text_commit.h"

#include <cstring>
#include <vector>

#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "document/paint_rows.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "image/pixel_rows.h"
#include "image/pixel_types.h"
#include "tools/text/text_draw.h"
#include "tools/text/text_engine.h"

namespace {

// A 1-bit DIB has a table of two colours, while BITMAPINFO has room for one. GetDIBits writes both
// entries, so the second needs storage of its own.
struct TwoColourInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
};

// The layout of the text on the screen, kept while the text is rendered off screen.
struct ScreenLayout {
    int32_t originX, originY, penX, penY;
    AffineMatrix matrix;
    InclusiveRect bounds;
    int32_t drawn;
};

ScreenLayout SaveLayout(const TextInput& in) {
    return {in.originX, in.originY, in.penX, in.penY, in.matrix, in.bounds, in.drawn};
}

void RestoreLayout(TextInput& in, const ScreenLayout& s) {
    in.originX = s.originX;
    in.originY = s.originY;
    in.penX = s.penX;
    in.penY = s.penY;
    in.matrix = s.matrix;
    in.bounds = s.bounds;
    in.drawn = s.drawn;
}

// Draws the text into a fresh 1-bit bitmap of the bounds' size and reads it as a gray image.
ImageFrame* RenderBitmap(HWND window, HDC dc, const InclusiveRect& bounds, int32_t dpi) {
    TextInput& in = TextGetInput();
    const int32_t w = bounds.right - bounds.left + 1, h = bounds.bottom - bounds.top + 1;
    HBITMAP bitmap = CreateBitmap(w, h, 1, 1, nullptr);
    if (!bitmap) return nullptr;
    HGDIOBJ old = SelectObject(dc, bitmap);
    // CreateBitmap without initial bits leaves the contents undefined. Off screen, TextDraw uses
    // white, so the ground has to be black.
    PatBlt(dc, 0, 0, w, h, BLACKNESS);
    // Moves the origin so that the corner of the bounds falls on pixel 0,0: with an origin of 100
    // and a left edge of 98, the text starts from 2. TextDraw derives the pen and the matrix from
    // the origin, so nothing else needs shifting.
    in.originX -= bounds.left;
    in.originY -= bounds.top;
    ImageFrame* image = nullptr;
    if (TextDraw(window, dc, 1, kTextWhole, 0, 0, kFixedOne, 1)) {
        // GetDIBits requires that the bitmap is not selected into a device context. The null in
        // old tells the cleanup below that this is already done.
        SelectObject(dc, old);
        old = nullptr;
        image = TextBitmapToImage(dc, bitmap, w, h, dpi);
    }
    if (old) SelectObject(dc, old);
    DeleteObject(bitmap);
    return image;
}

} // namespace

int TextRender(HWND window) {
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return kTextNothing;
    ImageFrame* page = ObjImage(DocFirstObject(doc));
    TextInput& in = TextGetInput();
    const ScreenLayout screen = SaveLayout(in);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return kTextNoMemory;
    int result = kTextNoMemory;
    if (TextDraw(window, dc, 1, kTextWhole, 0, 1, kFixedOne, 1)) {
        result = kTextNothing;
        // TextDraw starts with top above bottom in reverse order (32767 and -32767), so text
        // without characters fails this test, as does text without width.
        if (in.bounds.top <= in.bounds.bottom && in.bounds.left < in.bounds.right) {
            InclusiveRect mapped{};
            // The measured bounds lie in unrotated text coordinates. The bitmap must hold the
            // turned text, so its size comes from the mapped rectangle.
            MatMapRect(&in.matrix, &in.bounds, &mapped);
            ImageFrame* image = RenderBitmap(window, dc, mapped, page ? FrameGetDpi(page) : 75);
            result = image ? TextCommitObject(image, &mapped) : kTextNoMemory;
        }
    }
    DeleteDC(dc);
    RestoreLayout(in, screen);
    return result;
}

ImageFrame* TextBitmapToImage(HDC dc, HBITMAP bitmap, int32_t width, int32_t height, int32_t dpi) {
    ImageFrame* image = FrameCreate(kPixGray, width, height, dpi);
    if (!image) return nullptr;
    // DIB rows are padded to 32 bits: a width of 33 gives 64 / 32 = 2 units, or 8 bytes.
    const size_t stride = size_t((width + 31) / 32) * 4;
    std::vector<uint8_t> bits;
    TwoColourInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colours[1] = RGBQUAD{255, 255, 255, 0};
    bits.resize(stride * size_t(height));
    if (GetDIBits(dc, bitmap, 0, UINT(height), bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                  DIB_RGB_COLORS) != height) {
        FrameFree(image);
        return nullptr;
    }
    // GetDIBits has filled in the colour table by now, so entry 1 tells whether a set bit stands
    // for white.
    const int white = info.colours[1].rgbRed >= 128;
    // A positive biHeight means bottom-up rows: with a height of 10, image row 0 is read from row
    // 9 of the bits.
    for (int32_t y = 0; y < height; ++y)
        PixExpandBits(bits.data() + size_t(height - 1 - y) * stride, width,
                      FrameGetPixelPtr(image, 0, y, 1), white);
    return image;
}

int TextCommitObject(ImageFrame* text, const InclusiveRect* bounds) {
    PictureDoc* doc = PicWndCurrentDoc();
    PictureObject* page = doc ? DocFirstObject(doc) : nullptr;
    ImageFrame* pageImage = ObjImage(page);
    if (!pageImage) {
        FrameFree(text);
        return kTextNothing;
    }
    // On success the mask takes over the image, so the later exits free only the mask. On failure
    // the image is still ours to free.
    MaskImage* whole = MaskCreate(text, 0, 0, 0, 0);
    if (!whole) {
        FrameFree(text);
        return kTextNoMemory;
    }
    InclusiveRect tight{};
    if (!MaskRecomputeBounds(whole, &tight)) {
        MaskFree(whole);
        return kTextNothing;
    }
    // The tight rectangle is inclusive, hence the + 1: columns 3 to 7 are 5 pixels wide.
    const int32_t w = tight.right - tight.left + 1, h = tight.bottom - tight.top + 1;
    const int32_t dpi = FrameGetDpi(text);
    ImageFrame* crop = FrameCreate(kPixGray, w, h, dpi);
    if (crop)
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(FrameGetPixelPtr(crop, 0, y, 1),
                        FrameGetPixelPtr(text, tight.left, tight.top + y, 0), size_t(w));
    // This frees the text image as well, so the rows and the dpi have to be read before it.
    MaskFree(whole);
    if (!crop) return kTextNoMemory;
    MaskImage* mask = MaskCreate(crop, 0, 0, 0, 0);
    if (!mask) {
        FrameFree(crop);
        return kTextNoMemory;
    }
    const int32_t type = FrameGetType(pageImage);
    // The object takes the pixel type of the page, and for a palette page its palette too.
    ImageFrame* colour = type == kPixPalette
                             ? FrameCreateWithPalette(type, FrameGetPalette(pageImage), w, h, dpi)
                             : FrameCreate(type, w, h, dpi);
    if (!colour) {
        MaskFree(mask);
        return kTextNoMemory;
    }
    // The whole rectangle is filled with ink; the letter shapes come from the mask alone.
    const ColorRecord ink = TextGetInput().colour;
    for (int32_t y = 0; y < h; ++y)
        PaintFillRowColor(colour, FrameGetPixelPtr(colour, 0, y, 1), w, &ink);
    FrameGetRowRaw(colour, 0, h - 1);
    // The ink rectangle counts from the corner of the text image, so the position in the picture
    // is added: ink at column 3 of an image lying at 98 starts at 101.
    const InclusiveRect rect{tight.left + bounds->left, tight.top + bounds->top,
                             tight.right + bounds->left, tight.bottom + bounds->top};
    // Once the object exists it holds both the colour image and the mask; until then both must be
    // freed here.
    PictureObject* object = ObjCreate(0, colour, mask, &rect, 0);
    if (!object) {
        FrameFree(colour);
        MaskFree(mask);
        return kTextNoMemory;
    }
    object->opacity = 255;
    object->mergeMode = 0;
    object->kind = kObjectText;
    DocAddObjectSelected(doc, object);
    // Undo hides the new text, redo shows it again.
    UndoPrepare(doc, kUndoScopeObject, kUndoHidden, page);
    object->savedHidden = 1;
    UndoRecordChange(doc, page, kUndoOpText, nullptr);
    return kTextCommitted;
}
