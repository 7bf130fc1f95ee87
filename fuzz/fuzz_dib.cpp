// Fuzz target for GDI's DIB readers: SetDIBitsToDevice, StretchDIBits, CreateDIBitmap,
// CreateDIBSection and GetDIBits, on true-colour and 8-bit palette bitmaps.
//
// Input: a BITMAPINFO (header, then masks or colour table) and then the bits. Like Windows, GDI
// takes the length of the table and of the bits from the header, so the harness pads each part
// to the most the header can imply and skips headers that imply more than a few megabytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "win/win32.h"

namespace {

constexpr size_t kTableRoom = 12 + 256 * sizeof(RGBQUAD);
constexpr size_t kMaxBits = size_t(1) << 22;

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    explicit Canvas(HBITMAP made) : dc(CreateCompatibleDC(nullptr)), bitmap(made) {
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void exercise(HDC dc, const BITMAPINFO* info, const void* bits, std::vector<uint8_t>& out,
              std::vector<uint8_t>& outInfo) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    for (UINT usage : {UINT(DIB_RGB_COLORS), UINT(DIB_PAL_COLORS)}) {
        SetDIBitsToDevice(dc, 1, 1, DWORD(h.biWidth), DWORD(height), 0, 0, 0, UINT(height), bits,
                          info, usage);
        StretchDIBits(dc, 0, 0, 24, 24, 0, 0, h.biWidth, height, bits, info, usage, SRCCOPY);
        StretchDIBits(dc, 20, 20, -13, 9, 2, 1, h.biWidth / 2 + 1, -height, bits, info, usage,
                      SRCINVERT);
        if (HBITMAP made = CreateDIBitmap(dc, &h, CBM_INIT, bits, info, usage)) {
            std::memcpy(outInfo.data(), info, sizeof(BITMAPINFOHEADER));
            GetDIBits(dc, made, 0, UINT(height), out.data(),
                      reinterpret_cast<BITMAPINFO*>(outInfo.data()), usage);
            DeleteObject(made);
        }
        void* sectionBits = nullptr;
        if (HBITMAP section = CreateDIBSection(dc, info, usage, &sectionBits, nullptr, 0)) {
            Canvas target(section);
            BitBlt(target.dc, 0, 0, 8, 8, dc, 0, 0, SRCCOPY);
            BitBlt(dc, 3, 3, 8, 8, target.dc, 0, 0, SRCAND);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof(h));
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024) return 0;
    int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return 0;
    int64_t stride = ((width * h.biBitCount + 31) / 32) * 4;
    int64_t bitsBytes = h.biCompression == BI_RLE8 ? int64_t(h.biSizeImage) : stride * height;
    if (stride <= 0 || bitsBytes > int64_t(kMaxBits)) return 0;
    // Room for the 32-bit rows GetDIBits may write for the same geometry.
    int64_t outBytes = ((width * 32 + 31) / 32) * 4 * height;
    if (outBytes > int64_t(kMaxBits)) return 0;

    size_t infoBytes = h.biSize + kTableRoom;
    std::vector<uint8_t> info(infoBytes, 0), bits(size_t(bitsBytes) + 4, 0);
    size_t infoPart = size < infoBytes ? size : infoBytes;
    std::memcpy(info.data(), data, infoPart);
    if (size > infoPart)
        std::memcpy(bits.data(), data + infoPart, std::min(size - infoPart, bits.size()));
    std::vector<uint8_t> out(size_t(outBytes) + 4), outInfo(infoBytes, 0);

    const auto* bitmapInfo = reinterpret_cast<const BITMAPINFO*>(info.data());
    Canvas trueColour(CreateBitmap(32, 32, 1, 24, nullptr));
    exercise(trueColour.dc, bitmapInfo, bits.data(), out, outInfo);
    Canvas indexed(CreateBitmap(32, 32, 1, 8, nullptr));
    exercise(indexed.dc, bitmapInfo, bits.data(), out, outInfo);
    return 0;
}
