#include "codecs/dib_load.h"

#include <cstring>

#include "core/app_state.h"
#include "core/memory.h"
#include "win/files.h"
#include "win/module.h"

namespace {

constexpr uint16_t kBmpSignature = 0x4D42;
constexpr size_t kInfoBytes = sizeof(BITMAPINFOHEADER);

// The bitmaps the program keeps in its own module: the add-ons door and its two arrows.
constexpr int kProgramBitmaps[] = {5066, 5110, 5111};

// What a header asks for, once it has been checked.
struct Plan {
    BITMAPINFOHEADER header; // as it will be kept
    uint32_t colours;        // entries kept: none above 8 bits
    uint32_t storedColours;  // entries in the input before the bits
    uint64_t stride;
    uint64_t inputBytes;  // bits to take from the source
    uint64_t outputBytes; // bits the DIB holds
    bool expand;          // inputBytes of RLE8 data decode into outputBytes
};

// Refuses core headers, unknown bit counts and compressions, sizes outside 1..32767, top-down
// DIBs and colour tables above 256 or 2^bits entries.
bool PlanOf(const BITMAPINFOHEADER& h, int flags, Plan* plan) {
    const int bits = h.biBitCount;
    if (h.biSize < kInfoBytes) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (h.biWidth < 1 || h.biHeight < 1 || h.biWidth > kDibMaxSide || h.biHeight > kDibMaxSide)
        return false;
    uint32_t colours = h.biClrUsed;
    if (!colours && bits <= 8) colours = 1u << bits;
    if (colours > 256 || (bits <= 8 && colours > (1u << bits))) return false;
    const bool rle8 = h.biCompression == BI_RLE8 && bits == 8;
    if (h.biCompression != BI_RGB && !rle8) return false;
    plan->header = h;
    plan->header.biSize = kInfoBytes;
    // Above 8 bits a table only suggests colours: it is stepped over and not kept.
    plan->storedColours = colours;
    if (bits > 8) colours = 0;
    plan->header.biClrUsed = colours;
    plan->colours = colours;
    plan->stride = DibStride(h.biWidth, bits);
    const uint64_t rows = plan->stride * uint64_t(h.biHeight);
    plan->expand = rle8 && (flags & kDibExpandRle8);
    if (rle8) {
        if (!h.biSizeImage) return false;
        plan->inputBytes = h.biSizeImage;
        plan->outputBytes = plan->expand ? rows : h.biSizeImage;
        if (plan->expand) plan->header.biSizeImage = DWORD(rows), plan->header.biCompression = 0;
    } else {
        // Rows GDI would read past a short image are refused; a longer one is taken in part.
        if (h.biSizeImage && h.biSizeImage < rows) return false;
        plan->inputBytes = plan->outputBytes = rows;
        plan->header.biSizeImage = DWORD(rows);
    }
    return true;
}

// The block for the plan with header and table in place; the bits still to fill.
bool Allocate(DibImage* dib, const Plan& plan, const void* table) {
    const uint64_t size = kInfoBytes + uint64_t(plan.colours) * 4 + plan.outputBytes;
    auto* block = static_cast<uint8_t*>(MemAlloc(size_t(size)));
    if (!block) return false;
    std::memcpy(block, &plan.header, kInfoBytes);
    std::memcpy(block + kInfoBytes, table, size_t(plan.colours) * 4);
    dib->block = block;
    dib->header = reinterpret_cast<BITMAPINFOHEADER*>(block);
    dib->bits = block + kInfoBytes + size_t(plan.colours) * 4;
    dib->stride = uint32_t(plan.stride);
    return true;
}

// Fills the bits from input (plan.inputBytes bytes); false after a failed decode.
bool FillBits(DibImage* dib, const Plan& plan, const uint8_t* input) {
    if (!plan.expand) {
        std::memcpy(dib->bits, input, size_t(plan.inputBytes));
        return true;
    }
    return DibDecodeRle8(dib, dib->bits, input, size_t(plan.inputBytes),
                         size_t(plan.outputBytes)) != 0;
}

bool ReadExactly(HFILE file, void* buffer, uint64_t n) {
    return n <= 0x7FFFFFFF && _lread(file, buffer, UINT(n)) == UINT(n);
}

int LoadOpenFile(DibImage* dib, HFILE file, int flags) {
    uint8_t fileHeader[14];
    BITMAPINFOHEADER h;
    if (!ReadExactly(file, fileHeader, 14) || !ReadExactly(file, &h, kInfoBytes)) return 0;
    if ((fileHeader[0] | fileHeader[1] << 8) != kBmpSignature) return 0;
    const uint32_t offBits = uint32_t(fileHeader[10]) | uint32_t(fileHeader[11]) << 8 |
                             uint32_t(fileHeader[12]) << 16 | uint32_t(fileHeader[13]) << 24;
    Plan plan;
    if (!PlanOf(h, flags, &plan)) return 0;
    const LONG fileSize = _llseek(file, 0, 2);
    const uint64_t tableAt = 14 + uint64_t(h.biSize);
    const uint64_t bitsAt = offBits ? offBits : tableAt + plan.storedColours * 4;
    // Everything the header promises lies inside the file.
    if (fileSize < 0 || tableAt + plan.colours * 4 > uint64_t(fileSize) ||
        bitsAt + plan.inputBytes > uint64_t(fileSize))
        return 0;
    RGBQUAD table[256];
    if (_llseek(file, LONG(tableAt), 0) != LONG(tableAt) ||
        !ReadExactly(file, table, plan.colours * 4))
        return 0;
    if (_llseek(file, LONG(bitsAt), 0) != LONG(bitsAt) || !Allocate(dib, plan, table)) return 0;
    if (!plan.expand) {
        if (ReadExactly(file, dib->bits, plan.inputBytes)) return 1;
        DibFree(dib);
        return 0;
    }
    // Run-length data is read whole into a block of its own, then expanded into the rows.
    auto* input = static_cast<uint8_t*>(MemAlloc(size_t(plan.inputBytes)));
    const bool done =
        input && ReadExactly(file, input, plan.inputBytes) && FillBits(dib, plan, input);
    MemFree(input);
    if (done) return 1;
    DibFree(dib);
    return 0;
}

bool KeptByProgram(LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return false;
    for (int id : kProgramBitmaps)
        if (reinterpret_cast<ULONG_PTR>(name) == ULONG_PTR(id)) return true;
    return false;
}

} // namespace

int DibLoadFile(DibImage* dib, const char* path, int flags) {
    DibFree(dib);
    if (!path) return 0;
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return 0;
    const int result = LoadOpenFile(dib, file, flags);
    _lclose(file);
    return result;
}

int DibLoadPacked(DibImage* dib, const void* data, size_t size, int flags) {
    DibFree(dib);
    if (!data || size < kInfoBytes) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, kInfoBytes);
    Plan plan;
    if (!PlanOf(h, flags, &plan)) return 0;
    const uint64_t bitsAt = uint64_t(h.biSize) + plan.storedColours * 4;
    if (bitsAt > size || plan.inputBytes > size - bitsAt) return 0;
    if (!Allocate(dib, plan, bytes + h.biSize)) return 0;
    if (FillBits(dib, plan, bytes + bitsAt)) return 1;
    DibFree(dib);
    return 0;
}

int DibLoadResource(DibImage* dib, HMODULE module, LPCSTR name, int flags) {
    if (module && module == App().instance && !KeptByProgram(name)) module = App().dataModule;
    if (!module) return 0;
    HRSRC resource = FindResource(module, name, RT_BITMAP);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return 0;
    return DibLoadPacked(dib, data, SizeofResource(module, resource), flags);
}
