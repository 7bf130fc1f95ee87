// Bitmap, cursor and icon files, and the mapping of pictures onto the display palette.
#include <unordered_map>

#include "image/palette.h"
#include "mkdata.h"
#include "win/gdi.h"

namespace mkdata {

namespace {

// Multi-byte values go out low byte first, as BMP, ICO and CUR files need. u8 keeps just the low
// eight bits, so u16 and u32 can pass wider values down: u32(0x00FFFFFF) appends FF FF FF 00.
struct Bytes {
    std::vector<uint8_t> v;
    void u8(unsigned x) { v.push_back(static_cast<uint8_t>(x)); }
    void u16(unsigned x) { u8(x), u8(x >> 8); }
    void u32(uint32_t x) { u16(x & 0xFFFF), u16(x >> 16); }
};

const PALETTEENTRY* DisplayEntries() {
    static PALETTEENTRY entries[kDisplayPaletteSize];
    static bool filled = false;
    if (!filled) PalFillDisplayEntries(entries), filled = true;
    return entries;
}

// Appends the 40-byte BITMAPINFOHEADER. The positive height means rows are stored bottom-up, so
// the writers loop from the last row to the first. The two closing zeros leave the colour count at
// its default, so an 8-bit image must be followed by a full table of 256 entries.
void infoHeader(Bytes& b, int width, int height, int bits, uint32_t compression,
                uint32_t imageBytes) {
    b.u32(40);
    b.u32(static_cast<uint32_t>(width));
    b.u32(static_cast<uint32_t>(height));
    b.u16(1);
    b.u16(bits);
    b.u32(compression);
    b.u32(imageBytes);
    b.u32(2835), b.u32(2835); // 72 dpi
    b.u32(0), b.u32(0);
}

// pixelOffset counts from the start of dib, and the 14 bytes of the file header are added here.
// With a 256-entry table it is 40 + 1024 = 1064, stored as 1078.
std::vector<uint8_t> WithFileHeader(const Bytes& dib, uint32_t pixelOffset) {
    Bytes file;
    file.u8('B'), file.u8('M');
    file.u32(static_cast<uint32_t>(14 + dib.v.size()));
    file.u16(0), file.u16(0);
    file.u32(14 + pixelOffset);
    file.v.insert(file.v.end(), dib.v.begin(), dib.v.end());
    return file.v;
}

// One row in RLE8: runs of equal bytes, and literal stretches (absolute mode) where runs are
// short.
void RleRow(Bytes& out, const uint8_t* row, int width) {
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
        // A tail of one or two bytes is also written as a run, since absolute mode cannot hold it.
        if (run >= 3 || width - x < 3) {
            out.u8(run), out.u8(row[x]);
            x += run;
            continue;
        }
        // A literal stretch up to the next run of three or more.
        int start = x, length = 0;
        // The first pass cannot break, because a run of three at x was already taken above, so
        // each turn of the outer loop moves x forward.
        while (x < width && length < 255) {
            if (x + 2 < width && row[x] == row[x + 1] && row[x] == row[x + 2]) break;
            ++x, ++length;
        }
        // The row 5 5 7 7 7 stops the stretch after two bytes, giving 01 05 01 05 and then the run
        // 03 07.
        if (length < 3) { // absolute mode needs three bytes or more
            for (int i = 0; i < length; ++i) out.u8(1), out.u8(row[start + i]);
            continue;
        }
        out.u8(0), out.u8(length);
        for (int i = 0; i < length; ++i) out.u8(row[start + i]);
        // Absolute stretches are padded to an even number of bytes; the length written before them
        // leaves the pad out.
        if (length & 1) out.u8(0);
    }
}

} // namespace

// Gives 0xRRGGBB, and black for an index outside the palette, so BmpFromIndices can ask for all
// 256 table slots.
uint32_t DisplayColour(int index) {
    if (index < 0 || index >= kDisplayPaletteSize) return 0;
    const PALETTEENTRY& e = DisplayEntries()[index];
    return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

// Gives one index per pixel, top row first and without padding. Alpha counts only when avoid is
// set, and then only at exactly 0, so callers flatten the picture or force its alpha to 0 or 255
// first.
std::vector<uint8_t> PictureToDisplayIndices(const Picture& picture, int avoid) {
    const PALETTEENTRY* entries = DisplayEntries();
    // Remembers the answer for each distinct colour, so the palette is searched once per colour
    // and not once per pixel.
    std::unordered_map<uint32_t, uint8_t> nearest;
    std::vector<uint8_t> indices(size_t(picture.width) * picture.height);
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint8_t* p = &picture.rgba[i * 4];
        if (avoid >= 0 && p[3] == 0) { // transparent: the key
            indices[i] = static_cast<uint8_t>(avoid);
            continue;
        }
        uint32_t key = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        auto found = nearest.find(key);
        if (found == nearest.end()) {
            int best = 0;
            long bestDistance = -1;
            // Index 0 and 1 are both black; the first of equals wins, so exact colours map to
            // the cube or ramp entry that holds them.
            for (int e = 0; e < kDisplayPaletteSize; ++e) {
                // A visible pixel must not get the key index, even on an exact colour match, or it
                // would turn transparent.
                if (e == avoid) continue;
                long dr = long(p[0]) - entries[e].peRed, dg = long(p[1]) - entries[e].peGreen,
                     db = long(p[2]) - entries[e].peBlue;
                // Squared distance weighted towards green: an error of 10 costs 400 in green, 300
                // in red and 200 in blue.
                long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (bestDistance < 0 || distance < bestDistance) best = e, bestDistance = distance;
            }
            found = nearest.emplace(key, static_cast<uint8_t>(best)).first;
        }
        indices[i] = found->second;
    }
    return indices;
}

std::vector<uint8_t> BmpFromIndices(int width, int height, const std::vector<uint8_t>& indices,
                                    bool rle8) {
    // Uncompressed rows are padded to four bytes: a width of 349 gives 352, so three zeros follow
    // each row.
    const int stride = (width + 3) & ~3;
    Bytes pixels;
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = indices.data() + size_t(y) * width;
        if (rle8) {
            RleRow(pixels, row, width);
            // The row at y == 0 is written last, so it gets the end-of-bitmap code in place of an
            // end of line.
            pixels.u8(0), pixels.u8(y == 0 ? 1 : 0); // end of line, end of bitmap
        } else {
            for (int x = 0; x < stride; ++x) pixels.u8(x < width ? row[x] : 0);
        }
    }
    Bytes dib;
    // The pixels are encoded before the header because the RLE size is known only afterwards.
    infoHeader(dib, width, height, 8, rle8 ? 1 : 0, static_cast<uint32_t>(pixels.v.size()));
    for (int i = 0; i < 256; ++i) {
        uint32_t c = DisplayColour(i);
        dib.u8(c & 255), dib.u8((c >> 8) & 255), dib.u8(c >> 16), dib.u8(0);
    }
    uint32_t offset = static_cast<uint32_t>(dib.v.size());
    dib.v.insert(dib.v.end(), pixels.v.begin(), pixels.v.end());
    return WithFileHeader(dib, offset);
}

std::vector<uint8_t> BmpFromPicture(const Picture& picture) {
    // Five pixels take 15 bytes and are padded to 16.
    const int stride = (picture.width * 3 + 3) & ~3;
    Bytes dib;
    infoHeader(dib, picture.width, picture.height, 24, 0,
               static_cast<uint32_t>(stride) * picture.height);
    uint32_t offset = static_cast<uint32_t>(dib.v.size());
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.at(x, y);
            dib.u8(p[2]), dib.u8(p[1]), dib.u8(p[0]);
        }
        for (int pad = picture.width * 3; pad < stride; ++pad) dib.u8(0);
    }
    return WithFileHeader(dib, offset);
}

namespace {

// The AND mask rows of a 32-pixel-wide image, bottom-up: a set bit leaves the screen as it is.
void MaskRows(Bytes& out, const Picture& picture) {
    for (int y = picture.height - 1; y >= 0; --y)
        for (int byte = 0; byte < 4; ++byte) {
            // The leftmost pixel takes the highest bit. Four bytes cover 32 pixels and already
            // meet the four-byte row alignment.
            unsigned bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (picture.at(byte * 8 + bit, y)[3] < 128) bits |= 0x80u >> bit;
            out.u8(bits);
        }
}

// Builds a file holding one image: directory, header, colour rows, then mask. The sizes are
// written as constants, so the picture must be 32 x 32.
std::vector<uint8_t> IconOrCursor(const Picture& picture, bool cursor, int hotX, int hotY) {
    Bytes image;
    const int bits = cursor ? 1 : 24;
    // The height of 64 counts the 32 colour rows and the 32 mask rows together.
    infoHeader(image, 32, 64, bits, 0, 0);
    if (cursor) {
        image.u32(0), image.u32(0x00FFFFFF); // black, white
        for (int y = picture.height - 1; y >= 0; --y)
            for (int byte = 0; byte < 4; ++byte) {
                unsigned set = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const uint8_t* p = picture.at(byte * 8 + bit, y);
                    // White needs a channel sum of 384, an average of 128. Pixels under half alpha
                    // stay 0, because a set colour bit under a set mask bit would invert the
                    // screen.
                    if (p[3] >= 128 && p[0] + p[1] + p[2] >= 384) set |= 0x80u >> bit;
                }
                image.u8(set);
            }
    } else {
        // 32 pixels of three bytes make 96, a multiple of four, so no padding is needed.
        for (int y = picture.height - 1; y >= 0; --y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t* p = picture.at(x, y);
                if (p[3] < 128)
                    image.u8(0), image.u8(0), image.u8(0);
                else
                    image.u8(p[2]), image.u8(p[1]), image.u8(p[0]);
            }
    }
    MaskRows(image, picture);
    Bytes file;
    file.u16(0), file.u16(cursor ? 2 : 1), file.u16(1);
    file.u8(32), file.u8(32), file.u8(cursor ? 2 : 0), file.u8(0);
    // The same two words of the entry hold the hot spot in a cursor, and the planes and bit depth
    // in an icon.
    if (cursor)
        file.u16(hotX), file.u16(hotY);
    else
        file.u16(1), file.u16(bits);
    file.u32(static_cast<uint32_t>(image.v.size()));
    // The image starts after the 6-byte header and one 16-byte entry.
    file.u32(22);
    file.v.insert(file.v.end(), image.v.begin(), image.v.end());
    return file.v;
}

} // namespace

std::vector<uint8_t> CursorFile(const Picture& picture, int hotX, int hotY) {
    return IconOrCursor(picture, true, hotX, hotY);
}

std::vector<uint8_t> IconFile(const Picture& picture) {
    return IconOrCursor(picture, false, 0, 0);
}

std::vector<uint8_t> ToyBmp(Picture picture) {
    // Pixels at least half covered are the drawing's; the others become the key.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        uint8_t* p = &picture.rgba[i];
        // PictureToDisplayIndices tests for alpha 0, so 127 becomes the key and 128 a palette
        // colour.
        p[3] = p[3] >= 128 ? 255 : 0;
    }
    // The top left pixel is made the key whatever was drawn there, so the bitmap's pixel (0, 0)
    // holds the key index.
    if (!picture.rgba.empty()) picture.rgba[3] = 0;
    return BmpFromIndices(picture.width, picture.height,
                          PictureToDisplayIndices(picture, kToyKeyIndex), false);
}

std::vector<uint8_t> ButtonBmp(Picture picture) {
    // Blends onto light grey first, since the mapping below would otherwise ignore partial alpha.
    PictureFlatten(picture, 0xC0C0C0);
    return BmpFromIndices(picture.width, picture.height, PictureToDisplayIndices(picture), false);
}

} // namespace mkdata
