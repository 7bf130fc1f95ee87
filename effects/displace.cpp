// The displacement engine: one worker per pixel size over the slot rows of each image row.
#include "effects/displace.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/effect_framework.h"
#include "resources/resource.h"
#include "win/memory.h"
#include "win/user.h"

namespace {

// Gives 0 so that a failing caller can show the warning and return in one statement.
int32_t Warn(int32_t id) {
    EffectContext* c = FxContext();
    if (c && c->message) c->message(id);
    return 0;
}

// The cell index restarts at 0 at the area's left edge and wraps at the table width, so the
// pattern is tied to the area and not to the image. Columns beyond the image repeat its edge
// pixel: with maxX 9, x 8 and dx 5 the pixel read is 9.
template <int B>
void DisplaceRow(const uint8_t* const* slots, const DisplacementCell* cells, int32_t width,
                 int32_t first, int32_t last, int32_t maxX, uint8_t* out) {
    int32_t c = 0;
    for (int32_t x = first; x <= last; ++x, out += B) {
        const DisplacementCell& cell = cells[c];
        const int32_t sx = std::clamp(x + cell.dx, 0, maxX);
        std::memcpy(out, slots[cell.slot] + size_t(sx) * B, B);
        if (++c == width) c = 0;
    }
}

typedef void (*DispWorkerFn)(const uint8_t* const*, const DisplacementCell*, int32_t, int32_t,
                             int32_t, int32_t, uint8_t*);

} // namespace

int32_t FxDispAlloc(DisplacementTable* t) {
    if (!t || t->width <= 0 || t->height <= 0 || t->slotsPerRow <= 0) return 0;
    // Cells come first and the slot lists directly behind them. An 8 x 8 table with 4 slots takes
    // 512 + 128 = 640 bytes. The sums are 64-bit so that large dimensions reach the limit test
    // without wrapping.
    const int64_t cellBytes = int64_t(t->height) * t->width * int64_t(sizeof(DisplacementCell));
    const int64_t size = cellBytes + int64_t(t->height) * t->slotsPerRow * 4;
    if (size > kDispMaxBytes) return Warn(IDS_NO_MEMORY_OPERATION);
    if (t->block) {
        FxMemUnlock(t->block);
        // The block may move, so earlier cells and slotLists pointers are stale from here until
        // they are set again below. When resizing fails the old block still exists and has to be
        // freed.
        HGLOBAL grown = FxMemReAlloc(t->block, SIZE_T(size), GMEM_MOVEABLE);
        if (!grown) {
            FxDispFree(t);
            return Warn(IDS_NO_MEMORY_OPERATION);
        }
        t->block = grown;
    } else {
        t->block = FxMemAlloc(GMEM_FIXED, SIZE_T(size));
        if (!t->block) return Warn(IDS_NO_MEMORY_OPERATION);
    }
    auto* start = static_cast<uint8_t*>(FxMemLock(t->block));
    if (!start) {
        MessageBeep(0);
        return 0;
    }
    t->cells = reinterpret_cast<DisplacementCell*>(start);
    t->slotLists = reinterpret_cast<int32_t*>(start + cellBytes);
    return 1;
}

// Offsets get slots in order of first appearance: a row with 0, -1, 0, 2 gives the list 0, -1, 2
// and the cell slots 0, 1, 0, 2. Run it once per filled table, since a second run would take the
// indices for offsets.
int32_t FxDispCompact(DisplacementTable* t) {
    if (!t || !t->cells || !t->slotLists) return 0;
    for (int32_t j = 0; j < t->height; ++j) {
        int32_t* list = t->slotLists + size_t(j) * size_t(t->slotsPerRow);
        int32_t used = 0;
        for (int32_t i = 0; i < t->width; ++i) {
            DisplacementCell& cell = t->cells[size_t(j) * size_t(t->width) + size_t(i)];
            int32_t found = -1;
            for (int32_t s = 0; s < used && found < 0; ++s)
                if (list[s] == cell.slot) found = s;
            if (found < 0) {
                // Cells before this one already hold indices, so the table has to be filled anew
                // before another try.
                if (used == t->slotsPerRow) return 0;
                list[used] = cell.slot;
                found = used++;
            }
            cell.slot = found;
        }
        if (used < t->slotsPerRow) list[used] = kDispSlotEnd;
    }
    return 1;
}

int32_t FxDispFree(DisplacementTable* t) {
    if (!t) return 1;
    if (t->block) {
        FxMemUnlock(t->block);
        FxMemFree(t->block);
    }
    // With the pointers cleared, a second call does nothing and FxDispAlloc starts with a new
    // block.
    t->block = nullptr;
    t->cells = nullptr;
    t->slotLists = nullptr;
    return 1;
}

// The table must have been through FxDispAlloc and FxDispCompact, because each cell's slot is used
// directly as an index into the row pointers.
int32_t FxDisplace(DisplacementTable* t) {
    EffectContext* c = FxContext();
    if (!c || !t || !t->cells || !t->slotLists) return 0;
    DispWorkerFn worker = nullptr;
    switch (c->pixelBytes) {
    case 0:
    case 1: worker = DisplaceRow<1>; break;
    case 3: worker = DisplaceRow<3>; break;
    case 4: worker = DisplaceRow<4>; break;
    default: return 0;
    }
    const int32_t b = c->pixelBytes ? c->pixelBytes : 1;
    HGLOBAL pointerBlock = FxMemAlloc(GMEM_FIXED, SIZE_T(t->slotsPerRow) * sizeof(uint8_t*));
    auto* slots = static_cast<const uint8_t**>(FxMemLock(pointerBlock));
    if (!slots) {
        FxMemFree(pointerBlock);
        return 0;
    }
    // 1-bit sources unpack every row into one shared line: their slot rows are copied.
    const bool copies = FrameGetBytesPerPixel(c->source) == 0;
    // The worker reads from all slots of a row at once, so each slot needs a full-width line of
    // its own.
    std::vector<std::vector<uint8_t>> kept(copies ? size_t(t->slotsPerRow) : 0,
                                           std::vector<uint8_t>(size_t(c->sourceWidth) * b));
    ImageFrame* noted = FxSelectImage(nullptr);
    const InclusiveRect a = c->area;
    const int32_t span = c->sourceHeight - a.top - 1;
    const int32_t total = std::max(span * t->passCount, 1);
    // Progress runs on across passes: with 100 source rows, top 0 and two passes, span is 99, the
    // total 198, and pass 2 starts at 99.
    int32_t p = span * (t->passNumber - 1);
    int32_t j = 0, result = 1;
    for (int32_t y = a.top; y <= a.bottom && result; ++y) {
        FxSelectImage(c->destination);
        uint8_t* out = FxGetRow(0, a.left, y, 1);
        FxSelectImage(c->source);
        const int32_t* list = t->slotLists + size_t(j) * size_t(t->slotsPerRow);
        // The destination pointer doubles as the failure flag: a missing source row clears it,
        // which ends this loop and then the run.
        for (int32_t s = 0; s < t->slotsPerRow && list[s] != kDispSlotEnd && out; ++s) {
            const int32_t sy = std::clamp(y + list[s], 0, c->sourceHeight - 1);
            const uint8_t* row = FxGetRow(0, 0, sy, 0);
            if (row && copies) {
                std::memcpy(kept[size_t(s)].data(), row, kept[size_t(s)].size());
                row = kept[size_t(s)].data();
            }
            slots[s] = row;
            if (!row) out = nullptr;
        }
        if (!out || FxProgress(p, total, 1)) {
            result = 0;
            break;
        }
        worker(slots, t->cells + size_t(j) * size_t(t->width), t->width, a.left, a.right,
               c->sourceWidth - 1, out);
        // The next image row uses the next table row, starting over after the last one.
        if (++j == t->height) j = 0;
        ++p;
    }
    FxSelectImage(noted);
    FxMemUnlock(pointerBlock);
    FxMemFree(pointerBlock);
    return result;
}
