/*
 * Paints image-brush strokes into an undoable image, with the state in one static engine that
 * holds a single stroke. StrokeImageBegin checks the target, allocates the buffers and sets
 * s.brush, which marks the stroke active; StrokeImageAddPoint then moves picture points into
 * target coordinates and hands them to the line walk or the snapped cells. Both paths end in
 * PaintCell, which copies the square under the dab, blends into the copy and writes back the part
 * inside the target. StrokeImageEnd may add a closing cell, then restores grid and brush size and
 * leaves the changed rectangle readable.
 */
#include "tools/brush/stroke_image.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "core/snap_grid.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/merge_modes.h"
#include "document/paint_copy.h"
#include "document/paint_rows.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "image/pixel_types.h"
#include "resources/resource.h"
#include "toolkit/protect_black.h"
#include "toolkit/ring_pattern.h"
#include "tools/brush/brush_outline.h"
#include "tools/brush/brush_tip.h"
#include "tools/brush/stroke_internal.h"
#include "win/win32.h"

// StrokeDirectionFrame reads this as [state][direction]. A stroke that goes on eastward has state
// 0 and direction 4 and gets 5; one that goes on westward has state 4 and direction 0 and gets
// 0xC5, the same frame with both mirror bits.
const uint8_t DirectionFrameTable[8][8] = {
    {0xC5, 255, 3, 3, 5, 0xC0, 0xC0, 255},
    {255, 2, 255, 255, 0xC2, 255, 0xC0, 255},
    {0xC1, 255, 4, 255, 0xC2, 0xC2, 0xC4, 0xC1},
    {0xC1, 255, 255, 255, 255, 255, 0xC3, 255},
    {0xC5, 0, 0, 255, 5, 255, 0xC3, 0xC3},
    {2, 255, 0, 255, 255, 255, 255, 255},
    {2, 2, 4, 1, 1, 255, 0xC4, 255},
    {255, 255, 3, 255, 1, 255, 255, 255},
};

namespace {

// Differs from -1, which PaintCell stores once a first cell is held back. Both are negative, so
// StrokeDirectionFrame treats either as a stroke without an entry side.
constexpr int32_t kNoState = -2;
// The same bits as in DirectionFrameTable, above the frame index in bits 0-5, so an index and its
// flags travel in one value.
constexpr int32_t kFlipX = 0x40, kFlipY = 0x80;

// The progress of one walked line. The main and the mirror line have one each, so the distance
// test and the tile cache of one do not disturb the other.
struct Line {
    int32_t lastX = 0, lastY = 0;
    int32_t lastDabX = kStrokeNoDab, lastDabY = kStrokeNoDab;
    StrokeTileCache cache{};
};

struct ImageStroke {
    BrushSettings* brush = nullptr;
    HWND canvas = nullptr;
    UndoImage* target = nullptr;
    PictureDoc* doc = nullptr;
    int32_t originX = 0, originY = 0;
    int32_t width = 0, height = 0, bpp = 1, type = kPixRgb;
    int32_t side = 10;
    uint8_t* block = nullptr; // the work buffers in one allocation
    uint8_t* colourTile = nullptr;
    uint8_t* pixels = nullptr;
    uint8_t* coverage = nullptr;
    uint8_t* keyCoverage = nullptr;
    int16_t* carry = nullptr;
    PaintMaskRowFn maskRow = nullptr;
    MergeRowFn blend = nullptr;
    MaskImage* mask = nullptr;
    int32_t masking = 0, grainy = 0;
    StrokeDab dab{};
    StrokeTaper taper{};
    int32_t first = 1;
    Line main, mirror;
    int32_t mirrorAxis = 479;
    int32_t rawX = 0, rawY = 0; // the last raw point of the walking point mode
    InclusiveRect changed{};
    InclusiveRect bounds{};
    // Frame choice.
    int32_t frames = 0; // 1 while the brush's frame strip is used
    int32_t frameSide = 0;
    UndoImage holder{}; // reads the frame strip; never owns it
    int32_t frameIndex = -1;
    // The side through which the stroke entered the last cell (0-7), or a negative value before a
    // direction is known.
    int32_t state = kNoState;
    // The cell held back until the next one shows in which direction the stroke leaves it.
    InclusiveRect pending{};
    // 0 until a start image has been chosen, then its frame index (6 or 7). It stops a second
    // start image and is the fallback for an end image after a diagonal move.
    int32_t startFlag = 0;
    int32_t endMode = 0;
    int32_t gridSaved = 0;
    int32_t dabs = 0;
};

// The key colour and the two pattern states stay outside ImageStroke because StrokeImageBegin
// resets that struct as a whole, while these must carry over from stroke to stroke. The key is
// shared: it comes from the 3-byte image loaded last.
struct ImageEngine {
    ImageStroke stroke;
    uint8_t key[3] = {};
    uint32_t sparkle = 0xDEADBABA;
    int32_t speckleLevels[4] = {255, 102, 153, 204};
};

ImageEngine& Engine() {
    static ImageEngine engine;
    return engine;
}

ImageStroke& S() {
    return Engine().stroke;
}

// Options are searched as substrings, letters compared without regard to case.
bool Contains(const char* text, const char* option) {
    // Null text finds nothing. The match may start anywhere, so "/N/S" contains both "/n" and
    // "/s".
    const size_t n = std::strlen(option);
    for (; text && *text; ++text) {
        size_t i = 0;
        while (i < n && text[i] &&
               std::tolower(static_cast<unsigned char>(text[i])) ==
                   std::tolower(static_cast<unsigned char>(option[i])))
            ++i;
        if (i == n) return true;
    }
    return false;
}

void Show(const InclusiveRect* rect) {
    ImageStroke& s = S();
    if (RectIsEmpty(rect)) return;
    // The rectangle arrives in target coordinates; the changed area and the redraw use picture
    // coordinates. The area is gathered even without a document, for StrokeImageChangedRect.
    InclusiveRect r{rect->left + s.originX, rect->top + s.originY, rect->right + s.originX,
                    rect->bottom + s.originY};
    RectUnion(&s.changed, &s.changed, &r);
    if (s.doc) PicWndRedrawDocRect(s.doc, &r, 0, 1, 0);
}

// PaintCell has already written the pixels when a tile is flushed, so this just puts its dirty
// part on the screen.
void FlushTile(const StrokeTile* tile, void*) {
    Show(&tile->dirty);
}

// The match is exact in all three bytes; a pixel one step off the key gets full coverage. The
// result takes the place of the tip coverage, so the tip shape does not limit a keyed frame.
void KeyMask(const uint8_t* tile, int32_t n, uint8_t* out) {
    const uint8_t* key = Engine().key;
    for (int32_t i = 0; i < n; ++i, tile += 3)
        out[i] = tile[0] == key[0] && tile[1] == key[1] && tile[2] == key[2] ? 0 : 255;
}

// Frame and mirror flags of the cell about to be painted (the next cell is pending); -1 draws
// nothing.
int32_t ChooseFrame(const InclusiveRect& painted) {
    ImageStroke& s = S();
    const BrushSettings* b = s.brush;
    int32_t value = 0;
    // While the end cell is drawn the turn table is skipped, which leaves s.state at the side of
    // the last real move for sideFrame below.
    if (!s.endMode) {
        if (b->randomFrames) {
            value = b->frameCount <= 1 ? 0 : std::rand() % b->frameCount;
        } else if (b->directionFrames) {
            value = StrokeDirectionFrame(painted.left, painted.top, s.pending.left, s.pending.top,
                                         &s.state);
            if (value == 255) value = -1;
        } else {
            // The index starts at -1, so a strip of 3 frames gives 0, 1, 2, 0 and so on.
            s.frameIndex = s.frameIndex + 1 >= b->frameCount ? 0 : s.frameIndex + 1;
            value = s.frameIndex;
        }
        // Limits the index to the strip and keeps the mirror bits. The start and end frames 6 to 9
        // are returned further down without this limit; PaintCell drops them when the strip is too
        // short.
        if (value >= 0)
            value = std::clamp(value & 0x3F, 0, std::max(b->frameCount - 1, 0)) |
                    (value & (kFlipX | kFlipY));
    }
    if (!b->directionFrames) return value;
    // Picks the vertical or horizontal image and its mirror flags from the entry side. After a
    // move east the state is 0 and the horizontal image is used as it is; after a move west it is
    // 4 and both flags are set. Diagonal sides give -1.
    auto sideFrame = [&](int vertical, int horizontal) {
        switch (s.state) {
        case 4: return horizontal | kFlipX | kFlipY;
        case 0: return horizontal;
        case 2: return vertical | kFlipX;
        case 6: return vertical | kFlipY;
        default: return -1;
        }
    };
    if (s.endMode && b->endImage) {
        const int32_t end = sideFrame(8, 9);
        return end >= 0 ? end : s.startFlag;
    }
    // A diagonal first move returns frame 0 and leaves startFlag at 0, so the next cell tries for
    // the start image again.
    if (!s.endMode && !s.startFlag && b->startImage) {
        const int32_t start = sideFrame(6, 7);
        if (start < 0) return 0;
        s.startFlag = start & 0x3F;
        return start;
    }
    return value;
}

void SparkleOrSpeckle(int32_t size) {
    ImageStroke& s = S();
    const int32_t shape = s.brush->shape;
    if (s.bpp != 3 || (shape != kBrushShapeSparkle && shape != kBrushShapeSpeckle)) return;
    // The tile is refilled for each dab because both patterns write over part of it; without this
    // the marks of earlier dabs would pile up. A frame copied into the tile before is replaced
    // too.
    PaintFillRowColor(UndoImageGet(s.target, 0), s.colourTile, size * size, &s.brush->color);
    if (shape == kBrushShapeSparkle)
        SparklesApply(s.colourTile, size);
    else
        SpecklesApply(s.colourTile, size);
}

// Takes the rectangle by value because a direction brush exchanges it with the held cell.
void PaintCell(InclusiveRect r) {
    ImageStroke& s = S();
    BrushSettings* b = s.brush;
    // The frame of a cell depends on where the stroke goes next, so painting runs one cell behind.
    // The first call just stores its cell; each later call stores the new cell and paints the one
    // before it.
    if (b->directionFrames && s.frames) {
        if (s.state == kNoState) {
            s.pending = r;
            s.state = -1;
            return;
        }
        std::swap(s.pending, r);
    }
    const int32_t size = r.right - r.left + 1;
    if (size < 1) return;
    if (r.bottom < 0) s.state = 2;
    if (r.top >= s.height) s.state = 6;
    if (r.right < 0) s.state = 0;
    if (r.left >= s.width) s.state = 4;
    InclusiveRect part;
    // Reads the target's pixels under the cell. From here on, part is the usable area in
    // coordinates of the size x size buffer, not of the target.
    if (!PaintCopyRect(s.target, 0, r.left, r.top, size, size, s.pixels, &part)) return;
    const uint8_t* coverage = s.dab.coverage;
    const int32_t n = size * size;
    if (s.frames) {
        const int32_t frame = ChooseFrame(r);
        if (frame < 0) return;
        const int flipX = (frame & kFlipX) != 0, flipY = (frame & kFlipY) != 0;
        const int32_t k = frame & 0x3F;
        const int32_t w = FrameGetWidth(b->brushImage), h = FrameGetHeight(b->brushImage);
        // The corner is counted in the mirrored strip. With h 144, frame side and size 24 and k 1,
        // the top is 24 unflipped and 144 - 24 - 24 = 96 when flipped.
        const int32_t top = flipY ? h - size - k * s.frameSide : k * s.frameSide;
        const int32_t left = flipX ? w - size : 0;
        InclusiveRect framePart;
        // Rejects a frame that lies beyond the end of the strip, such as a start or end image the
        // strip doesn't have.
        if (top < 0 || top + size > h ||
            !PaintCopyFlipped(&s.holder, 0, left, top, size, size, s.colourTile, &framePart, flipX,
                              flipY))
            return;
        // Pixels count only where both the target and the frame supplied them.
        if (!RectIntersect(&part, &part, &framePart)) return;
        // The key has three bytes, so other pixel sizes keep the tip coverage.
        if (b->colorKey && s.bpp == 3) {
            KeyMask(s.colourTile, n, s.keyCoverage);
            coverage = s.keyCoverage;
        }
    }
    if (s.masking) {
        s.maskRow(r.left + s.originX, r.top + s.originY, size, size, s.coverage, s.pixels, s.bpp,
                  s.mask);
        PaintCopyWhereSet(coverage, s.coverage, n);
        // Mask and grain both work in s.coverage. The copy in the grain branch matters because
        // dithering changes the values in place, and the dab's own coverage must stay intact for
        // the next dab.
        coverage = s.coverage;
    } else if (s.grainy) {
        std::memcpy(s.coverage, coverage, n);
        coverage = s.coverage;
    }
    if (s.grainy) PaintDitherOpacity(s.coverage, s.coverage, s.carry, size, size, b->grain);
    SparkleOrSpeckle(size);
    // Blends the whole square, including pixels outside the target; the loop below writes back
    // just the rows and columns in part.
    s.blend(s.pixels, s.colourTile, coverage, n);
    const int32_t count = part.right - part.left + 1;
    for (int32_t y = part.top; y <= part.bottom; ++y) {
        uint8_t* row = UndoImageRowForWrite(s.target, 0, r.left + part.left, r.top + y, 1);
        if (row)
            std::memcpy(row, s.pixels + (size_t(y) * size + part.left) * s.bpp,
                        size_t(count) * s.bpp);
    }
    const InclusiveRect written{r.left + part.left, r.top + part.top, r.left + part.right,
                                r.top + part.bottom};
    UndoImageAddChanged(s.target, &written);
}

// A dab of the line walk at (x, y) of the main or the mirror line.
void Dab(Line& line, int32_t x, int32_t y, const int* order) {
    ImageStroke& s = S();
    const int32_t d = s.dab.minDistance;
    // Positions closer than the minimum distance on both axes lay no dab, yet they still advance
    // the taper, which counts visited positions. The start value kStrokeNoDab lies so far off that
    // the first dab passes.
    if (std::abs(line.lastDabX - x) < d && std::abs(line.lastDabY - y) < d) {
        StrokeTaperStep(s.brush, &s.taper, &s.dab);
        return;
    }
    // Recorded even when the dab turns out to lie outside the target, so the spacing runs on
    // unbroken when the stroke comes back in.
    line.lastDabX = x, line.lastDabY = y;
    const int32_t size = s.dab.size;
    if (size >= 1) {
        const InclusiveRect r{x - s.dab.half, y - s.dab.half, x - s.dab.half + size - 1,
                              y - s.dab.half + size - 1};
        InclusiveRect clipped;
        if (RectIntersect(&clipped, &r, &s.bounds)) {
            ++s.dabs;
            PaintCell(r);
            // The dab is painted by now; the cache gathers the clipped area and calls FlushTile
            // for the tiles the stroke has left.
            StrokeTilesAddDab(&line.cache, &clipped, order, FlushTile, nullptr);
        }
    }
    StrokeTaperStep(s.brush, &s.taper, &s.dab);
}

struct WalkContext {
    Line* line;
    const int* order;
};

void VisitDab(int32_t x, int32_t y, void* context) {
    auto* w = static_cast<WalkContext*>(context);
    Dab(*w->line, x, y, w->order);
}

// Equal points occur at the start of a line, where one dab is enough. For a step of at most one
// pixel both ends are offered and the distance test in Dab drops what is too close; longer moves
// go through StrokeWalkLine.
void Walk(Line& line, int32_t x, int32_t y, const int* order) {
    if (line.lastX == x && line.lastY == y) {
        Dab(line, x, y, order);
    } else if (std::abs(line.lastX - x) <= 1 && std::abs(line.lastY - y) <= 1) {
        Dab(line, line.lastX, line.lastY, order);
        Dab(line, x, y, order);
    } else {
        WalkContext context{&line, order};
        StrokeWalkLine(line.lastX, line.lastY, x, y, VisitDab, &context);
    }
    line.lastX = x, line.lastY = y;
}

void ResetFrameChoice() {
    ImageStroke& s = S();
    s.frameIndex = -1;
    s.state = kNoState;
    s.startFlag = 0;
}

void LineWalkPoint(int32_t x, int32_t y) {
    ImageStroke& s = S();
    // Snapping comes before the comparison with the last point, so mouse moves inside one grid
    // cell end in the early return.
    GridSnapPoint(&x, &y);
    if (s.first) {
        ResetFrameChoice();
        s.main.lastX = x, s.main.lastY = y;
        if (s.brush->mirror) {
            InclusiveRect page{0, 0, 479, 0};
            if (s.doc) DocPageRect(s.doc, &page);
            s.mirrorAxis = page.right;
            // With a page whose right edge is 479, x 100 is mirrored to 379. The same right edge
            // serves as the axis for the rest of the stroke.
            s.mirror.lastX = s.mirrorAxis - x, s.mirror.lastY = y;
            s.mirror.lastDabX = s.mirror.lastDabY = kStrokeNoDab;
        }
        s.first = 0;
        s.main.lastDabX = s.main.lastDabY = kStrokeNoDab;
        StrokeTilesReset(&s.main.cache, s.side);
        StrokeTilesReset(&s.mirror.cache, s.side);
    } else if (x == s.main.lastX && y == s.main.lastY) {
        return;
    }
    // The corner orders need the old last point, so they are taken before Walk moves it.
    const int* order = StrokeCornerOrder(s.main.lastX, s.main.lastY, x, y, 0);
    if (s.brush->mirror) {
        const int* mirrorOrder = StrokeCornerOrder(s.main.lastX, s.main.lastY, x, y, 1);
        // Both walks step the shared taper. Putting taper and brush size back after the mirror
        // line makes the main line start from the same size; otherwise one move would shrink the
        // brush twice. The dab is rebuilt only if the size really changed.
        const StrokeTaper saved = s.taper;
        const int32_t savedSize = s.brush->size;
        Walk(s.mirror, s.mirrorAxis - x, y, mirrorOrder);
        s.taper = saved;
        if (s.brush->size != savedSize) {
            s.brush->size = savedSize;
            StrokeDabBuild(s.brush, &s.dab);
        }
    }
    Walk(s.main, x, y, order);
    // Emptying both caches after each point brings the whole move to the screen before the call
    // returns. Without a mirror the second cache is empty from its reset.
    StrokeTilesFlushAll(&s.main.cache, FlushTile, nullptr);
    StrokeTilesFlushAll(&s.mirror.cache, FlushTile, nullptr);
}

// The snapped modes show each cell at once and do not use the tile cache.
void PaintAndShow(int32_t x, int32_t y) {
    ImageStroke& s = S();
    const int32_t size = s.dab.size;
    const InclusiveRect r{x - s.dab.half, y - s.dab.half, x - s.dab.half + size - 1,
                          y - s.dab.half + size - 1};
    InclusiveRect clipped;
    if (!RectIntersect(&clipped, &r, &s.bounds)) return;
    ++s.dabs;
    PaintCell(r);
    Show(&clipped);
}

void SnappedPoint(int32_t x, int32_t y) {
    ImageStroke& s = S();
    if (s.dab.size < 1) return;
    GridSnapPoint(&x, &y);
    if (s.first) {
        s.first = 0;
    } else {
        const int32_t dx = std::abs(s.main.lastDabX - x), dy = std::abs(s.main.lastDabY - y);
        if (dx < s.dab.minDistance && dy < s.dab.minDistance) return;
        // A purely diagonal step gets an extra cell that joins the two by their sides: from (0, 0)
        // to (24, 24) it paints (0, 24) first, then (24, 24).
        if (dx == dy) PaintAndShow(s.main.lastDabX, y);
    }
    s.main.lastDabX = x, s.main.lastDabY = y;
    PaintAndShow(x, y);
}

void VisitSnapped(int32_t x, int32_t y, void*) {
    SnappedPoint(x, y);
}

void HandlePoint(int32_t x, int32_t y) {
    ImageStroke& s = S();
    const int32_t mode = s.brush->pointMode;
    if (mode == 0) {
        LineWalkPoint(x, y);
    } else if (mode == 1) {
        SnappedPoint(x, y);
    } else {
        // The other modes walk between raw points and snap each visited position, so a fast mouse
        // move skips no cells. The raw point is kept apart because walking from snapped points
        // would bend the path.
        if (s.first) {
            SnappedPoint(x, y);
        } else {
            StrokeWalkLine(s.rawX, s.rawY, x, y, VisitSnapped, nullptr);
        }
        s.rawX = x, s.rawY = y;
    }
}

void FreeBuffers() {
    ImageStroke& s = S();
    // The tile, pixel, coverage and carry pointers all point into this block and become invalid
    // with it.
    MemFree(s.block);
    s.block = nullptr;
}

} // namespace

void BrushImageRecolorGrays(ImageFrame* image) {
    if (FrameGetBytesPerPixel(image) != 3) return;
    uint8_t primary[3], secondary[3];
    ColorsPrimaryRgb(primary);
    ColorsSecondaryRgb(secondary);
    for (int32_t y = 0; y < FrameGetHeight(image); ++y) {
        uint8_t* p = FrameGetPixelPtr(image, 0, y, 1);
        if (!p) continue;
        for (int32_t x = 0; x < FrameGetWidth(image); ++x, p += 3) {
            // Only exact grays match. The else keeps a primary colour that is itself gray 102 from
            // being turned into the secondary one.
            if (p[0] == 153 && p[1] == 153 && p[2] == 153)
                std::memcpy(p, primary, 3);
            else if (p[0] == 102 && p[1] == 102 && p[2] == 102)
                std::memcpy(p, secondary, 3);
        }
    }
}

void BrushLoadImage(BrushSettings* brush, ImageFrame* image, const char* options) {
    if (!image) return;
    if (!brush) {
        FrameFree(image);
        return;
    }
    FrameFree(brush->brushImage);
    brush->colorKey = 1;
    brush->randomFrames = brush->directionFrames = brush->startImage = brush->endImage = 0;
    brush->brushImage = image;
    brush->frameCount = 0;
    // Recolouring comes before the key is read below, so a gray key pixel and the pixels like it
    // change together and still match.
    BrushImageRecolorGrays(image);
    const int32_t w = FrameGetWidth(image), h = FrameGetHeight(image);
    // The side of one square frame. An image 24 wide and 240 high gives c 24 and a strip of 10
    // frames.
    const int32_t c = std::min({w, h, kStrokeMaxSize});
    if (c < 1) {
        FrameFree(image);
        brush->brushImage = nullptr;
        return;
    }
    const int32_t strip = std::max(h / c, 1);
    if (options) {
        // Options without "/r" make a direction brush; null options leave the frames to run in
        // turn. A direction brush counts its 6 turn frames here, and the start and end images
        // follow as frames 6 to 9.
        if (Contains(options, "/n")) brush->colorKey = 0;
        if (Contains(options, "/r")) {
            brush->randomFrames = 1;
            brush->frameCount = strip;
        } else {
            brush->directionFrames = 1;
            brush->startImage = Contains(options, "/s") ? 1 : 0;
            brush->endImage = Contains(options, "/e") ? 1 : 0;
            brush->frameCount = 6;
        }
    } else {
        brush->frameCount = strip;
    }
    // The key is the bottom-left pixel of the first frame.
    if (FrameGetBytesPerPixel(image) == 3) {
        if (const uint8_t* p = FrameGetPixelPtr(image, 0, c - 1, 0))
            std::memcpy(Engine().key, p, 3);
    }
    // A keyed frame is used at its full side. Without a key the tip cuts a piece from the frame,
    // so the size just has to fit inside it.
    if (brush->colorKey)
        brush->size = c;
    else
        brush->size = std::min(brush->size, c);
    if (brush->directionFrames) brush->spacing = 100;
}

int StrokeDirectionFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* state) {
    const int32_t dx = x1 - x0, dy = y1 - y0;
    int32_t d;
    if (dx == 0 && dy == 0) {
        d = *state;
    } else {
        // The slope is |dy| / |dx| in 16.16, in 64 bits so the shift can't overflow. The limits
        // are about 0.414 and 2.414, the tangents of 22.5 and 67.5 degrees, which gives each
        // direction a 45 degree sector. For dx 10, dy 4 gives 26214 and direction 4, dy 5 gives
        // 32768 and direction 5.
        const int64_t slope = dx == 0 ? 0x7FFFFFFF : (int64_t(std::abs(dy)) << 16) / std::abs(dx);
        if (slope <= 27145)
            d = dx < 0 ? 0 : 4;
        else if (slope >= 158219)
            d = dy < 0 ? 2 : 6;
        else
            d = dx < 0 ? (dy < 0 ? 1 : 7) : (dy < 0 ? 3 : 5);
    }
    if (d < 0 || d > 7) d = 4;
    // Without an entry side the stroke counts as having come straight in: direction 4 gives state
    // 0.
    if (*state < 0 || *state > 7) *state = (d + 4) % 8;
    const int value = DirectionFrameTable[*state][d];
    *state = (d + 4) % 8;
    return value;
}

void RectMirrorInArea(const InclusiveRect* rect, InclusiveRect* result, int32_t width,
                      int32_t height, int mirrorX, int mirrorY) {
    // The edges are inclusive and change places: in a width of 100, 10 to 19 becomes 80 to 89. The
    // result is stored last, so it may be the same object as rect.
    InclusiveRect r = *rect;
    if (mirrorX) r.left = width - 1 - rect->right, r.right = width - 1 - rect->left;
    if (mirrorY) r.top = height - 1 - rect->bottom, r.bottom = height - 1 - rect->top;
    *result = r;
}

void SparklesApply(uint8_t* tile, int32_t s) {
    if (s < 3 || s > kStrokeMaxSize) return;
    uint32_t& state = Engine().sparkle;
    const int32_t n = s * s;
    static constexpr uint8_t kA[9] = {153, 204, 153, 204, 255, 204, 153, 204, 153};
    static constexpr uint8_t kB[9] = {204, 153, 204, 153, 255, 153, 204, 153, 204};
    // The generator steps once per pixel, but just the first step of each row places a mark, so a
    // tile gets s marks of 3 x 3 pixels.
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t old = state;
        state = old * 2;
        if (old & (1u << 17)) state ^= 0x27;
        if (i % s) continue;
        const int32_t at = int32_t(state % uint32_t(n));
        const int32_t row = at / s, column = at % s;
        // Near the right or bottom edge the mark grows backwards: with s 10, column 7 covers 7 to
        // 9 and column 8 covers 8 down to 6.
        const int32_t stepX = column > s - 3 ? -1 : 1, stepY = row > s - 3 ? -1 : 1;
        const uint8_t* pattern = i % 2 ? kB : kA;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                uint8_t* p = tile + ((row + r * stepY) * s + column + c * stepX) * 3;
                p[0] = p[1] = p[2] = pattern[r * 3 + c];
            }
    }
}

void SpecklesApply(uint8_t* tile, int32_t s) {
    if (s < 6) return;
    s = std::min(s, kStrokeMaxSize);
    uint8_t ring[kStrokeMaxSize * kStrokeMaxSize];
    BrushRingPattern(ring, s * s, s);
    int32_t* levels = Engine().speckleLevels;
    // Pixels with ring value 0 keep the brush colour; the others take one of four grays by the low
    // two bits.
    for (int32_t i = 0; i < s * s; ++i)
        if (ring[i]) std::memset(tile + i * 3, levels[ring[i] & 3], 3);
    // Moves the grays on for the next tile: 102, 153, 204, 255 and back to 102. The reset keeps
    // them within a byte.
    for (int k = 0; k < 4; ++k) {
        levels[k] += 51;
        if (levels[k] >= 256) levels[k] = 102;
    }
}

void StrokeImagePatternsReset() {
    // These start values repeat the initialisers in ImageEngine and must change together with
    // them.
    Engine().sparkle = 0xDEADBABA;
    const int32_t levels[4] = {255, 102, 153, 204};
    std::memcpy(Engine().speckleLevels, levels, sizeof levels);
}

int StrokeImageBegin(HWND canvas, UndoImage* target, int32_t originX, int32_t originY,
                     BrushSettings* brush) {
    StrokeImageEnd(0);
    if (!brush || !target) return 0;
    ImageStroke& s = S();
    // s.brush stays null until the buffers exist, so after a refusal below the stroke is inactive
    // and StrokeImageEnd has nothing to undo.
    s = ImageStroke{};
    s.canvas = canvas, s.target = target, s.originX = originX, s.originY = originY;
    s.doc = PicWndCurrentDoc();
    if (s.doc) {
        if (canvas) PicWndUpdate(canvas);
        if (!ViewBeginRender(s.doc)) return 0;
    }
    // The edges are inclusive, so an all-zero rectangle would already hold the pixel (0, 0).
    RectSetEmpty(&s.changed);
    if (!UndoImageInfo(target, 0, &s.width, &s.height, &s.bpp, &s.type)) return 0;
    if (s.bpp != 1 && s.bpp != 3 && s.bpp != 4) return 0;
    StrokeTaperSetup(brush, &s.taper);
    brush->size = std::clamp(brush->size, 0, kStrokeMaxSize);
    s.side = StrokeTileSide(std::max(brush->size, 1), s.bpp);
    const size_t square = size_t(s.side) * s.side;
    // Two pixel squares, two coverage squares and three rows of side + 1 carry values. Side 24 at
    // 3 bytes needs 3456 + 1152 + 150 = 4758. The parts before the carry rows add up to an even
    // number, which keeps the 16-bit values aligned.
    const size_t bytes = 2 * square * s.bpp + 2 * square + (size_t(s.side) + 1) * 2 * 3;
    s.block = static_cast<uint8_t*>(MemAlloc(bytes));
    if (!s.block) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return 0;
    }
    s.colourTile = s.block;
    s.pixels = s.colourTile + square * s.bpp;
    s.coverage = s.pixels + square * s.bpp;
    s.keyCoverage = s.coverage + square;
    s.carry = reinterpret_cast<int16_t*>(s.keyCoverage + square);
    s.brush = brush;
    FrameSetFlag(UndoImageGet(target, 0), 1);
    s.maskRow = s.bpp == 3 ? PaintMaskRow3 : s.bpp == 4 ? PaintMaskRow4 : PaintMaskRow1;
    s.blend = MergeSelect(brush->blendMode, s.bpp);
    s.grainy = brush->ink == kBrushInkGrainy;
    if (brush->colorSource == kBrushColorPrimary)
        ColorsPrimaryForFrame(s.type, &brush->color);
    else if (brush->colorSource == kBrushColorSecondary)
        ColorsSecondaryForFrame(s.type, &brush->color);
    PaintFillRowColor(UndoImageGet(target, 0), s.colourTile, int32_t(square), &brush->color);
    s.mask = s.doc ? DocSelectionMask(s.doc) : nullptr;
    s.masking = s.mask || PaintProtectBlack();
    // The frame strip serves only targets of its own pixel size.
    if (brush->brushImage && brush->frameCount >= 1 &&
        FrameGetBytesPerPixel(brush->brushImage) == s.bpp) {
        s.frames = 1;
        // Must be computed like c in BrushLoadImage, or the frames would be cut at the wrong
        // height.
        s.frameSide = std::min(
            {FrameGetWidth(brush->brushImage), FrameGetHeight(brush->brushImage), kStrokeMaxSize});
        s.holder.image = brush->brushImage;
    }
    StrokeDabBuild(brush, &s.dab);
    s.first = 1;
    s.bounds = {0, 0, s.width - 1, s.height - 1};
    // A direction brush paints in cells of its own size, so it replaces the user's grid for the
    // stroke. gridSaved makes StrokeImageEnd restore it exactly when it was saved.
    if (brush->directionFrames && s.frames) {
        GridSave();
        GridSet(1, brush->size / 2, brush->size / 2, std::max(brush->size, 1),
                std::max(brush->size, 1));
        s.gridSaved = 1;
    }
    ResetFrameChoice();
    return 1;
}

void StrokeImageAddPoint(int32_t x, int32_t y, int32_t windowX, int32_t windowY) {
    ImageStroke& s = S();
    if (!s.brush) return;
    const int outline = s.doc && BrushCursorIsCurrent();
    // The outline is taken off before painting and put back afterwards, so the redraw doesn't mix
    // with it.
    if (outline) BrushOutlineShow(s.canvas, 0, 0, 0);
    HandlePoint(x - s.originX, y - s.originY);
    if (outline) BrushOutlineShow(s.canvas, windowX, windowY, 1);
}

int StrokeImageIsActive() {
    return S().brush ? 1 : 0;
}

void StrokeImageEnd(int skipEnd) {
    ImageStroke& s = S();
    BrushSettings* b = s.brush;
    if (!b) return;
    // The extra point lets PaintCell release the held last cell, now with an end frame because
    // endMode is set. It is already in target coordinates and must come before GridRestore, since
    // it snaps to the stroke's own grid.
    if (!skipEnd && b->endImage && b->directionFrames && s.frames) {
        s.endMode = 1;
        static constexpr int8_t kToward[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                                 {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
        const int32_t st = s.state;
        const int32_t dx = st >= 0 && st < 8 ? kToward[st][0] : 1;
        const int32_t dy = st >= 0 && st < 8 ? kToward[st][1] : 0;
        HandlePoint(s.main.lastDabX + 24 * dx, s.main.lastDabY + 24 * dy);
        s.endMode = 0;
    }
    if (s.gridSaved) GridRestore();
    ResetFrameChoice();
    StrokeTilesFlushAll(&s.main.cache, FlushTile, nullptr);
    // The taper changed the brush's size, so the tip is rebuilt for the restored one, with the
    // outline hidden meanwhile.
    if (StrokeTaperRestore(b, &s.taper)) {
        const int outline = s.doc && BrushCursorIsCurrent();
        if (outline) BrushOutlineShow(s.canvas, 0, 0, 0);
        TipBuild(b);
        if (outline) BrushOutlineShow(s.canvas, kBrushOutlineLastPoint, 0, 1);
    }
    FrameSetFlag(UndoImageGet(s.target, 0), 0);
    FreeBuffers();
    // Ends the stroke, while doc, changed area and dab count stay for the redraw below and for the
    // query functions until the next begin.
    s.brush = nullptr;
    if (s.doc && !RectIsEmpty(&s.changed)) PicWndRedrawDocRect(s.doc, &s.changed, 0, 1, 1);
}

InclusiveRect StrokeImageChangedRect() {
    return S().changed;
}

int32_t StrokeImageDabCount() {
    return S().dabs;
}
