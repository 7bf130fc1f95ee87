/*
 * Turns a palette into lookup tables indexed by 15-bit colour. ConvBuildInverseTable grows a box
 * around every entry, pass by pass, until the cells run out or the entries stop gaining new ones.
 * ConvBuildPartnerTable then reads such a finished table to derive a second one. Neither keeps
 * state between calls.
 */
#include "image/inverse_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/memory.h"
#include "win/memory.h"

namespace {

struct MemFreer {
    void operator()(void* p) const { MemFree(p); }
};

constexpr int kProgressStep = 4096;

} // namespace

uint8_t* ConvBuildInverseTable(const uint8_t (*entries)[3], int count, uint8_t* table,
                               FrameProgressFn progress, bool everyPass) {
    // Set only when the table is allocated here, so a failure below frees that one and leaves a
    // caller's buffer alone.
    std::unique_ptr<uint8_t, MemFreer> own;
    if (!table) {
        own.reset(static_cast<uint8_t*>(MemAlloc(kInverseTableCells)));
        if (!own) return nullptr;
        table = own.get();
    }
    std::memset(table, 0, kInverseTableCells);
    count = std::clamp(count, 0, 256);
    if (count == 0 || !entries) return own ? own.release() : table;

    std::unique_ptr<uint8_t, MemFreer> claimed(
        static_cast<uint8_t*>(MemAllocFlags(kInverseTableCells, GMEM_ZEROINIT)));
    if (!claimed) return nullptr;
    bool active[256];
    std::fill(active, active + count, true);
    int unclaimed = kInverseTableCells;
    bool anyActive = true;
    for (int radius = 0; anyActive || (everyPass && radius <= 32); ++radius) {
        anyActive = false;
        for (int e = 0; e < count; ++e) {
            if (!active[e] && !everyPass) continue;
            // Set again by the first cell claimed: an entry with the 5-bit colour of an earlier
            // one claims nothing at radius 0 and, without everyPass, drops out.
            active[e] = false;
            const int r5 = entries[e][0] >> 3, g5 = entries[e][1] >> 3, b5 = entries[e][2] >> 3;
            for (int r = std::max(0, r5 - radius); r <= std::min(31, r5 + radius); ++r)
                for (int g = std::max(0, g5 - radius); g <= std::min(31, g5 + radius); ++g)
                    for (int b = std::max(0, b5 - radius); b <= std::min(31, b5 + radius); ++b) {
                        const int cell = b << 10 | g << 5 | r;
                        // Each pass scans the whole box again, so this test keeps a cell with the
                        // entry that reached it at the smallest radius.
                        if (claimed.get()[cell]) continue;
                        claimed.get()[cell] = 1;
                        table[cell] = static_cast<uint8_t>(e);
                        active[e] = anyActive = true;
                        if (--unclaimed == 0) return own ? own.release() : table;
                        // The first report is 9216 (28,672 cells left), the last 15360 (4,096
                        // left), as the return above comes before one for zero.
                        if (progress && unclaimed % kProgressStep == 0)
                            progress(16384 - unclaimed / 4, 16384, 0);
                    }
        }
    }
    return own ? own.release() : table;
}

void ConvBuildPartnerTable(const uint8_t (*entries)[3], const uint8_t* first, uint8_t* second,
                           int refine) {
    auto level = [](int n) { return n == 31 ? 255 : n * 8; };
    for (int i = 0; i < kInverseTableCells; ++i) {
        if (!refine) {
            second[i] = first[i];
            continue;
        }
        // With refine, second must not be the same buffer as first, which is still read at other
        // cells. A red level of 80 whose entry has 90 mirrors to 70, red cell 8.
        const uint8_t* p = entries[first[i]];
        const int n[3] = {i & 31, (i >> 5) & 31, (i >> 10) & 31}; // R, G, B
        int mirrored[3];
        for (int c = 0; c < 3; ++c) mirrored[c] = std::clamp(2 * level(n[c]) - p[c], 0, 255);
        second[i] = first[InverseCell(mirrored[0], mirrored[1], mirrored[2])];
    }
}
