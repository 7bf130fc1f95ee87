// Reading the program module's room templates and the set's bitmaps back, for the region table
// and the code marks of the backgrounds.
#include "room_templates.h"

#include <cstdlib>

#include "win/layer.h"

namespace mkdata {

namespace {

// Assembling the value byte by byte works at odd offsets and gives the same result whatever the
// host's byte order.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

// A DIB (header, colour table, rows) as colours 0xRRGGBB, rows top-down; 8 bits (plain or
// RLE8) or 24 bits. False when it is none of these or does not fit its bytes.
bool DibDecode(const uint8_t* dib, size_t size, int& width, int& height,
               std::vector<uint32_t>& out) {
    if (size < 40 || Le32(dib) != 40) return false;
    width = int(Le32(dib + 4)), height = int(Le32(dib + 8));
    const int bits = Le16(dib + 14);
    const uint32_t compression = Le32(dib + 16);
    // Read as signed, a top-down DIB's negative height is refused here. The 4096 limit also bounds
    // the allocation below.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    out.assign(size_t(width) * height, 0);
    // Pixels in an 8-bit DIB are taken to start after a full table of 256 four-byte entries, at
    // offset 1064, since the header's colour count is not read.
    const size_t table = 40, pixels = bits == 8 ? table + 4 * 256 : table;
    if (pixels > size) return false;
    auto colour = [&](unsigned index) {
        const uint8_t* e = dib + table + 4 * index;
        return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    };
    if (bits == 24 && compression == 0) {
        // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
        const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
        if (pixels + stride * height > size) return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = dib + pixels + stride * (height - 1 - y) + 3 * x;
                out[size_t(y) * width + x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        return true;
    }
    if (bits != 8) return false;
    if (compression == 0) {
        const size_t stride = (size_t(width) + 3) & ~size_t(3);
        if (pixels + stride * height > size) return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[size_t(y) * width + x] = colour(dib[pixels + stride * (height - 1 - y) + x]);
        return true;
    }
    if (compression != 1) return false;
    int x = 0, row = 0; // row counts from the bottom
    // RLE8 is read in byte pairs: a nonzero first byte repeats the second as a pixel, while a zero
    // makes the second an escape code or a literal count. Pixels beyond the right or top edge are
    // dropped, and skipped ones stay 0x000000.
    for (size_t at = pixels; at + 1 < size;) {
        unsigned n = dib[at], v = dib[at + 1];
        at += 2;
        if (n) {
            for (unsigned k = 0; k < n && x < width && row < height; ++k, ++x)
                out[size_t(height - 1 - row) * width + x] = colour(v);
        } else if (v == 0) {
            x = 0, ++row;
        } else if (v == 1) {
            return true;
        } else if (v == 2) {
            if (at + 2 > size) return false;
            x += dib[at], row += dib[at + 1], at += 2;
        } else {
            if (at + v > size) return false;
            for (unsigned k = 0; k < v && x < width && row < height; ++k, ++x)
                out[size_t(height - 1 - row) * width + x] = colour(dib[at + k]);
            // Literal runs are padded to an even length, so 3 pixels take 4 bytes.
            at += v + (v & 1);
        }
    }
    // Data that runs out before the end-of-bitmap code counts as a failure, even if every row was
    // filled.
    return false;
}

// The controls of a DLGTEMPLATE (texts and class names in ASCII).
bool TemplateRead(const uint8_t* b, size_t size, std::vector<Control>& controls) {
    size_t at = 0;
    bool ok = true;
    // A read past the end clears ok and yields 0, which also ends any string being read.
    auto word = [&]() -> unsigned {
        if (at + 2 > size) return ok = false, 0;
        return at += 2, Le16(b + at - 2);
    };
    auto text = [&](std::string& out) {
        unsigned first = word();
        // 0xFFFF introduces an ordinal instead of a string, kept in decimal: class 0x0080 becomes
        // "128".
        if (first == 0xFFFF) return void(out = std::to_string(word()));
        for (unsigned c = first; c && ok; c = word()) out += char(c);
    };
    if (size < 18) return false;
    const uint32_t style = Le32(b);
    at = 8;
    const unsigned count = word();
    // Skips the dialog's own position and size; the menu, class and title follow.
    at += 8;
    std::string skip;
    text(skip), text(skip), text(skip);
    // Only with DS_SETFONT (0x40) do a point size and a face name follow; they must be consumed to
    // reach the first control.
    if (style & 0x40) word(), text(skip);
    for (unsigned i = 0; i < count && ok; ++i) {
        // Each control starts on a four-byte boundary counted from the template's start.
        at = (at + 3) & ~size_t(3);
        if (at + 18 > size) return false;
        Control c;
        c.style = Le32(b + at);
        at += 8;
        c.x = int16_t(word()), c.y = int16_t(word()), c.cx = int16_t(word()),
        c.cy = int16_t(word());
        c.id = int(word());
        text(c.className), text(c.text);
        word();
        controls.push_back(c);
    }
    return ok;
}

// The bytes belong to the module and are not copied, so callers must finish with them before
// FreeLibrary.
bool ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, const uint8_t*& bytes, size_t& size) {
    HRSRC found = module ? FindResource(module, name, type) : nullptr;
    if (!found) return false;
    bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    size = SizeofResource(module, found);
    return bytes != nullptr;
}

// Returns the first room whose background string matches the file name, or 0 for none, which
// markRoomObjects treats as success with nothing to mark.
int RoomOfBackground(HMODULE program, const std::string& fileName) {
    auto same = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size() || a.empty()) return false;
        for (size_t i = 0; i + 1 < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true; // the last letter may be the variant's "F"
    };
    for (int room = 16000; room <= 16034; ++room) {
        char name[261] = "";
        LoadString(program, UINT(room), name, sizeof name);
        if (same(name, fileName)) return room;
    }
    return 0;
}

// Text that is not a number counts as 0 in atoi, so only a text starting with a positive number
// rules a 1 x 1 toy out.
bool IsSizedByPicture(const Control& c) {
    return c.className == "toy" && c.cx == 1 && c.cy == 1 && std::atoi(c.text.c_str()) <= 0;
}

// Both the marking of backgrounds and the region table's "mark" source rely on this test, so a
// change here affects them together.
bool HasCodeMark(const Control& c) {
    return (c.style & WS_VISIBLE) && (c.className == "toy" || c.className == "icon") &&
           !IsSizedByPicture(c) && std::atoi(c.text.c_str()) <= 0;
}

} // namespace mkdata
