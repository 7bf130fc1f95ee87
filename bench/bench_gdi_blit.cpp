// GDI blit throughput on a 640x480 picture, beside a memcpy of the same bytes for reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "win/win32.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    explicit Canvas(int bpp) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(kWidth, kHeight, 1, UINT(bpp), nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void report(benchmark::State& state) {
    state.counters["Mpix/s"] = benchmark::Counter(
        double(kWidth) * kHeight * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void MemcpyReference(benchmark::State& state) {
    std::vector<char> from(size_t(kWidth) * kHeight * 3, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    report(state);
}
BENCHMARK(MemcpyReference);

void BitBltCopy24(benchmark::State& state) {
    Canvas from(24), to(24);
    for (auto _ : state) BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    report(state);
}
BENCHMARK(BitBltCopy24);

void BitBltTransparentMask24(benchmark::State& state) {
    Canvas from(24), mask(1), to(24);
    for (auto _ : state) {
        BitBlt(mask.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
        BitBlt(to.dc, 0, 0, kWidth, kHeight, mask.dc, 0, 0, SRCAND);
        BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCPAINT);
    }
    report(state);
}
BENCHMARK(BitBltTransparentMask24);

void PatBltInvert8(benchmark::State& state) {
    Canvas to(8);
    for (auto _ : state) PatBlt(to.dc, 0, 0, kWidth, kHeight, DSTINVERT);
    report(state);
}
BENCHMARK(PatBltInvert8);

void SetDibitsToDevicePaletteIndices(benchmark::State& state) {
    Canvas to(8);
    struct {
        BITMAPINFOHEADER header;
        WORD indices[256];
    } info{{sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 8, BI_RGB, 0, 0, 0, 256, 0}, {}};
    for (int i = 0; i < 256; ++i) info.indices[i] = WORD(i % 20);
    std::vector<BYTE> bits(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 7);
    for (auto _ : state)
        SetDIBitsToDevice(to.dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, bits.data(),
                          reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS);
    report(state);
}
BENCHMARK(SetDibitsToDevicePaletteIndices);

void StretchDibitsTrueColour(benchmark::State& state) {
    Canvas to(24);
    BITMAPINFO info{
        {sizeof(BITMAPINFOHEADER), kWidth / 2, kHeight / 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
    std::vector<BYTE> bits(size_t(kWidth / 2 * 3) * (kHeight / 2));
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 13);
    for (auto _ : state)
        StretchDIBits(to.dc, 0, 0, kWidth, kHeight, 0, 0, kWidth / 2, kHeight / 2, bits.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY);
    report(state);
}
BENCHMARK(StretchDibitsTrueColour);

} // namespace
