/*
 * A block of memory is opened as a TIFF stream, then sought, read and decoded as 12-byte directory
 * entries, with the results compared to values worked out by hand. Entry decoding depends on the
 * byte order in the shared TiffStreamState(), so that must be set before an entry is read. The
 * last test puts it back to little-endian when it ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codecs/tiff_file.h"

TEST(TiffFile, MemoryStreamSeeksAndReadsWithinItsBlock) {
    std::vector<uint8_t> block(100);
    // Each byte holds its own offset, so a value read back tells where the read took place.
    for (int i = 0; i < 100; ++i) block[size_t(i)] = uint8_t(i);
    EXPECT_LT(TiffOpenMemory(nullptr, 10), 0);
    EXPECT_LT(TiffOpenMemory(block.data(), 0), 0) << "a block always comes with its size";
    HFILE h = TiffOpenMemory(block.data(), block.size());
    // Memory streams share one constant handle; opening another block gives the same handle for
    // the new block, as the entry tests below rely on.
    ASSERT_EQ(h, kTiffMemoryHandle);
    uint8_t out[8] = {};
    EXPECT_EQ(TiffSeek(h, 96, 0), 96);
    // Bytes 96 to 99 are left, so a request for eight returns four.
    EXPECT_EQ(TiffRead(h, out, 8), 4) << "only what the block holds";
    EXPECT_EQ(out[3], 99);
    // The short read left the position at 100. A read from there is an error, not a count of 0.
    EXPECT_EQ(TiffRead(h, out, 8), -1) << "past the end";
    // The last byte is at 99, so -1 leads to 98. A C library seek from the end would give 99.
    EXPECT_EQ(TiffSeek(h, -1, 2), 98) << "origin 2 counts from the last byte";
    // 98 - 200 is negative. The stream stays unreadable until a later seek returns to the block,
    // as the one to 10 does.
    EXPECT_EQ(TiffSeek(h, -200, 1), -1);
    EXPECT_EQ(TiffRead(h, out, 1), -1) << "a position outside the block fails the next read";
    EXPECT_EQ(TiffSeek(h, 10, 0), 10);
    EXPECT_EQ(TiffSeek(h, 5, 1), 15);
    EXPECT_EQ(TiffRead(h, out, 1), 1);
    EXPECT_EQ(out[0], 15);
    EXPECT_EQ(TiffClose(h), 0);
}

TEST(TiffFile, EntriesOfBothByteOrders) {
    struct Case {
        uint16_t order;
        uint8_t bytes[12];
        uint16_t tag, type;
        uint32_t count, value;
    } cases[] = {
        // One SHORT: low half in II, first two bytes in MM.
        {kTiffLittleEndian, {0, 1, 3, 0, 1, 0, 0, 0, 0xE0, 0x01, 0, 0}, 256, 3, 1, 480},
        {kTiffBigEndian, {1, 0, 0, 3, 0, 0, 0, 1, 0x01, 0xE0, 0, 0}, 256, 3, 1, 480},
        // A LONG and a RATIONAL keep all 32 bits.
        {kTiffLittleEndian,
         {0x11, 1, 4, 0, 1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12},
         273,
         4,
         1,
         0x12345678},
        {kTiffBigEndian, {1, 0x1A, 0, 5, 0, 0, 0, 1, 0x00, 0x01, 0x00, 0x08}, 282, 5, 1, 0x10008},
        // One BYTE.
        {kTiffBigEndian, {1, 0x2C, 0, 1, 0, 0, 0, 1, 7, 0, 0, 0}, 300, 1, 1, 7},
    };
    for (const Case& c : cases) {
        // The same twelve bytes mean different numbers in each order, so this has to come before
        // TiffReadEntry.
        TiffStreamState().byteOrder = c.order;
        HFILE h = TiffOpenMemory(c.bytes, 12);
        TiffEntry e{};
        // The return value is the number of bytes taken, a whole entry.
        ASSERT_EQ(TiffReadEntry(h, &e), 12);
        EXPECT_EQ(e.tag, c.tag);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.count, c.count);
        EXPECT_EQ(e.value, c.value) << c.tag;
    }
    // Two SHORTs sit in the entry itself; values that do not fit lie at the offset.
    TiffStreamState() = TiffStream{kTiffBigEndian, 0, 0};
    // Tag 258, type SHORT, count 2. The two values fill the four value bytes exactly, so index 1
    // is read from the last pair.
    const uint8_t inline2[12] = {1, 2, 0, 3, 0, 0, 0, 2, 0, 8, 0, 9};
    HFILE h = TiffOpenMemory(inline2, 12);
    TiffEntry e{};
    ASSERT_EQ(TiffReadEntry(h, &e), 12);
    uint32_t v = 0;
    ASSERT_EQ(TiffEntryValue(h, e, 1, &v), 1);
    EXPECT_EQ(v, 9u);
    EXPECT_EQ(TiffEntryValue(h, e, 2, &v), 0) << "beyond the count";
    // Three SHORTs need six bytes, more than the entry can hold, so its last field is the offset
    // 12, just behind the entry. Index 2 lies at 12 + 2 * 2 = 16.
    const uint8_t outOfLine[18] = {1, 2, 0, 3, 0, 0, 0, 3, 0, 0, 0, 12, 0, 8, 0, 9, 0xFF, 0xF0};
    h = TiffOpenMemory(outOfLine, sizeof outOfLine);
    ASSERT_EQ(TiffReadEntry(h, &e), 12);
    ASSERT_EQ(TiffEntryValue(h, e, 2, &v), 1);
    EXPECT_EQ(v, 0xFFF0u) << "SHORT values are unsigned";
    // The block has 18 bytes, so even the first value at offset 1000 is out of reach and the call
    // reports 0.
    e.value = 1000;
    EXPECT_EQ(TiffEntryValue(h, e, 0, &v), 0) << "an offset past the block";
    TiffStreamState() = TiffStream{kTiffLittleEndian, 0, 0};
}
