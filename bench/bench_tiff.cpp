// Writing and reading a 480x360 RGB picture as TIFF, plain and compressed, a flat drawing and a
// smooth picture, beside libtiff doing the same job on the same pixels in the same run (Deflate
// for the compressed case). Each figure is the median of interleaved repetitions, and the ratio
// "of_libtiff" is ours over libtiff's time: below 1 is faster.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/warnings.h"
#include "image/frame.h"
#include "win/layer.h"

namespace {

constexpr int kWidth = 480, kHeight = 360, kRounds = 15;
using Clock = std::chrono::steady_clock;

ImageFrame* Picture(bool smooth) {
    ImageFrame* f = FrameCreate(kPixRgb, kWidth, kHeight, 75);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = FrameGetRowRaw(f, 0, y);
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = row + 3 * x;
            if (smooth) {
                p[0] = uint8_t(x * 255 / kWidth), p[1] = uint8_t(y * 255 / kHeight);
                p[2] = uint8_t((x * y) >> 8);
            } else { // a child's drawing: a few flat shapes on white
                const bool sun = (x - 380) * (x - 380) + (y - 80) * (y - 80) < 2500;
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
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kHeight);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    for (int y = 0; y < kHeight; ++y) TIFFWriteScanline(t, FrameGetRowRaw(f, 0, y), uint32_t(y), 0);
    TIFFClose(t);
}

void LibtiffRead(const std::string& path, std::vector<uint8_t>& rows) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    for (int y = 0; y < kHeight; ++y)
        TIFFReadScanline(t, rows.data() + size_t(y) * kWidth * 3, uint32_t(y), 0);
    TIFFClose(t);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Ours, typename Theirs>
void Compare(benchmark::State& state, Ours ours, Theirs theirs) {
    std::vector<double> mine, libtiff;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            auto a = Clock::now();
            ours();
            auto b = Clock::now();
            theirs();
            auto c = Clock::now();
            mine.push_back(std::chrono::duration<double>(b - a).count());
            libtiff.push_back(std::chrono::duration<double>(c - b).count());
        }
    }
    state.counters["ms"] = Median(mine) * 1e3;
    state.counters["libtiff_ms"] = Median(libtiff) * 1e3;
    state.counters["of_libtiff"] = Median(mine) / Median(libtiff);
}

void Write(benchmark::State& state) {
    MsgEnableWarnings(0);
    const bool smooth = state.range(0), compress = state.range(1);
    ImageFrame* f = Picture(smooth);
    const std::string ours = Folder() + "/ours.tif", theirs = Folder() + "/theirs.tif";
    const std::string win = winlayer::WinPathFromHost(ours);
    Compare(
        state, [&] { TiffWriteFile(win.c_str(), nullptr, f, nullptr, kSaveRgb, compress); },
        [&] { LibtiffWrite(theirs, f, compress); });
    FrameFree(f);
}

void Read(benchmark::State& state) {
    MsgEnableWarnings(0);
    const bool smooth = state.range(0), compress = state.range(1);
    ImageFrame* f = Picture(smooth);
    const std::string ours = Folder() + "/ours.tif", theirs = Folder() + "/theirs.tif";
    const std::string win = winlayer::WinPathFromHost(ours);
    TiffWriteFile(win.c_str(), nullptr, f, nullptr, kSaveRgb, compress);
    LibtiffWrite(theirs, f, compress);
    std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 3);
    Compare(
        state, [&] { FrameFree(TiffReadFile(win.c_str(), -1, nullptr, 0)); },
        [&] { LibtiffRead(theirs, rows); });
    FrameFree(f);
}

} // namespace

// Arguments: smooth picture (0 a flat drawing, 1 smooth), compressed.
BENCHMARK(Write)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);
