/*
 * Loads raw pixel bytes from a real temporary file into a frame and checks the row count or
 * negative code that comes back. Each test hands bytes to openWith and the handle to FrameReadRaw,
 * which reads on from where the file stands, so later calls on one handle see only what is left. A
 * progress callback stops the read by returning nonzero.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "image/frame.h"
#include "test_support.h"
#include "win/files.h"
#include "win/layer.h"

namespace {

using Bytes = std::vector<uint8_t>;

class FrameReadFile : public FrameTest {
protected:
    // Writes bytes to a new file and opens it for reading.
    HFILE openWith(const Bytes& bytes) {
        const std::string host = testsupport::MakeTempFolder("raw") + "/pixels.raw";
        FILE* out = std::fopen(host.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        file_ = _lopen(winlayer::WinPathFromHost(host).c_str(), OF_READ);
        return file_;
    }
    void TearDown() override {
        if (file_ != HFILE_ERROR) _lclose(file_);
        FrameTest::TearDown();
    }

private:
    HFILE file_ = HFILE_ERROR;
};

std::vector<int> gProgress;

int recordProgress(int done, int total, int) {
    gProgress.push_back(done);
    gProgress.push_back(total);
    return 0;
}

int cancel(int, int, int) {
    return 1;
}

TEST_F(FrameReadFile, ReadsInChunksAndMarksRowsFilled) {
    // 4096-byte rows: 256 rows a chunk, so 300 rows take two chunks.
    ImageFrame* f = make(kPixCmyk, 1024, 300);
    Bytes bytes(4096 * 300);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    HFILE file = openWith(bytes);
    ASSERT_NE(file, HFILE_ERROR);
    FrameSetFillValue(f, 255);
    gProgress.clear();
    ASSERT_EQ(FrameReadRaw(f, file, 0, recordProgress), 300);
    // Pairs of done and total in units of 1024 bytes: 256 rows of 4096 bytes give 1024, and all
    // 300 rows give 1200.
    EXPECT_EQ(gProgress, (std::vector<int>{1024, 1200, 1200, 1200}));
    EXPECT_EQ(Bytes(f->pixels, f->pixels + bytes.size()), bytes);
    EXPECT_EQ(FrameGetRowRaw(f, 0, 299)[5], uint8_t((299 * 4096 + 5) * 7)); // never filled
}

TEST_F(FrameReadFile, InvertShortReadAndCancel) {
    ImageFrame* f = make(kPixGray, 4, 2);
    HFILE file = openWith({0, 1, 2, 3, 255, 254, 253, 252, 9});
    ASSERT_EQ(FrameReadRaw(f, file, 1, nullptr), 2);
    EXPECT_EQ(Bytes(f->pixels, f->pixels + 8), (Bytes{255, 254, 253, 252, 0, 1, 2, 3}));
    EXPECT_EQ(FrameReadRaw(f, file, 0, nullptr), -1); // one byte left
    // The 8 bytes needed are not there either, yet the result is -3 and not -1: a stop request
    // outranks a short read.
    EXPECT_EQ(FrameReadRaw(f, file, 0, cancel), -3);
}

TEST_F(FrameReadFile, PendingRowDoesNotOverwriteWhatWasRead) {
    ImageFrame* f = make(kPix1Bit, 8, 2);
    f->pixels[0] = 0;
    FrameGetPixelPtr(f, 0, 0, 1); // row 0 pending, unpacked as zeros
    HFILE file = openWith({0xAA, 0x55});
    ASSERT_EQ(FrameReadRaw(f, file, 0, nullptr), 2);
    // Leaving row 0 would pack it if it were still pending and put its zeros over 0xAA, so the
    // read has to drop the pending state.
    FrameGetPixelPtr(f, 0, 1, 0);
    EXPECT_EQ(f->pixels[0], 0xAA);
}

} // namespace
