// The shape renderer.
#include "tools/shape_render.h"

#include <algorithm>
#include <cstring>

#include "core/busy.h"
#include "core/memory.h"
#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "document/mask_stroke.h"
#include "document/paint_op.h"
#include "document/paint_rows.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "image/pixel_types.h"
#include "toolkit/colors.h"
#include "tools/brush/stroke_paint.h"
#include "tools/shapes_panel.h"
#include "win/user.h"

namespace {

// Turns a path or an ellipse into pixels by building a fill mask and an outline image and letting
// a paint operation pull rows from both. RenderShape makes the sources, Paint builds the shade
// tables and hands ShapeSourceRow and ShapeCoverageRow to PaintOpApply, and FreeSources ends the
// sources' life. The callbacks get no context argument, so sources, tables and row buffers sit in
// one static RenderState, and a second render must not begin while one is running. Open polylines
// bypass this state: ShapeStrokePath strokes straight into the image of each selected object.
constexpr int32_t kInkPlain = 11561;
constexpr int32_t kInkGrainy = 11562;
constexpr int kProgressLabel = 1700;

// What one shape's paint operation reads.
struct RenderState {
    uint8_t* shades = nullptr; // n tables of 256 entries
    int32_t channels = 0;
    MaskImage* fill = nullptr;
    int32_t fillX = 0, fillY = 0;
    ImageFrame* outline = nullptr;
    InclusiveRect outlineRect{};
    uint8_t* fillRow = nullptr;    // one row of the fill mask
    uint8_t* outlineRow = nullptr; // one row of the outline, 0 outside it
    int32_t rowCapacity = 0;
    // Grainy ink: the fill's coverage dithered by the grain, the outline's left whole.
    int32_t grain = 255;
    int16_t* carry = nullptr; // the dither's running error, rowCapacity + 1 values
    uint8_t* ditheredRow = nullptr;
};

RenderState& Render() {
    static RenderState state;
    return state;
}

void Beep() {
    MessageBeep(0xFFFFFFFF);
}

void FreeSources() {
    RenderState& r = Render();
    MaskFree(r.fill);
    FrameFree(r.outline);
    MemFree(r.fillRow);
    MemFree(r.outlineRow);
    MemFree(r.carry);
    MemFree(r.ditheredRow);
    r.fill = nullptr;
    r.outline = nullptr;
    r.fillRow = r.outlineRow = r.ditheredRow = nullptr;
    r.carry = nullptr;
    // A capacity of 0 makes RowsFit refuse rows once the buffers are gone, and a grain of 255
    // keeps the next shape from being dithered with this one's grain.
    r.rowCapacity = 0;
    r.grain = 255;
}

InclusiveRect PathBounds(const PolyPath* path) {
    InclusiveRect bounds;
    RectSetEmpty(&bounds);
    for (const PolyPath* p = path; p; p = p->next) RectUnion(&bounds, &bounds, &p->bounds);
    return bounds;
}

// Moves the bounds and the matrix, not the stored points, so the opposite shift puts the path
// back.
void ShiftPath(PolyPath* path, int32_t dx, int32_t dy) {
    for (PolyPath* p = path; p; p = p->next) {
        p->bounds.left += dx, p->bounds.right += dx;
        p->bounds.top += dy, p->bounds.bottom += dy;
        MatTranslate(&p->matrix, dx, dy);
    }
}

// The outline row of y from x0 for count pixels; null without an outline image.
const uint8_t* OutlineRow(int32_t y, int32_t x0, int32_t count) {
    RenderState& r = Render();
    if (!r.outline) return nullptr;
    std::memset(r.outlineRow, 0, size_t(count));
    const InclusiveRect& o = r.outlineRect;
    if (y < o.top || y > o.bottom) return r.outlineRow;
    // Clips the requested run to the image. For x0 10 and count 20 against an outline spanning
    // columns 15 to 40, from is 15 and to is 29, so 15 bytes land at offset 5 and the rest stay 0.
    const int32_t from = std::max(x0, o.left), to = std::min(x0 + count - 1, o.right);
    if (from > to) return r.outlineRow;
    const uint8_t* src = FrameGetPixelPtr(r.outline, from - o.left, y - o.top, 0);
    if (src) std::memcpy(r.outlineRow + (from - x0), src, size_t(to - from + 1));
    return r.outlineRow;
}

// Null means there is no mask at all, while a row of zeros means the mask covers nothing there.
// The row is a shared buffer that the next call overwrites.
const uint8_t* FillRow(int32_t y, int32_t x0, int32_t count) {
    RenderState& r = Render();
    if (!r.fill) return nullptr;
    std::memset(r.fillRow, 0, size_t(count));
    MaskReadRow(r.fill, x0 - r.fillX, y - r.fillY, count, r.fillRow);
    return r.fillRow;
}

bool RowsFit(int32_t count) {
    return count > 0 && count <= Render().rowCapacity;
}

// Room for one row of the operation's rectangle.
bool MakeRows(const InclusiveRect& rect) {
    RenderState& r = Render();
    r.rowCapacity = rect.right - rect.left + 1;
    r.fillRow = static_cast<uint8_t*>(MemAlloc(size_t(std::max(r.rowCapacity, 1))));
    r.outlineRow = static_cast<uint8_t*>(MemAlloc(size_t(std::max(r.rowCapacity, 1))));
    return r.fillRow && r.outlineRow;
}

// Steps 5 to 11 of every filled shape: the outline brush's paint values, the shade tables and
// the paint operation. The fill mask and the outline image are made already.
int Paint(PictureDoc* doc, BrushSettings* brush, const InclusiveRect& rect, int32_t code,
          int noUndo) {
    ImageFrame* page = DocPageImage(doc);
    if (!page || !MakeRows(rect) || !ShapeBuildShadeTables(FrameGetBytesPerPixel(page))) {
        ShapeFreeShadeTables();
        return 0;
    }
    // Rounds to nearest: 50 percent of density 255 gives (12750 + 50) / 100 = 128.
    const int32_t opacity = (BrushGetDensityPercent(brush) * BrushGetDensity(brush) + 50) / 100;
    int32_t flag = 0;
    PaintOperation op;
    PaintOpInitRowFn(&op, ShapeSourceRow, std::clamp(opacity, 0, 255), BrushGetBlend(brush, &flag));
    op.area = &rect;
    op.coverageRow = ShapeCoverageRow;
    RenderState& r = Render();
    if (BrushGetInk(brush) == kInkGrainy && BrushGetGrain(brush) <= 254) {
        const size_t width = size_t(r.rowCapacity);
        r.carry = static_cast<int16_t*>(MemAlloc(sizeof(int16_t) * (width + 1)));
        r.ditheredRow = static_cast<uint8_t*>(MemAlloc(width));
        if (!r.carry || !r.ditheredRow) {
            ShapeFreeShadeTables();
            return 0;
        }
        // Cleared once per operation and not per row, so the error one row leaves behind is there
        // for the next.
        std::memset(r.carry, 0, sizeof(int16_t) * (width + 1));
        r.grain = BrushGetGrain(brush);
    }
    op.noUndo = noUndo;
    PaintOpApply(doc, &op, code);
    ShapeFreeShadeTables();
    return 1;
}

// The whole of a filled and outlined shape: a path, or an ellipse when path is null.
int RenderShape(PolyPath* path, const InclusiveRect* ellipse, int32_t code, int noUndo) {
    ShapeToolState& s = ShapeToolGetState();
    PictureDoc* doc = PicWndCurrentDoc();
    BrushSettings* brush = s.brush;
    if (!doc || !brush) return 0;
    const bool fill = !s.hollow;
    const int32_t size = BrushGetSize(brush);
    const bool outline = size > 0;
    // A shape with neither fill nor outline counts as success, so the caller hears no beep.
    if (!fill && !outline) return 1;
    FreeSources();
    RenderState& r = Render();
    const InclusiveRect bounds = path ? PathBounds(path) : *ellipse;
    if (RectIsEmpty(&bounds)) return 1;
    // The mask has the size of this widened area, so its pixel (0, 0) is picture pixel (e.left,
    // e.top); fillX and fillY keep that offset for FillRow.
    const InclusiveRect e = ShapeWidenedBounds(&bounds, size);
    bool ok = true;
    if (fill) {
        r.fill = MaskCreate(nullptr, e.right - e.left + 1, e.bottom - e.top + 1, 0, 1);
        ok = r.fill != nullptr;
        if (ok && path) {
            // The mask has its own origin, so the path is moved there for filling and then back,
            // because the outline pass below needs it in picture coordinates.
            ShiftPath(path, -e.left, -e.top);
            MaskFillPolygons(r.fill, path);
            ShiftPath(path, e.left, e.top);
        } else if (ok) {
            const InclusiveRect shifted{ellipse->left - e.left, ellipse->top - e.top,
                                        ellipse->right - e.left, ellipse->bottom - e.top};
            MaskFillEllipse(r.fill, &shifted, kMaskSet);
        }
        r.fillX = e.left, r.fillY = e.top;
    }
    if (!ok) {
        FreeSources();
        Beep();
        return 0;
    }
    BusyBegin(outline ? 2 : 1, code + kProgressLabel);
    InclusiveRect rect = e;
    if (outline) {
        // The outline is always plain ink at full density; the brush's own values go to the
        // paint operation.
        const int32_t ink = BrushSetInk(brush, kInkPlain);
        const int32_t grain = BrushSetGrain(brush, 255);
        const int32_t density = BrushSetDensity(brush, 255);
        const int32_t percent = BrushSetDensityPercent(brush, 100);
        r.outline = path ? ShapeOutlineImage(path, brush, &rect, 1)
                         : MaskStrokeEllipse(brush, ellipse, &rect);
        // The restore has to come before Paint, which reads ink, grain and density from the same
        // brush, and before the result is tested, so that a failed outline does not leave the
        // brush changed.
        BrushSetInk(brush, ink);
        BrushSetGrain(brush, grain);
        BrushSetDensity(brush, density);
        BrushSetDensityPercent(brush, percent);
        r.outlineRect = rect;
        ok = r.outline != nullptr;
        BusyNextStep(-1, code + kProgressLabel);
    }
    if (ok) ok = Paint(doc, brush, rect, code, noUndo) != 0;
    FreeSources();
    BusyEnd();
    if (!ok) {
        Beep();
        return 0;
    }
    PicWndRedrawRect(&e, 1);
    return 1;
}

// The flattened points of one polygon, allocated; null when there are none or no memory.
POINT* ExpandPolygon(const PolyPath* p, int32_t* count) {
    *count = MaskExpandCurves(p, nullptr);
    if (*count <= 0) return nullptr;
    auto* points = static_cast<POINT*>(MemAlloc(size_t(*count) * sizeof(POINT)));
    // The first call counted the points and this one writes them. After a failed allocation count
    // is still positive, so callers must test the pointer.
    if (points) MaskExpandCurves(p, points);
    return points;
}

} // namespace

// An odd size puts the extra pixel on the right and bottom: size 5 turns {10, 10, 20, 20} into {8,
// 8, 23, 23}.
InclusiveRect ShapeWidenedBounds(const InclusiveRect* b, int32_t size) {
    const int32_t h = size / 2;
    return {b->left - h, b->top - h, b->right + (size - h), b->bottom + (size - h)};
}

int ShapeBuildShadeTables(int32_t n) {
    // Old tables go first, so a failed call leaves none; ShapeShade then returns 0 and
    // ShapeSourceRow writes nothing.
    ShapeFreeShadeTables();
    if (n == 0) n = 1;
    if (n != 1 && n != 3 && n != 4) return 0;
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    ColorRecord p{};
    ColorsPrimaryForFrame(page ? FrameGetType(page) : kPixRgb, &p);
    int32_t from[4] = {p.gray & 0xFF, 0, 0, 0}, to[4] = {0, 0, 0, 0};
    if (n == 3) from[0] = p.red, from[1] = p.green, from[2] = p.blue;
    if (n == 4) {
        from[0] = p.cyan, from[1] = p.magenta, from[2] = p.yellow, from[3] = p.black;
        to[3] = 255; // black ink, not no ink
    }
    RenderState& r = Render();
    r.shades = static_cast<uint8_t*>(MemAlloc(size_t(n) * 256));
    if (!r.shades) return 0;
    r.channels = n;
    // Multiplying before dividing by 255 makes both ends exact. Running from 200 to 0, entry 128
    // is 200 - 25600 / 255 = 100.
    for (int32_t k = 0; k < n; ++k)
        for (int32_t j = 0; j < 256; ++j)
            r.shades[k * 256 + j] =
                uint8_t(std::clamp(from[k] + (to[k] - from[k]) * j / 255, 0, 255));
    return 1;
}

void ShapeFreeShadeTables() {
    RenderState& r = Render();
    MemFree(r.shades);
    r.shades = nullptr;
    r.channels = 0;
}

uint8_t ShapeShade(int32_t k, int32_t j) {
    const RenderState& r = Render();
    if (!r.shades || k < 0 || k >= r.channels || j < 0 || j > 255) return 0;
    return r.shades[k * 256 + j];
}

void ShapeSourceRow(int32_t y, int32_t x0, int32_t x1, uint8_t*, uint8_t* out, int n) {
    const RenderState& r = Render();
    const int32_t count = x1 - x0 + 1;
    // The loop below uses one table per channel, so n must match them; on a mismatch out is left
    // untouched.
    if (!r.shades || n != r.channels || !RowsFit(count)) return;
    const uint8_t* o = OutlineRow(y, x0, count);
    const uint8_t* f = o ? FillRow(y, x0, count) : nullptr;
    for (int32_t j = 0; j < count; ++j) {
        // Without an outline the pixel is the pure primary colour. Inside the fill the outline's
        // coverage picks the shade, so a red of 255 under outline 64 becomes 255 - 64 = 191.
        // Outside the fill the colour is full black, since ShapeCoverageRow already applies the
        // outline's soft edge there.
        const int32_t index = !o ? 0 : (f && f[j]) ? o[j] : 255;
        for (int32_t k = 0; k < n; ++k) out[j * n + k] = r.shades[k * 256 + index];
    }
}

void ShapeCoverageRow(int32_t y, int32_t x0, int32_t x1, uint8_t* c) {
    const int32_t count = x1 - x0 + 1;
    if (!RowsFit(count)) return;
    const uint8_t* o = OutlineRow(y, x0, count);
    const uint8_t* f = FillRow(y, x0, count);
    if (!o && !f) return;
    for (int32_t j = 0; j < count; ++j) {
        // Inside the fill the incoming coverage stays whole, because the outline changes the
        // colour there and not the coverage. Outside, it is scaled by the outline: 200 under
        // outline 128 becomes 200 * 128 / 255 = 100. With no outline the mask byte is 0 at this
        // point, so the coverage is cleared.
        if (f && f[j]) continue;
        c[j] = o ? uint8_t(c[j] * o[j] / 255) : uint8_t(c[j] & (f ? f[j] : 0));
    }
    RenderState& r = Render();
    if (r.grain > 254 || !r.carry) return;
    // The dither runs over the whole row, outline pixels included, but its result is taken only
    // where the outline is 0.
    PaintDitherOpacity(c, r.ditheredRow, r.carry, count, 1, r.grain);
    for (int32_t j = 0; j < count; ++j)
        if (!o || !o[j]) c[j] = r.ditheredRow[j];
}

int ShapeRenderPath(PolyPath* path, int32_t code) {
    return path ? RenderShape(path, nullptr, code, 0) : 0;
}

// Undo is left to the caller, which prepares and records it for the faces together. The rainbow
// colour moves on even when path is null or painting fails, so later faces keep their place in the
// sequence.
int ShapeRenderFace(PolyPath* path, int32_t code, int32_t) {
    const int painted = path ? RenderShape(path, nullptr, code, 1) : 0;
    ColorsNextRainbow();
    return painted;
}

int ShapeRenderEllipse(const InclusiveRect* rect, int32_t code) {
    return rect ? RenderShape(nullptr, rect, code, 0) : 0;
}

// The caller owns the returned image; RenderShape keeps it in its state until FreeSources. A
// polygon that cannot be flattened is left out and the others are still stroked.
ImageFrame* ShapeOutlineImage(const PolyPath* path, BrushSettings* brush, InclusiveRect* out,
                              int closed) {
    BusyBegin(1, 0);
    const InclusiveRect bounds = PathBounds(path);
    const InclusiveRect e = ShapeWidenedBounds(&bounds, BrushGetSize(brush));
    if (!StrokeOfflineBegin(brush, &e, &e)) {
        BusyEnd();
        return nullptr;
    }
    for (const PolyPath* p = path; p; p = p->next) {
        int32_t count = 0;
        POINT* points = ExpandPolygon(p, &count);
        if (!points) continue;
        StrokeOfflineBreak();
        for (int32_t i = 0; i < count; ++i) {
            BusyProgress(i, count, 0);
            StrokeOfflineAddPoint(points[i].x, points[i].y);
        }
        if (closed) StrokeOfflineAddPoint(points[0].x, points[0].y);
        MemFree(points);
    }
    ImageFrame* image = StrokeOfflineEnd(out);
    BusyEnd();
    return image;
}

void ShapeStrokePath(PictureDoc* doc, const PolyPath* path, BrushSettings* brush, int makeUndo,
                     int closed, int32_t code) {
    if (!doc || !path || !brush) return;
    // Has to run before any pixel changes, since the change is recorded after each object is
    // painted. A failure returns with nothing painted.
    if (makeUndo && UndoPrepare(doc, kUndoScopeSelected, kUndoPixels, nullptr) == kUndoFailed)
        return;
    BusyBegin(1, 0);
    const InclusiveRect bounds = PathBounds(path);
    const InclusiveRect e = ShapeWidenedBounds(&bounds, BrushGetSize(brush));
    for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o)) {
        InclusiveRect inside;
        if (!RectIntersect(&inside, &e, &o->rect)) continue;
        for (const PolyPath* p = path; p; p = p->next) {
            int32_t count = 0;
            POINT* points = ExpandPolygon(p, &count);
            if (!points) continue;
            if (StrokeBegin(doc->window, &o->image, o->rect.left, o->rect.top, brush)) {
                // A closed polygon takes one pass more: for count 4 the index runs from 0 to 4 and
                // 4 wraps to point 0, while an open one stops at 3.
                for (int32_t i = 0; i <= count - (closed ? 0 : 1); ++i) {
                    const POINT& q = points[i < count ? i : 0];
                    BusyProgress(i, count, 0);
                    int32_t wx = q.x, wy = q.y;
                    ViewPictureToWindow(&wx, &wy);
                    StrokeAddPoint(q.x, q.y, q.x, q.y, wx, wy);
                }
                StrokeEnd(0);
            }
            MemFree(points);
        }
        if (makeUndo) UndoRecordChange(doc, o, code, &inside);
    }
    BusyEnd();
}

void ShapeRenderPolyline(const PolyPath* path, int32_t code) {
    BrushSettings* brush = ShapeToolGetState().brush;
    if (!path || !brush) return;
    ShapeStrokePath(PicWndCurrentDoc(), path, brush, 1, 0, code);
    // The stroke reaches past the path by the brush's width, so the redraw takes the widened
    // bounds.
    const InclusiveRect bounds = PathBounds(path);
    const InclusiveRect e = ShapeWidenedBounds(&bounds, BrushGetSize(brush));
    PicWndRedrawRect(&e, 1);
}
