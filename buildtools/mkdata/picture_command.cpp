// mkdata picture DRAWING.svg OUT.bmp [PROGRAM_MODULE]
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
//
// With the program module, a room background (the file a room's string names) gets a code mark
// at the middle of each visible toy the background draws: a small square of a colour that no
// other pixel of the picture has and no other mark of the room, with a red of 0x99 or more (the
// toys' own pictures hold codes with less red), so that a test can tell every object of the
// room by its colour (the region table lists them).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "mkdata.h"
#include "room_templates.h"
#include "win/layer.h"

namespace mkdata {

namespace {

bool Render(const std::string& path, int width, int height, Picture& picture) {
    std::string error;
    if (SvgRender(path, width, height, picture, error)) return true;
    std::fprintf(stderr, "mkdata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (WriteFileAtomic(path, bytes, error)) return true;
    std::fprintf(stderr, "mkdata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

std::string BitmapKind(const std::string& path) {
    std::vector<uint8_t> text;
    if (!ReadFileBytes(path, text)) return "";
    std::string s(text.begin(), text.end());
    size_t at = s.find("<!-- bitmap: ");
    if (at == std::string::npos) return "";
    size_t end = s.find(" -->", at);
    return end == std::string::npos ? "" : s.substr(at + 13, end - at - 13);
}

} // namespace

// Marks the room's objects (see above) in the 8-bit picture; false when the module or the
// room's template cannot be read or the colours run out.
// The picture is either 8-bit indices or, for a 24-bit picture, the flattened picture itself.
bool markRoomObjects(const std::string& programPath, const std::string& output, int width,
                     int height, std::vector<uint8_t>* indices, Picture* rgb) {
    namespace fs = std::filesystem;
    HMODULE program =
        LoadLibraryEx(winlayer::WinPathFromHost(fs::absolute(programPath).string()).c_str(),
                      nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!program) return false;
    int room = RoomOfBackground(program, fs::path(output).filename().string());
    std::vector<Control> controls;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    bool ok = room == 0 || (ResourceBytes(program, MAKEINTRESOURCE(room), RT_DIALOG, bytes, size) &&
                            TemplateRead(bytes, size, controls));
    FreeLibrary(program);
    if (!ok || room == 0) return ok;
    std::vector<bool> used(256, false);
    if (indices) {
        for (uint8_t i : *indices) used[i] = true;
    } else {
        std::vector<bool> seen(1 << 24, false);
        for (size_t i = 0; i + 3 < rgb->rgba.size(); i += 4)
            seen[size_t(rgb->rgba[i]) << 16 | size_t(rgb->rgba[i + 1]) << 8 | rgb->rgba[i + 2]] =
                true;
        for (int i = 0; i < 256; ++i) used[i] = seen[DisplayColour(i)];
    }
    // Codes walk the half of the colour cube whose red is 0x99 or more in big steps, so that
    // neighbouring marks differ clearly; the toys' own pictures take their codes from the other
    // half.
    int next = 0;
    auto code = [&]() -> int {
        for (; next < 108; ++next) {
            int index = 10 + 108 + (next * 37) % 108;
            if (!used[index]) return used[index] = true, next++, index;
        }
        return -1;
    };
    for (const Control& c : controls) {
        if (!HasCodeMark(c)) continue;
        const int side = std::max(1, std::min({7, c.cx - 2, c.cy - 2}));
        const int cx = c.x + c.cx / 2, cy = c.y + c.cy / 2;
        int index = code();
        if (index < 0) return false;
        for (int y = cy - side / 2; y <= cy + side / 2; ++y)
            for (int x = cx - side / 2; x <= cx + side / 2; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height) {
                    if (indices) {
                        (*indices)[size_t(y) * width + x] = static_cast<uint8_t>(index);
                    } else {
                        uint8_t* p = rgb->at(x, y);
                        const uint32_t c = DisplayColour(index);
                        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
                    }
                }
    }
    return true;
}

int CommandPicture(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: mkdata picture DRAWING.svg OUT.bmp [PROGRAM_MODULE]\n");
        return 2;
    }
    std::string kind = BitmapKind(args[0]);
    if (!kind.empty() && kind != "rle8" && kind != "rgb" && kind != "on-black" && kind != "mask" &&
        kind != "toy") {
        std::fprintf(stderr, "mkdata: %s: unknown bitmap kind '%s'\n", args[0].c_str(),
                     kind.c_str());
        return 1;
    }
    Picture picture;
    if (!Render(args[0], 0, 0, picture)) return 1;
    if (kind == "toy") {
        if (picture.rgba[3] != 0) {
            std::fprintf(stderr, "mkdata: %s: a toy's top-left pixel must be empty\n",
                         args[0].c_str());
            return 1;
        }
        return Save(args[1], ToyBmp(picture)) ? 0 : 1;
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
    std::vector<uint8_t> indices;
    if (kind != "rgb") indices = PictureToDisplayIndices(picture);
    if (args.size() == 3 && !markRoomObjects(args[2], args[1], picture.width, picture.height,
                                             kind == "rgb" ? nullptr : &indices, &picture)) {
        std::fprintf(stderr, "mkdata: %s: cannot mark the room's objects\n", args[0].c_str());
        return 1;
    }
    if (kind == "rgb") return Save(args[1], BmpFromPicture(picture)) ? 0 : 1;
    std::vector<uint8_t> file =
        BmpFromIndices(picture.width, picture.height, indices, kind == "rle8");
    return Save(args[1], file) ? 0 : 1;
}

int CommandCursor(const std::vector<std::string>& args) {
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: mkdata cursor DRAWING.svg OUT.cur HOTX HOTY\n");
        return 2;
    }
    Picture picture;
    if (!Render(args[0], 32, 32, picture)) return 1;
    int x = std::atoi(args[2].c_str()), y = std::atoi(args[3].c_str());
    if (x < 0 || x > 31 || y < 0 || y > 31) {
        std::fprintf(stderr, "mkdata: %s: the hot spot lies outside 32 x 32\n", args[0].c_str());
        return 1;
    }
    return Save(args[1], CursorFile(picture, x, y)) ? 0 : 1;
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
    return Save(args[1], CursorFile(picture, 16, 16)) ? 0 : 1;
}

int CommandIcon(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkdata icon DRAWING.svg OUT.ico\n");
        return 2;
    }
    Picture picture;
    if (!Render(args[0], 32, 32, picture)) return 1;
    return Save(args[1], IconFile(picture)) ? 0 : 1;
}

} // namespace mkdata
