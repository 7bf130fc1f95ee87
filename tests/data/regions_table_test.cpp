// The region table beside the CD folder agrees with what the screen shows: each probe of a
// control drawn by the background has the background's colour there, painted as the rooms
// paint it, each probe of a toy's own picture has the picture's centre colour, and no two
// objects of a room share a colour.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "data_needs.h"
#include "data_set.h"
#include "program_module.h"

namespace {

struct Row {
    int room, control, x, y, w, h, px, py;
    uint32_t rgb;
    bool picture; // the toy's own picture, else the room's background
    bool coded;   // a picture's centre or a code mark: the object's own colour
};

std::vector<Row> ReadTable() {
    std::ifstream in(dataset::Path("regions.tsv"));
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line); // the heading
    while (std::getline(in, line)) {
        Row r{};
        char source[16] = "";
        if (std::sscanf(line.c_str(), "%d %d %d %d %d %d %d %d %x %15s", &r.room, &r.control, &r.x,
                        &r.y, &r.w, &r.h, &r.px, &r.py, &r.rgb, source) == 10) {
            r.picture = std::string(source) == "picture";
            r.coded = r.picture || std::string(source) == "mark";
            rows.push_back(r);
        }
    }
    return rows;
}

COLORREF Rgb(uint32_t rrggbb) {
    return RGB(rrggbb >> 16, (rrggbb >> 8) & 255, rrggbb & 255);
}

// The colour at the centre of a toy's picture, drawn as the toys draw it (a screen bitmap).
COLORREF PictureCentre(HINSTANCE program, HMODULE root, int id) {
    const bool kept = id == 5066 || id == 5110 || id == 5111;
    HBITMAP bitmap = LoadBitmap(kept ? program : root, MAKEINTRESOURCE(id));
    if (!bitmap) return CLR_INVALID;
    BITMAP size{};
    GetObject(bitmap, sizeof size, &size);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF centre = GetPixel(dc, (size.bmWidth - 1) / 2, (size.bmHeight - 1) / 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return centre;
}

TEST(RegionTable, ProbesShowTheirColoursOnTheRoomsBackgrounds) {
    HINSTANCE program = UseProgramModule();
    dataset::Module root("CD/ROOT.EXE");
    ASSERT_NE(root.handle, nullptr);
    std::vector<Row> rows = ReadTable();
    std::map<int, std::vector<Row>> byRoom;
    for (const Row& r : rows) byRoom[r.room].push_back(r);
    dataset::Missing missing("region rows of rooms");
    for (int room = datasetneeds::kFirstRoom; room <= datasetneeds::kLastRoom; ++room) {
        if (!byRoom.count(room)) {
            missing.add(std::to_string(room));
            continue;
        }
        char name[261] = "";
        LoadString(program, UINT(room), name, sizeof name);
        std::string folder = room == datasetneeds::kAddonsRoom ? "Program/" : "CD/";
        std::string shown = folder + name;
        std::vector<uint8_t> file = dataset::Read(shown.substr(0, shown.size() - 1) + "F");
        if (file.empty()) file = dataset::Read(shown);
        ASSERT_GT(file.size(), 54u) << shown;
        std::vector<COLORREF> screen = dataset::Paint(file, dataset::Le16(file, 28) == 8);
        // Each object of the room has a colour of its own (objects at one place share it).
        std::map<uint32_t, std::pair<int, int>> places;
        for (const Row& r : byRoom[room]) {
            if (!r.coded) continue;
            auto [at, fresh] = places.emplace(r.rgb, std::make_pair(r.px, r.py));
            EXPECT_TRUE(fresh || at->second == std::make_pair(r.px, r.py))
                << room << "/" << r.control << " shares its colour with another object";
        }
        for (const Row& r : byRoom[room]) {
            ASSERT_TRUE(r.px >= 0 && r.py >= 0 && r.px < 640 && r.py < 480)
                << room << "/" << r.control;
            EXPECT_TRUE(r.px >= r.x && r.py >= r.y && r.px < r.x + r.w && r.py < r.y + r.h)
                << room << "/" << r.control << ": the probe lies outside its rectangle";
            if (r.picture) {
                EXPECT_EQ(PictureCentre(program, root.handle, r.control), Rgb(r.rgb))
                    << room << "/" << r.control;
            } else {
                EXPECT_EQ(screen[size_t(r.py) * 640 + r.px], r.rgb) // 0x00RRGGBB both
                    << room << "/" << r.control << " at " << r.px << "," << r.py;
            }
        }
    }
    missing.Check();
}

} // namespace
