// The private clipboard block "QUILLMOOR_BRIVORA": a 16-byte header (header size 16, version 1,
// reserved 0, the copied object's kind and toy number, the length of the items) and two items,
// each a 6-byte header (header size, id, data length) and a NUL-ended path: 1 the image file,
// 100 the mask file (empty when there is none). Little-endian. Any program can put such a block
// on the clipboard, so the reader bounds every offset and length by the block's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/types.h"

inline constexpr uint16_t kClipBlockHeaderSize = 16;
inline constexpr uint16_t kClipBlockVersion = 1;
inline constexpr uint16_t kClipItemHeaderSize = 6;
inline constexpr uint16_t kClipItemImage = 1;
inline constexpr uint16_t kClipItemMask = 100;
inline constexpr size_t kClipPathChars = 260; // each path, its NUL included

struct ClipBlockContents {
    int16_t kind;
    int32_t toyNumber;
    char imagePath[kClipPathChars];
    char maskPath[kClipPathChars];
};

// A movable global block holding the two paths with the kind and toy number; null when out of
// memory or a path is null or longer than 259 characters.
HGLOBAL ClipMakePrivateBlock(const char* imagePath, const char* maskPath, int16_t kind,
                             int32_t toyNumber);
// 1 with the contents when the first three words are 16, 1 and 0 and both items lie inside the
// bytes, each with a NUL inside its data; paths are cut at 259 characters. 0 otherwise, and out
// is left cleared.
int ClipParsePrivateBlock(const uint8_t* bytes, size_t size, ClipBlockContents* out);
