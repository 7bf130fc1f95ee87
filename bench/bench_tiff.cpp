// Writing and reading a 480x360 RGB picture as TIFF, plain and compressed, a flat drawing and a
// smooth picture, beside libtiff doing the same job on the same pixels in the same run (Deflate
// for the compressed case), and memcpy of the picture's rows. Each figure is the median of
// interleaved repetitions; "of_libtiff" is ours over libtiff's time: below 1 is faster.
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"

#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/warnings.h"
#include "image/frame.h"
#include "win/layer.h"

namespace {

// Both TIFF paths, the fixture and the loops take their dimensions from these two. At 3 bytes a
// pixel a row is 1,440 bytes and the whole picture 518,400.
constexpr int kWidth = 480, kHeight = 360;

// The caller owns the frame returned and must release it with FrameFree, as Fixture's destructor
// does.
ImageFrame* Picture(bool smooth) {
    ImageFrame* f = FrameCreate(kPixRgb, kWidth, kHeight, 75);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = FrameGetRowRaw(f, 0, y);
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = row + 3 * x;
            if (smooth) {
                // Both ramps stop at 254: at x = 479, 479 * 255 / 480 is 254 in integer division.
                p[0] = uint8_t(x * 255 / kWidth), p[1] = uint8_t(y * 255 / kHeight);
                // The cast keeps the low 8 bits, so blue wraps to 0 once x * y reaches 65,536; the
                // last pixel gives 479 * 359 >> 8 = 671, stored as 159.
                p[2] = uint8_t((x * y) >> 8);
            } else { // a child's drawing: a few flat shapes on white
                // A disc of radius 50 around (380, 80), compared by squares so no root is needed.
                const bool sun = (x - 380) * (x - 380) + (y - 80) * (y - 80) < 2500;
                // The house ends at row 280 and the grass starts at 281, so the shapes never
                // overlap and the order of the tests below doesn't affect the colours.
                const bool grass = y > 280, house = x > 80 && x < 220 && y > 150 && y <= 280;
                p[0] = sun ? 255 : grass ? 40 : house ? 200 : 255;
                p[1] = sun ? 220 : grass ? 180 : house ? 60 : 255;
                p[2] = sun ? 0 : grass ? 40 : house ? 50 : 255;
            }
        }
    }
    return f;
}

std::string Folder() {
    // Made on the first call and shared by every case after it. mkdtemp writes the final name over
    // the X's, so the template has to be a writable array.
    static std::string folder = [] {
        char name[] = "/tmp/daubel-bench-tiff-XXXXXX";
        return std::string(mkdtemp(name));
    }();
    return folder;
}

void LibtiffWrite(const std::string& path, ImageFrame* f, bool compress) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One strip holds the whole picture, so with Deflate all 360 rows form a single compressed
    // stream.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kHeight);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    for (int y = 0; y < kHeight; ++y) TIFFWriteScanline(t, FrameGetRowRaw(f, 0, y), uint32_t(y), 0);
    // Closing writes out what libtiff still buffers and the file's directory, so this cost belongs
    // to the timed call.
    TIFFClose(t);
}

// `rows` must already hold 518,400 bytes, since nothing here resizes it. Rows are read in
// ascending order, the order in which a compressed strip decodes without starting over.
void LibtiffRead(const std::string& path, std::vector<uint8_t>& rows) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    for (int y = 0; y < kHeight; ++y)
        TIFFReadScanline(t, rows.data() + size_t(y) * kWidth * 3, uint32_t(y), 0);
    TIFFClose(t);
}

// A picture and the rows memcpy copies it into: the anchor beside every case.
struct Fixture {
    ImageFrame* picture;
    std::vector<uint8_t> rows = std::vector<uint8_t>(size_t(kWidth) * kHeight * 3);
    explicit Fixture(bool smooth) : picture(Picture(smooth)) {}
    ~Fixture() { FrameFree(picture); }
    // A copy would free the same frame twice.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
    // The returned work holds a bare `this`, so the fixture must outlive it; the cases ensure that
    // by putting the fixture in `keep`.
    bench::Work Memcpy() {
        return [this] {
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(rows.data() + size_t(y) * kWidth * 3, FrameGetRowRaw(picture, 0, y),
                            size_t(kWidth) * 3);
            benchmark::ClobberMemory();
        };
    }
};

std::string CaseName(const char* what, bool smooth, bool compress) {
    return std::string(what) + (smooth ? "/smooth" : "/flat") +
           (compress ? "/compressed" : "/plain");
}

void AddWrite(bool smooth, bool compress) {
    bench::AddCase(CaseName("Write", smooth, compress), [=] {
        MsgEnableWarnings(0);
        auto f = std::make_shared<Fixture>(smooth);
        // Separate files, so neither writer touches the other's output; each call writes its own
        // file anew.
        const std::string ours = Folder() + "/ours.tif", theirs = Folder() + "/theirs.tif";
        const std::string win = winlayer::WinPathFromHost(ours);
        bench::Comparison c;
        c.keep = {f};
        c.work = [f, win, compress] {
            TiffWriteFile(win.c_str(), nullptr, f->picture, nullptr, kSaveRgb, compress);
        };
        c.references.push_back({"memcpy", f->Memcpy()});
        c.references.push_back(
            {"libtiff", [f, theirs, compress] { LibtiffWrite(theirs, f->picture, compress); }});
        c.pixels = int64_t(kWidth) * kHeight;
        return c;
    });
}

void AddRead(bool smooth, bool compress) {
    bench::AddCase(CaseName("Read", smooth, compress), [=] {
        MsgEnableWarnings(0);
        auto f = std::make_shared<Fixture>(smooth);
        const std::string ours = Folder() + "/ours.tif", theirs = Folder() + "/theirs.tif";
        const std::string win = winlayer::WinPathFromHost(ours);
        // Both files are written here, while the case is built and before any timing, so a read
        // case also works when the write cases are filtered out.
        TiffWriteFile(win.c_str(), nullptr, f->picture, nullptr, kSaveRgb, compress);
        LibtiffWrite(theirs, f->picture, compress);
        // One buffer serves every libtiff read, so its allocation stays outside the timing.
        auto rows = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight * 3);
        bench::Comparison c;
        c.keep = {f, rows};
        // Each call frees the frame it read, which keeps memory level over many repetitions and
        // makes the release part of the time.
        c.work = [win] { FrameFree(TiffReadFile(win.c_str(), -1, nullptr, 0)); };
        c.references.push_back({"memcpy", f->Memcpy()});
        c.references.push_back({"libtiff", [theirs, rows] { LibtiffRead(theirs, *rows); }});
        c.pixels = int64_t(kWidth) * kHeight;
        return c;
    });
}

} // namespace

// Each case: a flat drawing or a smooth picture, plain or compressed.
int main(int argc, char** argv) {
    // Cases must be registered before bench::Main runs them: four pictures and settings, each
    // written and read, make eight.
    for (bool smooth : {false, true})
        for (bool compress : {false, true}) {
            AddWrite(smooth, compress);
            AddRead(smooth, compress);
        }
    return bench::Main(argc, argv);
}
