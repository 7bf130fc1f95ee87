// A 24-bit bottom-up BMP of the screen, rows padded to four bytes.
#include "screenshot.h"

#include "platform/kernel/host_files.h"

namespace winlayer {
namespace {

// Builds the complete BMP in memory, a 54-byte header followed by the pixel rows, and hands it to
// WriteFileAtomically in one piece. The put helpers write the header fields low byte first
// whatever the host's byte order.
void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

bool ScreenshotWriteBmp(const std::string& hostPath, const std::vector<uint32_t>& pixels, int width,
                        int height) {
    // The row pointers below rely on the pixel count matching the size exactly.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    // Rounds the row up to a multiple of four: a width of 5 needs 15 bytes and gets a stride of
    // 16, so one padding byte.
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = stride * static_cast<uint32_t>(height);
    std::string out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which is why the loop below starts from the
    // last one.
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            // BMP stores blue, green, red, so the low byte of 0x00RRGGBB comes first.
            out.push_back(static_cast<char>(row[x] & 0xFF));
            out.push_back(static_cast<char>((row[x] >> 8) & 0xFF));
            out.push_back(static_cast<char>((row[x] >> 16) & 0xFF));
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    // Saved as every other file is: a failed write keeps the older screenshot whole.
    return WriteFileAtomically(hostPath, out);
}

} // namespace winlayer
