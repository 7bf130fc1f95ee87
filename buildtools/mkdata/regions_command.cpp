// mkdata regions PROGRAM_MODULE DATA_FOLDER OUT.tsv
//
// The region table of the set, for tests that look at the screen: one row for each visible
// control of each room, with its rectangle in room pixels, a probe point and the colour a
// true-colour screen shows there:
//   room  control  x  y  width  height  probe-x  probe-y  RRGGBB  source
// A toy of size 1 x 1 takes its picture's size plus one, and its probe is the picture's centre
// (the toy's code colour); for any other control the probe is the middle of its rectangle on
// the room's background (the "F" variant where there is one). The source says which: "picture"
// or "background".
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mkdata.h"
#include "win/layer.h"
#include "win/win32.h"

namespace mkdata {

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// A DIB (header, colour table, rows) as colours 0xRRGGBB, rows top-down; 8 bits (plain or
// RLE8) or 24 bits. False when it is none of these or does not fit its bytes.
bool decodeDib(const uint8_t* dib, size_t size, int& width, int& height,
               std::vector<uint32_t>& out) {
    if (size < 40 || le32(dib) != 40) return false;
    width = int(le32(dib + 4)), height = int(le32(dib + 8));
    const int bits = le16(dib + 14);
    const uint32_t compression = le32(dib + 16);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    out.assign(size_t(width) * height, 0);
    const size_t table = 40, pixels = bits == 8 ? table + 4 * 256 : table;
    if (pixels > size) return false;
    auto colour = [&](unsigned index) {
        const uint8_t* e = dib + table + 4 * index;
        return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    };
    if (bits == 24 && compression == 0) {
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
            at += v + (v & 1);
        }
    }
    return false;
}

struct Control {
    std::string className, text;
    int id = 0, x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
};

// The controls of a DLGTEMPLATE (texts and class names in ASCII).
bool readTemplate(const uint8_t* b, size_t size, std::vector<Control>& controls) {
    size_t at = 0;
    bool ok = true;
    auto word = [&]() -> unsigned {
        if (at + 2 > size) return ok = false, 0;
        return at += 2, le16(b + at - 2);
    };
    auto text = [&](std::string& out) {
        unsigned first = word();
        if (first == 0xFFFF) return void(out = std::to_string(word()));
        for (unsigned c = first; c && ok; c = word()) out += char(c);
    };
    if (size < 18) return false;
    const uint32_t style = le32(b);
    at = 8;
    const unsigned count = word();
    at += 8;
    std::string skip;
    text(skip), text(skip), text(skip);
    if (style & 0x40) word(), text(skip);
    for (unsigned i = 0; i < count && ok; ++i) {
        at = (at + 3) & ~size_t(3);
        if (at + 18 > size) return false;
        Control c;
        c.style = le32(b + at);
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

bool resource(HMODULE module, LPCSTR name, LPCSTR type, const uint8_t*& bytes, size_t& size) {
    HRSRC found = module ? FindResource(module, name, type) : nullptr;
    if (!found) return false;
    bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    size = SizeofResource(module, found);
    return bytes != nullptr;
}

} // namespace

int CommandRegions(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkdata regions PROGRAM_MODULE DATA_FOLDER OUT.tsv\n");
        return 2;
    }
    auto load = [](const std::string& path) {
        return LoadLibraryEx(winlayer::WinPathFromHost(fs::absolute(path).string()).c_str(),
                             nullptr, LOAD_LIBRARY_AS_DATAFILE);
    };
    HMODULE program = load(args[0]);
    HMODULE root = load(args[1] + "/CD/ROOT.EXE");
    if (!program || !root) {
        std::fprintf(stderr, "mkdata: cannot load the program module or ROOT.EXE\n");
        return 1;
    }
    std::string table = "room\tcontrol\tx\ty\twidth\theight\tprobe_x\tprobe_y\trgb\tsource\n";
    int failures = 0;
    for (int room = 16000; room <= 16034; ++room) {
        char name[261] = "";
        LoadString(program, UINT(room), name, sizeof name);
        std::string folder = args[1] + (room == 16031 ? "/Program/" : "/CD/");
        std::string path = folder + name;
        std::string variant = path.substr(0, path.size() - 1) + "F";
        std::vector<uint8_t> file;
        if (!*name || !(ReadFileBytes(variant, file) || ReadFileBytes(path, file)) ||
            file.size() < 14) {
            std::fprintf(stderr, "mkdata: room %d has no background\n", room);
            ++failures;
            continue;
        }
        int width = 0, height = 0;
        std::vector<uint32_t> background;
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        std::vector<Control> controls;
        if (!decodeDib(file.data() + 14, file.size() - 14, width, height, background) ||
            !resource(program, MAKEINTRESOURCE(room), RT_DIALOG, bytes, size) ||
            !readTemplate(bytes, size, controls)) {
            std::fprintf(stderr, "mkdata: room %d: unreadable background or template\n", room);
            ++failures;
            continue;
        }
        for (const Control& c : controls) {
            if (!(c.style & WS_VISIBLE)) continue;
            int w = c.cx, h = c.cy, px = c.x + c.cx / 2, py = c.y + c.cy / 2;
            uint32_t rgb = 0;
            bool sizedByPicture =
                c.className == "toy" && w == 1 && h == 1 && std::atoi(c.text.c_str()) <= 0;
            if (sizedByPicture) {
                HMODULE from = (c.id == 5066 || c.id == 5110 || c.id == 5111) ? program : root;
                std::vector<uint32_t> picture;
                int pw = 0, ph = 0;
                if (!resource(from, MAKEINTRESOURCE(c.id), RT_BITMAP, bytes, size) ||
                    !decodeDib(bytes, size, pw, ph, picture))
                    continue; // the template test names it
                w = pw + 1, h = ph + 1, px = c.x + pw / 2, py = c.y + ph / 2;
                rgb = picture[size_t((ph - 1) / 2) * pw + (pw - 1) / 2];
            } else {
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                rgb = background[size_t(py) * width + px];
            }
            char row[160];
            std::snprintf(row, sizeof row, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%06X\t%s\n", room, c.id,
                          c.x, c.y, w, h, px, py, rgb, sizedByPicture ? "picture" : "background");
            table += row;
        }
    }
    FreeLibrary(root);
    FreeLibrary(program);
    std::string error;
    if (failures ||
        !WriteFileAtomic(args[2], std::vector<uint8_t>(table.begin(), table.end()), error)) {
        std::fprintf(stderr, "mkdata: the region table was not written %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace mkdata
