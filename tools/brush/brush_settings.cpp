/*
 * Creates, frees and edits brush records. Creation frees the old record, fills a zeroed new one
 * with defaults and hands over the painting room's reference, with the outline hidden meanwhile.
 * Most setters return the value they replace, so a caller can put it back later. Locks are checked
 * by the plain size, shape, soft edge and density setters; the rest write regardless. Few values
 * are range-checked here, so callers must keep the ranges noted in the record.
 */
#include "tools/brush/brush_settings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/memory.h"
#include "core/warnings.h"
#include "document/picture_window.h"
#include "resources/resource.h"
#include "tools/brush/brush_outline.h"
#include "tools/brush/brush_tip.h"
#include "win/win32.h"

namespace {

// Relies on a zeroed record: whatever is not set here stays 0, which means primary colour, plain
// effect, no locks and no image.
void SetDefaults(BrushSettings* b, int image) {
    b->color.model = kColorModelGray;
    b->color.gray = 0;
    ColorsConvert(&b->color, &b->color, kColorModelGray);
    b->sourceKind = image ? kBrushSourceTarget : kBrushSourceNone;
    b->shape = kBrushShapeRound;
    b->ink = image ? 0 : kBrushInkPlain;
    b->size = 20;
    b->density = 255;
    b->densityPercent = 100;
    b->grain = 50;
    b->spacing = image ? 0 : 25;
}

// Drops the painting room's reference before the memory goes, so the outline code finds null and
// not a dangling pointer.
void ReleaseRecord(BrushSettings* brush) {
    if (!brush) return;
    if (PaintingRoomBrush == brush) PaintingRoomBrush = nullptr;
    FrameFree(brush->brushImage);
    MemFree(brush);
}

BrushSettings* Create(BrushSettings* old, int image) {
    const int pictureOpen = PicWndCurrentDoc() != nullptr;
    // The hide must come before the release: once the room's brush is null, BrushOutlineUpdate
    // refuses every request and the drawn outline would stay on screen.
    if (pictureOpen) BrushOutlineShow(PicWndCurrentWindow(), 0, 0, 0);
    // Must be read before ReleaseRecord, which clears the room's reference.
    const bool wasRoomBrush = old && old == PaintingRoomBrush;
    ReleaseRecord(old);
    auto* brush = static_cast<BrushSettings*>(MemAllocFlags(sizeof(BrushSettings), GMEM_ZEROINIT));
    // The old record is already gone at this point, so after a failure the caller must drop its
    // pointer; the room has no brush if it used that record.
    if (!brush) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return nullptr;
    }
    SetDefaults(brush, image);
    // The outline reads the painting room's brush: it must never see the freed record.
    if (wasRoomBrush) PaintingRoomBrush = brush;
    if (pictureOpen && BrushCursorIsCurrent())
        BrushOutlineShow(PicWndCurrentWindow(), kBrushOutlineLastPoint, 0, 1);
    return brush;
}

} // namespace

BrushSettings* BrushCreate(BrushSettings* old) {
    return Create(old, 0);
}

BrushSettings* BrushCreateImage(BrushSettings* old) {
    return Create(old, 1);
}

void BrushFree(BrushSettings* brush) {
    ReleaseRecord(brush);
}

void BrushFreeImage(BrushSettings* brush) {
    ReleaseRecord(brush);
}

void BrushSetSize(BrushSettings* brush, int32_t value) {
    if (brush && !(brush->locks & kBrushLockSize)) brush->size = value;
}

// Ignores the size lock, unlike BrushSetSize.
void BrushSetSizeUnlocked(BrushSettings* brush, int32_t value) {
    if (brush) brush->size = value;
}

int BrushSetShape(BrushSettings* brush, int32_t id, const char* name) {
    if (!brush || (brush->locks & kBrushLockShape)) return 0;
    const int32_t old = brush->shape;
    brush->shape = id;
    // Built-in shapes succeed at once and ignore the name.
    if (id != kBrushShapeCustom) return 1;
    if (name && TipLoadCustom(brush, name)) {
        // Reloading the current tip passes the record's own path, which needs no copy onto itself.
        if (name != brush->customTipPath)
            lstrcpyn(brush->customTipPath, name, sizeof brush->customTipPath);
        return 1;
    }
    // The stored path is replaced only after a successful load, so it still names the old custom
    // tip, which is loaded again in case the failed attempt disturbed the mask.
    brush->shape = old;
    if (old == kBrushShapeCustom) TipLoadCustom(brush, brush->customTipPath);
    return 0;
}

int BrushSetShapeUnlocked(BrushSettings* brush, int32_t id) {
    if (!brush) return 0;
    brush->shape = id;
    return 1;
}

int32_t BrushSetInk(BrushSettings* brush, int32_t value) {
    if (!brush) return kBrushInkPlain;
    return std::exchange(brush->ink, value);
}

int32_t BrushSetInkImage(BrushSettings* brush, int32_t value) {
    return BrushSetInk(brush, value);
}

int32_t BrushSetGrain(BrushSettings* brush, int32_t value) {
    if (!brush) return 255;
    return std::exchange(brush->grain, value);
}

int32_t BrushSetGrainPercent(BrushSettings* brush, int32_t percent) {
    if (!brush) return 255;
    // Rounds to the nearest step: 50 percent gives 12800 / 100 = 128 and 100 percent gives 255.
    // The clamp catches percentages outside 0..100; BrushSetGrain stores its value as given.
    return std::exchange(brush->grain, std::clamp((percent * 255 + 50) / 100, 0, 255));
}

void BrushSetEdgeSoftness(BrushSettings* brush, int32_t value) {
    if (brush && !(brush->locks & kBrushLockSoftEdge)) brush->softEdge = value;
}

// When locked, the return value equals the density still in force, so it does not tell whether the
// change was made.
int32_t BrushSetDensity(BrushSettings* brush, int32_t value) {
    if (!brush) return 255;
    const int32_t old = brush->density;
    if (!(brush->locks & kBrushLockDensity)) brush->density = value;
    return old;
}

// Not covered by the density lock, so the effective density of a locked brush can still change.
int32_t BrushSetDensityPercent(BrushSettings* brush, int32_t value) {
    if (!brush) return 0;
    return std::exchange(brush->densityPercent, value);
}

void BrushSetColor(BrushSettings* brush, const ColorRecord* color) {
    if (!brush || !color) return;
    brush->color = *color;
    // Converts in place after the copy, taking the colour's own model as the source for the
    // others.
    ColorsConvert(&brush->color, &brush->color, color->model);
    brush->colorSource = kBrushColorOwn;
    brush->effectMode = kBrushEffectPlain;
}

int32_t BrushSetBlendMode(BrushSettings* brush, int32_t value) {
    if (!brush) return 0;
    return std::exchange(brush->blendMode, value);
}

int32_t BrushSetPointMode(BrushSettings* brush, int32_t value) {
    if (!brush) return 0;
    return std::exchange(brush->pointMode, value);
}

int32_t BrushSetPointModeImage(BrushSettings* brush, int32_t value) {
    return BrushSetPointMode(brush, value);
}

void BrushSetBuildUp(BrushSettings* brush, int on) {
    // The field has the opposite sense: build-up on stores 0, off stores 1.
    if (brush) brush->workCopy = on == 0 ? 1 : 0;
}

int32_t BrushSetEffect(BrushSettings* brush, int32_t value) {
    if (!brush) return 0;
    return std::exchange(brush->effectMode, value);
}

int32_t BrushSetEffectParam(BrushSettings* brush, int32_t value) {
    if (!brush) return 0;
    return std::exchange(brush->effectParam, value);
}

int32_t BrushSetTaper(BrushSettings* brush, int32_t value) {
    if (!brush) return 0;
    // Out-of-range values are stored at the limit: 150 becomes 99.
    return std::exchange(brush->taper, std::clamp(value, -99, 99));
}

int32_t BrushSetSpacing(BrushSettings* brush, int32_t value) {
    if (!brush) return 0;
    return std::exchange(brush->spacing, value);
}

void BrushSetMirror(BrushSettings* brush, int on) {
    if (brush) brush->mirror = on ? 1 : 0;
}

int32_t BrushGetSize(const BrushSettings* brush) {
    return brush ? brush->size : 0;
}

int32_t BrushGetShape(const BrushSettings* brush) {
    return brush ? brush->shape : kBrushShapeRound;
}

int32_t BrushGetInk(const BrushSettings* brush) {
    return brush ? brush->ink : kBrushInkPlain;
}

int32_t BrushGetGrain(const BrushSettings* brush) {
    return brush ? brush->grain : 255;
}

int32_t BrushGetDensity(const BrushSettings* brush) {
    return brush ? brush->density : 255;
}

int32_t BrushGetDensityPercent(const BrushSettings* brush) {
    return brush ? brush->densityPercent : 0;
}

int32_t BrushGetBlendMode(const BrushSettings* brush, int32_t* flag) {
    // The flag shares the locks word but guards no setter here. It is written even without a
    // record, so the caller's variable is set in either case.
    if (flag) *flag = brush && (brush->locks & kBrushBlendFlag) ? 1 : 0;
    return brush ? brush->blendMode : 0;
}

int32_t BrushEffectiveDensity(const BrushSettings* brush) {
    // Adding 50 rounds to nearest: density 255 at 50 percent gives 12800 / 100 = 128. A null
    // record gives 0 here, though BrushGetDensity gives 255.
    return brush ? (brush->density * brush->densityPercent + 50) / 100 : 0;
}
