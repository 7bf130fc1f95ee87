// The program allocator and its table of reserved blocks.
#include "core/memory.h"

#include <cstring>

#include "win/memory.h"

namespace {

ReservedBlock gReserved[kReservedBlockCount];

// Largest request: the rounding below must not wrap.
constexpr size_t kMaxRequest = size_t(1) << 40;

void* AllocLocked(size_t bytes, unsigned flags) {
    HGLOBAL handle = GlobalAlloc(flags | GMEM_MOVEABLE, bytes);
    if (!handle) return nullptr;
    void* block = GlobalLock(handle);
    if (!block) GlobalFree(handle);
    return block;
}

void FreeLocked(void* block) {
    HGLOBAL handle = GlobalHandle(block);
    if (!handle) return;
    GlobalUnlock(handle);
    GlobalFree(handle);
}

ReservedBlock* EntryOf(const void* block) {
    for (ReservedBlock& entry : gReserved)
        if (entry.reserved && entry.block == block) return &entry;
    return nullptr;
}

// Clears an entry. A block still handed out stays with its holder as an ordinary block (its
// MemFree then frees it through its handle); a free one is freed now.
void ReleaseEntry(ReservedBlock& entry) {
    if (!entry.taken) FreeLocked(entry.block);
    entry = ReservedBlock{};
}

template <typename Match> int ReleaseWhere(Match match) {
    int released = 0;
    for (ReservedBlock& entry : gReserved) {
        if (!entry.reserved || !match(entry)) continue;
        ReleaseEntry(entry);
        ++released;
    }
    return released;
}

} // namespace

void* MemAlloc(size_t size) {
    return MemAllocFlags(size, 0);
}

void* MemAllocFlags(size_t size, unsigned flags) {
    if (size > kMaxRequest) return nullptr;
    if (!(flags & GMEM_ZEROINIT))
        if (void* block = MemTakeReserved(size)) return block;
    return AllocLocked((size + 16) / 16 * 16, flags & 0xFFFF);
}

void* MemRealloc(void* block, size_t size) {
    if (!block) return MemAlloc(size);
    if (size > kMaxRequest) return nullptr;
    size_t oldSize;
    if (const ReservedBlock* entry = EntryOf(block)) {
        oldSize = static_cast<size_t>(entry->size);
    } else {
        HGLOBAL handle = GlobalHandle(block);
        if (!handle) return nullptr;
        oldSize = GlobalSize(handle);
    }
    // A new block, so that the old one stays whole on failure and a reserved block goes back to
    // its pool instead of being resized behind the table's back.
    void* grown = AllocLocked((size + 15) / 16 * 16, 0);
    if (!grown) return nullptr;
    std::memcpy(grown, block, oldSize < size ? oldSize : size);
    MemFree(block);
    return grown;
}

void MemFree(void* block) {
    if (!block || MemReturnReserved(block)) return;
    FreeLocked(block);
}

size_t MemAvailable() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return status.dwAvailVirtual;
}

int MemAllocRows(uint8_t** rows, int n, int width, int bytesPerPixel) {
    if (n <= 0) n = 1;
    if (bytesPerPixel == 0) bytesPerPixel = 1;
    if (width < 0 || bytesPerPixel < 0) return 0;
    size_t rowSize = (size_t(width) * size_t(bytesPerPixel) + 15) / 16 * 16;
    auto* block = static_cast<uint8_t*>(MemAlloc(rowSize * size_t(n)));
    if (!block) return 0;
    for (int i = 0; i < n; ++i) rows[i] = block + size_t(i) * rowSize;
    return 1;
}

int MemReserve(int32_t size, int count, int32_t tag) {
    if (size < 0) return 0;
    int made = 0;
    for (ReservedBlock& entry : gReserved) {
        if (made >= count) break;
        if (entry.reserved) continue;
        void* block = AllocLocked(static_cast<size_t>(size), 0);
        if (!block) break;
        entry = ReservedBlock{block, size, 1, 0, tag};
        ++made;
    }
    return made == count ? 1 : 0;
}

void* MemTakeReserved(size_t size) {
    for (ReservedBlock& entry : gReserved) {
        if (entry.reserved && !entry.taken && static_cast<size_t>(entry.size) == size) {
            entry.taken = 1;
            return entry.block;
        }
    }
    return nullptr;
}

int MemReturnReserved(void* block) {
    ReservedBlock* entry = EntryOf(block);
    if (!entry) return 0;
    entry->taken = 0;
    return 1;
}

int MemReleaseTag(int32_t tag) {
    return ReleaseWhere([tag](const ReservedBlock& entry) { return entry.tag == tag; });
}

int MemReleaseAll() {
    return ReleaseWhere([](const ReservedBlock&) { return true; });
}
