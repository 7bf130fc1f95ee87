// The undo command and its figure.
#include "document/undo_command.h"

#include <algorithm>
#include <cstdio>

#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/undo.h"
#include "win/win32.h"

namespace {

// Filled in twice by UndoFigurePlanFor, with the two ends exchanged the second time. The fixed
// text takes 26 characters, which leaves 37 of a 64-byte script buffer for the four numbers.
constexpr char kFigureScript[] = "SETSPEED 35\rJUMP %d,%d\rMOVE %d,%d\r";

InclusiveRect EmptyRect() {
    InclusiveRect r;
    RectSetEmpty(&r);
    return r;
}

void Join(InclusiveRect* into, const InclusiveRect& r) {
    if (!RectIsEmpty(&r)) RectUnion(into, into, &r);
}

} // namespace

// One pass hands every object that has a step to UndoSwapObject and collects the areas to redraw
// in picture coordinates; the redraw follows after the loop, when the kind of change is known.
void UndoExecute(PictureDoc* doc) {
    PictureObject* page = DocFirstObject(doc);
    if (!page) return;
    const DocServices& services = DocGetServices();
    InclusiveRect redraw = EmptyRect(), selection = EmptyRect();
    bool wholePage = false, tellPanel = false;
    for (PictureObject* o = DocNextObjectEx(doc, nullptr, 0, 0, 1); o;
         o = DocNextObjectEx(doc, o, 0, 0, 1)) {
        const bool image = o->imageOperation != 0;
        // The page's mask is the selection, which is outside undo, so a mask step counts for the
        // other objects only.
        const bool mask = o != page && o->mask && o->maskOperation != 0;
        if (!image && !mask) continue;
        const bool hiddenStep = o == page && (o->imageUndoFlags & kUndoHidden);
        if (hiddenStep) tellPanel = true;
        const bool selectionStep =
            o == page && o->linked && (o->maskUndoFlags & (kUndoSelection | kUndoSelectionDelete));
        if (selectionStep && DocSelectionMask(doc) && services.invalidateSelection)
            services.invalidateSelection(doc);
        UndoSwapObject(doc, o, image, mask);
        if (o == page && o->linked && !selectionStep && DocSelectionMask(doc))
            Join(&selection, DocSelectionMask(doc)->coverage.changed);
        // The exchange may have shown or hidden objects above the page, so the rect of each one
        // hidden in either state is redrawn.
        if (hiddenStep)
            for (PictureObject* a = DocNextObjectEx(doc, page, 1, 0, 1); a;
                 a = DocNextObjectEx(doc, a, 1, 0, 1))
                if (a->hidden || a->savedHidden) Join(&redraw, a->rect);
        if (o->image.whole) {
            if (o == page) {
                wholePage = true;
            } else if (!wholePage) {
                // A whole exchange has no row rectangle to go by, so both the present and the
                // other place of the object are redrawn.
                Join(&redraw, o->rect);
                Join(&redraw, o->savedRect);
            }
            continue;
        }
        InclusiveRect changed = EmptyRect();
        if (image) Join(&changed, o->image.changed);
        if (mask) Join(&changed, o->mask->coverage.changed);
        if (RectIsEmpty(&changed) || wholePage) continue;
        // Changed rectangles count from the object's corner: columns 5 to 9 of an object whose
        // left is 40 become picture columns 45 to 49.
        changed.left += o->rect.left, changed.right += o->rect.left;
        changed.top += o->rect.top, changed.bottom += o->rect.top;
        Join(&redraw, changed);
    }
    if (wholePage) {
        if (services.selectPalette) services.selectPalette(doc, 0, 1);
        const ImageFrame* now = page->image.image;
        // After the exchange the undo copy is the image that was current before it. Equal sizes
        // need only a repaint of the views; a different size takes the full refresh.
        const ImageFrame* before = page->image.undoCopy;
        if (now && before && now->width == before->width && now->height == before->height) {
            if (services.redrawRect) services.redrawRect(doc, nullptr);
        } else if (services.refreshDoc) {
            services.refreshDoc(doc);
        }
        DocNotifyToolPanel();
    } else {
        if (!RectIsEmpty(&selection) && doc->window) InvalidateRect(doc->window, nullptr, FALSE);
        if (!RectIsEmpty(&redraw)) UndoPlayAnimation(doc, &redraw);
    }
    if (tellPanel) DocNotifyToolPanel();
}

// Example: columns 100 to 199 and rows 50 to 149 in a 600 x 400 client area. The centre is 149,
// less than 600 - 149 + 1 = 452, so the figure starts at -71, just outside the left edge, and
// stops at 199; y is (50 + 149 - 76) / 2 = 61.
void UndoFigurePlanFor(const InclusiveRect* rect, int width, int height, UndoFigurePlan* out) {
    const int centre = (rect->left + rect->right) / 2;
    if (centre < width - centre + 1) {
        out->startX = -kUndoFigureWidth;
        out->endX = rect->right;
        out->firstBitmap = kUndoFigureRightward;
        out->returnBitmap = kUndoFigureLeftward;
    } else {
        out->startX = width;
        out->endX = rect->left - kUndoFigureWidth;
        out->firstBitmap = kUndoFigureLeftward;
        out->returnBitmap = kUndoFigureRightward;
    }
    const int y = (rect->top + rect->bottom - 76) / 2;
    // The lower bound is applied last, so a window lower than the figure gives 0 and not a
    // negative y.
    out->y = std::max(0, std::min(y, height - kUndoFigureHeight));
    std::snprintf(out->goScript, sizeof out->goScript, kFigureScript, out->startX, out->y,
                  out->endX, out->y);
    std::snprintf(out->backScript, sizeof out->backScript, kFigureScript, out->endX, out->y,
                  out->startX, out->y);
}

void UndoPlayAnimation(PictureDoc* doc, const InclusiveRect* rect) {
    if (!doc || !rect) return;
    const DocServices& services = DocGetServices();
    if (services.soundPlayLoop) services.soundPlayLoop(kUndoFigureSound);
    RECT client{};
    if (doc->window) GetClientRect(doc->window, &client);
    // Picture and window coordinates are the same in every view.
    UndoFigurePlan plan;
    UndoFigurePlanFor(rect, client.right - client.left, client.bottom - client.top, &plan);
    if (services.playBitmapScript)
        services.playBitmapScript(doc->window, plan.firstBitmap, plan.goScript);
    if (services.redrawRect) services.redrawRect(doc, rect);
    // Paints what is still invalid at once, before the way back is started, instead of leaving it
    // to the message loop.
    if (doc->window) UpdateWindow(doc->window);
    if (services.playBitmapScript)
        services.playBitmapScript(doc->window, plan.returnBitmap, plan.backScript);
    if (services.soundStopAll) services.soundStopAll();
}
