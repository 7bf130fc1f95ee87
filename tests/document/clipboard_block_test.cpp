// The private clipboard block: its layout as made, and a reader that takes nothing from outside
// the block.
#include "document/clipboard_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/memory.h"

namespace {

std::vector<uint8_t> BytesOf(HGLOBAL block) {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    std::vector<uint8_t> bytes(p, p + GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}

} // namespace

TEST(ClipBlock, LayoutAsMade) {
    const std::vector<uint8_t> b = BytesOf(ClipMakePrivateBlock("C:\\W\\A.TIF", "M", -2, 70001));
    // len1 = 10, len2 = 1: 10 + 1 + 30 bytes.
    ASSERT_EQ(b.size(), 41u);
    EXPECT_EQ(Word(b, 0), 16);
    EXPECT_EQ(Word(b, 2), 1);
    EXPECT_EQ(Word(b, 4), 0);
    EXPECT_EQ(int16_t(Word(b, 6)), -2);
    EXPECT_EQ(Word(b, 8) | (Word(b, 10) << 16), 70001);
    EXPECT_EQ(Word(b, 12), 10 + 1 + 14);
    EXPECT_EQ(Word(b, 16), 6);
    EXPECT_EQ(Word(b, 18), 1);
    EXPECT_EQ(Word(b, 20), 11);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[22]), "C:\\W\\A.TIF");
    EXPECT_EQ(Word(b, 23 + 10), 6);
    EXPECT_EQ(Word(b, 25 + 10), 100);
    EXPECT_EQ(Word(b, 27 + 10), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[29 + 10]), "M");
    ClipBlockContents c;
    ASSERT_EQ(ClipParsePrivateBlock(b.data(), b.size(), &c), 1);
    EXPECT_EQ(c.kind, -2);
    EXPECT_EQ(c.toyNumber, 70001);
    EXPECT_STREQ(c.imagePath, "C:\\W\\A.TIF");
    EXPECT_STREQ(c.maskPath, "M");
    // An empty mask path is allowed; a path of 260 characters is not.
    EXPECT_EQ(BytesOf(ClipMakePrivateBlock("I", "", 0, 0)).size(), 31u);
    EXPECT_EQ(ClipMakePrivateBlock(std::string(260, 'x').c_str(), "", 0, 0), nullptr);
}

TEST(ClipBlock, ReaderStaysInsideTheBlock) {
    const std::vector<uint8_t> good = BytesOf(ClipMakePrivateBlock("IMG", "MSK", 1, 5));
    struct Case {
        const char* what;
        size_t at; // byte changed (or the size cut to, with cut)
        uint8_t value;
        bool cut;
    } cases[] = {
        {"header size", 0, 17, false},
        {"version", 2, 2, false},
        {"reserved", 4, 1, false},
        {"first item's id", 18, 100, false},
        {"first item's data length past the end", 20, 200, false},
        {"first item's header size past the end", 16, 250, false},
        {"no NUL in the first item", 20, 3, false},
        {"second item's id", 28, 1, false},
        {"second item cut off", 30, 0, true},
        {"second string's NUL cut off", 35, 0, true},
        {"header only", 16, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        if (c.cut)
            b.resize(c.at);
        else
            b[c.at] = c.value;
        ClipBlockContents out;
        EXPECT_EQ(ClipParsePrivateBlock(b.data(), b.size(), &out), 0) << c.what;
        EXPECT_EQ(out.imagePath[0], 0) << c.what;
    }
    // A longer item header and a path longer than the paths kept: read where the header says,
    // cut at 259 characters.
    std::vector<uint8_t> b = {16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::string longPath(300, 'p');
    b.insert(b.end(), {8, 0, 1, 0, 45, 1, 0xEE, 0xEE}); // header 8, data 301
    b.insert(b.end(), longPath.begin(), longPath.end());
    b.push_back(0);
    b.insert(b.end(), {6, 0, 100, 0, 1, 0, 0});
    ClipBlockContents out;
    ASSERT_EQ(ClipParsePrivateBlock(b.data(), b.size(), &out), 1);
    EXPECT_EQ(std::string(out.imagePath), std::string(259, 'p'));
    EXPECT_STREQ(out.maskPath, "");
}
