/*
 * Paints brush strokes with colours, sources and effects into an undoable image, and separately
 * gathers offline strokes as a coverage image. StrokeBeginEx fills the static PaintStroke; points
 * then come from StrokeAddPoint, or from RunDragLoop, which polls the mouse until release and ends
 * the stroke itself. In direct mode each dab is painted at once by PaintRect. In work-copy mode
 * Dab just raises the coverage in workCopy, and flushed tiles are painted from the pixels before
 * the stroke, so overlapping dabs do not apply an effect twice. StrokeEngineInit(1) provides the
 * point buffer and tip tables and belongs before strokes.
 */
#include "tools/brush/stroke_paint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/memory.h"
#include "core/snap_grid.h"
#include "core/ui_window.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/marquee.h"
#include "document/mask_image.h"
#include "document/merge_modes.h"
#include "document/open_save.h"
#include "document/paint_copy.h"
#include "document/paint_rows.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "image/pixel_types.h"
#include "image/tone_curve.h"
#include "resources/resource.h"
#include "toolkit/protect_black.h"
#include "tools/brush/brush_outline.h"
#include "tools/brush/brush_tip.h"
#include "tools/brush/filter3x3.h"
#include "tools/brush/stroke_internal.h"
#include "win/win32.h"

namespace {

// Effect call flags.
constexpr int kEffectBegin = 1;
constexpr int kEffectStrokeStart = 2;
constexpr int kEffectDab = 4;
constexpr int kEffectEnd = 8;

// The common shape of the source readers. p1 and p2 carry the brush's copy parameters, which
// CopyPlain ignores.
typedef int (*SourceCopyFn)(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h,
                            uint8_t* buffer, InclusiveRect* rectOut, int p1, int p2);

int CopyPlain(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* buffer,
              InclusiveRect* rectOut, int, int) {
    return PaintCopyRect(u, which, x, y, w, h, buffer, rectOut);
}

struct PaintStroke {
    BrushSettings* brush = nullptr;
    HWND window = nullptr;
    UndoImage* target = nullptr;
    PictureDoc* doc = nullptr;
    int32_t originX = 0, originY = 0;
    // Subtracted from source points as originX and originY are from target points. It differs from
    // the target origin when a texture or brush image has its own.
    int32_t sourceOriginX = 0, sourceOriginY = 0;
    int32_t windowMode = 0, plainWindow = 0, track = 0, dragLoop = 0;
    StrokeWindowFn windowFn = nullptr;
    StrokePointFilter pointFilter = nullptr;
    int32_t width = 0, height = 0, bpp = 1, type = kPixRgb;
    int32_t workCopyMode = 0;
    ImageFrame* workCopy = nullptr; // coverage of the stroke so far
    UndoImage privateHolder{};      // over the target's image, never owning it
    UndoImage* working = nullptr;   // the holder rows are written through
    // The plane PaintRect reads the old pixels from: the current one in direct mode, so dabs build
    // on each other, and the undo copy in work-copy mode.
    int32_t beforePlane = kUndoImageCurrent;
    // The source: a holder over a texture or the brush image, or the target itself.
    UndoImage sourceHolder{};
    UndoImage* source = nullptr;
    int32_t sourcePlane = kUndoImageCurrent;
    SourceCopyFn sourceCopy = CopyPlain;
    int32_t side = 10;
    uint8_t* block = nullptr;
    // All of these point into block. PaintRect exchanges pixels and carried after a tint dab, so
    // neither has a fixed place in it.
    uint8_t *colourTile = nullptr, *pixels = nullptr, *output = nullptr, *carried = nullptr;
    uint8_t *sourcePixels = nullptr, *coverage = nullptr, *workCoverage = nullptr;
    uint8_t* bordered = nullptr;
    int16_t* carry = nullptr;
    int32_t carriedW = 0, carriedH = 0;
    PaintMaskRowFn maskRow = nullptr;
    MergeRowFn blend = nullptr;
    MaskImage* mask = nullptr;
    int32_t masking = 0, grainy = 0;
    FilterPixelFn filter = nullptr;
    ToneCurve tone{};
    int32_t tintAlpha = 0;
    StrokeDab dab{};
    StrokeTaper taper{};
    // Makes the next point start a new line: it sets the source offset again and isn't joined to
    // the last point.
    int32_t restart = 1;
    int32_t lastX = 0, lastY = 0, lastDabX = kStrokeNoDab, lastDabY = kStrokeNoDab;
    // Source position minus target position, added to a target coordinate to find the pixel to
    // copy.
    int32_t offsetX = 0, offsetY = 0;
    // Gathers effect flags until the next PaintRect, which hands them to the effect and clears
    // them.
    int32_t flags = 0;
    StrokeTileCache cache{};
    const int* order = nullptr;
    InclusiveRect changed{};
    InclusiveRect bounds{};
    int32_t dabs = 0;
    // Drag loop.
    int32_t running = 0, released = 0, interval = 0, adding = 0;
    DWORD lastSample = 0, lastRepeat = 0;
    POINT lastMouse{};
};

// Has its own dab, taper and last positions, so it shares no progress with a stroke on a picture.
struct OfflineStroke {
    BrushSettings* brush = nullptr;
    ImageFrame* image = nullptr;
    int32_t originX = 0, originY = 0;
    InclusiveRect bounds{};
    StrokeDab dab{};
    StrokeTaper taper{};
    int32_t restart = 1;
    int32_t lastX = 0, lastY = 0, lastDabX = kStrokeNoDab, lastDabY = kStrokeNoDab;
};

struct PaintEngine {
    PaintStroke stroke;
    OfflineStroke offline;
    // A queue of recorded mouse points, waiting from readAt up to writeAt. It belongs to the
    // engine, so the reset at the start of a stroke doesn't lose the buffer.
    StrokePoint* points = nullptr;
    int32_t writeAt = 0, readAt = 0;
};

PaintEngine& Engine() {
    static PaintEngine engine;
    return engine;
}

PaintStroke& S() {
    return Engine().stroke;
}

// Combines a dab's coverage into a coverage image: c + ((D - c) x old + D / 2) / D, so coverage
// approaches the effective density D and never passes it.
void CombineCoverage(ImageFrame* into, const InclusiveRect& clipped, int32_t dabX, int32_t dabY,
                     const StrokeDab& dab) {
    // With D 200 and dab coverage 100, an old value of 100 becomes 100 + (100 x 100 + 100) / 200 =
    // 150, and the next pass gives 175. This relies on the dab coverage being scaled to at most D.
    const int32_t d = dab.density;
    // Guards the division; at density 0 there is nothing to add.
    if (d <= 0) return;
    for (int32_t y = clipped.top; y <= clipped.bottom; ++y) {
        uint8_t* row = FrameGetPixelPtr(into, clipped.left, y, 1);
        if (!row) continue;
        const uint8_t* c = dab.coverage + (y - dabY) * dab.size + (clipped.left - dabX);
        for (int32_t x = 0; x <= clipped.right - clipped.left; ++x)
            row[x] = uint8_t(c[x] + ((d - c[x]) * row[x] + d / 2) / d);
    }
}

// Copies the part inside a w x h buffer outwards over the rest, by repeating its edge pixels.
void RepeatEdges(uint8_t* buffer, int32_t w, int32_t h, int32_t bpp, const InclusiveRect& part) {
    // Columns are filled first, within the rows of part. The row copies below then take complete
    // rows, which fills the corners as well. part must hold at least one pixel.
    for (int32_t y = part.top; y <= part.bottom; ++y) {
        uint8_t* row = buffer + size_t(y) * w * bpp;
        for (int32_t x = 0; x < part.left; ++x)
            std::memcpy(row + x * bpp, row + part.left * bpp, bpp);
        for (int32_t x = part.right + 1; x < w; ++x)
            std::memcpy(row + x * bpp, row + part.right * bpp, bpp);
    }
    const size_t rowBytes = size_t(w) * bpp;
    for (int32_t y = 0; y < part.top; ++y)
        std::memcpy(buffer + y * rowBytes, buffer + part.top * rowBytes, rowBytes);
    for (int32_t y = part.bottom + 1; y < h; ++y)
        std::memcpy(buffer + y * rowBytes, buffer + part.bottom * rowBytes, rowBytes);
}

// The effects: output pixels of a w x h rectangle at (x, y) of the target.
struct EffectCall {
    int32_t x, y, w, h, flags;
    const uint8_t* input; // source pixels, or the target's
};

const uint8_t* EffectPlain(const EffectCall&) {
    return S().colourTile;
}

const uint8_t* EffectSource(const EffectCall& c) {
    return c.input;
}

const uint8_t* EffectFilter(const EffectCall& c) {
    PaintStroke& s = S();
    const int32_t bw = c.w + 2, bh = c.h + 2;
    // One pixel more on each side gives the 3 x 3 filter its neighbours: an 8 x 8 rectangle reads
    // 10 x 10. Reading the plane before the stroke keeps filtered pixels from being filtered
    // again. Without a filter or readable pixels the input passes through unchanged.
    InclusiveRect part;
    if (!s.filter ||
        !PaintCopyRect(s.working, s.beforePlane, c.x - 1, c.y - 1, bw, bh, s.bordered, &part))
        return c.input;
    // At the edge of the target the missing neighbours are copies of the edge pixels.
    RepeatEdges(s.bordered, bw, bh, s.bpp, part);
    const size_t rowBytes = size_t(bw) * s.bpp;
    for (int32_t y = 0; y < c.h; ++y) {
        const uint8_t* above = s.bordered + y * rowBytes;
        uint8_t* out = s.output + size_t(y) * c.w * s.bpp;
        // x + 1 skips the border column, and the row at above + rowBytes is the one being
        // filtered.
        for (int32_t x = 0; x < c.w; ++x)
            s.filter(x + 1, above, above + rowBytes, above + 2 * rowBytes, out + x * s.bpp);
    }
    return s.output;
}

const uint8_t* EffectTone(const EffectCall& c) {
    PaintStroke& s = S();
    const size_t n = size_t(c.w) * c.h * s.bpp;
    const uint8_t* table = s.tone.table;
    // Four-byte pixels hold ink, where more means darker, so the table is applied to the inverted
    // value: ink 40 looks up entry 215, and if that holds 225 the result is 30.
    for (size_t i = 0; i < n; ++i)
        s.output[i] = s.bpp == 4 ? uint8_t(255 - table[255 - s.pixels[i]]) : table[s.pixels[i]];
    return s.output;
}

void Tint(uint8_t* pixels, size_t n) {
    PaintStroke& s = S();
    const int32_t a = s.tintAlpha;
    // A mix in 256ths with rounding. At a 64, colour 200 over pixel 100 gives (12800 + 19200 +
    // 128) / 256 = 125; at a 256 just the colour is left.
    for (size_t i = 0; i < n; ++i)
        pixels[i] = uint8_t((a * s.colourTile[i] + (256 - a) * pixels[i] + 128) / 256);
}

const uint8_t* EffectTint(const EffectCall& c) {
    PaintStroke& s = S();
    const size_t n = size_t(c.w) * c.h * s.bpp;
    // The carried pixels are what the last tint dab left, so colour is dragged along the stroke.
    // They are packed by row, so they fit only a dab of the same width and height; after a size
    // change or at a new start the effect begins with the target's pixels.
    const bool carried = !(c.flags & kEffectStrokeStart) && s.carriedW == c.w && s.carriedH == c.h;
    if (!carried) {
        if (s.tintAlpha == 0) return c.input;
        std::memcpy(s.output, s.pixels, n);
        Tint(s.output, n);
        return s.output;
    }
    // Tints in place, so the brush colour grows stronger in the carried pixels from dab to dab.
    if (s.tintAlpha) Tint(s.carried, n);
    return s.carried;
}

// An effect returns w x h packed pixels, which may lie in any of the stroke's buffers, and the
// caller must use them before the next PaintRect. Sharpen shares its function with blur and
// lighten with darken; EffectBegin makes the difference.
typedef const uint8_t* (*EffectFn)(const EffectCall&);
constexpr EffectFn kEffects[7] = {EffectPlain, EffectSource, EffectFilter, EffectFilter,
                                  EffectTone,  EffectTone,   EffectTint};

EffectFn EffectOf(int32_t mode) {
    // A mode outside the table paints plain colour.
    return kEffects[mode >= 0 && mode <= 6 ? mode : 0];
}

void EffectBegin(BrushSettings* b) {
    PaintStroke& s = S();
    const int32_t mode = b->effectMode;
    if (mode == kBrushEffectSharpen || mode == kBrushEffectBlur) {
        const int32_t code = mode == kBrushEffectSharpen ? kFilterSharpen : kFilterBlur;
        // Needs s.bpp, so it runs after Prepare has read the target's format.
        s.filter = s.bpp == 3   ? FilterKernelSelectRgb(code, b->effectStrength)
                   : s.bpp == 4 ? FilterKernelSelectCmyk(code, b->effectStrength)
                                : FilterKernelSelect(code, b->effectStrength);
    } else if (mode == kBrushEffectLighten || mode == kBrushEffectDarken) {
        ToneReset(&s.tone, 11, 0);
        const int32_t strength = b->effectStrength;
        // Scales a strength of 0 to 255 to 0 to 100 with rounding, negative for lighten: 50 gives
        // -20 or 20, and 255 gives -100 or 100.
        s.tone.brightness[std::clamp(b->effectParam, 0, 3)] = mode == kBrushEffectLighten
                                                                  ? (strength * -100 - 127) / 255
                                                                  : (strength * 100 + 127) / 255;
        ToneBuild(&s.tone);
    } else if (mode == kBrushEffectTint) {
        s.tintAlpha = std::clamp(b->effectParam, 0, 255);
        // Stretches 0 to 255 to 0 to 256, so full strength replaces the pixel completely in Tint's
        // division by 256; 127 stays and 128 becomes 129.
        if (s.tintAlpha >= 128) ++s.tintAlpha;
        s.carriedW = s.carriedH = 0;
    }
}

// Declared early because FlushTile takes mouse samples between painted tiles.
void Sample();

// Shows a rectangle of the target.
void Show(const InclusiveRect* rect) {
    PaintStroke& s = S();
    if (RectIsEmpty(rect)) return;
    // A caller's window function gets target coordinates and takes over the display; the changed
    // area isn't gathered then.
    if (s.windowFn) {
        s.windowFn(s.window, rect, 0);
        return;
    }
    InclusiveRect r{rect->left + s.originX, rect->top + s.originY, rect->right + s.originX,
                    rect->bottom + s.originY};
    RectUnion(&s.changed, &s.changed, &r);
    // Without a picture window the area is still recorded for StrokeChangedRect, but nothing is
    // drawn.
    if (!s.windowMode || !s.doc) return;
    if (s.mask && s.target == &s.mask->coverage) MaskJoinBounds(s.mask, &r);
    PicWndRedrawDocRect(s.doc, &r, 0, 1, 0);
    if (DocOutlinedMask(s.doc)) MarqDrawFloating(&r);
}

// Paints the rectangle (x, y, w, h) of the target with coverage (w x h bytes); in work-copy
// mode the coverage and the pixels come from the work copy and from before the stroke.
void PaintRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* coverage, int show) {
    PaintStroke& s = S();
    BrushSettings* b = s.brush;
    InclusiveRect part;
    if (!PaintCopyRect(s.working, s.beforePlane, x, y, w, h, s.pixels, &part)) return;
    const int32_t n = w * h;
    // The dab's own coverage is replaced by what the whole stroke has gathered here so far. Rows
    // outside the target get coverage 0.
    if (s.workCopyMode) {
        for (int32_t row = 0; row < h; ++row) {
            const uint8_t* c = FrameGetPixelPtr(s.workCopy, x, y + row, 0);
            if (c && y + row >= 0 && y + row < s.height && x >= 0 && x + w <= s.width)
                std::memcpy(s.workCoverage + row * w, c, w);
            else
                std::memset(s.workCoverage + row * w, 0, w);
        }
        coverage = s.workCoverage;
    }
    const uint8_t* input = s.pixels;
    if (s.source) {
        InclusiveRect sourcePart;
        if (!s.sourceCopy(s.source, s.sourcePlane, x + s.offsetX, y + s.offsetY, w, h,
                          s.sourcePixels, &sourcePart, b->copyParam1, b->copyParam2))
            return;
        // Where the source has no pixels the target stays as it is.
        if (!RectIntersect(&part, &part, &sourcePart)) return;
        input = s.sourcePixels;
    }
    const uint8_t* result = EffectOf(b->effectMode)(EffectCall{x, y, w, h, s.flags, input});
    // Cleared after one use, so the start flag reaches just the first rectangle painted after a
    // restart.
    s.flags = 0;
    if (s.masking) {
        s.maskRow(x + s.originX, y + s.originY, w, h, s.coverage, s.pixels, s.bpp, s.mask);
        // The mask result and the coverage are brought together in s.coverage. The caller's array
        // is left alone, because the dab's coverage is needed again for the next dab.
        PaintCopyWhereSet(coverage, s.coverage, n);
        coverage = s.coverage;
    } else if (s.grainy) {
        std::memcpy(s.coverage, coverage, n);
        coverage = s.coverage;
    }
    if (s.grainy) PaintDitherOpacity(s.coverage, s.coverage, s.carry, w, h, b->grain);
    // Blends over the pixels read from beforePlane. In work-copy mode a tile painted twice is
    // therefore computed anew from the old pixels and does not darken.
    s.blend(s.pixels, result, coverage, n);
    const int32_t count = part.right - part.left + 1;
    for (int32_t row = part.top; row <= part.bottom; ++row) {
        // Rows written through the private holder would bypass the target's undo record, so the
        // target is told about the row before it changes.
        if (s.working != s.target) UndoImageTouchRow(s.target, 0, x + part.left, y + row, 1);
        uint8_t* out = UndoImageRowForWrite(s.working, 0, x + part.left, y + row, 1);
        if (out)
            std::memcpy(out, s.pixels + (size_t(row) * w + part.left) * s.bpp,
                        size_t(count) * s.bpp);
    }
    const InclusiveRect written{x + part.left, y + part.top, x + part.right, y + part.bottom};
    UndoImageAddChanged(s.target, &written);
    if (show) Show(&written);
    if (b->effectMode == kBrushEffectTint) {
        // Exchanging the pointers hands the finished pixels to the next tint dab without a copy.
        // Parts outside the target are filled from the edge, so the next dab doesn't drag in stale
        // bytes.
        std::swap(s.pixels, s.carried);
        s.carriedW = w, s.carriedH = h;
        if (part.left > 0 || part.top > 0 || part.right < w - 1 || part.bottom < h - 1)
            RepeatEdges(s.carried, w, h, s.bpp, part);
    }
}

void FlushTile(const StrokeTile* tile, void*) {
    PaintStroke& s = S();
    const InclusiveRect& d = tile->dirty;
    if (RectIsEmpty(&d)) return;
    if (s.workCopyMode) {
        // This is where a work-copy stroke really reaches the target. The coverage argument is
        // null because PaintRect reads it from the work copy. The sample afterwards keeps the
        // mouse path dense while many tiles are painted.
        PaintRect(d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1, nullptr, 1);
        Sample();
    } else {
        Show(&d);
    }
}

void Dab(int32_t x, int32_t y) {
    PaintStroke& s = S();
    const int32_t m = s.dab.minDistance;
    // A position too close on both axes lays no dab but still counts as a taper step.
    if (std::abs(s.lastDabX - x) < m && std::abs(s.lastDabY - y) < m) {
        StrokeTaperStep(s.brush, &s.taper, &s.dab);
        return;
    }
    s.lastDabX = x, s.lastDabY = y;
    const int32_t size = s.dab.size;
    const InclusiveRect r{x - s.dab.half, y - s.dab.half, x - s.dab.half + size - 1,
                          y - s.dab.half + size - 1};
    InclusiveRect clipped;
    if (size >= 1 && RectIntersect(&clipped, &r, &s.bounds)) {
        ++s.dabs;
        // Work-copy mode adds to the coverage image and leaves painting to the flush; direct mode
        // paints now and leaves just the display to it.
        if (s.workCopyMode)
            CombineCoverage(s.workCopy, clipped, r.left, r.top, s.dab);
        else
            PaintRect(r.left, r.top, size, size, s.dab.coverage, 0);
        StrokeTilesAddDab(&s.cache, &clipped, s.order, FlushTile, nullptr);
    }
    StrokeTaperStep(s.brush, &s.taper, &s.dab);
}

void VisitDab(int32_t x, int32_t y, void*) {
    Dab(x, y);
}

void LineWalkPoint(int32_t sx, int32_t sy, int32_t x, int32_t y) {
    PaintStroke& s = S();
    if (s.restart) {
        // The offset is fixed at the start of a line, so the source point moves along with the
        // brush: source (300, 40) and target (100, 50) give (200, -10) for the whole line.
        s.offsetX = sx - x, s.offsetY = sy - y;
        s.lastX = x, s.lastY = y;
        s.restart = 0;
        s.lastDabX = s.lastDabY = kStrokeNoDab;
        StrokeTilesReset(&s.cache, s.side);
        s.flags = kEffectStrokeStart | kEffectDab;
    } else {
        // An unmoved mouse lays nothing more; a repeat at the same place needs restart.
        if (x == s.lastX && y == s.lastY) return;
        s.flags |= kEffectDab;
    }
    // Uses the old last point, so it must come before the update at the end.
    s.order = StrokeCornerOrder(s.lastX, s.lastY, x, y, 0);
    if (x == s.lastX && y == s.lastY) {
        Dab(x, y);
    } else if (std::abs(x - s.lastX) <= 1 && std::abs(y - s.lastY) <= 1) {
        Dab(s.lastX, s.lastY);
        Dab(x, y);
    } else {
        StrokeWalkLine(s.lastX, s.lastY, x, y, VisitDab, nullptr);
    }
    s.lastX = x, s.lastY = y;
}

void SinglePoint(int32_t sx, int32_t sy, int32_t x, int32_t y) {
    PaintStroke& s = S();
    // Unlike the line walk, each point sets the offset anew, so the dab copies from the source
    // point it was given.
    s.offsetX = sx - x, s.offsetY = sy - y;
    if (s.restart) {
        s.restart = 0;
        s.flags = kEffectStrokeStart | kEffectDab;
    } else {
        s.flags |= kEffectDab;
    }
    const int32_t size = s.dab.size;
    if (size >= 1) {
        ++s.dabs;
        // Single dabs bring their own coverage. With the mode left on, PaintRect would take the
        // work copy's coverage, to which this path adds nothing. The plane for the old pixels
        // stays as Prepare chose it.
        const int saved = s.workCopyMode;
        s.workCopyMode = 0;
        PaintRect(x - s.dab.half, y - s.dab.half, size, size, s.dab.coverage, 1);
        s.workCopyMode = saved;
    }
    StrokeTaperStep(s.brush, &s.taper, &s.dab);
}

void HandlePoint(int32_t sx, int32_t sy, int32_t x, int32_t y) {
    if (S().brush->pointMode == 0)
        LineWalkPoint(sx, sy, x, y);
    else
        SinglePoint(sx, sy, x, y);
}

void FlushAll() {
    StrokeTilesFlushAll(&S().cache, FlushTile, nullptr);
}

// One point of a stroke after the filter, in picture coordinates.
void AddPicturePoint(int32_t x, int32_t y, int32_t x2, int32_t y2) {
    PaintStroke& s = S();
    // The filter moves just the painted position and gets the current dab size; the source point
    // stays as passed.
    if (s.pointFilter) s.pointFilter(x2, y2, s.dab.size, &x2, &y2);
    // At full speed, where the interval is 0, this keeps Sample from recording while a point is
    // being laid.
    s.adding = 1;
    HandlePoint(x - s.sourceOriginX, y - s.sourceOriginY, x2 - s.originX, y2 - s.originY);
    s.adding = 0;
}

POINT MousePoint() {
    PaintStroke& s = S();
    POINT p{};
    GetCursorPos(&p);
    if (s.window) ScreenToClient(s.window, &p);
    return p;
}

POINT ToPicture(POINT p) {
    PaintStroke& s = S();
    // A plain window has no picture view, so its client coordinates are used directly.
    if (!s.plainWindow) {
        int32_t x = p.x, y = p.y;
        ViewWindowToPicture(&x, &y);
        p.x = x, p.y = y;
    }
    return p;
}

void Record(POINT p) {
    PaintEngine& e = Engine();
    if (!e.points) return;
    // Waiting points move to the front once the buffer's end is reached; when every slot holds a
    // waiting point, the newest replaces the last one, so the stroke still reaches the mouse.
    if (e.writeAt == kStrokePointCapacity && e.readAt > 0) {
        std::memmove(e.points, e.points + e.readAt,
                     size_t(e.writeAt - e.readAt) * sizeof(StrokePoint));
        e.writeAt -= e.readAt;
        e.readAt = 0;
    }
    if (e.writeAt == kStrokePointCapacity) --e.writeAt;
    e.points[e.writeAt++] = StrokePoint{p.x, p.y, 0};
}

void Sample() {
    PaintStroke& s = S();
    if (!s.running) return;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps. With interval 0 there is no
    // waiting time, and adding alone decides.
    if (s.interval ? now - s.lastSample < DWORD(s.interval) : s.adding) return;
    s.lastSample = now;
    const POINT p = MousePoint();
    if (p.x == s.lastMouse.x && p.y == s.lastMouse.y) return;
    s.lastMouse = p;
    const POINT picture = ToPicture(p);
    // After the button is released the remaining points are still laid, but no new ones join them.
    if (!s.released) Record(picture);
    // A point outside the window scrolls it one line that way; the cursor then goes back over
    // the recorded point.
    if (!s.plainWindow && s.window && UiAutoScroll(s.window, p.x, p.y)) {
        if (s.doc) ViewBeginRender(s.doc);
        int32_t x = picture.x, y = picture.y;
        ViewPictureToWindow(&x, &y);
        POINT screen{x, y};
        ClientToScreen(s.window, &screen);
        SetCursorPos(screen.x, screen.y);
        // Remembers the position the program itself set, so the next sample doesn't take it for a
        // mouse move.
        s.lastMouse = POINT{x, y};
    }
    if (s.windowFn) {
        const InclusiveRect at{p.x, p.y, p.x, p.y};
        s.windowFn(s.window, &at, 1);
    }
}

bool AddWaiting() {
    PaintEngine& e = Engine();
    if (e.readAt >= e.writeAt) return false;
    // The point is copied and counted as read before it is laid, because painting can call Sample,
    // and Record may then move the buffer's contents.
    const StrokePoint p = e.points[e.readAt++];
    AddPicturePoint(p.x, p.y, p.x, p.y);
    return true;
}

void RunDragLoop() {
    PaintStroke& s = S();
    PaintEngine& e = Engine();
    s.running = 1;
    s.released = 0;
    // Speed 100 gives 0, speed 50 gives 250 and speed 1 gives 495 milliseconds between samples.
    s.interval = (50050 - s.brush->speed * 500) / 100;
    s.lastSample = s.lastRepeat = GetTickCount();
    s.lastMouse = MousePoint();
    const POINT first = ToPicture(s.lastMouse);
    AddPicturePoint(first.x, first.y, first.x, first.y);
    for (;;) {
        // Sampling and laying alternate, one waiting point per round, so a slow brush falls behind
        // the mouse without losing its path.
        Sample();
        AddWaiting();
        if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
            // From here Sample records nothing, so the loop below empties the queue and ends.
            s.released = 1;
            while (AddWaiting()) Sample();
        }
        // Tiles are flushed only once all waiting points are laid; until then the loop keeps
        // catching up.
        if (e.readAt < e.writeAt) continue;
        e.readAt = e.writeAt = 0;
        FlushAll();
        if (s.released) break;
        Sample();
        const DWORD now = GetTickCount();
        // With a resting mouse the brush repeats after the idle time. restart is needed because
        // the line walk ignores an unmoved point, and its reset of the tile cache is harmless
        // since the cache was flushed above.
        if (s.brush->idleRepeatMs && e.readAt == e.writeAt &&
            now - s.lastRepeat >= s.brush->idleRepeatMs) {
            s.lastRepeat = now;
            s.restart = 1;
            const POINT p = ToPicture(MousePoint());
            AddPicturePoint(p.x, p.y, p.x, p.y);
        }
    }
    s.running = 0;
}

// The source of the stroke's dabs; 0 refuses the stroke.
int SetUpSource(BrushSettings* b) {
    PaintStroke& s = S();
    s.sourceOriginX = s.originX, s.sourceOriginY = s.originY;
    if (b->sourceKind == kBrushSourceTexture) {
        // A texture held in another pixel type is read again from its file in the target's type.
        // If that fails the brush is left without an image, the user is warned and the stroke is
        // refused.
        if (FrameGetType(b->brushImage) != s.type) {
            FrameFree(b->brushImage);
            int32_t fileType = 0;
            b->brushImage = PicReadImageFile(b->texturePath, s.type, nullptr, &fileType);
        }
        if (!b->brushImage || FrameGetType(b->brushImage) != s.type) {
            FrameFree(b->brushImage);
            b->brushImage = nullptr;
            MsgWarning(IDS_BRUSH_FILE, b->texturePath);
            return 0;
        }
    }
    if (b->sourceKind == kBrushSourceTexture || b->brushImage) {
        // Pixels are copied without conversion, so the sizes must match; the one exception is a
        // 1-bit image for a 1-byte target.
        if (FrameGetBytesPerPixel(b->brushImage) != s.bpp &&
            !(s.bpp == 1 && FrameGetType(b->brushImage) == kPix1Bit))
            return 0;
        s.sourceHolder.image = b->brushImage;
        s.source = &s.sourceHolder;
        s.sourceOriginX = b->textureOriginX, s.sourceOriginY = b->textureOriginY;
    } else if (b->sourceKind == kBrushSourceBefore) {
        // Copying from before the change needs an undo copy with row states; a target without one,
        // or one marked whole, refuses the stroke.
        if (!s.target->undoCopy || s.target->whole || !s.target->rowStates) return 0;
        s.source = s.target;
        s.sourcePlane = kUndoImageCopy;
    } else if (b->sourceKind == kBrushSourceTarget) {
        // In direct mode this reads the current pixels, including what the stroke has painted; in
        // work-copy mode it reads those from before.
        s.source = s.working;
        s.sourcePlane = s.beforePlane;
    }
    // A source that stays null is allowed: PaintRect then gives the effect the target's own
    // pixels.
    s.sourceCopy = b->copyMode == 1   ? PaintCopyFlipped
                   : b->copyMode == 2 ? PaintCopyTiled
                                      : CopyPlain;
    return 1;
}

void ReleaseTarget() {
    PaintStroke& s = S();
    // Also runs after a Prepare that stopped halfway, so it clears whatever exists by then. The
    // private holder gives back just its undo copy, since the image belongs to the target.
    FrameFree(s.workCopy);
    s.workCopy = nullptr;
    if (s.privateHolder.image) {
        UndoImageDropCopy(&s.privateHolder);
        s.privateHolder = UndoImage{};
    }
    FrameSetFlag(UndoImageGet(s.target, 0), 0);
    FrameSetFlag(s.sourceHolder.image, 0);
    MemFree(s.block);
    s.block = nullptr;
}

// Everything of a stroke that can fail, in order; 0 with what was made released.
int Prepare(BrushSettings* b) {
    PaintStroke& s = S();
    if (!UndoImageInfo(s.target, 0, &s.width, &s.height, &s.bpp, &s.type)) return 0;
    if (s.bpp != 1 && s.bpp != 3 && s.bpp != 4) return 0;
    s.working = s.target;
    s.beforePlane = kUndoImageCurrent;
    if (s.workCopyMode) {
        s.workCopy = FrameCreate(kPixGray, s.width, s.height, 75);
        if (!s.workCopy) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            return 0;
        }
        FrameSetFillValue(s.workCopy, 0);
        // The target's own undo copy serves as the old pixels when it is kept by rows. Otherwise,
        // or when the brush copies from that plane itself, a private holder takes its own copy of
        // the image as it is at the start of this stroke.
        if (!s.target->undoCopy || s.target->whole || b->sourceKind == kBrushSourceBefore) {
            s.privateHolder.image = UndoImageGet(s.target, 0);
            if (!UndoImageBegin(&s.privateHolder)) {
                s.privateHolder = UndoImage{};
                MsgWarning(IDS_NO_MEMORY_OPERATION);
                return 0;
            }
            s.working = &s.privateHolder;
        }
        s.beforePlane = kUndoImageCopy;
    }
    // Comes after working and beforePlane are settled, because a brush that copies from its target
    // takes both over.
    if (!SetUpSource(b)) return 0;
    FrameSetFlag(UndoImageGet(s.target, 0), 1);
    FrameSetFlag(s.sourceHolder.image, 1);
    StrokeTaperSetup(b, &s.taper);
    b->size = std::clamp(b->size, 0, kStrokeMaxSize);
    const int32_t size = std::max(b->size, 1);
    int32_t side = size;
    // Work-copy tiles are painted as a unit, so they are made larger than the dab: size 20 gives
    // 40 and size 40 gives 60, before StrokeTileSide applies its limits.
    if (s.workCopyMode) side = size > 30 ? size * 3 / 2 : size * 2;
    s.side = StrokeTileSide(side, s.bpp);
    const size_t square = size_t(s.side) * s.side;
    const size_t pixelBytes = square * s.bpp;
    const size_t borderedBytes = size_t(s.side + 2) * (s.side + 2) * s.bpp;
    // Five pixel squares, the bordered square, two coverage squares and three rows of 16-bit carry
    // values. Side 40 at 3 bytes needs 24000 + 5292 + 3200 + 246 = 32738.
    const size_t bytes = 5 * pixelBytes + borderedBytes + 2 * square + (size_t(s.side) + 1) * 6;
    s.block = static_cast<uint8_t*>(MemAlloc(bytes));
    if (!s.block) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return 0;
    }
    uint8_t* at = s.block;
    for (uint8_t** p : {&s.colourTile, &s.pixels, &s.output, &s.carried, &s.sourcePixels})
        *p = at, at += pixelBytes;
    s.bordered = at, at += borderedBytes;
    s.coverage = at, at += square;
    s.workCoverage = at, at += square;
    // The five squares and the bordered one together take an even number of bytes for any side,
    // and so do the two coverage squares, which keeps these 16-bit values aligned. A buffer of odd
    // length added in front would break that.
    s.carry = reinterpret_cast<int16_t*>(at);
    Engine().readAt = Engine().writeAt = 0;
    return 1;
}

} // namespace

int StrokeEngineInit(int on) {
    PaintEngine& e = Engine();
    // Releases first in both cases, so switching on twice leaks nothing. A failure while switching
    // on calls back with 0 to free whatever was obtained.
    MemFree(e.points);
    e.points = nullptr;
    TipTablesInit(0);
    if (!on) return 1;
    e.points = static_cast<StrokePoint*>(MemAlloc(kStrokePointCapacity * sizeof(StrokePoint)));
    if (!e.points || !TipTablesInit(1)) {
        StrokeEngineInit(0);
        return 0;
    }
    return 1;
}

int StrokeBegin(HWND window, UndoImage* target, int32_t originX, int32_t originY,
                BrushSettings* brush) {
    // Tracks the mouse in a picture window, so a brush with a speed above 0 finishes its whole
    // stroke inside this call.
    return StrokeBeginEx(window, target, originX, originY, brush, 1, 0, nullptr, nullptr);
}

int StrokeBeginEx(HWND window, UndoImage* target, int32_t originX, int32_t originY,
                  BrushSettings* brush, int track, int plainWindow, StrokeWindowFn windowFn,
                  StrokePointFilter pointFilter) {
    // Ends a stroke still in progress before its state is overwritten, or its buffers and undo
    // copy would be lost.
    StrokeEnd(0);
    if (!brush || !target) return 0;
    PaintStroke& s = S();
    s = PaintStroke{};
    s.window = window, s.target = target, s.originX = originX, s.originY = originY;
    s.windowFn = windowFn, s.pointFilter = pointFilter;
    s.track = track, s.plainWindow = plainWindow;
    s.windowMode = track && !plainWindow;
    s.dragLoop = track && brush->speed > 0;
    s.workCopyMode = brush->workCopy ? 1 : 0;
    // Sharpen, blur, lighten and darken need the pixels before the stroke, or each overlapping dab
    // would apply them again. Tint needs direct mode, because it carries pixels from one dab to
    // the next.
    if (brush->effectMode >= kBrushEffectSharpen && brush->effectMode <= kBrushEffectDarken)
        s.workCopyMode = 1;
    if (brush->effectMode == kBrushEffectTint) s.workCopyMode = 0;
    if (plainWindow && window)
        UpdateWindow(window);
    else if (window)
        PicWndUpdate(window);
    s.doc = PicWndCurrentDoc();
    if (s.windowMode && s.doc && !ViewBeginRender(s.doc)) return 0;
    RectSetEmpty(&s.changed);
    s.brush = brush; // the taper restore below needs it
    if (!Prepare(brush)) {
        ReleaseTarget();
        StrokeTaperRestore(brush, &s.taper);
        s.brush = nullptr;
        return 0;
    }
    s.maskRow = s.bpp == 3 ? PaintMaskRow3 : s.bpp == 4 ? PaintMaskRow4 : PaintMaskRow1;
    s.blend = MergeSelect(brush->blendMode, s.bpp);
    EffectBegin(brush);
    s.grainy = brush->ink == kBrushInkGrainy;
    if (brush->colorSource == kBrushColorPrimary)
        ColorsPrimaryForFrame(s.type, &brush->color);
    else if (brush->colorSource == kBrushColorSecondary)
        ColorsSecondaryForFrame(s.type, &brush->color);
    // Fills the whole tile, so the first w x h pixels are the brush colour for any rectangle that
    // fits.
    PaintFillRowColor(UndoImageGet(target, 0), s.colourTile, s.side * s.side, &brush->color);
    if (!plainWindow) {
        s.mask = s.doc ? DocSelectionMask(s.doc) : nullptr;
        // A stroke that paints the selection mask itself must not be limited by that mask.
        if (s.mask && target == &s.mask->coverage)
            s.masking = 0;
        else
            s.masking = s.mask || PaintProtectBlack();
        if (!s.masking) s.mask = nullptr;
    }
    StrokeDabBuild(brush, &s.dab);
    s.restart = 1;
    s.bounds = {0, 0, s.width - 1, s.height - 1};
    StrokeTilesReset(&s.cache, s.side);
    // The loop returns once the button is up and its points are laid. The result is then 1
    // although the stroke has already ended.
    if (s.dragLoop) {
        RunDragLoop();
        StrokeEnd(0);
    }
    return 1;
}

void StrokeAddPoint(int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t windowX,
                    int32_t windowY) {
    PaintStroke& s = S();
    if (!s.brush) return;
    // During a drag loop the outline and the flushing are left to the loop.
    const int outline = s.windowMode && !s.dragLoop && s.doc && BrushCursorIsCurrent();
    if (s.windowMode && !s.dragLoop && s.doc) ViewBeginRender(s.doc);
    if (outline) BrushOutlineShow(s.window, 0, 0, 0);
    AddPicturePoint(x, y, x2, y2);
    if (s.dragLoop) return;
    // Outside the loop each call leaves its part of the stroke painted and visible; in work-copy
    // mode the pixels are not in the target before this.
    FlushAll();
    if (outline) BrushOutlineShow(s.window, windowX, windowY, 1);
}

int StrokeIsActive() {
    return S().brush ? 1 : 0;
}

void StrokeEnd(int) {
    PaintStroke& s = S();
    BrushSettings* b = s.brush;
    if (!b) return;
    // Must come first: pending work-copy tiles are painted here and still need the brush, the
    // buffers and the working holder.
    FlushAll();
    if (StrokeTaperRestore(b, &s.taper)) {
        const int outline = s.windowMode && s.doc && BrushCursorIsCurrent();
        if (outline) BrushOutlineShow(s.window, 0, 0, 0);
        // The tip still has the tapered size and must match the restored one.
        TipBuild(b);
        if (outline) BrushOutlineShow(s.window, kBrushOutlineLastPoint, 0, 1);
    }
    ReleaseTarget();
    s.brush = nullptr;
    if (s.windowMode && s.doc && !RectIsEmpty(&s.changed))
        PicWndRedrawDocRect(s.doc, &s.changed, 0, 1, 1);
}

InclusiveRect StrokeChangedRect() {
    return S().changed;
}

int32_t StrokeDabCount() {
    return S().dabs;
}

namespace {

OfflineStroke& O() {
    return Engine().offline;
}

void OfflineDab(int32_t x, int32_t y, bool spaced) {
    OfflineStroke& o = O();
    const int32_t m = o.dab.minDistance;
    // Unspaced dabs, used for brushes with a point mode, are laid however close they are.
    if (spaced && std::abs(o.lastDabX - x) < m && std::abs(o.lastDabY - y) < m) {
        StrokeTaperStep(o.brush, &o.taper, &o.dab);
        return;
    }
    o.lastDabX = x, o.lastDabY = y;
    const int32_t size = o.dab.size;
    const InclusiveRect r{x - o.dab.half, y - o.dab.half, x - o.dab.half + size - 1,
                          y - o.dab.half + size - 1};
    InclusiveRect clipped;
    if (size >= 1 && RectIntersect(&clipped, &r, &o.bounds))
        CombineCoverage(o.image, clipped, r.left, r.top, o.dab);
    StrokeTaperStep(o.brush, &o.taper, &o.dab);
}

void VisitOffline(int32_t x, int32_t y, void*) {
    OfflineDab(x, y, true);
}

} // namespace

int StrokeOfflineBegin(BrushSettings* brush, const InclusiveRect* allowed,
                       const InclusiveRect* bounds) {
    StrokeOfflineEnd(nullptr);
    if (!brush || !allowed) return 0;
    OfflineStroke& o = O();
    o = OfflineStroke{};
    brush->size = std::clamp(brush->size, 0, kStrokeMaxSize);
    // Leaves room for dabs centred on the edge: allowed 100 to 199 with size 20 gives 90 to 209. A
    // tapering brush gets a fixed 50.
    const int32_t grow = brush->taper ? 50 : brush->size / 2;
    InclusiveRect area{allowed->left - grow, allowed->top - grow, allowed->right + grow,
                       allowed->bottom + grow};
    if (bounds) RectClamp(&area, bounds->left, bounds->top, bounds->right, bounds->bottom);
    const int32_t w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    // Nothing is left after limiting the area. Since o.brush is set further down, a refusal leaves
    // no offline stroke active.
    if (w < 1 || h < 1) return 0;
    o.image = FrameCreate(kPixGray, w, h, 75);
    if (!o.image) return 0;
    FrameSetFillValue(o.image, 0);
    FrameSetFlag(o.image, 1);
    o.originX = area.left, o.originY = area.top;
    o.bounds = {0, 0, w - 1, h - 1};
    o.brush = brush;
    StrokeTaperSetup(brush, &o.taper);
    StrokeDabBuild(brush, &o.dab);
    o.restart = 1;
    return 1;
}

void StrokeOfflineAddPoint(int32_t x, int32_t y) {
    OfflineStroke& o = O();
    if (!o.brush) return;
    x -= o.originX, y -= o.originY;
    // Each point is a dab of its own, and no line joins it to the last one.
    if (o.brush->pointMode != 0) {
        OfflineDab(x, y, false);
        return;
    }
    if (o.restart) {
        o.restart = 0;
        o.lastDabX = o.lastDabY = kStrokeNoDab;
        o.lastX = x, o.lastY = y;
        OfflineDab(x, y, true);
        return;
    }
    if (x == o.lastX && y == o.lastY) return;
    StrokeWalkLine(o.lastX, o.lastY, x, y, VisitOffline, nullptr);
    o.lastX = x, o.lastY = y;
}

void StrokeOfflineBreak() {
    // The next point begins a new line in the same coverage image, without a connection to the
    // last one.
    O().restart = 1;
}

ImageFrame* StrokeOfflineEnd(InclusiveRect* rect) {
    OfflineStroke& o = O();
    if (!o.brush) return nullptr;
    if (StrokeTaperRestore(o.brush, &o.taper)) TipBuild(o.brush);
    FrameSetFlag(o.image, 0);
    ImageFrame* image = o.image;
    // With a rectangle the caller receives the image and must free it; without one the stroke is
    // discarded. StrokeOfflineBegin uses the second form to drop an unfinished stroke.
    if (rect) {
        *rect = {o.originX, o.originY, o.originX + FrameGetWidth(image) - 1,
                 o.originY + FrameGetHeight(image) - 1};
    } else {
        FrameFree(image);
        image = nullptr;
    }
    o = OfflineStroke{};
    return image;
}
