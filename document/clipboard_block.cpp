/*
 * Serialises two paths with a kind and a number into one flat block, and reads such a block back.
 * The maker sizes the block exactly, then writes the header and both items through byte-wise put
 * helpers, so neither alignment nor padding matters. The parser takes the items in the same fixed
 * order, each one yielding the offset where the next begins.
 */
#include "document/clipboard_block.h"

#include <cstring>

#include "win/memory.h"

namespace {

uint16_t Word(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t Long(const uint8_t* p) {
    // Each byte is widened before shifting, since a top byte of 128 or more shifted by 24 would
    // not fit a signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
}

void PutLong(uint8_t* p, uint32_t v) {
    PutWord(p, uint16_t(v)), PutWord(p + 2, uint16_t(v >> 16));
}

// Writes one item at p; the bytes it took.
size_t PutItem(uint8_t* p, uint16_t id, const char* path, size_t length) {
    PutWord(p, kClipItemHeaderSize);
    PutWord(p + 2, id);
    PutWord(p + 4, uint16_t(length + 1));
    std::memcpy(p + kClipItemHeaderSize, path, length + 1);
    return kClipItemHeaderSize + length + 1;
}

// Reads the item at offset into path: its header and data inside the bytes, a NUL in the data.
// The offset of the next item, or 0 when the item is bad.
size_t TakeItem(const uint8_t* bytes, size_t size, size_t offset, uint16_t id, char* path) {
    // Testing offset against size first keeps the subtraction from wrapping below zero.
    if (offset > size || size - offset < kClipItemHeaderSize) return 0;
    const uint8_t* item = bytes + offset;
    const size_t header = Word(item), length = Word(item + 4);
    if (Word(item + 2) != id || header < kClipItemHeaderSize) return 0;
    // Lengths are compared with what remains rather than added to the offset. Data starts after
    // the item's own stated header size, so a header longer than 6 is accepted.
    if (header > size - offset || length > size - offset - header || length == 0) return 0;
    const char* text = reinterpret_cast<const char*>(item + header);
    const void* nul = std::memchr(text, 0, length);
    if (!nul) return 0;
    const size_t chars = static_cast<const char*>(nul) - text;
    const size_t kept = chars < kClipPathChars - 1 ? chars : kClipPathChars - 1;
    std::memcpy(path, text, kept);
    path[kept] = 0;
    return offset + header + length;
}

} // namespace

HGLOBAL ClipMakePrivateBlock(const char* imagePath, const char* maskPath, int16_t kind,
                             int32_t toyNumber) {
    if (!imagePath || !maskPath) return nullptr;
    const size_t len1 = std::strlen(imagePath), len2 = std::strlen(maskPath);
    if (len1 >= kClipPathChars || len2 >= kClipPathChars) return nullptr;
    // The 30 is 16 for the block header plus, for each item, a 6-byte header and a NUL: 16 + 7 +
    // 7.
    const size_t size = len1 + len2 + 30;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* p = static_cast<uint8_t*>(block ? GlobalLock(block) : nullptr);
    if (!p) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    PutWord(p, kClipBlockHeaderSize);
    PutWord(p + 2, kClipBlockVersion);
    PutWord(p + 4, 0);
    PutWord(p + 6, uint16_t(kind));
    PutLong(p + 8, uint32_t(toyNumber));
    PutLong(p + 12, uint32_t(len1 + len2 + 14));
    size_t at = kClipBlockHeaderSize;
    at += PutItem(p + at, kClipItemImage, imagePath, len1);
    PutItem(p + at, kClipItemMask, maskPath, len2);
    GlobalUnlock(block);
    return block;
}

int ClipParsePrivateBlock(const uint8_t* bytes, size_t size, ClipBlockContents* out) {
    if (!out) return 0;
    *out = ClipBlockContents{};
    if (!bytes || size < kClipBlockHeaderSize) return 0;
    if (Word(bytes) != kClipBlockHeaderSize || Word(bytes + 2) != kClipBlockVersion ||
        Word(bytes + 4) != 0)
        return 0;
    // Filled locally so that a bad second item leaves nothing of the first in out.
    ClipBlockContents c{};
    c.kind = int16_t(Word(bytes + 6));
    c.toyNumber = int32_t(Long(bytes + 8));
    // A good first item ends at 23 or later (16 + 6 + 1), so 0 can only mean failure.
    size_t next = TakeItem(bytes, size, kClipBlockHeaderSize, kClipItemImage, c.imagePath);
    if (!next || !TakeItem(bytes, size, next, kClipItemMask, c.maskPath)) return 0;
    *out = c;
    return 1;
}
