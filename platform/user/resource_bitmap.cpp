// LoadBitmap: RT_BITMAP resources (BITMAPINFOHEADER, colour table, rows) as device bitmaps.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal/resource.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/user.h"

using namespace winlayer;

namespace {

// Turns a bitmap resource into a bitmap handle. bitsOffset first proves that header, colours and
// rows fit the resource, because CreateDIBitmap gets bare pointers and no sizes. LoadBitmap then
// copies the part before the rows and passes the rows in place.
constexpr int32_t kMaxSide = 32767;

// The offset of the rows when the header, colours and rows all lie inside the resource.
bool bitsOffset(const ResourceBytes& r, size_t& offset) {
    ResourceReader in{r.data, r.size};
    uint32_t headerSize = in.u32();
    int32_t width = static_cast<int32_t>(in.u32());
    int32_t height = static_cast<int32_t>(in.u32());
    uint16_t planes = in.u16(), bits = in.u16();
    uint32_t compression = in.u32(), imageSize = in.u32();
    in.u32(), in.u32();
    uint32_t used = in.u32();
    if (in.failed || headerSize < 40 || headerSize > r.size || planes != 1) return false;
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // A count of 0 means the full table for the depth: at 4 bits that is 16 colours, so the rows
    // start at 40 + 64 = 104.
    uint64_t colours = bits <= 8 ? (used ? used : 1u << bits) : used;
    if (colours > 256) return false;
    uint64_t at = uint64_t(headerSize) + colours * 4;
    // Only the 40-byte header is followed by three separate colour masks; longer ones contain
    // them.
    if (compression == BI_BITFIELDS && headerSize == 40) at += 12;
    // The range check above has already excluded the one value whose absolute value overflows.
    uint64_t rows = static_cast<uint64_t>(std::abs(height));
    uint64_t need;
    if (compression == BI_RGB || compression == BI_BITFIELDS) {
        if (compression == BI_BITFIELDS && bits != 16 && bits != 32) return false;
        // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, which take 32 bytes.
        need = (uint64_t(width) * bits + 31) / 32 * 4 * rows;
    } else if ((compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4)) {
        need = imageSize;
    } else {
        return false;
    }
    // The first test keeps the subtraction in the second from wrapping.
    if (at > r.size || need > r.size - at) return false;
    offset = static_cast<size_t>(at);
    return true;
}

} // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    ResourceBytes r;
    if (!ResourceGet(instance, RT_BITMAP, name, r)) return nullptr;
    size_t offset;
    if (!bitsOffset(r, offset)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The header and colours, copied to aligned memory.
    std::vector<uint32_t> header((offset + 3) / 4);
    std::memcpy(header.data(), r.data, offset);
    auto* info = reinterpret_cast<const BITMAPINFO*>(header.data());
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap =
        CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, r.data + offset, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
