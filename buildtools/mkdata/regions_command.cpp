// mkdata regions PROGRAM_MODULE DATA_FOLDER OUT.tsv [PAGE_ROWS.tsv...]
//
// The region table of the set, for tests that look at the screen: one row for each visible
// control of each room, with its rectangle in room pixels, a probe point and the colour a
// true-colour screen shows there:
//   room  control  x  y  width  height  probe-x  probe-y  RRGGBB  source
// A toy of size 1 x 1 takes its picture's size plus one; its probe, and that of a sized toy or
// icon with a picture of its own, is the picture's centre (the toy's code colour); for any other
// control the probe is the middle of its rectangle on
// the room's background (the "F" variant where there is one). The source says which: "picture",
// "mark" (the code mark the background has for an object it draws) or "background".
// The page rows of the books and games follow, as the page generator wrote them:
//   page  file  x  y  RRGGBB  meaning
// (a dot and its number, a maze's start, goal and corridor waypoints, a word...).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "mkdata.h"
#include "room_templates.h"
#include "win/layer.h"
#include "win/win32.h"

namespace mkdata {

int CommandRegions(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: mkdata regions PROGRAM_MODULE DATA_FOLDER OUT.tsv [PAGE_ROWS...]\n");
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
        if (!DibDecode(file.data() + 14, file.size() - 14, width, height, background) ||
            !ResourceBytes(program, MAKEINTRESOURCE(room), RT_DIALOG, bytes, size) ||
            !TemplateRead(bytes, size, controls)) {
            std::fprintf(stderr, "mkdata: room %d: unreadable background or template\n", room);
            ++failures;
            continue;
        }
        for (const Control& c : controls) {
            if (!(c.style & WS_VISIBLE)) continue;
            int w = c.cx, h = c.cy, px = c.x + c.cx / 2, py = c.y + c.cy / 2;
            uint32_t rgb = 0;
            // A toy sized by its picture, or a sized toy or icon with a picture of its own,
            // shows the picture centred in its rectangle.
            const bool kept = c.id == 5066 || c.id == 5110 || c.id == 5111;
            std::vector<uint32_t> picture;
            int pw = 0, ph = 0;
            const bool shown = (c.className == "toy" || c.className == "icon") &&
                               std::atoi(c.text.c_str()) <= 0 &&
                               ResourceBytes(kept ? program : root, MAKEINTRESOURCE(c.id),
                                             RT_BITMAP, bytes, size) &&
                               DibDecode(bytes, size, pw, ph, picture);
            const bool sizedByPicture = IsSizedByPicture(c);
            if (sizedByPicture && !shown) continue; // the template test names it
            if (sizedByPicture) w = pw + 1, h = ph + 1;
            if (shown) {
                px = c.x + (w - 1) / 2, py = c.y + (h - 1) / 2;
                rgb = picture[size_t((ph - 1) / 2) * pw + (pw - 1) / 2];
            } else {
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                rgb = background[size_t(py) * width + px];
            }
            char row[160];
            std::snprintf(row, sizeof row, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%06X\t%s\n", room, c.id,
                          c.x, c.y, w, h, px, py, rgb,
                          shown            ? "picture"
                          : HasCodeMark(c) ? "mark"
                                           : "background");
            table += row;
        }
    }
    FreeLibrary(root);
    FreeLibrary(program);
    for (size_t i = 3; i < args.size(); ++i) {
        std::vector<uint8_t> rows;
        if (!ReadFileBytes(args[i], rows)) {
            std::fprintf(stderr, "mkdata: %s: cannot read the page rows\n", args[i].c_str());
            ++failures;
        }
        table.append(rows.begin(), rows.end());
    }
    std::string error;
    if (failures ||
        !WriteFileAtomic(args[2], std::vector<uint8_t>(table.begin(), table.end()), error)) {
        std::fprintf(stderr, "mkdata: the region table was not written %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace mkdata
