// The program allocator: locked moveable global blocks, and a table of reserved blocks of fixed
// sizes taken by requests of exactly their size, so that the biggest, most frequent requests do
// not depend on fragmentation.
//
// Every function returns null or 0 when memory is refused; callers report the failure.
#pragma once

#include <cstddef>
#include <cstdint>

// One entry of the reserved-block table.
struct ReservedBlock {
    void* block;      // the locked block, null when the entry is empty
    int32_t size;     // exact byte count of the block
    int32_t reserved; // 1 while the entry holds a block
    int32_t taken;    // 1 while the block is handed out
    int32_t tag;      // owner tag chosen by whoever reserved the block
};

constexpr int kReservedBlockCount = 50;

// MemAllocFlags(size, 0): contents not cleared.
void* MemAlloc(size_t size);
// flags are global-memory flags; GMEM_ZEROINIT clears the block and never takes a reserved one.
// Ordinary blocks are rounded up to 1..16 bytes more than asked.
void* MemAllocFlags(size_t size, unsigned flags);
// Resizes a block (ordinary or reserved) to size rounded up to 16 bytes, keeping its contents.
// On failure the old block stays valid and null is returned.
void* MemRealloc(void* block, size_t size);
// Frees either kind of block; a reserved block only becomes free again. Null does nothing.
void MemFree(void* block);
// Bytes of available virtual memory.
size_t MemAvailable();
// One block for n rows of width x bytesPerPixel bytes (each rounded up to 16) and n row pointers
// into it; the caller frees rows[0]. n <= 0 counts as 1, bytesPerPixel 0 as 1. 1, or 0.
int MemAllocRows(uint8_t** rows, int n, int width, int bytesPerPixel);

// Reserves count blocks of exactly size bytes under tag; 1 when all count were reserved (blocks
// reserved before a failure stay reserved).
int MemReserve(int32_t size, int count, int32_t tag);
// A free reserved block of exactly size bytes, now taken, or null.
void* MemTakeReserved(size_t size);
// 1 when the pointer is a reserved block (now free again), else 0.
int MemReturnReserved(void* block);
// Releases the entries of a tag, or all entries; returns the number released. A block still taken
// becomes an ordinary block of its holder, which frees it with MemFree as before.
int MemReleaseTag(int32_t tag);
int MemReleaseAll();
