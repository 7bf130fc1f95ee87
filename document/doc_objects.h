// The object list of a picture: the walks that pick or skip objects, the queries built on them
// (page, selection mask, counts, bounds, hit tests), adding and removing objects, and playing a
// moving toy where it lies.
//
// An object is visible when its skip word is 0 and it is not hidden. The selected sequence is
// the visible objects whose selected flag is set, in list order, or the page alone when none is
// selected: every operation on "the selected objects" works on it. A null document makes a query
// give null or 0 and an action do nothing.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"

// The tool panel's message: refresh after the selection or the objects changed.
constexpr UINT kToolPanelRefreshBrush = 1030;

PictureObject* DocFirstObject(const PictureDoc* doc);
ImageFrame* DocPageImage(const PictureDoc* doc);
// Puts frame in as the page's image and frees the old one; no undo, no redraw.
void DocReplacePageImage(PictureDoc* doc, ImageFrame* frame);
MaskImage* DocSelectionMask(const PictureDoc* doc);
// The selection becomes mask (may be null); the previous selection is freed.
void DocSetSelectionMask(PictureDoc* doc, MaskImage* mask);
// The selection mask, made of the page's size when there is none (all selected when full is 1,
// nothing when 0) and announced to the tool panel; *created (may be null) tells whether it was
// made now. Warning 32503 and null when memory runs out.
MaskImage* DocEnsureSelectionMask(PictureDoc* doc, int full, int32_t spare, int* created);
// (0, 0, width - 1, height - 1) of the page image.
void DocPageRect(const PictureDoc* doc, InclusiveRect* rect);
// 1 with the selection mask's bounds, or 0 with the page rectangle when there is no selection.
int DocSelectionBounds(const PictureDoc* doc, InclusiveRect* rect);

// The next visible object after object toward the top (forward) or the page; from null the
// first or last. With wrap the walk goes round once more from the start.
PictureObject* DocNextObject(const PictureDoc* doc, const PictureObject* object, int forward,
                             int wrap);
// The same, hidden objects included when asked (the skip word always hides).
PictureObject* DocNextObjectEx(const PictureDoc* doc, const PictureObject* object, int forward,
                               int wrap, int includeHidden);
// The next object of the selected sequence; from null its first (the page when none is selected).
PictureObject* DocNextSelectedDir(const PictureDoc* doc, const PictureObject* object, int forward);
PictureObject* DocNextSelected(const PictureDoc* doc, const PictureObject* object);
int DocIsSelected(const PictureDoc* doc, const PictureObject* object);
// The number of objects of the selected sequence after start (from its beginning for null).
int DocCountSelected(const PictureDoc* doc, const PictureObject* start);
int DocCountObjects(const PictureDoc* doc);  // visible objects, the page included
int DocCountOverlays(const PictureDoc* doc); // visible objects after the page
int DocHasSeveralObjects(const PictureDoc* doc);
// The union of the rects of the selected sequence (after the page only when afterPage is set);
// 1 when at least one was joined, else rect stays (32767, 32767, -32767, -32767).
int DocSelectedBounds(const PictureDoc* doc, InclusiveRect* rect, int afterPage);
// The union of the rects of the visible objects after the page; 0 when there is none.
int DocOverlayBounds(const PictureDoc* doc, InclusiveRect* rect);

// Whether the object is hit at the picture point: inside its rect (edges included) and, unless it
// is the page or has no mask, where its mask is not 0. viaTransform reads the mask of a
// transformed object through the transform.
int DocObjectHit(const PictureDoc* doc, const PictureObject* object, int32_t x, int32_t y,
                 int viaTransform);
// The first object of the selected sequence, in the direction, hit at the point, or null.
PictureObject* DocHitSelected(const PictureDoc* doc, int32_t x, int32_t y, int forward);
// The first visible object in the direction (backward from the topmost) hit at the point;
// skipPage leaves the page out, skipMarked objects whose marked flag is 1.
PictureObject* DocObjectAt(const PictureDoc* doc, int32_t x, int32_t y, int forward, int skipPage,
                           int skipMarked);
// The page, or null when the page's draw word is set.
PictureObject* DocDisplayPage(const PictureDoc* doc);

// What the idle marquee outlines: the page (and its mask) unless the marquee is stopped; the
// first selected object when the document outlines objects; 1 when there is something to outline.
PictureObject* DocOutlinedMaskObject(const PictureDoc* doc);
MaskImage* DocOutlinedMask(const PictureDoc* doc);
PictureObject* DocOutlinedObjects(const PictureDoc* doc);
int DocNeedsMarquee(const PictureDoc* doc);
// With both wants 0: 1 when the display page has a mask. With either set 0 (no mask editing).
int DocMaskEditRect(const PictureDoc* doc, int wantRect, int wantViewRect, InclusiveRect* rect);

// The modified flag of the document and the changed flag of every visible object.
void DocSetModified(PictureDoc* doc, int32_t value);
// Appends a new page object (origin 0, the "Control.NoUndo" option); null on failure.
PictureObject* DocAddPageObject(PictureDoc* doc, ImageFrame* image, MaskImage* mask,
                                const InclusiveRect* rect);
// Appends the object as the only selected one and redraws its rect; the redraw's result.
int DocAddObjectSelected(PictureDoc* doc, PictureObject* object);
int DocRemoveObject(PictureDoc* doc, PictureObject* object);
// Removes every object from start (the page when null) to the top, or only the selected ones;
// hidden objects included.
void DocDeleteObjects(PictureDoc* doc, PictureObject* start, int selectedOnly);
// Removes every hidden object for good.
void DocPurgeHidden(PictureDoc* doc);
// Deletes the selection (with undo above 0 the deletion is an undo step that keeps the others).
void DocDeleteSelection(PictureDoc* doc, int withUndo);
// Plays a moving toy (kind 1) where it lies: it leaves the picture while its clip plays.
void ObjPlayToyInPlace(PictureDoc* doc, PictureObject* object, int waitForClick);

// Sends the tool panel, when one is open, the refresh message.
void DocNotifyToolPanel();
