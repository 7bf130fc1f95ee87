// The TIFF reader's file layer: real files and memory blocks read alike, one memory block at a
// time behind the pseudo handle 22222, and the byte order of the TIFF being read. A memory block
// is only ever named by TiffOpenMemory, never guessed from a path's first letters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/types.h"

inline constexpr HFILE kTiffMemoryHandle = 22222;
inline constexpr uint16_t kTiffLittleEndian = 0x4949; // "II"
inline constexpr uint16_t kTiffBigEndian = 0x4D4D;    // "MM"

// One IFD entry in host order. raw keeps the value field's four bytes as they were in the file,
// so that values that fit in it can be read in place.
struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;
    uint8_t raw[4];
};

// TIFF field types the reader knows the size of.
inline constexpr uint16_t kTiffByte = 1, kTiffAscii = 2, kTiffShort = 3, kTiffLong = 4,
                          kTiffRational = 5;

// What the reader keeps of the stream being read: its byte order, the position where it starts
// and the bytes consumed from its concatenated strips.
struct TiffStream {
    uint16_t byteOrder;
    LONG base;
    int64_t stripPosition;
};
TiffStream& TiffStreamState();

// Opens a file for reading (OF_READ) or writing; a negative handle on failure.
HFILE TiffOpen(const char* path, int mode);
// Makes the block the memory stream; kTiffMemoryHandle, or -1 for a null or empty block.
HFILE TiffOpenMemory(const void* block, size_t size);
// Closes a file; the memory stream needs no closing (0).
int TiffClose(HFILE handle);
// Origin 0 from the start, 1 from the current position, 2 from the end (for memory: from the last
// byte). The new position, or -1 when it lies outside the block (the next read then fails).
LONG TiffSeek(HFILE handle, LONG offset, int origin);
// Bytes read (0 at the end), or -1.
int TiffRead(HFILE handle, void* buffer, int n);
// Reads n bytes and puts a 2- or 4-byte value, or a 12-byte IFD entry (into entry), in host
// order. Nothing is converted when fewer than n bytes arrive. The bytes read.
int TiffReadSwapped(HFILE handle, void* buffer, int n);
int TiffReadEntry(HFILE handle, TiffEntry* entry);
// The value field of an entry as the file's byte order gives it: a 1-byte value, a 16-bit value
// when its values take two bytes in all, else the 32-bit value or offset.
void TiffFixEntryII(TiffEntry* entry);
void TiffFixEntryMM(TiffEntry* entry);
// Bytes of one value of a field type; 0 for types the reader does not size.
int TiffTypeSize(uint16_t type);
// Value i of a SHORT or LONG entry (BYTE too), read in place when all values fit in the field,
// else at the field's offset from the stream's base (the position is restored). 1, or 0 when it
// can't be read.
int TiffEntryValue(HFILE handle, const TiffEntry& entry, uint32_t i, uint32_t* out);
// 16- and 32-bit values of the stream's byte order.
uint16_t TiffHost16(const uint8_t* bytes);
uint32_t TiffHost32(const uint8_t* bytes);
// Bytes of the memory block, or of the file, from the stream's base to its end (-1 unknown).
int64_t TiffBytesAfterBase(HFILE handle);
