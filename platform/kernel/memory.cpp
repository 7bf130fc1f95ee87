// Global and local memory blocks over the host allocator.
#include "win/memory.h"

#include <sys/sysinfo.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "win/errors.h"
#include "win/handles.h"

using namespace winlayer;

namespace {

// Keeps movable and fixed memory blocks behind handles, with the bytes on the host allocator. A
// handle leads to a Block, whose data address may change while the handle stays the same. Each
// Global call takes the one heap mutex, except the two that only report system memory, and the
// Local calls forward to the Global ones. The address map and the live byte total must change
// together with each block.
struct Block {
    void* data = nullptr;
    // The size asked for, not the rounded allocation; limits and GlobalSize go by this.
    SIZE_T size = 0;
    UINT flags = 0;
    UINT locks = 0;
};

struct Heap {
    std::mutex lock;
    // Ordered by address, so that a pointer into the middle of a block can be traced to its start.
    std::map<uintptr_t, uint32_t> byAddress; // start address -> handle
    SIZE_T liveBytes = 0;
    // 0 means no limit.
    SIZE_T limit = 0;
};

Heap& heap() {
    static Heap* h = new Heap;
    return *h;
}

constexpr SIZE_T kAlign = 16;

// The bytes the host allocation of a block of that size really holds.
SIZE_T capacityOf(SIZE_T bytes) {
    // aligned_alloc wants a multiple of the alignment: 20 becomes 32, and 0 becomes 16 so that an
    // empty block still has an address of its own. Callers cap the size first, which keeps the sum
    // from wrapping.
    SIZE_T rounded = (bytes + kAlign - 1) / kAlign * kAlign;
    return rounded ? rounded : kAlign;
}

void* allocData(SIZE_T bytes, bool zero) {
    SIZE_T rounded = capacityOf(bytes);
    void* p = std::aligned_alloc(kAlign, rounded);
    // Clears the rounding tail too, not just the bytes asked for.
    if (p && zero) std::memset(p, 0, rounded);
    return p;
}

// With a limit of 100 and 80 live, 20 more fit and 21 do not.
bool withinLimit(Heap& h, SIZE_T extra) {
    return h.limit == 0 || h.liveBytes + extra <= h.limit;
}

Block* blockOf(HGLOBAL handle) {
    return static_cast<Block*>(HandleGet(HandleValue(handle), HandleKind::Global));
}

} // namespace

// Existing blocks stay when the new limit is below the live total; only later allocations and
// growth fail.
void winlayer::SetMemoryLimit(SIZE_T bytes) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    h.limit = bytes;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    // The size cap is tested first, so the sum in withinLimit cannot wrap through a huge request.
    if (bytes > (SIZE_T(1) << 40) || !withinLimit(h, bytes)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* data = allocData(bytes, flags & GMEM_ZEROINIT);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block* b = new Block{data, bytes, flags, 0};
    uint32_t value = HandleNew(HandleKind::Global, b);
    // Without a handle nobody could free the block, so both allocations are undone. The map and
    // the total are not touched until everything has succeeded.
    if (!value) {
        std::free(data);
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    h.byAddress[reinterpret_cast<uintptr_t>(data)] = value;
    h.liveBytes += bytes;
    return HandleFromValue<HGLOBAL>(value);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    Block* b = blockOf(handle);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Changes only whether the block may move; the size argument is ignored.
    if (flags & GMEM_MODIFY) {
        b->flags = (b->flags & ~GMEM_MOVEABLE) | (flags & GMEM_MOVEABLE);
        return handle;
    }
    // Only the growth counts against the limit, so shrinking works even when the heap is above it.
    if (bytes > (SIZE_T(1) << 40) || (bytes > b->size && !withinLimit(h, bytes - b->size))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A locked or fixed block moves only when the caller allows it (GMEM_MOVEABLE), as on
    // Windows, so that the address the caller holds stays good; otherwise it changes in place.
    bool pinned = b->locks > 0 || !(b->flags & GMEM_MOVEABLE);
    if (pinned && !(flags & GMEM_MOVEABLE)) {
        // A pinned block can use only its rounding tail: 20 bytes may grow to 32 in place, but 33
        // fails. The room is worked out from the current size, so it never exceeds what was
        // allocated.
        if (bytes > capacityOf(b->size)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // The tail may hold old contents after an earlier shrink, so the added bytes are cleared
        // here.
        if ((flags & GMEM_ZEROINIT) && bytes > b->size)
            std::memset(static_cast<char*>(b->data) + b->size, 0, bytes - b->size);
        // Subtracts before adding; the total includes this block, so the unsigned value cannot
        // drop below zero.
        h.liveBytes = h.liveBytes - b->size + bytes;
        b->size = bytes;
        return handle;
    }
    // The old data is released only after this succeeds, so a failure leaves the block whole.
    void* data = allocData(bytes, false);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SIZE_T keep = bytes < b->size ? bytes : b->size;
    std::memcpy(data, b->data, keep);
    if ((flags & GMEM_ZEROINIT) && bytes > keep)
        std::memset(static_cast<char*>(data) + keep, 0, bytes - keep);
    // Needs the old address, so it must come before data is replaced; a stale entry would lead
    // GlobalHandle to freed memory.
    h.byAddress.erase(reinterpret_cast<uintptr_t>(b->data));
    std::free(b->data);
    h.liveBytes = h.liveBytes - b->size + bytes;
    b->data = data;
    b->size = bytes;
    h.byAddress[reinterpret_cast<uintptr_t>(data)] = HandleValue(handle);
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    Block* b = blockOf(handle);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The count stops at GMEM_LOCKCOUNT, so it stays within the bits that GlobalFlags gives it.
    if (b->locks < GMEM_LOCKCOUNT) ++b->locks;
    return b->data;
}

// FALSE has two meanings, told apart by the last error. After two locks, the first unlock returns
// TRUE, the second FALSE with NO_ERROR, and a third FALSE with ERROR_NOT_LOCKED.
BOOL GlobalUnlock(HGLOBAL handle) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    Block* b = blockOf(handle);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (b->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --b->locks;
    if (b->locks == 0) SetLastError(NO_ERROR);
    return b->locks != 0;
}

// Returns null on success and the handle itself on failure. The lock count is not consulted, so a
// locked block is freed too and its address becomes invalid.
HGLOBAL GlobalFree(HGLOBAL handle) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    Block* b = blockOf(handle);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    h.byAddress.erase(reinterpret_cast<uintptr_t>(b->data));
    h.liveBytes -= b->size;
    std::free(b->data);
    HandleFree(HandleValue(handle));
    delete b;
    return nullptr;
}

// 0 stands for an empty block as well as for an invalid handle.
SIZE_T GlobalSize(HGLOBAL handle) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    Block* b = blockOf(handle);
    return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL handle) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    Block* b = blockOf(handle);
    if (!b) return GMEM_INVALID_HANDLE;
    return (b->flags & GMEM_DISCARDABLE) | b->locks;
}

HGLOBAL GlobalHandle(LPCVOID address) {
    Heap& h = heap();
    std::lock_guard<std::mutex> g(h.lock);
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    // Finds the first block starting after the address and steps back one. For a block at 1000
    // with 20 bytes, 1000 to 1019 match and 1020 does not. An empty block counts as one byte, so
    // its start is still found.
    auto it = h.byAddress.upper_bound(a);
    if (it == h.byAddress.begin()) return nullptr;
    --it;
    Block* b = static_cast<Block*>(HandleGet(it->second, HandleKind::Global));
    if (!b || a >= it->first + (b->size ? b->size : 1)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    return HandleFromValue<HGLOBAL>(it->second);
}

// Moves nothing and ignores its argument; the answer is the free physical memory.
SIZE_T GlobalCompact(DWORD) {
    MEMORYSTATUS s{};
    GlobalMemoryStatus(&s);
    return s.dwAvailPhys;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status) return;
    struct sysinfo si {};
    sysinfo(&si);
    // sysinfo counts in units of mem_unit bytes, so each figure is multiplied by it.
    SIZE_T unit = si.mem_unit ? si.mem_unit : 1;
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwTotalPhys = si.totalram * unit;
    status->dwAvailPhys = si.freeram * unit;
    // Percentage in use, with the free share rounded down: 1 free of 3 gives 100 - 33 = 67. A
    // total of 0 avoids the division.
    status->dwMemoryLoad =
        status->dwTotalPhys
            ? static_cast<DWORD>(100 - status->dwAvailPhys * 100 / status->dwTotalPhys)
            : 0;
    status->dwTotalPageFile = (si.totalram + si.totalswap) * unit;
    status->dwAvailPageFile = (si.freeram + si.freeswap) * unit;
    status->dwTotalVirtual = SIZE_T(1) << 47;
    status->dwAvailVirtual = status->dwTotalVirtual;
}

// Local and global handles are the same kind, so a block from one family can be used and freed by
// the other.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    return GlobalAlloc(flags, bytes);
}
HLOCAL LocalReAlloc(HLOCAL block, SIZE_T bytes, UINT flags) {
    return GlobalReAlloc(block, bytes, flags);
}
LPVOID LocalLock(HLOCAL block) {
    return GlobalLock(block);
}
BOOL LocalUnlock(HLOCAL block) {
    return GlobalUnlock(block);
}
HLOCAL LocalFree(HLOCAL block) {
    return GlobalFree(block);
}
SIZE_T LocalSize(HLOCAL block) {
    return GlobalSize(block);
}
HLOCAL LocalHandle(LPCVOID address) {
    return GlobalHandle(address);
}
