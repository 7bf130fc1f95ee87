// The ".art" picture file: every object of a picture with its place, opacity, merge mode, group,
// selection, kind and toy number, its pixels and its mask. A 14-byte header ("II", version 259,
// object count, record size 46, directory offset 14) is followed by one record per object (the
// page first) and then by one TIFF stream per object image and one per mask of an object other
// than the page. All numbers are little-endian; positions are signed 16-bit picture pixels.
//
// The reader takes versions 257 (no selected flag) and 258 (no kind and toy number) and records
// of 41 bytes (no kind and toy number). Everything in the file is checked before it is used: a
// file with no objects, a record shorter than its version's layout, an image whose size differs
// from its record's rectangle or whose pixel size differs from the page's, or a mask that is not
// gray of its object's size is refused with warning 32509 and an empty list.
#pragma once

#include <cstdint>

#include "document/picture_doc.h"

inline constexpr uint16_t kArtByteOrder = 0x4949;
inline constexpr uint16_t kArtVersion = 259;
inline constexpr uint32_t kArtRecordSize = 46;
inline constexpr uint32_t kArtHeaderSize = 14;

void ArtPutU16(uint8_t*& cursor, uint32_t value);
void ArtPutU32(uint8_t*& cursor, uint32_t value);
uint32_t ArtGetU16(const uint8_t*& cursor);
uint32_t ArtGetU32(const uint8_t*& cursor);

// Writes the visible objects of doc to path: images in saveCode, masks 8-bit gray, compressed
// when compress is set; fileType is stored in every record. An existing file stays exactly as it
// was unless the whole new file was written. 0, or -1 after the failure's warning (30035 create,
// 30108 disk space, 30144 write-protected, the TIFF writer's own).
int ArtWrite(PictureDoc* doc, const char* path, int32_t fileType, int32_t saveCode, int compress);
// Reads the objects of path into out (emptied first; the page first), each image in targetType
// (< 0: as stored); saveCodeOut, when given, receives the page's save code. 1, or 0 with an
// empty list after warning 30034 (not found) or 32509 (any other failure).
int ArtRead(const char* path, int32_t targetType, int32_t* saveCodeOut, ObjectList* out);
// Frees every object of the list and empties it.
void ArtFreeList(ObjectList* list);
