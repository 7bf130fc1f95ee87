/*
 * Reads and seeks in a Windows file or in one memory block, chosen by the handle, and turns TIFF
 * values into host order. Two static records carry the state: the memory block with its position,
 * and the stream's byte order and base. The caller must set byte order and base before it uses
 * swapped reads, entries or entry values. Opening another memory block replaces the one before it.
 */
#include "codecs/tiff_file.h"

#include <cstring>

#include "win/files.h"

namespace {

// The block is borrowed, not copied, so it must stay alive until the last read from it.
struct MemoryStream {
    const uint8_t* start = nullptr;
    int64_t size = 0;
    int64_t position = 0;
};

MemoryStream& Memory() {
    static MemoryStream memory;
    return memory;
}

bool BigEndian() {
    return TiffStreamState().byteOrder == kTiffBigEndian;
}

uint16_t Swap16(uint16_t v) {
    return uint16_t(v >> 8 | v << 8);
}

uint32_t Swap32(uint32_t v) {
    return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24;
}

// Values shorter than the field sit in its first bytes, so the width decides how it is read. A
// big-endian SHORT 1 is stored as 00 01 00 00 and gives 1 here, where a 32-bit read would give
// 65536. Types of unknown size, such as rationals, take the 32-bit branch, which gives their
// offset.
void FixEntry(TiffEntry* entry, bool big) {
    const int size = TiffTypeSize(entry->type);
    const uint64_t bytes = uint64_t(size) * entry->count;
    const uint8_t* raw = entry->raw;
    if (size == 1 && entry->count == 1)
        entry->value = raw[0];
    else if (size && bytes == 2)
        entry->value = big ? uint32_t(raw[0]) << 8 | raw[1] : uint32_t(raw[1]) << 8 | raw[0];
    else
        entry->value =
            big ? uint32_t(raw[0]) << 24 | uint32_t(raw[1]) << 16 | uint32_t(raw[2]) << 8 | raw[3]
                : uint32_t(raw[3]) << 24 | uint32_t(raw[2]) << 16 | uint32_t(raw[1]) << 8 | raw[0];
}

} // namespace

TiffStream& TiffStreamState() {
    static TiffStream stream{kTiffLittleEndian, 0, 0};
    return stream;
}

HFILE TiffOpen(const char* path, int mode) {
    if (!path) return HFILE_ERROR;
    return _lopen(path, mode);
}

HFILE TiffOpenMemory(const void* block, size_t size) {
    if (!block || size == 0) return HFILE_ERROR;
    Memory() = MemoryStream{static_cast<const uint8_t*>(block), int64_t(size), 0};
    return kTiffMemoryHandle;
}

int TiffClose(HFILE handle) {
    if (handle == kTiffMemoryHandle) return 0;
    return handle >= 0 ? _lclose(handle) : 0;
}

LONG TiffSeek(HFILE handle, LONG offset, int origin) {
    if (handle != kTiffMemoryHandle) return _llseek(handle, offset, origin);
    MemoryStream& m = Memory();
    switch (origin) {
    case 0: m.position = offset; break;
    case 1: m.position += offset; break;
    // Offset 0 lands on the last byte: in a block of 100 bytes that is position 99.
    case 2: m.position = m.size - 1 + offset; break;
    default: break;
    }
    // The position is stored even when -1 is returned, so a later seek from the current position
    // starts out there.
    return m.position >= 0 && m.position < m.size ? LONG(m.position) : -1;
}

int TiffRead(HFILE handle, void* buffer, int n) {
    if (n < 0) return -1;
    if (handle != kTiffMemoryHandle) {
        UINT got = _lread(handle, buffer, UINT(n));
        return got == UINT(HFILE_ERROR) ? -1 : int(got);
    }
    MemoryStream& m = Memory();
    // A memory block gives -1 at its end, where a file gives 0; callers have to treat both as no
    // data.
    if (m.position < 0 || m.position >= m.size) return -1;
    const int64_t left = m.size - m.position;
    // Near the end the count is cut to what is left: 10 bytes asked for with 4 left gives 4.
    const int count = int(n < left ? n : left);
    std::memcpy(buffer, m.start + m.position, size_t(count));
    m.position += count;
    return count;
}

int TiffReadSwapped(HFILE handle, void* buffer, int n) {
    int got = TiffRead(handle, buffer, n);
    // Swapping only for big-endian streams presumes a little-endian host. Lengths other than 2 and
    // 4 pass through unchanged.
    if (got != n || !BigEndian()) return got;
    if (n == 2) {
        uint16_t v;
        std::memcpy(&v, buffer, 2);
        v = Swap16(v);
        std::memcpy(buffer, &v, 2);
    } else if (n == 4) {
        uint32_t v;
        std::memcpy(&v, buffer, 4);
        v = Swap32(v);
        std::memcpy(buffer, &v, 4);
    }
    return got;
}

int TiffReadEntry(HFILE handle, TiffEntry* entry) {
    uint8_t bytes[12];
    int got = TiffRead(handle, bytes, 12);
    if (got != 12) return got;
    entry->tag = TiffHost16(bytes);
    entry->type = TiffHost16(bytes + 2);
    entry->count = TiffHost32(bytes + 4);
    // The raw bytes stay in file order because TiffEntryValue applies the byte order itself when
    // it picks a value out of them.
    std::memcpy(entry->raw, bytes + 8, 4);
    if (BigEndian())
        TiffFixEntryMM(entry);
    else
        TiffFixEntryII(entry);
    return got;
}

void TiffFixEntryII(TiffEntry* entry) {
    FixEntry(entry, false);
}

void TiffFixEntryMM(TiffEntry* entry) {
    FixEntry(entry, true);
}

int TiffTypeSize(uint16_t type) {
    switch (type) {
    case kTiffByte:
    case kTiffAscii: return 1;
    case kTiffShort: return 2;
    case kTiffLong: return 4;
    // Size 0 makes TiffEntryValue refuse the entry.
    default: return 0;
    }
}

uint16_t TiffHost16(const uint8_t* b) {
    return BigEndian() ? uint16_t(b[0] << 8 | b[1]) : uint16_t(b[1] << 8 | b[0]);
}

uint32_t TiffHost32(const uint8_t* b) {
    return BigEndian() ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                       : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

int TiffEntryValue(HFILE handle, const TiffEntry& entry, uint32_t i, uint32_t* out) {
    const int size = TiffTypeSize(entry.type);
    if (size == 0 || i >= entry.count) return 0;
    uint8_t bytes[4];
    // Two SHORTs fill the field exactly, and value 1 is read at raw + 2. Three take six bytes, so
    // the field is an offset and value 2 lies 4 bytes past it.
    if (uint64_t(size) * entry.count <= 4) {
        std::memcpy(bytes, entry.raw + i * size, size_t(size));
    } else {
        const TiffStream& s = TiffStreamState();
        LONG here = TiffSeek(handle, 0, 1);
        // The sum is made in 64 bits so that a large offset can't wrap round; anything beyond what
        // a LONG holds is refused before the seek.
        int64_t at = int64_t(s.base) + entry.value + int64_t(i) * size;
        bool ok = here >= 0 && at <= 0x7FFFFFFF && TiffSeek(handle, LONG(at), 0) >= 0 &&
                  TiffRead(handle, bytes, size) == size;
        TiffSeek(handle, here, 0);
        if (!ok) return 0;
    }
    *out = size == 1 ? bytes[0] : size == 2 ? TiffHost16(bytes) : TiffHost32(bytes);
    return 1;
}

int64_t TiffBytesAfterBase(HFILE handle) {
    const TiffStream& s = TiffStreamState();
    if (handle == kTiffMemoryHandle) return Memory().size - s.base;
    // A file is measured by seeking to its end, so the position is noted first and put back
    // afterwards.
    LONG here = _llseek(handle, 0, 1);
    LONG end = _llseek(handle, 0, 2);
    _llseek(handle, here, 0);
    return here < 0 || end < 0 ? -1 : int64_t(end) - s.base;
}
