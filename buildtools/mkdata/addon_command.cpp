// mkdata addon NAME STRINGS.txt SOUNDS.rc WORK_FOLDER ADDON_FOLDER
//
// An add-on's module script WORK_FOLDER/NAME.rc and its room background in ADDON_FOLDER:
// - STRINGS.txt: the module's strings, "ID TEXT" a line ('#' starts a comment); string 151 names
//   the room (16035 a coloring book, 16036 a question book) and the string of that id the
//   background's file name;
// - SOUNDS.rc: the waves the sound command made for the add-on (its hints' speech and, for a
//   question book, the sounds 9104-9107), taken over with their paths;
// - bitmap 150, the add-on's button, with a code colour at its middle; a question book also
//   gets the strips 9102 (604 x 55, the cover's) and 9103 (349 x 48, a page's);
// - the background, 640 x 480 over the display palette, drawing the book's page tabs, cover
//   tab and back button at their places in the book templates.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "mkdata.h"
#include "page_shapes.h"

namespace mkdata {

namespace {

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (WriteFileAtomic(path, bytes, error)) return true;
    std::fprintf(stderr, "mkdata: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A picture over the display palette with a code mark (a 5 x 5 square of the index) at (cx, cy).
std::vector<uint8_t> MarkedBitmap(const std::string& body, int w, int h, int code, int cx, int cy) {
    Picture p = DrawSvg(body, w, h);
    PictureFlatten(p, 0xFFFFFF);
    std::vector<uint8_t> indices = PictureToDisplayIndices(p);
    for (uint8_t& i : indices)
        if (i == code) i = uint8_t(code + 1);
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) indices[size_t(y) * w + x] = uint8_t(code);
    return BmpFromIndices(w, h, indices, false);
}

} // namespace

int CommandAddon(const std::vector<std::string>& args) {
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: mkdata addon NAME STRINGS.txt SOUNDS.rc WORK_FOLDER ADDON_FOLDER\n");
        return 2;
    }
    const std::string &name = args[0], &work = args[3], &folder = args[4];
    std::map<int, std::string> strings;
    {
        std::ifstream in(args[1]);
        if (!in) {
            std::fprintf(stderr, "mkdata: %s: cannot read the strings\n", args[1].c_str());
            return 1;
        }
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (line.empty() || line[0] == '#') continue;
            const size_t blank = line.find(' ');
            const int id = std::atoi(line.c_str());
            if (blank == std::string::npos || id <= 0 || id > 0xFFFF) {
                std::fprintf(stderr, "%s:%d: expected ID TEXT\n", args[1].c_str(), n);
                return 1;
            }
            strings[id] = line.substr(blank + 1);
        }
    }
    const int room = std::atoi(strings[151].c_str());
    if ((room != 16035 && room != 16036) || strings[room].empty()) {
        std::fprintf(stderr,
                     "mkdata: %s: string 151 must name room 16035 or 16036, and that "
                     "string the background\n",
                     args[1].c_str());
        return 1;
    }
    const bool question = room == 16036;
    const int code = 10 + 36 * 1 + 6 * (question ? 4 : 2) + 3; // red 0x33
    std::string script = "// Made by mkdata: the add-on module " + name + ".\n";
    std::string art = ThingSvg(question ? "star" : "cat", 45, 60, 70, FillColour(question ? 2 : 1));
    const std::string label = "<text x='120' y='72' font-family='DejaVu Sans' font-weight='bold' "
                              "font-size='26' text-anchor='middle' fill='#000'>" +
                              name + "</text>";
    if (!Save(work + "/150.bmp",
              MarkedBitmap("<rect x='2' y='2' width='176' height='116' rx='14' fill='#fff6c8' "
                           "stroke='#000' stroke-width='3'/>" +
                               art + label,
                           180, 120, code, 150, 100)))
        return 1;
    script += "150 BITMAP \"150.bmp\"\n";
    if (question) {
        struct Strip {
            int id, w, h;
            const char* text;
        } strips[] = {{9102, 604, 55, "Pick a page and answer its question!"},
                      {9103, 349, 48, "Click the answer."}};
        for (const Strip& s : strips) {
            char body[600];
            std::snprintf(body, sizeof body,
                          "<rect x='1' y='1' width='%d' height='%d' rx='10' fill='#ffe08a' "
                          "stroke='#000' stroke-width='2'/><text x='%d' y='%d' "
                          "font-family='DejaVu Sans' font-weight='bold' font-size='20' "
                          "text-anchor='middle' fill='#000'>%s</text>",
                          s.w - 2, s.h - 2, s.w / 2, s.h / 2 + 7, s.text);
            const std::string file = std::to_string(s.id) + ".bmp";
            if (!Save(work + "/" + file,
                      MarkedBitmap(body, s.w, s.h, code + (s.id - 9101), s.w - 12, s.h / 2)))
                return 1;
            script += std::to_string(s.id) + " BITMAP \"" + file + "\"\n";
        }
    }
    // The waves, with their paths made relative to this script's folder.
    {
        std::ifstream in(args[2]);
        const std::string from =
            std::filesystem::relative(std::filesystem::path(args[2]).parent_path(), work).string();
        for (std::string line; std::getline(in, line);) {
            const size_t quote = line.find(" WAVE \"");
            if (quote == std::string::npos) continue;
            script += line.substr(0, quote + 7) + from + "/" + line.substr(quote + 7) + "\n";
        }
    }
    script += "STRINGTABLE\nBEGIN\n";
    for (const auto& [id, text] : strings)
        script += "    " + std::to_string(id) + ", " + Quoted(text) + "\n";
    script += "END\n";
    // The background: a frame for the page, the tabs of the cover and the pages, the back button.
    std::string body = SceneSvg(question ? 400 : 410, 640, 480, false);
    body += "<rect x='16' y='19' width='488' height='368' fill='#fff' stroke='#000' "
            "stroke-width='4'/>";
    static const int tabY[8] = {69, 113, 153, 193, 236, 276, 318, 359};
    static const int tabW[8] = {21, 23, 24, 26, 27, 29, 30, 32};
    body += "<rect x='504' y='21' width='20' height='42' fill='#e8302a' stroke='#000'/>";
    for (int i = 0; i < 8; ++i)
        body += "<rect x='504' y='" + std::to_string(tabY[i]) + "' width='" +
                std::to_string(tabW[i]) + "' height='40' fill='" + FillColour(i) +
                "' stroke='#000'/>";
    body += "<rect x='542' y='14' width='82' height='84' rx='12' fill='#fff' stroke='#000' "
            "stroke-width='3'/><path d='M600 56 L566 56 M580 40 L564 56 L580 72' fill='none' "
            "stroke='#000' stroke-width='6'/>";
    Picture background = DrawSvg(body, 640, 480);
    PictureFlatten(background, 0xFFFFFF);
    if (!Save(folder + "/" + strings[room],
              BmpFromIndices(640, 480, PictureToDisplayIndices(background), false)))
        return 1;
    return Save(work + "/" + name + ".rc", std::vector<uint8_t>(script.begin(), script.end())) ? 0
                                                                                               : 1;
}

} // namespace mkdata
