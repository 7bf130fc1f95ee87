/*
 * Drives the calls that write a zlib stream to a file handle and read it back piece by piece, and
 * checks them against zlib's own functions. Each direction follows a fixed order: begin, any
 * number of writes or reads, then finish or end. The open stream is state kept between calls, so a
 * second begin is refused and a call without a begin fails. Reading works through handles opened
 * on a file or on a block of memory, and a read error closes the stream by itself.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "codecs/compressed_stream.h"
#include "codecs/tiff_file.h"
#include "test_support.h"
#include "win/win32.h"

namespace {

// Makes repeatable data that compresses but isn't uniform. The shifted index changes the pattern
// every 32 bytes, so the sequence repeats only after 8192 bytes and a piece put in the wrong place
// is noticed.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t((i * 7) ^ (i >> 5));
    return bytes;
}

// Packs with zlib directly, so the damaged-input test doesn't depend on the program's own writer.
// The buffer starts at zlib's worst-case size and is then cut to the length that compress reports.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

std::vector<uint8_t> ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(CompressedStream, WrittenStreamIsOneZlibStreamThatReadsBackRowByRow) {
    const std::string host = testsupport::MakeTempFolder("zs") + "/z.bin";
    const std::string path = winlayer::WinPathFromHost(host);
    const std::vector<uint8_t> raw = Pattern(50000);
    HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_EQ(ZsDeflateBegin(file), kZsDone);
    // The refusal must leave the first stream as it was, since the writes that follow still belong
    // to it.
    EXPECT_EQ(ZsDeflateBegin(file), kZsBadState) << "one stream at a time";
    // An empty write is allowed and adds nothing to the data.
    EXPECT_EQ(ZsDeflateWrite(file, raw.data(), 0), kZsDone);
    for (size_t at = 0; at < raw.size(); at += 1000)
        ASSERT_EQ(ZsDeflateWrite(file, raw.data() + at, 1000), kZsDone);
    // Finishing has to come before the file is closed, because it writes what zlib still holds
    // back and the checksum at the end. Without it uncompress would find the stream incomplete.
    ASSERT_EQ(ZsDeflateFinish(file), kZsDone);
    _lclose(file);

    // Any zlib reader takes it.
    std::vector<uint8_t> stored = ReadHost(host), back(raw.size());
    uLongf size = uLongf(back.size());
    ASSERT_EQ(uncompress(back.data(), &size, stored.data(), uLong(stored.size())), Z_OK);
    EXPECT_EQ(back, raw);

    // And so does the glue, from a file and from memory, in rows of any size.
    for (int memory = 0; memory < 2; ++memory) {
        HFILE in =
            memory ? TiffOpenMemory(stored.data(), stored.size()) : TiffOpen(path.c_str(), OF_READ);
        ASSERT_GE(in, 0);
        ASSERT_EQ(ZsInflateBegin(in), kZsDone);
        std::vector<uint8_t> got(raw.size());
        // Data written in 50 pieces of 1000 bytes is read in 40 pieces of 1250, so the sizes of
        // the writes leave no trace in the stream.
        for (size_t at = 0; at < got.size(); at += 1250)
            ASSERT_EQ(ZsInflateRead(in, got.data() + at, 1250), kZsDone) << at;
        EXPECT_EQ(got, raw);
        EXPECT_EQ(ZsInflateEnd(in), kZsDone);
        TiffClose(in);
    }
}

TEST(CompressedStream, StateAndDamagedInput) {
    EXPECT_EQ(ZsInflateEnd(0), kZsBadState);
    EXPECT_EQ(ZsDeflateFinish(0), kZsBadState);
    uint8_t buffer[64];
    EXPECT_EQ(ZsInflateRead(0, buffer, 64), kZsBadState);

    const std::vector<uint8_t> raw = Pattern(20000);
    std::vector<uint8_t> packed = Compress(raw);
    // The 100 extra bytes let the next read ask for 20100 bytes from a stream that holds 20000.
    std::vector<uint8_t> out(raw.size() + 100, 0xAB);

    // A stream that ends before the rows do is corrupt, not a success with stale bytes.
    HFILE h = TiffOpenMemory(packed.data(), packed.size());
    ASSERT_EQ(ZsInflateBegin(h), kZsDone);
    EXPECT_EQ(ZsInflateRead(h, out.data(), int(out.size())), kZsBadData);
    EXPECT_EQ(ZsInflateEnd(h), kZsBadState) << "the error closed the stream";

    // A block that ends before the stream: the file layer reads nothing more.
    h = TiffOpenMemory(packed.data(), packed.size() / 2);
    ASSERT_EQ(ZsInflateBegin(h), kZsDone);
    // Input that runs out in the middle of a stream is an I/O error, while a complete stream with
    // too few bytes is bad data. The begin that follows can succeed only because this error, too,
    // closed the stream.
    EXPECT_EQ(ZsInflateRead(h, out.data(), int(raw.size())), kZsIoError);

    // Damaged data.
    std::vector<uint8_t> damaged = packed;
    // Damage starts at byte 10, so the two-byte zlib header stays valid and the fault lies in the
    // compressed data behind it.
    for (size_t i = 10; i < damaged.size(); i += 3) damaged[i] ^= 0x5A;
    h = TiffOpenMemory(damaged.data(), damaged.size());
    ASSERT_EQ(ZsInflateBegin(h), kZsDone);
    EXPECT_EQ(ZsInflateRead(h, out.data(), int(raw.size())), kZsBadData);

    // A second begin leaves the open stream untouched.
    h = TiffOpenMemory(packed.data(), packed.size());
    ASSERT_EQ(ZsInflateBegin(h), kZsDone);
    EXPECT_EQ(ZsInflateBegin(h), kZsBadState);
    ASSERT_EQ(ZsInflateRead(h, out.data(), 100), kZsDone);
    EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + 100, out.begin()));
    // Ending early is no error: only 100 of the 20000 bytes have been read.
    EXPECT_EQ(ZsInflateEnd(h), kZsDone);
}
