// Small fixtures shared by the GDI tests: memory DCs holding bitmaps of a chosen depth.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "win/win32.h"

// A memory DC with its own bitmap; puts the stock bitmap back and deletes both at the end.
struct MemoryCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    MemoryCanvas(int width, int height, int bitsPerPixel) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, UINT(bitsPerPixel), nullptr);
        previous = SelectObject(dc, bitmap);
    }
    explicit MemoryCanvas(HBITMAP made) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = made;
        previous = SelectObject(dc, bitmap);
    }
    ~MemoryCanvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // Fills the whole bitmap with one colour, whatever the DC's state.
    void Clear(COLORREF color) {
        BITMAP bm{};
        GetObject(bitmap, sizeof(bm), &bm);
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, bm.bmWidth, bm.bmHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    // Every pixel's COLORREF, row by row.
    std::vector<COLORREF> Pixels() const {
        BITMAP bm{};
        GetObject(bitmap, sizeof(bm), &bm);
        std::vector<COLORREF> out;
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
};

// An 8-bit device bitmap of raw system palette indices.
inline HBITMAP Indexed8Bitmap(int width, int height, BYTE fill) {
    int rowBytes = (width + 1) & ~1;
    std::vector<BYTE> bits(size_t(rowBytes) * size_t(height), fill);
    return CreateBitmap(width, height, 1, 8, bits.data());
}

inline std::vector<BYTE> RawBits(HBITMAP bitmap) {
    std::vector<BYTE> bits(size_t(GetBitmapBits(bitmap, 0, nullptr)));
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    return bits;
}
