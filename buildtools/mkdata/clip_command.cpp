// mkdata clip NAME WIDTH HEIGHT KIND SOUND CODE OUT_FOLDER
//
// The resource script OUT_FOLDER/NAME.rc of a moving toy's clip module, with its frame bitmaps
// and frame offsets beside it: clip 1 of WIDTH x HEIGHT pixels whose frames "TIF_1A", "TIF_1B"...
// draw a little animation of the KIND (ball, flower, bird or fish), the offsets "OFF_1", the
// script (string 1), the frame count (string 1001) and, unless SOUND is "-", the bank sound the
// clip plays once (strings 1003 and 1004). The script puts the toy on its place, cycles the frames
// while the toy moves a few pixels and back, then stops cycling, so a played clip comes to its end
// by itself.
//
// Each frame's top-left pixel is the key colour; its middle holds the toy's code colour, number
// CODE (0-35) of the colours whose red is 0x33, which no other pixel of the clip takes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mkdata.h"

namespace mkdata {

namespace {

struct Kind {
    const char* name;
    int frames;
    const char* script;
};

const Kind kKinds[] = {
    {"ball", 4,
     "SS 22\\rJUMP 0,0\\rCS 8\\rMOVE 0,-8\\rMOVE 0,0\\rMOVE 0,-8\\rMOVE 0,0\\rMOVE 0,-8\\rMOVE "
     "0,0\\rCS "
     "0\\rSF 1\\r"},
    {"flower", 4,
     "SS 12\\rJUMP 0,0\\rCS 5\\rMOVE 3,0\\rMOVE -3,0\\rMOVE 3,0\\rMOVE 0,0\\rCS 0\\rSF 1\\r"},
    {"bird", 3,
     "SS 25\\rJUMP 0,0\\rCS 8\\rMOVE 14,-8\\rMOVE 28,0\\rMOVE 14,8\\rMOVE 0,0\\rCS 0\\rSF 1\\r"},
    {"fish", 2, "SS 20\\rJUMP 0,0\\rCS 4\\rMOVE 16,0\\rFLIPH\\rMOVE 0,0\\rFLIPH\\rCS 0\\rSF 1\\r"},
};

// A bright colour of the clip's own, picked by its name.
std::string Colour(const std::string& name, int salt) {
    static const char* const colours[] = {"#e8302a", "#f29a1d", "#f5d60f", "#3fae3a",
                                          "#2f7fe0", "#9b4fd6", "#ec4fa8", "#1fb5b0"};
    unsigned h = 2166136261u;
    for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
    return colours[(h + unsigned(salt) * 3) % 8];
}

std::string Frame(const Kind& kind, int frame, int w, int h, const std::string& name) {
    return ClipFrameSvg(kind.name, frame, w, h, name);
}

} // namespace

std::string ClipFrameSvg(const std::string& kindName, int frame, int w, int h,
                         const std::string& name) {
    char body[2048];
    const double cx = w / 2.0, cy = h / 2.0, s = std::min(w, h);
    const std::string a = Colour(name, 0), b = Colour(name, 1);
    const std::string& kind_name = kindName;
    if (kind_name == "ball") {
        // The ball squashes as it lands and stretches as it leaves the ground.
        static const double squash[] = {1.0, 1.12, 0.9, 1.0};
        const double r = s * 0.36;
        std::snprintf(body, sizeof body,
                      "<ellipse cx='%.1f' cy='%.1f' rx='%.1f' ry='%.1f' fill='%s' stroke='#000' "
                      "stroke-width='1.5'/><path d='M%.1f %.1f Q%.1f %.1f %.1f %.1f' fill='none' "
                      "stroke='%s' stroke-width='%.1f'/>",
                      cx, cy, r * squash[frame], r / squash[frame], a.c_str(), cx - r * 0.8, cy, cx,
                      cy - r * 0.6, cx + r * 0.8, cy, b.c_str(), std::max(1.5, s * 0.06));
    } else if (kind_name == "flower") {
        // The head nods from side to side on its stem.
        static const double tilt[] = {-14, 0, 14, 0};
        const double r = s * 0.14;
        std::string petals;
        for (int p = 0; p < 6; ++p) {
            char one[200];
            std::snprintf(one, sizeof one,
                          "<circle cx='%.1f' cy='%.1f' r='%.1f' fill='%s' stroke='#000' "
                          "stroke-width='1'/>",
                          cx + 1.6 * r * std::cos(p * M_PI / 3),
                          h * 0.3 + 1.6 * r * std::sin(p * M_PI / 3), r, a.c_str());
            petals += one;
        }
        std::snprintf(body, sizeof body,
                      "<path d='M%.1f %.1f L%.1f %.1f' stroke='#2e8b2e' stroke-width='%.1f'/>"
                      "<g transform='rotate(%.0f %.1f %.1f)'>%s<circle cx='%.1f' cy='%.1f' "
                      "r='%.1f' fill='#f5d60f' stroke='#000' stroke-width='1'/></g>",
                      cx, h - 2.0, cx, h * 0.3, std::max(2.0, w * 0.05), tilt[frame], cx, h - 2.0,
                      petals.c_str(), cx, h * 0.3, r * 1.1);
    } else if (kind_name == "bird") {
        // The wings beat up, level and down.
        static const double wing[] = {-0.4, 0.0, 0.35};
        std::snprintf(body, sizeof body,
                      "<path d='M%.1f %.1f L%.1f %.1f L%.1f %.1f Z' fill='%s' stroke='#000' "
                      "stroke-width='1'/><ellipse cx='%.1f' cy='%.1f' rx='%.1f' ry='%.1f' "
                      "fill='%s' stroke='#000' stroke-width='1.5'/><circle cx='%.1f' cy='%.1f' "
                      "r='%.1f' fill='#000'/><path d='M%.1f %.1f L%.1f %.1f L%.1f %.1f Z' "
                      "fill='#f29a1d'/>",
                      cx - w * 0.15, cy, cx + w * 0.05, cy + h * wing[frame], cx + w * 0.2, cy,
                      b.c_str(), cx, cy, w * 0.3, h * 0.16, a.c_str(), cx + w * 0.18, cy - h * 0.04,
                      std::max(1.0, s * 0.03), cx + w * 0.29, cy - h * 0.03, cx + w * 0.42, cy,
                      cx + w * 0.29, cy + h * 0.04);
    } else {
        // The tail swishes.
        static const double tail[] = {-0.18, 0.18};
        std::snprintf(body, sizeof body,
                      "<path d='M%.1f %.1f L%.1f %.1f L%.1f %.1f Z' fill='%s' stroke='#000' "
                      "stroke-width='1'/><ellipse cx='%.1f' cy='%.1f' rx='%.1f' ry='%.1f' "
                      "fill='%s' stroke='#000' stroke-width='1.5'/><circle cx='%.1f' cy='%.1f' "
                      "r='%.1f' fill='#000'/>",
                      cx - w * 0.25, cy, cx - w * 0.45, cy - h * (0.25 + tail[frame]),
                      cx - w * 0.45, cy + h * (0.25 - tail[frame]), b.c_str(), cx, cy, w * 0.3,
                      h * 0.28, a.c_str(), cx + w * 0.15, cy - h * 0.06, std::max(1.0, s * 0.04));
    }
    char svg[3072];
    std::snprintf(svg, sizeof svg,
                  "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d'>%s</svg>", w, h,
                  body);
    return svg;
}

namespace {

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (WriteFileAtomic(path, bytes, error)) return true;
    std::fprintf(stderr, "mkdata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

} // namespace

int CommandClip(const std::vector<std::string>& args) {
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: mkdata clip NAME WIDTH HEIGHT KIND SOUND CODE OUT_FOLDER\n");
        return 2;
    }
    const std::string& name = args[0];
    const int w = std::atoi(args[1].c_str()), h = std::atoi(args[2].c_str());
    const int code = std::atoi(args[5].c_str());
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (args[3] == k.name) kind = &k;
    if (!kind || w < 8 || h < 8 || w > 640 || h > 480 || code < 0 || code > 35) {
        std::fprintf(stderr, "mkdata: clip %s: bad kind, size or code\n", name.c_str());
        return 1;
    }
    const int codeIndex = 10 + 36 + code; // red 0x33, green and blue by the code
    std::string script = "// Made by mkdata: the clip module " + name + ".\n";
    std::vector<uint8_t> offsets = {uint8_t(kind->frames), 0};
    for (int f = 0; f < kind->frames; ++f) {
        Picture picture;
        std::string error;
        if (!SvgRenderText(Frame(*kind, f, w, h, name), w, h, picture, error)) {
            std::fprintf(stderr, "mkdata: clip %s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        for (size_t i = 0; i < picture.rgba.size(); i += 4)
            picture.rgba[i + 3] = picture.rgba[i + 3] >= 128 ? 255 : 0;
        picture.rgba[3] = 0;
        std::vector<uint8_t> indices = PictureToDisplayIndices(picture, kToyKeyIndex);
        // The code colour is the middle's alone.
        for (uint8_t& i : indices)
            if (i == codeIndex) i = uint8_t(codeIndex + 36);
        for (int y = h / 2 - 1; y <= h / 2 + 1; ++y)
            for (int x = w / 2 - 1; x <= w / 2 + 1; ++x)
                indices[size_t(y) * w + x] = uint8_t(codeIndex);
        const std::string file = name + "_1" + char('A' + f) + ".bmp";
        if (!Save(args[6] + "/" + file, BmpFromIndices(w, h, indices, false))) return 1;
        script += std::string("TIF_1") + char('A' + f) + " BITMAP \"" + file + "\"\n";
        // The frames sit one pixel lower on every other step, a little bob.
        const int dy = f % 2;
        offsets.insert(offsets.end(), {0, 0, uint8_t(dy), 0});
    }
    if (!Save(args[6] + "/" + name + "_off1.bin", offsets)) return 1;
    script += "OFF_1 OFFSETS \"" + name + "_off1.bin\"\n";
    script += "STRINGTABLE\nBEGIN\n    1, \"" + std::string(kind->script) + "\"\n    1001, \"" +
              std::to_string(kind->frames) + "\"\n";
    if (args[4] != "-") script += "    1003, \"" + args[4] + "\"\n    1004, \"1\"\n";
    script += "END\n";
    return Save(args[6] + "/" + name + ".rc", std::vector<uint8_t>(script.begin(), script.end()))
               ? 0
               : 1;
}

} // namespace mkdata
