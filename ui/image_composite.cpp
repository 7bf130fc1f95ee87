// The image control's drawing: frames through the display engine, picture objects composited
// row by row with everything above them, and the two renderings for the moving-toy player.
#include "ui/image.h"

#include <algorithm>
#include <cstring>

#include "core/app_state.h"
#include "core/fixed.h"
#include "core/memory.h"
#include "document/composite.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "image/frame.h"
#include "image/gdi_frames.h"
#include "image/palette.h"
#include "image/pixel_rows.h"
#include "image/pixel_types.h"
#include "ui/control_protocol.h"
#include "ui/image_geometry.h"
#include "win/win32.h"

namespace {

// The scaled destination row: it grows to the widest row drawn and stays for the run.
struct CompositeRows {
    uint8_t* scaled = nullptr;
    // In bytes, not pixels, so rows of different pixel types can share the buffer.
    size_t capacity = 0;
};

CompositeRows& Rows() {
    static CompositeRows rows;
    return rows;
}

// The pointer and capacity change only once the larger block exists. Growing may move the buffer,
// so fetch Rows().scaled again afterwards.
bool GrowScaled(size_t bytes) {
    CompositeRows& r = Rows();
    if (bytes <= r.capacity) return true;
    void* grown = MemRealloc(r.scaled, bytes);
    if (!grown) return false;
    r.scaled = static_cast<uint8_t*>(grown);
    r.capacity = bytes;
    return true;
}

// A null rectangle counts as empty, which the drawing functions take as no limit given.
bool IsEmptyRect(const InclusiveRect* r) {
    return !r || RectIsEmpty(r) || r->right < r->left || r->bottom < r->top;
}

// Converts to inclusive edges: a client area of 100 x 50 becomes 0, 0, 99, 49. If the size cannot
// be read, the result is 0, 0, -1, -1, which IsEmptyRect reports as empty.
InclusiveRect ClientOf(HWND control) {
    RECT c{};
    GetClientRect(control, &c);
    return InclusiveRect{0, 0, c.right - 1, c.bottom - 1};
}

InclusiveRect Moved(InclusiveRect r, int dx, int dy) {
    return InclusiveRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Where a picture of that size goes in the control: its client area with style 0x2, else fitted.
InclusiveRect DestinationIn(HWND control, int32_t width, int32_t height, int inset) {
    const InclusiveRect client = ClientOf(control);
    // The fill style stretches without keeping proportions, and inset has no effect on it.
    if (GetWindowLong(control, GWL_STYLE) & kImageFill) return client;
    return CtlImageFitRect(&client, width, height, inset);
}

// Without a picture, a control whose style has 0x10 shows its window text in red, centred.
void DrawMissingText(HDC dc, HWND control, InclusiveRect area) {
    // The control is null when an object is drawn into a bare rectangle; there is no text to show
    // then.
    if (!control || !(GetWindowLong(control, GWL_STYLE) & kImageMoved)) return;
    char text[256]{};
    if (GetWindowText(control, text, sizeof text) <= 0) return;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // Centres a block two text lines high: in an area from 0 to 99 with lines of 16 the top moves
    // to (99 - 32 - 0 + 1) / 2 = 34.
    area.top += (area.bottom - 2 * tm.tmHeight - area.top + 1) / 2;
    RECT r{area.left, area.top, area.right + 1, area.bottom + 1};
    // The DC belongs to the caller, so its colour and background mode are put back after the text.
    const COLORREF colour = SetTextColor(dc, RGB(255, 0, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text, -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SetBkMode(dc, mode);
    SetTextColor(dc, colour);
}

// Fills target with destination columns first up to but not including end, column first at the
// start of target. The step is source pixels per destination pixel.
void ScaleRow(int bytes, const uint8_t* source, uint8_t* target, int first, int end, Fixed step) {
    if (bytes == 3)
        PixResampleRowRgb(source, 0, target, first, end, step);
    else if (bytes == 4)
        PixResampleRow32(source, 0, target, first, end, step);
    else
        PixResampleRow8(source, 0, target, first, end, step);
}

// Whether the object itself shows as its image holds them: opaque, unmasked and whole.
bool ShowsAsItsImage(const PictureObject* object, const InclusiveRect* source) {
    // One failed condition sends all rows through DocCompositeRow; the bounds tests matter because
    // rows read in place come straight from the image memory.
    const ImageFrame* image = object->image.image;
    return !object->mask && object->opacity == 255 && !object->marked && !object->hidden &&
           !object->drawWord && !object->transformed && source->left >= 0 && source->top >= 0 &&
           source->right < image->width && source->bottom < image->height;
}

// Whether any object above would be laid on the picture row y over columns left..right. Such
// rows are composited; the others are read in place.
bool DrawnAbove(PictureDoc* doc, const PictureObject* object, int32_t left, int32_t right,
                int32_t y) {
    // Follows the document's order when there is one, otherwise the object's own next links;
    // CtlImageRenderObject cuts those links to get the object alone.
    for (const PictureObject* o = doc ? DocNextObject(doc, object, 1, 0) : object->next; o;
         o = doc ? DocNextObject(doc, o, 1, 0) : o->next) {
        if (o->hidden || o->drawWord || o->marked || !o->image.image) continue;
        // A transformed object counts on each row, whatever its rectangle says. A needless yes
        // only costs a composited row, while a wrong no would leave an object out of the drawing.
        if (o->transformed || (o->rect.top <= y && y <= o->rect.bottom && o->rect.left <= right &&
                               left <= o->rect.right))
            return true;
    }
    return false;
}

// Valid only for a control with the kImageObject style, since the same long may otherwise hold a
// frame token or a window number.
PictureObject* ObjectOf(HWND control) {
    return static_cast<PictureObject*>(WinTokenToPtr(GetWindowLong(control, kImageSourceLong)));
}

} // namespace

// Walks the destination rows, finds the source row for each, fetches or composites it, scales it
// across and hands it to the display output. source is in image pixels, dest and area in
// destination pixels, all with inclusive edges.
int CtlImageComposite(HDC dc, HBITMAP target, PictureDoc* doc, PictureObject* object,
                      const InclusiveRect* source, const InclusiveRect* dest,
                      const InclusiveRect* area) {
    ImageFrame* image = ObjImage(object);
    if (!image || !dc || !source || !dest || !area) return 0;
    InclusiveRect drawn;
    // Clipping to dest keeps the column and row offsets computed below from going negative.
    if (!RectIntersect(&drawn, area, dest)) return 0;
    const int bytes = PixUnpackedBytes(image->type);
    const int32_t destWidth = dest->right - dest->left + 1,
                  destHeight = dest->bottom - dest->top + 1;
    const int32_t sourceWidth = source->right - source->left + 1;
    const int32_t sourceHeight = source->bottom - source->top + 1;
    if (bytes <= 0 || destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return 0;
    // Sized for the full destination width, though only the clipped columns are written, so it is
    // large enough for whichever part is repainted.
    if (!GrowScaled(size_t(destWidth) * size_t(bytes))) return 0;
    auto* sourceRow = static_cast<uint8_t*>(MemAlloc(size_t(sourceWidth) * size_t(bytes)));
    if (!sourceRow) return 0;
    DisplayOutput output{};
    if (!DispBeginOutput(&output, dc, target, ViewDisplayContext(), &drawn, image->type,
                         image->palette, 0, 0, 0, kDispCorrectGamma, ViewBlitFilter())) {
        MemFree(sourceRow);
        return 0;
    }
    const HPALETTE previous = SelectPalette(output.dc, PalGetDisplayPalette(), FALSE);
    RealizePalette(output.dc);
    // Steps are 16.16 fixed point, source pixels per destination pixel: 200 source rows on 50
    // destination rows give 4.0, stored as 262144.
    const Fixed stepY = FixDiv(sourceHeight, destHeight), stepX = FixDiv(sourceWidth, destWidth);
    // Offsets from the left edge of dest, with end exclusive: dest from 10 and drawn from 30 to 49
    // give 20 and 40.
    const int first = drawn.left - dest->left, end = drawn.right - dest->left + 1;
    const bool plain = ShowsAsItsImage(object, source);
    // Compositing works in picture coordinates, so the object's position is added to the image
    // column here and to the row in the loop.
    const int32_t pictureLeft = object->rect.left + source->left;
    const uint8_t* shown = nullptr;
    int32_t lastRow = -1;
    bool ok = true;
    for (int32_t y = drawn.top; y <= drawn.bottom && ok; ++y) {
        // Half a step is added so that the middle of each destination row is sampled: at a step of
        // 4.0 the rows are 2, 6, 10 and so on. The sum is 64 bits wide because a row number above
        // 32767 would overflow 32 bits in this format.
        const int64_t along = int64_t(stepY / 2) + int64_t(stepY) * (y - dest->top);
        // The limit keeps rounding in the step from running past the last source row.
        const int32_t row = std::min<int32_t>(source->top + int32_t(along >> 16), source->bottom);
        // When enlarging, neighbouring destination rows share a source row, and the row already
        // prepared is put out again. Two rows on six are read as 0, 0, 0, 1, 1, 1, so only two are
        // fetched.
        if (row != lastRow) {
            const uint8_t* pixels = sourceRow;
            const int32_t pictureRow = object->rect.top + row;
            // The picture may be read in place only where nothing above touches this row; this is
            // decided row by row, so a small object on top slows down only its own rows.
            if (plain &&
                !DrawnAbove(doc, object, pictureLeft, pictureLeft + sourceWidth - 1, pictureRow))
                ok = (pixels = FrameGetPixelPtr(image, source->left, row, 0)) != nullptr;
            else
                ok = DocCompositeRow(doc, object, pictureLeft, pictureRow, sourceWidth,
                                     sourceRow) != 0;
            if (!ok) break;
            // Rows shown at their own width go as they are.
            if (stepX == kFixedOne) {
                // No copy is made; the pointer skips the clipped columns, so with first 20 and 3
                // bytes a pixel it moves on by 60 bytes. Either way the row handed on begins with
                // column first.
                shown = pixels + size_t(first) * size_t(bytes);
            } else {
                ScaleRow(bytes, pixels, Rows().scaled, first, end, stepX);
                shown = Rows().scaled;
            }
            lastRow = row;
        }
        DispPutRow(&output, shown);
    }
    // A null row follows the last real one even when a row failed, and the palette and memory are
    // then put back on the same path. A result of 0 can therefore leave the upper rows already
    // drawn.
    DispPutRow(&output, nullptr);
    SelectPalette(output.dc, previous, FALSE);
    MemFree(sourceRow);
    return ok ? 1 : 0;
}

int CtlImageDrawFrame(HDC dc, HWND control, ImageFrame* frame, InclusiveRect* rect, int dx, int dy,
                      int inset) {
    if (!dc || !control) return 0;
    InclusiveRect area = IsEmptyRect(rect) ? ClientOf(control) : *rect;
    int temporary = 0;
    ImageFrame* image = frame ? frame : CtlImageSource(control, &temporary);
    if (!image) {
        DrawMissingText(dc, control, area);
        return 0;
    }
    const InclusiveRect source{0, 0, image->width - 1, image->height - 1};
    const InclusiveRect dest = DestinationIn(control, image->width, image->height, inset);
    int drawn = 0;
    // Clipping happens in unmoved control coordinates, and the shift is applied to both rectangles
    // afterwards, so the rectangle given back includes dx and dy. If nothing overlaps, the
    // caller's rectangle stays as it was.
    if (RectIntersect(&area, &area, &dest)) {
        area = Moved(area, dx, dy);
        const InclusiveRect movedDest = Moved(dest, dx, dy);
        drawn = GdiDrawFrameScaled(image, dc, &source, &movedDest, &area);
        if (rect) *rect = area;
    }
    // Only a frame read from a file for this call is freed; the other sources keep theirs.
    if (temporary) FrameFree(image);
    return drawn;
}

int CtlImageDrawObject(HDC dc, HWND control, HBITMAP target, PictureObject* object,
                       InclusiveRect* rect, int dx, int dy, int inset) {
    if (!object && control) object = ObjectOf(control);
    // Without a control the rectangle is the only destination there is, so it must be given.
    if (!control && IsEmptyRect(rect)) return 0;
    InclusiveRect area = IsEmptyRect(rect) ? ClientOf(control) : *rect;
    ImageFrame* image = ObjImage(object);
    if (!image) {
        if (dc) DrawMissingText(dc, control, area);
        return 0;
    }
    const InclusiveRect source{0, 0, image->width - 1, image->height - 1};
    const InclusiveRect dest =
        control ? DestinationIn(control, image->width, image->height, inset) : area;
    if (!RectIntersect(&area, &area, &dest)) return 0;
    area = Moved(area, dx, dy);
    const InclusiveRect movedDest = Moved(dest, dx, dy);
    // No document is passed, so the objects above are found through the object's next links.
    const int drawn = CtlImageComposite(dc, target, nullptr, object, &source, &movedDest, &area);
    if (rect) *rect = area;
    return drawn;
}

HBITMAP CtlImageRenderPicture(HWND window) {
    PictureDoc* doc = PicWndCurrentDoc();
    PictureObject* page = DocFirstObject(doc);
    ImageFrame* image = ObjImage(page);
    RECT client{};
    if (!image || !window || !GetClientRect(window, &client) || client.right <= 0 ||
        client.bottom <= 0)
        return nullptr;
    HDC dc = GetDC(window);
    if (!dc) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    if (bitmap) {
        // What the fitted picture leaves uncovered is white.
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        PatBlt(memory, 0, 0, client.right, client.bottom, WHITENESS);
        // A bitmap can be selected into only one memory DC at a time, so it is released here
        // before it is handed on as the target.
        SelectObject(memory, old);
        DeleteDC(memory);
        const InclusiveRect source{0, 0, image->width - 1, image->height - 1};
        const InclusiveRect dest = DestinationIn(window, image->width, image->height, 0);
        // The result is not checked: if the compositing fails at the start, the caller still gets
        // a bitmap, all white.
        CtlImageComposite(dc, bitmap, doc, page, &source, &dest, &dest);
    }
    ReleaseDC(window, dc);
    return bitmap;
}

HBITMAP CtlImageRenderObject(PictureObject* object) {
    ImageFrame* image = ObjImage(object);
    if (!image) return nullptr;
    // The whole object, its last column and row included.
    const int32_t width = object->rect.right - object->rect.left + 1;
    const int32_t height = object->rect.bottom - object->rect.top + 1;
    if (width <= 0 || height <= 0) return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (bitmap) {
        // The links and the rectangle are changed in the live object, so they must be restored
        // before the function returns and nothing may walk the object list in between. Do not add
        // a return inside this block.
        PictureObject* const prev = object->prev;
        PictureObject* const next = object->next;
        const InclusiveRect place = object->rect;
        object->prev = object->next = nullptr;
        // With the object at the origin, picture and bitmap coordinates agree, and equal source
        // and destination sizes mean the pixels are not scaled.
        object->rect = InclusiveRect{0, 0, width - 1, height - 1};
        const InclusiveRect all{0, 0, width - 1, height - 1};
        CtlImageComposite(screen, bitmap, nullptr, object, &all, &all, &all);
        object->prev = prev;
        object->next = next;
        object->rect = place;
    }
    if (screen) ReleaseDC(nullptr, screen);
    return bitmap;
}
