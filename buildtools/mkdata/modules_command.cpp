// mkdata designer NAME OUT_FOLDER
// mkdata stickers NAME OUT_FOLDER
// mkdata toy-library CLIPS.txt SET OUT_FOLDER
// mkdata textures NAME OUT_FOLDER
// mkdata crazy-lines N OUT_FOLDER
// mkdata effects N OUT_FOLDER
//
// The resource scripts (OUT_FOLDER/NAME.rc, their pictures beside them) of two kinds of data
// module that rcc then compiles:
// - a designer module (fashion, monster or vehicle): parts of kinds A, B and C as RGB "TIFF"
//   resources "TIF_A1"..., each with its key colour at (0, 0), which no other pixel has, and
//   its own code colour in a square at its middle; the parts' places "OFF_A", "OFF_B" and
//   "OFF_C" of type "OFFSETS" (a signed 16-bit count, then x, y pairs); and the stacking order in
//   strings 1001-1003.
// - a sticker library (stickersN, N 1-20): string 0 the set button's caption, bitmap 9999
//   its picture, bitmaps 1-16 the icons and "TIFF" resources 1-16 the stickers; and for the word
//   puzzler the words 1-16 (levels 1 and 2) and 51-66 (level 3) naming the pictures "BIG1"...
//   "BIG16" (480 x 360 RGB, a code colour in a square at (6, 6)).
// - a moving-toy library (TOYSS.LIB for the set SS): string 0 the caption, bitmap 9999 the
//   button, bitmaps 1-10 the icons of the toys toySS01...toySS10 (their kinds from CLIPS.txt);
// - a fill library: textures1 the plain kinds' icons (flood fill and nine gradients), also as
//   "TIFF" 1-10; textures2 to textures4 ten texture pictures each ("TIFF" 1-10) with their icons.
// - a Crazy Lines library crazyN (N 1-4): ten brush pictures ("TIFF" 1-10), each a strip of
//   square frames of 40 x 40 drawn in the two grays that the brush recolours (153 the primary,
//   102 the secondary colour) on the white key colour, with their option texts (strings 1-10:
//   library 1 single stamps, 2 random frames "/r", 3 tiles without a key "/n", 4 a mixture
//   with pipes of ten frames chosen by the stroke's direction, with a start and an end "/s /e")
//   and icons.
// - an effect library effectsN: 1 the image strips (16 "TIFF" strips, each a column of three
//   square frames of 48 x 48 whose top-left pixel is the frame's key colour), 2 the pictures of
//   the sixteen built-in effects; each with its caption, button (90 x 90) and icons (45 x 45).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "mkdata.h"
#include "page_files.h"
#include "page_shapes.h"

namespace mkdata {

namespace {

bool SaveText(const std::string& path, const std::string& text) {
    std::string error;
    if (WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), error)) return true;
    std::fprintf(stderr, "mkdata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (WriteFileAtomic(path, bytes, error)) return true;
    std::fprintf(stderr, "mkdata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

void Square(Picture& p, int cx, int cy, int side, const uint8_t rgb[3]) {
    for (int y = cy - side / 2; y < cy - side / 2 + side; ++y)
        for (int x = cx - side / 2; x < cx - side / 2 + side; ++x) {
            uint8_t* q = p.at(x, y);
            q[0] = rgb[0], q[1] = rgb[1], q[2] = rgb[2], q[3] = 255;
        }
}

// Moves every pixel equal to one of the colours off it by one step of green.
void Avoid(Picture& p, const std::vector<std::array<uint8_t, 3>>& colours) {
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        for (const auto& c : colours)
            if (std::memcmp(&p.rgba[i], c.data(), 3) == 0)
                p.rgba[i + 1] = uint8_t(p.rgba[i + 1] ^ 1);
}

struct Designer {
    const char* name;
    const char* order; // the kinds from the lowest to the top
    int w[3], h[3], x[3], y[3];
};

const Designer kDesigners[] = {
    {"fashion", "ABC", {140, 200, 180}, {120, 130, 120}, {170, 140, 150}, {10, 120, 235}},
    {"monster", "CBA", {170, 220, 200}, {130, 140, 110}, {155, 130, 140}, {10, 115, 240}},
    {"vehicle", "BAC", {150, 170, 140}, {140, 130, 130}, {310, 150, 20}, {140, 145, 145}},
};

// The drawing of part n (1-4) of a kind (0 A, 1 B, 2 C) of a designer, w x h.
std::string PartSvg(const Designer& d, int kind, int n, int w, int h) {
    const std::string fill = FillColour(n * 3 + kind);
    const std::string name = d.name;
    char s[2048];
    const char* line = "stroke='#000' stroke-width='3'";
    if (name == "vehicle") {
        // Front, middle and rear of a vehicle, each on two wheels.
        const int roof = n % 2 ? h / 4 : h / 8;
        std::snprintf(s, sizeof s,
                      "<rect x='4' y='%d' width='%d' height='%d' rx='10' fill='%s' %s/>"
                      "<rect x='%d' y='%d' width='%d' height='%d' fill='#bfe6ff' %s/>"
                      "<circle cx='%d' cy='%d' r='%d' fill='#333' %s/>",
                      roof, w - 8, h - roof - 26, fill.c_str(), line, w / 4, roof + 10, w / 2,
                      h / 4, line, w / 2, h - 24, 20, line);
    } else if (kind == 0) {
        // A head with a hat or horns.
        static const char* const tops[] = {"", "hat", "crown", "horns"};
        const std::string top = tops[n % 4];
        std::string extra;
        if (top == "hat")
            extra = "<rect x='" + std::to_string(w / 2 - 35) +
                    "' y='4' width='70' height='30' fill='" + FillColour(n) + "' " + line + "/>";
        else if (top == "crown")
            extra = "<polygon points='" + std::to_string(w / 2 - 35) + ",34 " +
                    std::to_string(w / 2 - 35) + ",6 " + std::to_string(w / 2 - 12) + ",24 " +
                    std::to_string(w / 2) + ",4 " + std::to_string(w / 2 + 12) + ",24 " +
                    std::to_string(w / 2 + 35) + ",6 " + std::to_string(w / 2 + 35) +
                    ",34' fill='#f5d60f' " + line + "/>";
        else if (top == "horns")
            extra = "<polygon points='" + std::to_string(w / 2 - 40) + ",40 " +
                    std::to_string(w / 2 - 50) + ",4 " + std::to_string(w / 2 - 20) +
                    ",34' "
                    "fill='#fff' " +
                    line + "/><polygon points='" + std::to_string(w / 2 + 40) + ",40 " +
                    std::to_string(w / 2 + 50) + ",4 " + std::to_string(w / 2 + 20) +
                    ",34' fill='#fff' " + line + "/>";
        const std::string skin = name == "monster" ? FillColour(n + 3) : std::string("#f2c79b");
        std::snprintf(s, sizeof s,
                      "<circle cx='%d' cy='%d' r='%d' fill='%s' %s/>%s"
                      "<circle cx='%d' cy='%d' r='6' fill='#000'/><circle cx='%d' cy='%d' r='6' "
                      "fill='#000'/><path d='M%d %d Q%d %d %d %d' fill='none' %s/>",
                      w / 2, h / 2 + 10, h / 2 - 14, skin.c_str(), line, extra.c_str(), w / 2 - 18,
                      h / 2 + 2, w / 2 + 18, h / 2 + 2, w / 2 - 20, h / 2 + 24, w / 2,
                      h / 2 + 24 + (n % 2 ? 12 : -6), w / 2 + 20, h / 2 + 24, line);
    } else if (kind == 1) {
        // A body or a top, with stripes or spots.
        std::string pattern;
        for (int i = 1; i < 4; ++i)
            pattern += n % 2 ? "<path d='M10 " + std::to_string(i * h / 4) + " L" +
                                   std::to_string(w - 10) + " " + std::to_string(i * h / 4) +
                                   "' stroke='#fff' stroke-width='6'/>"
                             : "<circle cx='" + std::to_string(i * w / 4) + "' cy='" +
                                   std::to_string(h / 2) + "' r='9' fill='#fff'/>";
        std::snprintf(s, sizeof s,
                      "<rect x='6' y='6' width='%d' height='%d' rx='24' fill='%s' %s/>%s", w - 12,
                      h - 12, fill.c_str(), line, pattern.c_str());
    } else {
        // Legs, or a skirt.
        if (n % 2)
            std::snprintf(s, sizeof s, "<polygon points='%d,6 %d,6 %d,%d %d,%d' fill='%s' %s/>",
                          w / 2 - 40, w / 2 + 40, w - 10, h - 10, 10, h - 10, fill.c_str(), line);
        else
            std::snprintf(s, sizeof s,
                          "<rect x='%d' y='6' width='34' height='%d' fill='%s' %s/><rect x='%d' "
                          "y='6' width='34' height='%d' fill='%s' %s/>",
                          w / 2 - 44, h - 12, fill.c_str(), line, w / 2 + 10, h - 12, fill.c_str(),
                          line);
    }
    return s;
}

constexpr int kPartsPerKind = 4;

int MakeDesigner(const std::string& name, const std::string& folder) {
    const Designer* d = nullptr;
    for (const Designer& c : kDesigners)
        if (name == c.name) d = &c;
    if (!d) {
        std::fprintf(stderr, "mkdata: designer: unknown module '%s'\n", name.c_str());
        return 1;
    }
    const int designer = int(d - kDesigners);
    std::string script = "// Made by mkdata: the designer module " + name + ".\n";
    const uint8_t key[3] = {255, 0, 255};
    for (int kind = 0; kind < 3; ++kind) {
        const char letter = char('A' + kind);
        std::vector<uint8_t> offsets = {kPartsPerKind, 0};
        for (int n = 1; n <= kPartsPerKind; ++n) {
            const int w = d->w[kind], h = d->h[kind];
            Picture p = DrawSvg(PartSvg(*d, kind, n, w, h), w, h);
            const uint8_t code[3] = {uint8_t(0x30 + designer * 0x30), uint8_t(0x40 + kind * 0x30),
                                     uint8_t(0x20 + n * 0x20)};
            Avoid(p, {{key[0], key[1], key[2]}, {code[0], code[1], code[2]}});
            // Pixels at least half covered are the part's; the others take the key.
            for (size_t i = 0; i < p.rgba.size(); i += 4) {
                if (p.rgba[i + 3] < 128) std::memcpy(&p.rgba[i], key, 3);
                p.rgba[i + 3] = 255;
            }
            std::memcpy(p.at(0, 0), key, 3);
            Square(p, w / 2, h / 2, 5, code);
            char file[32];
            std::snprintf(file, sizeof file, "%c%d.tif", letter, n);
            if (!WriteTiffPage(folder + "/" + file, p)) return 1;
            script += std::string("TIF_") + letter + std::to_string(n) + " TIFF \"" + file + "\"\n";
            offsets.insert(offsets.end(), {uint8_t(d->x[kind]), uint8_t(d->x[kind] >> 8),
                                           uint8_t(d->y[kind]), uint8_t(d->y[kind] >> 8)});
        }
        const std::string off = std::string("off_") + letter + ".bin";
        if (!SaveBytes(folder + "/" + off, offsets)) return 1;
        script += std::string("OFF_") + letter + " OFFSETS \"" + off + "\"\n";
    }
    script += "STRINGTABLE\nBEGIN\n";
    for (int i = 0; i < 3; ++i)
        script += "    " + std::to_string(1001 + i) + ", \"" + d->order[i] + "\"\n";
    script += "END\n";
    return SaveText(folder + "/" + name + ".rc", script) ? 0 : 1;
}

// The words of the puzzler's pictures by the thing they show (kThings), the last a landscape.
const char* const kEasyWords[16] = {"STAR", "HEART", "HOUSE",   "TREE",   "APPLE", "FISH",
                                    "CAT",  "CAR",   "BOAT",    "FLOWER", "SUN",   "BALL",
                                    "KITE", "MOON",  "BALLOON", "HILLS"};
const char* const kHardWords[16] = {
    "SHINING STAR", "BIG HEART",     "LITTLE HOUSE",  "GREEN TREE", "CRUNCHY APPLE", "GOLDFISH",
    "KITTEN",       "RACING CAR",    "SAILBOAT",      "DAISY",      "SUNSHINE",      "BEACH BALL",
    "FLYING KITE",  "CRESCENT MOON", "PARTY BALLOON", "COUNTRYSIDE"};

constexpr int kStickerLibraries = 20;

int MakeStickers(const std::string& name, const std::string& folder) {
    const int library = name.rfind("stickers", 0) == 0 ? std::atoi(name.c_str() + 8) - 1 : -1;
    if (library < 0 || library >= kStickerLibraries) {
        std::fprintf(stderr, "mkdata: stickers: unknown library '%s'\n", name.c_str());
        return 1;
    }
    std::string script = "// Made by mkdata: the sticker library " + name + ".\n";
    // Each library starts the things at its own place and shifts the colours, so that no two
    // show the same set; from the eleventh on, the things sit on a round badge.
    const int first = library < 2 ? 0 : library * 4 % kThingCount;
    auto thingIndex = [&](int n) { return (n - 1 + first) % kThingCount; };
    auto thing = [&](int n) { return std::string(kThings[thingIndex(n)]); };
    auto colour = [&](int n) { return FillColour(n + library * 5 + library / 2); };
    auto art = [&](int n, double cx, double cy, double size) {
        std::string svg;
        if (library >= 10)
            svg = "<circle cx='" + std::to_string(cx) + "' cy='" + std::to_string(cy) + "' r='" +
                  std::to_string(size / 2) + "' fill='" + FillColour(n + library + 3) +
                  "' stroke='#000' stroke-width='2'/>";
        return svg + ThingSvg(thing(n), cx, cy, library >= 10 ? size * 0.7 : size, colour(n));
    };
    for (int n = 1; n <= 16; ++n) {
        // The icon, a toy-style bitmap, and the sticker itself on white.
        Picture icon = DrawSvg(art(n, 20, 20, 34), 40, 40);
        if (!SaveBytes(folder + "/i" + std::to_string(n) + ".bmp", ButtonBmp(icon))) return 1;
        script += std::to_string(n) + " BITMAP \"i" + std::to_string(n) + ".bmp\"\n";
        Picture sticker = DrawSvg(art(n, 50, 50, 92), 100, 100);
        // White is the key around the sticker: white parts of the thing (a sail) move off it,
        // so that they do not show the page through.
        Avoid(sticker, {{255, 255, 255}});
        PictureFlatten(sticker, 0xFFFFFF);
        if (!WriteTiffPage(folder + "/s" + std::to_string(n) + ".tif", sticker)) return 1;
        script += std::to_string(n) + " TIFF \"s" + std::to_string(n) + ".tif\"\n";
        // The puzzler's picture of word n.
        std::string body = SceneSvg(200 + n + library * 20, 480, 360, false);
        if (n < 16) body += ThingSvg(thing(n), 240, 190, 220, colour(n));
        Picture big = DrawSvg(body, 480, 360);
        PictureFlatten(big, 0xFFFFFF);
        const uint8_t code[3] = {uint8_t(0x10 + library * 0x0B), uint8_t(0x11 * n), 0x99};
        Avoid(big, {{code[0], code[1], code[2]}});
        Square(big, 9, 9, 6, code);
        if (!WriteTiffPage(folder + "/big" + std::to_string(n) + ".tif", big)) return 1;
        script += "BIG" + std::to_string(n) + " TIFF \"big" + std::to_string(n) + ".tif\"\n";
    }
    Picture button = DrawSvg("<rect x='2' y='2' width='76' height='36' rx='8' fill='" + colour(0) +
                                 "' stroke='#000' stroke-width='2'/>" +
                                 ThingSvg(thing(1), 20, 20, 26, colour(1)) +
                                 ThingSvg(thing(2), 60, 20, 26, colour(2)),
                             80, 40);
    if (!SaveBytes(folder + "/button.bmp", ButtonBmp(button))) return 1;
    const std::string caption = library == 0   ? "Stickers"
                                : library == 1 ? "More Stickers"
                                               : "Stickers " + std::to_string(library + 1);
    script += "9999 BITMAP \"button.bmp\"\nSTRINGTABLE\nBEGIN\n    0, \"" + caption + "\"\n";
    // The words name what picture n shows; the last picture is a landscape.
    for (int n = 1; n <= 16; ++n) {
        const int word = n < 16 ? thingIndex(n) : 15;
        script += "    " + std::to_string(n) + ", \"" + kEasyWords[word] + "\"\n";
        script += "    " + std::to_string(50 + n) + ", \"" + kHardWords[word] + "\"\n";
    }
    script += "END\n";
    return SaveText(folder + "/" + name + ".rc", script) ? 0 : 1;
}

bool Library(const std::string& folder, const std::string& name, const std::string& caption,
             const std::vector<Picture>& icons, const std::vector<Picture>& pictures) {
    std::string script = "// Made by mkdata: the library " + name + ".\n";
    for (size_t n = 1; n <= icons.size(); ++n) {
        if (!SaveBytes(folder + "/i" + std::to_string(n) + ".bmp", ButtonBmp(icons[n - 1])))
            return false;
        script += std::to_string(n) + " BITMAP \"i" + std::to_string(n) + ".bmp\"\n";
    }
    for (size_t n = 1; n <= pictures.size(); ++n) {
        if (!WriteTiffPage(folder + "/t" + std::to_string(n) + ".tif", pictures[n - 1]))
            return false;
        script += std::to_string(n) + " TIFF \"t" + std::to_string(n) + ".tif\"\n";
    }
    Picture button = DrawSvg("<rect x='2' y='2' width='76' height='36' rx='8' fill='#7fc8f8' "
                             "stroke='#000' stroke-width='2'/><text x='40' y='27' "
                             "font-family='DejaVu Sans' font-weight='bold' font-size='16' "
                             "text-anchor='middle' fill='#000'>" +
                                 caption + "</text>",
                             80, 40);
    if (!SaveBytes(folder + "/button.bmp", ButtonBmp(button))) return false;
    script += "9999 BITMAP \"button.bmp\"\nSTRINGTABLE\nBEGIN\n    0, \"" + caption + "\"\nEND\n";
    return SaveText(folder + "/" + name + ".rc", script);
}

} // namespace

int CommandToyLibrary(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkdata toy-library CLIPS.txt SET OUT_FOLDER\n");
        return 2;
    }
    const int set = std::atoi(args[1].c_str());
    std::ifstream in(args[0]);
    std::map<std::string, std::string> kinds;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, w, h, kind;
        if (fields >> name >> w >> h >> kind) kinds[name] = kind;
    }
    std::vector<Picture> icons;
    for (int n = 1; n <= 10; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "toy%02d%02d", set, n);
        if (!kinds.count(name)) {
            std::fprintf(stderr, "mkdata: %s: no clip %s\n", args[0].c_str(), name);
            return 1;
        }
        Picture icon;
        std::string error;
        if (!SvgRenderText(ClipFrameSvg(kinds[name], 0, 40, 40, name), 40, 40, icon, error)) {
            std::fprintf(stderr, "mkdata: %s: %s\n", name, error.c_str());
            return 1;
        }
        icons.push_back(icon);
    }
    char name[16];
    std::snprintf(name, sizeof name, "toys%02d", set);
    return Library(args[2], name, "Toys", icons, {}) ? 0 : 1;
}

int CommandTextures(const std::vector<std::string>& args) {
    const int library =
        args.size() == 2 && args[0].rfind("textures", 0) == 0 ? std::atoi(args[0].c_str() + 8) : 0;
    if (library < 1 || library > 4) {
        std::fprintf(stderr, "usage: mkdata textures textures1..textures4 OUT_FOLDER\n");
        return 2;
    }
    std::vector<Picture> icons, pictures;
    const bool plain = library == 1;
    // The texture libraries differ in their colours and in which pattern each picture has.
    const int v = library - 2;
    for (int n = 1; n <= 10; ++n) {
        std::string art;
        if (plain && n == 1) {
            art = "<path d='M8 30 L20 8 L32 30 Z' fill='#2f7fe0' stroke='#000' stroke-width='2'/>";
        } else if (plain) {
            // Gradients: from one colour to another in one of nine directions, the last a
            // rainbow.
            const char* const directions[] = {
                "x1='0' y1='0' x2='1' y2='0'", "x1='1' y1='0' x2='0' y2='0'",
                "x1='0' y1='0' x2='0' y2='1'", "x1='0' y1='1' x2='0' y2='0'",
                "x1='0' y1='0' x2='1' y2='1'", "x1='1' y1='1' x2='0' y2='0'",
                "x1='1' y1='0' x2='0' y2='1'", "x1='0' y1='1' x2='1' y2='0'",
                "x1='0' y1='0' x2='1' y2='0'"};
            const std::string stops =
                n == 10 ? "<stop offset='0' stop-color='#f00'/><stop offset='0.5' "
                          "stop-color='#0f0'/><stop offset='1' stop-color='#00f'/>"
                        : "<stop offset='0' stop-color='#f5d60f'/><stop offset='1' "
                          "stop-color='#e8302a'/>";
            art = "<defs><linearGradient id='g' " + std::string(directions[n - 2]) + ">" + stops +
                  "</linearGradient></defs><rect x='3' y='3' width='34' height='34' fill='url(#g)' "
                  "stroke='#000' stroke-width='2'/>";
        } else {
            // Textures: stripes, checks, dots, waves and things in rows.
            const std::string ink = FillColour(n + 2 * v);
            const int kind = (n + 2 * v) % 5;
            std::string tile =
                "<rect width='64' height='64' fill='" + FillColour(n + 4 + 3 * v) + "'/>";
            if (kind == 1)
                for (int i = 0; i < 64; i += 16)
                    tile += "<rect x='" + std::to_string(i) + "' width='8' height='64' fill='" +
                            ink + "'/>";
            else if (kind == 2)
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        if ((i + j) % 2)
                            tile += "<rect x='" + std::to_string(i * 16) + "' y='" +
                                    std::to_string(j * 16) + "' width='16' height='16' fill='" +
                                    ink + "'/>";
            if (kind == 3)
                for (int i = 8; i < 64; i += 16)
                    for (int j = 8; j < 64; j += 16)
                        tile += "<circle cx='" + std::to_string(i) + "' cy='" + std::to_string(j) +
                                "' r='5' fill='" + ink + "'/>";
            if (kind == 4)
                for (int j = 0; j < 64; j += 16)
                    tile += "<path d='M0 " + std::to_string(j + 8) + " Q16 " + std::to_string(j) +
                            " 32 " + std::to_string(j + 8) + " T64 " + std::to_string(j + 8) +
                            "' fill='none' stroke='" + ink + "' stroke-width='4'/>";
            if (kind == 0)
                for (int i = 16; i < 64; i += 32)
                    for (int j = 16; j < 64; j += 32)
                        tile += ThingSvg(kThings[size_t(n + 5 * v) % kThingCount], i, j, 26, ink);
            Picture picture = DrawSvg(tile, 64, 64);
            PictureFlatten(picture, 0xFFFFFF);
            pictures.push_back(picture);
            art = "<g transform='translate(3 3) scale(0.53)'>" + tile +
                  "</g><rect x='3' y='3' width='34' height='34' fill='none' stroke='#000' "
                  "stroke-width='2'/>";
        }
        icons.push_back(DrawSvg(art, 40, 40));
        if (plain) {
            // The plain kinds' library holds its pictures as "TIFF" resources too, as every
            // texture library does; the fill tool reads no texture from it.
            Picture picture = icons.back();
            PictureFlatten(picture, 0xFFFFFF);
            pictures.push_back(picture);
        }
    }
    // The captions fit the set button.
    static const char* const kCaptions[] = {"Colors", "Textures", "Patterns", "Prints"};
    const std::string caption = kCaptions[library - 1];
    return Library(args[1], args[0], caption, icons, pictures) ? 0 : 1;
}

// Frame f (0-9) of a direction brush, a pipe through square cells of 40 x 40 at the top row
// given: 0-3 the turns from the east to the north side, south to east, south to west and west
// to north, 4 the straight pipe from north to south, 5 from west to east, 6 and 7 the starts (a
// cap in the middle, the pipe going south or east), 8 and 9 the ends (coming from the north or
// the west). The brush mirrors them for the other directions.
std::string PipeFrameSvg(int f, int top) {
    static const char* const kSides[10] = {"EN", "SE", "SW", "WN", "NS", "WE", "S", "E", "N", "W"};
    std::string svg;
    for (const auto& [width, fill] : {std::pair{18, "#666666"}, std::pair{12, "#999999"}}) {
        const int h = width / 2;
        for (const char* side = kSides[f]; *side; ++side) {
            const int x = *side == 'W' ? 0 : 20 - h, y = *side == 'N' ? 0 : 20 - h;
            const int w = *side == 'W' || *side == 'E' ? 20 + h : width;
            const int v = *side == 'N' || *side == 'S' ? 20 + h : width;
            svg += "<rect x='" + std::to_string(x) + "' y='" + std::to_string(top + y) +
                   "' width='" + std::to_string(w) + "' height='" + std::to_string(v) + "' fill='" +
                   fill + "'/>";
        }
        if (f >= 6)
            svg += "<circle cx='20' cy='" + std::to_string(top + 20) + "' r='" +
                   std::to_string(h + 1) + "' fill='" + fill + "'/>";
    }
    return svg;
}

int CommandCrazyLines(const std::vector<std::string>& args) {
    const int library = args.size() == 2 ? std::atoi(args[0].c_str()) : 0;
    if (library < 1 || library > 4) {
        std::fprintf(stderr, "usage: mkdata crazy-lines 1..4 OUT_FOLDER\n");
        return 2;
    }
    constexpr int kSide = 40;
    std::vector<Picture> icons, brushes;
    std::vector<std::string> options;
    for (int n = 1; n <= 10; ++n) {
        // 0 stamp, 1 random, 2 tile, 3 direction (library 4 mixes them).
        const int kind = library == 4 ? n % 4 : library - 1;
        const int frames = kind == 1 ? 4 : kind == 3 ? 10 : 1;
        std::string strip;
        for (int f = 0; f < frames; ++f) {
            const int top = f * kSide;
            const std::string thing = kThings[size_t(n * 3 + f + library) % kThingCount];
            if (kind == 3)
                strip += PipeFrameSvg(f, top);
            else if (kind == 2)
                strip += "<rect x='0' y='" + std::to_string(top) +
                         "' width='40' height='40' fill='#999999'/><circle cx='20' cy='" +
                         std::to_string(top + 20) + "' r='" + std::to_string(6 + n) +
                         "' fill='#666666'/>";
            else
                strip += "<g>" + ThingSvg(thing, 20, top + 19, 32, "#999999") + "</g>";
        }
        Picture brush = DrawSvg(strip, kSide, kSide * frames);
        PictureFlatten(brush, 0xFFFFFF);
        // Only white and the two grays: the outlines take the secondary colour.
        for (size_t i = 0; i < brush.rgba.size(); i += 4) {
            const int light = (brush.rgba[i] + brush.rgba[i + 1] + brush.rgba[i + 2]) / 3;
            const bool primary = std::abs(brush.rgba[i] - 153) < 40 &&
                                 std::abs(brush.rgba[i + 1] - 153) < 40 &&
                                 std::abs(brush.rgba[i + 2] - 153) < 40;
            const uint8_t v = light > 230 ? 255 : primary ? 153 : 102;
            brush.rgba[i] = brush.rgba[i + 1] = brush.rgba[i + 2] = v;
        }
        if (kind != 2) std::memset(brush.at(0, kSide - 1), 255, 3); // the key at bottom-left
        options.push_back(kind == 1 ? "/r" : kind == 2 ? "/n" : kind == 3 ? "/s /e" : "");
        Picture icon =
            DrawSvg("<rect x='1' y='1' width='38' height='38' fill='#fff' "
                    "stroke='#000'/>" +
                        (kind == 3   ? std::string("<path d='M8 30 L8 10 L32 10 L32 30' "
                                                     "fill='none' stroke='#2f7fe0' "
                                                     "stroke-width='6'/>")
                         : kind == 2 ? std::string("<rect x='8' y='8' width='24' "
                                                   "height='24' fill='#7fc8f8'/>")
                                     : ThingSvg(kThings[size_t(n * 3 + library) % kThingCount], 20,
                                                20, 28, FillColour(n))),
                    40, 40);
        icons.push_back(icon);
        brushes.push_back(brush);
    }
    const std::string name = "crazy" + std::to_string(library);
    if (!Library(args[1], name, "Lines " + std::to_string(library), icons, brushes)) return 1;
    // The option texts as strings 1-10, after the library's caption.
    std::vector<uint8_t> script;
    ReadFileBytes(args[1] + "/" + name + ".rc", script);
    std::string text(script.begin(), script.end());
    std::string strings;
    for (int n = 1; n <= 10; ++n)
        strings += "    " + std::to_string(n) + ", \"" + options[size_t(n - 1)] + "\"\n";
    text.insert(text.rfind("END"), strings);
    return SaveText(args[1] + "/" + name + ".rc", text) ? 0 : 1;
}

int CommandEffects(const std::vector<std::string>& args) {
    const int library = args.size() == 2 ? std::atoi(args[0].c_str()) : 0;
    if (library != 1 && library != 2) {
        std::fprintf(stderr, "usage: mkdata effects 1|2 OUT_FOLDER\n");
        return 2;
    }
    // The built-in effects by number, each with a little sign of what it does.
    static const char* const signs[16] = {
        "<path d='M4 24 Q12 12 22 24 T40 24' fill='none' stroke='#2f7fe0' stroke-width='4'/>",
        "<g fill='#333'><circle cx='10' cy='12' r='2'/><circle cx='30' cy='9' r='2'/><circle "
        "cx='20' cy='22' r='2'/><circle cx='12' cy='33' r='2'/><circle cx='34' cy='30' r='2'/></g>",
        "<path d='M8 36 L20 8 L34 36 M12 26 L30 26' fill='none' stroke='#333' stroke-width='2'/>",
        "<path d='M22 22 m0 -2 a2 2 0 1 1 -2 2 a6 6 0 1 1 6 6 a10 10 0 1 1 -10 -10' fill='none' "
        "stroke='#9b4fd6' stroke-width='3'/>",
        "<g stroke='#000'><rect x='6' y='6' width='15' height='15' fill='#e8302a' "
        "transform='rotate(8 13 13)'/><rect x='24' y='6' width='15' height='15' fill='#3fae3a' "
        "transform='rotate(-8 31 13)'/><rect x='6' y='24' width='15' height='15' fill='#2f7fe0' "
        "transform='rotate(-6 13 31)'/><rect x='24' y='24' width='15' height='15' "
        "fill='#f5d60f' transform='rotate(6 31 31)'/></g>",
        "<g stroke='#fff'><rect x='4' y='4' width='12' height='12' fill='#e8302a'/><rect x='16' "
        "y='4' width='12' height='12' fill='#f29a1d'/><rect x='28' y='4' width='12' height='12' "
        "fill='#f5d60f'/><rect x='4' y='16' width='12' height='12' fill='#3fae3a'/><rect x='16' "
        "y='16' width='12' height='12' fill='#2f7fe0'/><rect x='28' y='16' width='12' "
        "height='12' fill='#9b4fd6'/></g>",
        "<circle cx='22' cy='22' r='14' fill='#f29a1d' opacity='0.5'/><circle cx='22' cy='22' "
        "r='9' fill='#f29a1d' opacity='0.6'/>",
        "<g fill='#333'><circle cx='10' cy='10' r='4'/><circle cx='22' cy='10' r='3'/><circle "
        "cx='34' cy='10' r='2'/><circle cx='10' cy='22' r='3'/><circle cx='22' cy='22' "
        "r='2'/><circle cx='10' cy='34' r='2'/></g>",
        "<rect x='4' y='4' width='18' height='36' fill='#000'/><circle cx='22' cy='22' r='10' "
        "fill='#fff' stroke='#000'/><path d='M22 12 A10 10 0 0 1 22 32 Z' fill='#000'/>",
        "<rect x='8' y='8' width='28' height='28' fill='#999'/><path d='M8 36 L8 8 L36 8' "
        "stroke='#fff' stroke-width='4' fill='none'/><path d='M36 8 L36 36 L8 36' "
        "stroke='#444' stroke-width='4' fill='none'/>",
        "<path d='M6 34 C14 10 24 36 38 8' fill='none' stroke='#555' stroke-width='2'/><path "
        "d='M6 28 C16 14 26 30 38 14' fill='none' stroke='#999' stroke-width='1.5'/>",
        "<g stroke='#2f7fe0' stroke-width='3'><path d='M4 14 L30 14'/><path d='M8 22 "
        "L36 22'/><path d='M4 30 L30 30'/></g><circle cx='34' cy='22' r='6' fill='#2f7fe0'/>",
        "<g stroke='#fff'><polygon points='4,40 22,4 40,40' fill='#3fae3a'/><polygon "
        "points='4,4 22,4 13,22' fill='#e8302a'/><polygon points='40,4 22,4 31,22' "
        "fill='#f5d60f'/></g>",
        "<g stroke='#f29a1d' stroke-width='2'><path d='M8 4 L14 40'/><path d='M18 4 L24 40'/><path "
        "d='M28 4 L34 40'/></g>",
        "<path d='M6 36 L16 10 L24 28 L30 16 L38 36' fill='none' stroke='#000' stroke-width='2' "
        "stroke-dasharray='3 2'/>",
        "<circle cx='18' cy='22' r='10' fill='#e8302a' opacity='0.7'/><circle cx='26' cy='22' "
        "r='10' fill='#2f7fe0' opacity='0.7'/>",
    };
    std::vector<Picture> icons, strips;
    for (int n = 1; n <= 16; ++n) {
        std::string art = "<rect x='1' y='1' width='43' height='43' fill='#fff' stroke='#000'/>";
        art += library == 2 ? std::string(signs[n - 1])
                            : ThingSvg(kThings[size_t(n) % kThingCount], 22, 22, 32, FillColour(n));
        icons.push_back(DrawSvg(art, 45, 45));
        if (library != 1) continue;
        // Three frames of a thing growing, on the magenta key.
        std::string strip;
        for (int f = 0; f < 3; ++f)
            strip += "<rect y='" + std::to_string(f * 48) +
                     "' width='48' height='48' "
                     "fill='#ff00ff'/>" +
                     ThingSvg(kThings[size_t(n) % kThingCount], 24, f * 48 + 24, 30 + f * 8,
                              FillColour(n + f));
        Picture p = DrawSvg(strip, 48, 144);
        for (size_t i = 0; i < p.rgba.size(); i += 4)
            if (p.rgba[i] > 240 && p.rgba[i + 1] < 16 && p.rgba[i + 2] > 240)
                p.rgba[i] = 255, p.rgba[i + 1] = 0, p.rgba[i + 2] = 255;
            else if (p.rgba[i] == 255 && p.rgba[i + 1] == 0 && p.rgba[i + 2] == 255)
                p.rgba[i + 1] = 1;
        PictureFlatten(p, 0xFF00FF);
        strips.push_back(p);
    }
    const std::string name = "effects" + std::to_string(library);
    if (!Library(args[1], name, library == 1 ? "Stamps" : "Magic", icons, strips)) return 1;
    return 0;
}

int CommandDesigner(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkdata designer NAME OUT_FOLDER\n");
        return 2;
    }
    return MakeDesigner(args[0], args[1]);
}

int CommandStickers(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkdata stickers NAME OUT_FOLDER\n");
        return 2;
    }
    return MakeStickers(args[0], args[1]);
}

} // namespace mkdata
