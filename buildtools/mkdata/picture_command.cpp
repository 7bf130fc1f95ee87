// mkdata picture DRAWING.svg OUT.bmp
// mkdata cursor DRAWING.svg OUT.cur HOTX HOTY
// mkdata progress-cursor N OUT.cur
// mkdata icon DRAWING.svg OUT.ico
//
// A drawing states the kind of bitmap it becomes in a comment "<!-- bitmap: KIND -->":
//   (none)    8 bits over the display palette, flattened over white;
//   rle8      the same, RLE8-compressed;
//   rgb       24 bits, flattened over white;
//   on-black  8 bits, flattened over black (the colour half of a masked picture);
//   mask      8 bits, black where the drawing is opaque and white elsewhere;
//   toy       8 bits whose transparent parts take the key colour, magenta, which no other pixel
//             takes (a toy draws its picture with the top-left pixel's colour transparent; the
//             drawing leaves that pixel empty).
// Cursors and icons keep their transparency as their mask.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "mkdata.h"

namespace mkdata {

namespace {

bool render(const std::string& path, int width, int height, Picture& picture) {
    std::string error;
    if (SvgRender(path, width, height, picture, error)) return true;
    std::fprintf(stderr, "mkdata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (WriteFileAtomic(path, bytes, error)) return true;
    std::fprintf(stderr, "mkdata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

std::string bitmapKind(const std::string& path) {
    std::vector<uint8_t> text;
    if (!ReadFileBytes(path, text)) return "";
    std::string s(text.begin(), text.end());
    size_t at = s.find("<!-- bitmap: ");
    if (at == std::string::npos) return "";
    size_t end = s.find(" -->", at);
    return end == std::string::npos ? "" : s.substr(at + 13, end - at - 13);
}

} // namespace

int CommandPicture(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkdata picture DRAWING.svg OUT.bmp\n");
        return 2;
    }
    std::string kind = bitmapKind(args[0]);
    if (!kind.empty() && kind != "rle8" && kind != "rgb" && kind != "on-black" && kind != "mask" &&
        kind != "toy") {
        std::fprintf(stderr, "mkdata: %s: unknown bitmap kind '%s'\n", args[0].c_str(),
                     kind.c_str());
        return 1;
    }
    Picture picture;
    if (!render(args[0], 0, 0, picture)) return 1;
    if (kind == "toy") {
        // Pixels at least half covered are the drawing's; the others become the key.
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            uint8_t* p = &picture.rgba[i];
            p[3] = p[3] >= 128 ? 255 : 0;
        }
        const int key = 10 + 36 * 5 + 5; // magenta in the colour cube
        if (picture.rgba[3] != 0) {
            std::fprintf(stderr, "mkdata: %s: a toy's top-left pixel must be empty\n",
                         args[0].c_str());
            return 1;
        }
        return save(args[1], BmpFromIndices(picture.width, picture.height,
                                            PictureToDisplayIndices(picture, key), false))
                   ? 0
                   : 1;
    }
    // A mask and its colour half cut at the same edge: alpha 128 and above is inside.
    if (kind == "mask" || kind == "on-black")
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            uint8_t* p = &picture.rgba[i];
            bool inside = p[3] >= 128;
            if (kind == "mask")
                p[0] = p[1] = p[2] = inside ? 0 : 255;
            else if (!inside)
                p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    PictureFlatten(picture, kind == "on-black" ? 0x000000 : 0xFFFFFF);
    std::vector<uint8_t> file =
        kind == "rgb" ? BmpFromPicture(picture)
                      : BmpFromIndices(picture.width, picture.height,
                                       PictureToDisplayIndices(picture), kind == "rle8");
    return save(args[1], file) ? 0 : 1;
}

int CommandCursor(const std::vector<std::string>& args) {
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: mkdata cursor DRAWING.svg OUT.cur HOTX HOTY\n");
        return 2;
    }
    Picture picture;
    if (!render(args[0], 32, 32, picture)) return 1;
    int x = std::atoi(args[2].c_str()), y = std::atoi(args[3].c_str());
    if (x < 0 || x > 31 || y < 0 || y > 31) {
        std::fprintf(stderr, "mkdata: %s: the hot spot lies outside 32 x 32\n", args[0].c_str());
        return 1;
    }
    return save(args[1], CursorFile(picture, x, y)) ? 0 : 1;
}

// Frame N of 16 of the progress cursor: a clock face whose dark slice grows by a sixteenth
// each frame, the hot spot in its middle.
int CommandProgressCursor(const std::vector<std::string>& args) {
    int frame = args.size() == 2 ? std::atoi(args[0].c_str()) : 0;
    if (frame < 1 || frame > 16) {
        std::fprintf(stderr, "usage: mkdata progress-cursor 1..16 OUT.cur\n");
        return 2;
    }
    const double angle = 2 * M_PI * frame / 16;
    char slice[160];
    std::snprintf(slice, sizeof slice, "M16 16 L16 3 A13 13 0 %d 1 %.3f %.3f Z", frame > 8 ? 1 : 0,
                  16 + 13 * std::sin(angle), 16 - 13 * std::cos(angle));
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
                      "<circle cx='16' cy='16' r='14' fill='#fff' stroke='#000' stroke-width='2'/>"
                      "<path d='" +
                      std::string(frame == 16 ? "M16 3 A13 13 0 1 1 15.99 3 Z" : slice) +
                      "' fill='#000'/></svg>";
    Picture picture;
    std::string error;
    if (!SvgRenderText(svg, 32, 32, picture, error)) {
        std::fprintf(stderr, "mkdata: progress cursor: %s\n", error.c_str());
        return 1;
    }
    return save(args[1], CursorFile(picture, 16, 16)) ? 0 : 1;
}

int CommandIcon(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkdata icon DRAWING.svg OUT.ico\n");
        return 2;
    }
    Picture picture;
    if (!render(args[0], 32, 32, picture)) return 1;
    return save(args[1], IconFile(picture)) ? 0 : 1;
}

} // namespace mkdata
