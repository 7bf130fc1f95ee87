// mkdata pages BOOK OUT_FOLDER ROWS.tsv
//
// The pages of one book or game, drawn by code and written with the program's own writers, each
// carrying its game's codes as exact colours, every other colour kept clear of them:
//   badge certif paper plcmat   template pages, RGB TIFF with one code colour each
//   circus                      follow the dots: dot n one pixel of (100 + n, 0, 0), the hidden
//                               drawing black, the lines always shown (0, 0, 255)
//   mailmz mazes_               mazes: start (0, g, 0), goal (r, 0, 0), walls black and 4 pixels
//                               thick, the solution (0, 0, 255) through the corridors
//   shapes                      hidden letters (RGB TIFF): the pieces of each letter and their
//                               markers on rows divisible by 5, outlines black and white
//   jungle safari               coloring pages in line art with moving toys
//   boardw dragon               hidden objects: a scene and the things to find
//   jokes_                      rub to reveal: a picture under a masked cover
//   europe spaceb               hidden spots: spot objects over hidden lines (0, 0, 255)
//   subset                      what's in, what's out: moving toys that do not belong
//   world_                      where am I: a map, the right object, three wrong ones, scenery
//   wrong_                      silly scenes: pairs of a silly and a right object
//   puzzle                      the word puzzler's three pages of tiles
//   fashn_ monstr vehicl        the designers' RGB TIFF pages
//   zoo quiz                    the add-ons' coloring and question books
//   PIC                         three sample gallery pictures PIC1.ART to PIC3.ART
// ROWS.tsv receives the page rows of the region table (file, point, colour, meaning).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "mkdata.h"
#include "page_files.h"
#include "page_shapes.h"

namespace mkdata {

namespace {

constexpr int kW = 480, kH = 360;

void SetPixel(Picture& p, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    uint8_t* q = p.at(x, y);
    q[0] = r, q[1] = g, q[2] = b, q[3] = 255;
}

// A line of square stamps of side thickness, without smoothing: exact colours only.
void DrawLine(Picture& p, double x0, double y0, double x1, double y1, int thickness, uint8_t r,
              uint8_t g, uint8_t b) {
    const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const int x = int(std::lround(x0 + (x1 - x0) * i / steps)) - thickness / 2;
        const int y = int(std::lround(y0 + (y1 - y0) * i / steps)) - thickness / 2;
        for (int dy = 0; dy < thickness; ++dy)
            for (int dx = 0; dx < thickness; ++dx) SetPixel(p, x + dx, y + dy, r, g, b);
    }
}

void FillRect(Picture& p, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) SetPixel(p, i, j, r, g, b);
}

// Every pixel for which isCode holds is moved off the code by one step of green (or red).
void ClearCodes(Picture& p, const std::function<bool(const uint8_t*)>& isCode) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint8_t* q = p.at(x, y);
            for (int tries = 0; tries < 4 && isCode(q); ++tries) {
                if (q[1] < 255)
                    ++q[1];
                else
                    --q[0];
            }
        }
}

Picture Opaque(Picture p) {
    PictureFlatten(p, 0xFFFFFF);
    return p;
}

uint32_t RgbAt(const Picture& p, int x, int y) {
    const uint8_t* q = p.at(x, y);
    return uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
}

// The opaque coloured (not gray) pixel of a picture nearest its middle (the middle itself when
// there is none).
std::pair<int, int> ColouredMiddle(const Picture& p) {
    const int cx = p.width / 2, cy = p.height / 2;
    std::pair<int, int> best{cx, cy};
    int bestDistance = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            const uint8_t* q = p.at(x, y);
            const bool coloured = q[3] >= 128 && (q[0] != q[1] || q[1] != q[2]);
            if (coloured && (bestDistance < 0 || d < bestDistance))
                best = {x, y}, bestDistance = d;
        }
    return best;
}

// A thing drawn alone on a transparent picture of w x h.
Picture Thing(const std::string& kind, int w, int h, const std::string& fill) {
    Picture p = DrawSvg(ThingSvg(kind, w / 2.0, h / 2.0, std::min(w, h) - 4, fill), w, h);
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        if (p.rgba[i + 3] < 128) p.rgba[i] = p.rgba[i + 1] = p.rgba[i + 2] = 255;
    return p;
}

// The moving toys the pages use: their numbers, clips and sizes (data/clips/clips.txt).
struct PageToy {
    unsigned number;
    const char* kind;
    int w, h;
};
const PageToy kPageToys[] = {{801, "ball", 60, 60},
                             {802, "bird", 70, 50},
                             {803, "fish", 70, 44},
                             {804, "flower", 48, 72},
                             {805, "ball", 56, 56}};

PageObject ToyObject(const PageToy& toy, int x, int y) {
    char name[16];
    std::snprintf(name, sizeof name, "toy%04u", toy.number);
    PageObject o;
    Picture p;
    std::string error;
    SvgRenderText(ClipFrameSvg(toy.kind, 0, toy.w, toy.h, name), toy.w, toy.h, p, error);
    o.picture = p;
    o.x = x, o.y = y, o.kind = 1, o.toyNumber = toy.number;
    return o;
}

struct Book {
    std::string name, folder;
    std::string rows;
    std::string File(int page, const char* extension) const {
        char file[64];
        std::snprintf(file, sizeof file, "%s%02d.%s", name.c_str(), page, extension);
        return file;
    }
    void Row(const std::string& file, int x, int y, uint32_t rgb, const std::string& meaning) {
        char row[200];
        std::snprintf(row, sizeof row, "page\t%s\t%d\t%d\t%06X\t%s\n", file.c_str(), x, y, rgb,
                      meaning.c_str());
        rows += row;
    }
    bool Art(int page, const Picture& picture, const std::vector<PageObject>& objects) const {
        return WriteArtPage(folder + "/" + File(page, "art"), picture, objects);
    }
    bool Tiff(int page, const Picture& picture) const {
        return WriteTiffPage(folder + "/" + File(page, "tif"), picture);
    }
};

// Template pages: a frame of things around an empty middle, and a code square at (6, 6).
bool TemplatePages(Book& book, int count, int bookNumber) {
    for (int page = 1; page <= count; ++page) {
        std::string body = "<rect width='480' height='360' fill='#fff'/>";
        body += "<rect x='14' y='14' width='452' height='332' rx='18' fill='none' stroke='" +
                FillColour(page) + "' stroke-width='8'/>";
        const std::string thing = kThings[(bookNumber * 3 + page) % kThingCount];
        for (int i = 0; i < 10; ++i) {
            const double x = 40 + 400.0 * i / 9;
            body += ThingSvg(thing, x, 38, 34, FillColour(page + i));
            body += ThingSvg(thing, x, 322, 34, FillColour(page + i + 3));
        }
        Picture p = Opaque(DrawSvg(body, kW, kH));
        const uint8_t code[3] = {uint8_t(0x10 + bookNumber * 0x20), uint8_t(0x18 + page * 9), 0x5A};
        ClearCodes(p, [&](const uint8_t* q) { return std::memcmp(q, code, 3) == 0; });
        FillRect(p, 4, 4, 6, 6, code[0], code[1], code[2]);
        book.Row(book.File(page, "tif"), 6, 6, uint32_t(code[0]) << 16 | code[1] << 8 | code[2],
                 "code");
        if (!book.Tiff(page, p)) return false;
    }
    return true;
}

// The dot pictures: the corners of a shape, in drawing order, in a 480 x 360 page.
const std::vector<std::vector<std::pair<int, int>>>& DotShapes() {
    static const std::vector<std::vector<std::pair<int, int>>> shapes = {
        {{240, 60}, {360, 160}, {330, 300}, {150, 300}, {120, 160}}, // a house
        {{240, 50},
         {275, 140},
         {370, 140},
         {295, 200},
         {325, 295}, // a star
         {240, 240},
         {155, 295},
         {185, 200},
         {110, 140},
         {205, 140}},
        {{110, 180},
         {190, 110},
         {300, 110},
         {360, 174},
         {420, 120}, // a fish
         {420, 240},
         {360, 186},
         {300, 250},
         {190, 250}},
        {{120, 220},
         {235, 220},
         {235, 70},
         {330, 205},
         {245, 205}, // a boat
         {245, 220},
         {360, 220},
         {320, 290},
         {160, 290}},
        {{240, 300},
         {120, 180},
         {120, 110},
         {180, 70},
         {240, 110}, // a heart
         {300, 70},
         {360, 110},
         {360, 180}},
        {{240, 50},
         {330, 150},
         {290, 150},
         {370, 240},
         {260, 240}, // a tree
         {260, 310},
         {220, 310},
         {220, 240},
         {110, 240},
         {190, 150},
         {150, 150}},
        {{150, 120},
         {190, 60},
         {220, 110},
         {260, 110},
         {290, 60},
         {330, 120}, // a cat
         {340, 200},
         {300, 270},
         {180, 270},
         {140, 200}},
        {{240, 40},
         {300, 120},
         {290, 230},
         {340, 300},
         {240, 270}, // a rocket
         {140, 300},
         {190, 230},
         {180, 120}},
    };
    return shapes;
}

bool DotPages(Book& book) {
    for (int page = 1; page <= 8; ++page) {
        const auto& shape = DotShapes()[size_t(page - 1)];
        // Decoration in colour, nothing black and no dot colours in it.
        std::string body = "<rect width='480' height='360' fill='#fff'/>";
        body += ThingSvg("sun", 420, 50, 60, "#f5d60f");
        body += ThingSvg("flower", 60, 300, 70, FillColour(page));
        Picture p = Opaque(DrawSvg(body, kW, kH));
        ClearCodes(p, [](const uint8_t* q) {
            return (q[1] == 0 && q[2] == 0 && (q[0] >= 100 || q[0] == 0)) ||
                   (q[0] == 0 && q[1] == 0 && q[2] == 255);
        });
        // The ground, always shown, and the hidden drawing joining the dots.
        DrawLine(p, 20, 330, 460, 330, 3, 0, 0, 255);
        for (size_t i = 0; i < shape.size(); ++i) {
            const auto& a = shape[i];
            const auto& b = shape[(i + 1) % shape.size()];
            DrawLine(p, a.first, a.second, b.first, b.second, 3, 0, 0, 0);
        }
        for (size_t n = 0; n < shape.size(); ++n) {
            SetPixel(p, shape[n].first, shape[n].second, uint8_t(100 + n), 0, 0);
            if (page == 1)
                book.Row(book.File(page, "art"), shape[n].first, shape[n].second,
                         uint32_t(100 + n) << 16, "dot " + std::to_string(n));
        }
        if (page == 1) {
            // Probes: the hidden drawing halfway between the first two dots, and the sun's fill.
            const int dx = (shape[0].first + shape[1].first) / 2;
            const int dy = (shape[0].second + shape[1].second) / 2;
            book.Row(book.File(page, "art"), dx, dy, RgbAt(p, dx, dy), "drawing");
            book.Row(book.File(page, "art"), 420, 50, RgbAt(p, 420, 50), "fill");
        }
        if (!book.Art(page, p, {})) return false;
    }
    return true;
}

// A maze of cols x rows cells carved by a depth-first walk from the top-left cell.
bool MazePages(Book& book, int bookNumber) {
    for (int page = 1; page <= 8; ++page) {
        const int cols = 5 + page, rows = 3 + page * 3 / 4;
        const int cell = std::min(440 / cols, 320 / rows);
        const int left = (kW - cols * cell) / 2, top = (kH - rows * cell) / 2;
        Random random{uint32_t(bookNumber * 1000 + page)};
        // open[c][0] the wall to the right of cell c is open; [1] the wall below.
        std::vector<std::array<bool, 2>> open(size_t(cols * rows), {false, false});
        std::vector<int> parent(size_t(cols * rows), -1), stack = {0};
        std::vector<bool> seen(size_t(cols * rows), false);
        seen[0] = true;
        while (!stack.empty()) {
            const int c = stack.back(), x = c % cols, y = c / cols;
            std::vector<int> next;
            if (x > 0 && !seen[size_t(c - 1)]) next.push_back(c - 1);
            if (x + 1 < cols && !seen[size_t(c + 1)]) next.push_back(c + 1);
            if (y > 0 && !seen[size_t(c - cols)]) next.push_back(c - cols);
            if (y + 1 < rows && !seen[size_t(c + cols)]) next.push_back(c + cols);
            if (next.empty()) {
                stack.pop_back();
                continue;
            }
            const int n = next[size_t(random.Next(int(next.size())))];
            const int lo = std::min(c, n);
            open[size_t(lo)][std::abs(n - c) == 1 ? 0 : 1] = true;
            seen[size_t(n)] = true;
            parent[size_t(n)] = c;
            stack.push_back(n);
        }
        Picture p;
        p.width = kW, p.height = kH, p.rgba.assign(size_t(kW) * kH * 4, 255);
        FillRect(p, 0, 0, kW, kH, 255, 244, 204); // the floor
        auto centre = [&](int c) {
            return std::pair<int, int>{left + (c % cols) * cell + cell / 2,
                                       top + (c / cols) * cell + cell / 2};
        };
        // The solution: from the goal cell back to the start along the walk's parents.
        std::vector<int> path;
        for (int c = cols * rows - 1; c >= 0; c = parent[size_t(c)]) path.push_back(c);
        std::reverse(path.begin(), path.end());
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            auto a = centre(path[i]), b = centre(path[i + 1]);
            DrawLine(p, a.first, a.second, b.first, b.second, 3, 0, 0, 255);
        }
        // Walls, 4 pixels thick, around the grid and between cells that are not open.
        const int t = 4;
        FillRect(p, left - t / 2, top - t / 2, cols * cell + t, t, 0, 0, 0);
        FillRect(p, left - t / 2, top + rows * cell - t / 2, cols * cell + t, t, 0, 0, 0);
        FillRect(p, left - t / 2, top - t / 2, t, rows * cell + t, 0, 0, 0);
        FillRect(p, left + cols * cell - t / 2, top - t / 2, t, rows * cell + t, 0, 0, 0);
        for (int c = 0; c < cols * rows; ++c) {
            const int x = left + (c % cols) * cell, y = top + (c / cols) * cell;
            if (c % cols + 1 < cols && !open[size_t(c)][0])
                FillRect(p, x + cell - t / 2, y - t / 2, t, cell + t, 0, 0, 0);
            if (c / cols + 1 < rows && !open[size_t(c)][1])
                FillRect(p, x - t / 2, y + cell - t / 2, cell + t, t, 0, 0, 0);
        }
        // Start and goal marks in the first and the last cell.
        const int mark = cell / 2;
        auto s = centre(0), g = centre(cols * rows - 1);
        FillRect(p, s.first - mark / 2, s.second - mark / 2, mark, mark, 0, 200, 0);
        FillRect(p, g.first - mark / 2, g.second - mark / 2, mark, mark, 220, 0, 0);
        if (page == 1) {
            const std::string file = book.File(page, "art");
            book.Row(file, s.first, s.second, 0x00C800, "start");
            book.Row(file, g.first, g.second, 0xDC0000, "goal");
            // Waypoints: the path's corners, start and goal included.
            for (size_t i = 0; i < path.size(); ++i) {
                const bool corner = i == 0 || i + 1 == path.size() ||
                                    (path[i] - path[i - 1]) != (path[i + 1] - path[i]);
                if (!corner) continue;
                auto w = centre(path[i]);
                book.Row(file, w.first, w.second, 0, "waypoint");
            }
        }
        if (!book.Art(page, p, {})) return false;
    }
    return true;
}

// Hidden letters: the word's letters drawn large, cut into pieces by a 4 x 4 grid; a few pieces
// of each letter are hints (shown blue), the others invisible; one marker per piece.
bool LetterPages(Book& book) {
    static const char* const words[] = {"CAT",  "DOG",  "SUN",  "FISH",
                                        "BIRD", "TREE", "STAR", "BOAT"};
    for (int page = 1; page <= 8; ++page) {
        const std::string word = words[page - 1];
        // The scene: pure black outlines on white.
        std::string body = "<rect width='480' height='360' fill='#fff'/>" +
                           ThingSvg(kThings[page % kThingCount], 410, 300, 80, "#fff") +
                           ThingSvg("sun", 60, 60, 70, "#fff");
        Picture p = Opaque(DrawSvg(body, kW, kH));
        for (size_t i = 0; i < p.rgba.size(); i += 4) {
            const uint8_t v = p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2] < 3 * 160 ? 0 : 255;
            p.rgba[i] = p.rgba[i + 1] = p.rgba[i + 2] = v;
        }
        const int n = int(word.size());
        const int glyphW = 360 / n, x0 = (kW - glyphW * n) / 2;
        for (int s = 0; s < n; ++s) {
            char text[600];
            std::snprintf(text, sizeof text,
                          "<text x='%d' y='250' font-family='DejaVu Sans' font-weight='bold' "
                          "font-size='150' text-anchor='middle' fill='#000'>%c</text>",
                          glyphW / 2, word[size_t(s)]);
            Picture glyph = DrawSvg(text, glyphW, kH);
            // Pieces by a 4 x 4 grid over the glyph's box; numbered in order, each with at
            // least one pixel on a row divisible by 5.
            int bx0 = glyphW, by0 = kH, bx1 = 0, by1 = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < glyphW; ++x)
                    if (glyph.at(x, y)[3] >= 128)
                        bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x),
                        by1 = std::max(by1, y);
            auto cellOf = [&](int x, int y) {
                return std::min(3, (y - by0) * 4 / (by1 - by0 + 1)) * 4 +
                       std::min(3, (x - bx0) * 4 / (bx1 - bx0 + 1));
            };
            std::vector<int> markerX(16, -1), markerY(16, -1);
            for (int y = by0; y <= by1; ++y)
                for (int x = bx0; x <= bx1; ++x)
                    if (glyph.at(x, y)[3] >= 128 && y % 5 == 0 && markerX[size_t(cellOf(x, y))] < 0)
                        markerX[size_t(cellOf(x, y))] = x, markerY[size_t(cellOf(x, y))] = y;
            std::vector<int> piece(16, -1);
            int pieces = 0;
            for (int c = 0; c < 16; ++c)
                if (markerX[size_t(c)] >= 0) piece[size_t(c)] = pieces++;
            const uint8_t letter = uint8_t(word[size_t(s)]);
            for (int y = by0; y <= by1; ++y)
                for (int x = bx0; x <= bx1; ++x) {
                    if (glyph.at(x, y)[3] < 128) continue;
                    int c = cellOf(x, y);
                    if (piece[size_t(c)] < 0) // a sliver without a marker row: the first piece
                        c = int(
                            std::find_if(piece.begin(), piece.end(), [](int v) { return v >= 0; }) -
                            piece.begin());
                    const int pc = piece[size_t(c)];
                    const bool hint = pc % 3 == 0; // every third piece is shown as a hint
                    SetPixel(p, x0 + s * glyphW + x, y, uint8_t(hint ? s + 1 : 101 + s), letter,
                             uint8_t(101 + pc));
                }
            for (int c = 0; c < 16; ++c)
                if (piece[size_t(c)] >= 0)
                    SetPixel(p, x0 + s * glyphW + markerX[size_t(c)], markerY[size_t(c)],
                             uint8_t(201 + s), letter, uint8_t(201 + piece[size_t(c)]));
        }
        if (page == 1) book.Row(book.File(page, "tif"), 0, 0, 0, "word " + word);
        if (!book.Tiff(page, p)) return false;
    }
    return true;
}

// Scattered places for count things of the size, apart from one another, inside the page.
std::vector<std::pair<int, int>> Places(Random& random, int count, int w, int h) {
    std::vector<std::pair<int, int>> places;
    for (int tries = 0; int(places.size()) < count && tries < 5000; ++tries) {
        const int x = 8 + random.Next(kW - w - 16), y = 8 + random.Next(kH - h - 16);
        bool apart = true;
        for (auto& q : places)
            apart = apart && (std::abs(q.first - x) > w + 4 || std::abs(q.second - y) > h + 4);
        if (apart) places.push_back({x, y});
    }
    return places;
}

bool ColoringPages(Book& book, int bookNumber) {
    for (int page = 1; page <= 8; ++page) {
        Random random{uint32_t(bookNumber * 100 + page)};
        std::string body = SceneSvg(bookNumber * 10 + page, kW, kH, true);
        body += ThingSvg(kThings[(page + bookNumber) % kThingCount], 240, 230, 120, "#fff");
        Picture p = Opaque(DrawSvg(body, kW, kH));
        const PageToy& a = kPageToys[size_t(page % 5)];
        const PageToy& b = kPageToys[size_t((page + 2) % 5)];
        if (!book.Art(page, p, {ToyObject(a, 30 + random.Next(80), 150), ToyObject(b, 330, 40)}))
            return false;
    }
    return true;
}

bool HiddenObjectPages(Book& book, int bookNumber) {
    for (int page = 1; page <= 8; ++page) {
        Random random{uint32_t(bookNumber * 100 + page)};
        Picture p = Opaque(DrawSvg(SceneSvg(bookNumber * 10 + page, kW, kH, false), kW, kH));
        const int count = 3 + page % 4;
        std::vector<PageObject> objects;
        for (auto& place : Places(random, count + 1, 48, 48)) {
            if (int(objects.size()) == count) break;
            PageObject o;
            o.picture = Thing(kThings[size_t(random.Next(kThingCount))], 48, 48,
                              FillColour(random.Next(10)));
            o.x = place.first, o.y = place.second;
            objects.push_back(o);
        }
        if (page == 1) // where each thing hides, in list order, and its colour there
            for (size_t i = 0; i < objects.size(); ++i) {
                const auto [x, y] = ColouredMiddle(objects[i].picture);
                book.Row(book.File(page, "art"), objects[i].x + x, objects[i].y + y,
                         RgbAt(objects[i].picture, x, y), "object " + std::to_string(i));
            }
        if (page % 2 == 0) objects.push_back(ToyObject(kPageToys[size_t(page % 5)], 200, 20));
        if (!book.Art(page, p, objects)) return false;
    }
    return true;
}

bool RubPages(Book& book) {
    for (int page = 1; page <= 8; ++page) {
        std::string body =
            SceneSvg(60 + page, kW, kH, false) +
            ThingSvg(kThings[(page * 2) % kThingCount], 240, 190, 170, FillColour(page));
        Picture p = Opaque(DrawSvg(body, kW, kH));
        std::vector<PageObject> objects;
        if (page % 2) objects.push_back(ToyObject(kPageToys[size_t(page % 5)], 40, 40));
        // The cover: the whole page, a pattern of question marks, its mask full.
        std::string cover = "<rect width='480' height='360' fill='#9aa3ad'/>";
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                cover += "<text x='" + std::to_string(30 + x * 60) + "' y='" +
                         std::to_string(45 + y * 60) +
                         "' font-family='DejaVu Sans' font-weight='bold' font-size='36' "
                         "text-anchor='middle' fill='#c8ced4'>?</text>";
        PageObject c;
        c.picture = Opaque(DrawSvg(cover, kW, kH));
        objects.push_back(c);
        if (page == 1) {
            // A line to rub along, the picture on it, and the cover away from it.
            const std::string file = book.File(page, "art");
            book.Row(file, 100, 200, 0, "rub from");
            book.Row(file, 380, 200, 0, "rub to");
            for (int x : {160, 240, 320}) book.Row(file, x, 200, RgbAt(p, x, 200), "picture");
            for (int y : {100, 300}) book.Row(file, 240, y, RgbAt(c.picture, 240, y), "cover");
        }
        if (!book.Art(page, p, objects)) return false;
    }
    return true;
}

bool SpotPages(Book& book, int bookNumber) {
    for (int page = 1; page <= 8; ++page) {
        Picture p = Opaque(DrawSvg(SceneSvg(bookNumber * 10 + page, kW, kH, false), kW, kH));
        ClearCodes(p, [](const uint8_t* q) { return q[0] == 0 && q[1] == 0 && q[2] == 255; });
        // The hidden lines: a big outline of a thing joining the spots.
        const auto& shape = DotShapes()[size_t((page + bookNumber) % 8)];
        for (size_t i = 0; i < shape.size(); ++i) {
            const auto& a = shape[i];
            const auto& b = shape[(i + 1) % shape.size()];
            DrawLine(p, a.first, a.second, b.first, b.second, 3, 0, 0, 255);
        }
        std::vector<PageObject> objects;
        for (const auto& corner : shape) {
            PageObject o;
            o.picture = Thing("star", 21, 21, "#f5d60f");
            o.x = corner.first - 10, o.y = corner.second - 10;
            objects.push_back(o);
        }
        if (page % 3 == 0) objects.push_back(ToyObject(kPageToys[size_t(page % 5)], 20, 20));
        if (!book.Art(page, p, objects)) return false;
    }
    return true;
}

bool InOutPages(Book& book) {
    for (int page = 1; page <= 8; ++page) {
        Random random{uint32_t(700 + page)};
        Picture p = Opaque(DrawSvg(SceneSvg(70 + page, kW, kH, false), kW, kH));
        std::vector<PageObject> objects;
        auto places = Places(random, 6, 72, 72);
        // Things that belong (a house, flowers), then the moving toys that do not.
        for (size_t i = 0; i < places.size() && i < 3; ++i) {
            PageObject o;
            o.picture = Thing(i == 0 ? "house" : "flower", 64, 64, FillColour(page + int(i)));
            o.x = places[i].first, o.y = places[i].second;
            objects.push_back(o);
        }
        for (size_t i = 3; i < places.size(); ++i)
            objects.push_back(ToyObject(kPageToys[size_t((page + int(i)) % 5)], places[i].first,
                                        places[i].second));
        if (!book.Art(page, p, objects)) return false;
    }
    return true;
}

bool WherePages(Book& book) {
    for (int page = 1; page <= 8; ++page) {
        Random random{uint32_t(800 + page)};
        // The map: sea and seven lands.
        std::string body = "<rect width='480' height='360' fill='#5aa9e6'/>";
        static const int lands[7][4] = {{90, 90, 70, 50},   {140, 230, 40, 70}, {260, 330, 150, 22},
                                        {280, 100, 50, 30}, {280, 190, 50, 60}, {380, 110, 70, 50},
                                        {430, 270, 35, 28}};
        for (const auto& l : lands)
            body += "<ellipse cx='" + std::to_string(l[0]) + "' cy='" + std::to_string(l[1]) +
                    "' rx='" + std::to_string(l[2]) + "' ry='" + std::to_string(l[3]) +
                    "' fill='#8fd46b' stroke='#2e6b2e' stroke-width='3'/>";
        Picture p = Opaque(DrawSvg(body, kW, kH));
        std::vector<PageObject> objects;
        // The right object on its land, then three wrong ones, then scenery.
        const int land = (page - 1) % 7;
        for (int k = 0; k < 4; ++k) {
            PageObject o;
            o.picture = Opaque(
                Thing(kThings[size_t((page * 4 + k) % kThingCount)], 96, 34, FillColour(page + k)));
            o.masked = false;
            o.x = k == 0 ? lands[land][0] - 48 : 10 + random.Next(360);
            o.y = k == 0 ? lands[land][1] - 17 : 10 + random.Next(300);
            objects.push_back(o);
        }
        PageObject boat;
        boat.picture = Thing("boat", 56, 48, "#c0392b");
        boat.x = 20, boat.y = 290;
        objects.push_back(boat);
        if (!book.Art(page, p, objects)) return false;
    }
    return true;
}

bool SillyPages(Book& book) {
    // Right and silly things of one place: an apple in the tree and a fish there instead...
    static const char* const pairs[][2] = {{"apple", "fish"},  {"sun", "moon"},   {"boat", "car"},
                                           {"flower", "ball"}, {"kite", "house"}, {"cat", "star"}};
    for (int page = 1; page <= 8; ++page) {
        Random random{uint32_t(900 + page)};
        Picture p = Opaque(DrawSvg(SceneSvg(90 + page, kW, kH, false), kW, kH));
        std::vector<PageObject> objects;
        const int count = 3 + page % 3;
        auto places = Places(random, count, 60, 60);
        for (size_t i = 0; i < places.size(); ++i) {
            const auto& pair = pairs[(size_t(page) + i) % 6];
            for (int silly = 0; silly < 2; ++silly) { // the right one below, the silly above
                PageObject o;
                o.picture = Thing(pair[silly], 60, 60, FillColour(page + int(i) + silly * 3));
                o.x = places[i].first, o.y = places[i].second;
                objects.push_back(o);
            }
        }
        if (!book.Art(page, p, objects)) return false;
    }
    return true;
}

bool PuzzlePages(Book& book) {
    static const int grids[3][2] = {{5, 2}, {5, 3}, {6, 4}};
    for (int level = 1; level <= 3; ++level) {
        Picture p = Opaque(DrawSvg(SceneSvg(120 + level, kW, kH, false), kW, kH));
        const int cols = grids[level - 1][0], rows = grids[level - 1][1];
        std::vector<PageObject> objects;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int x = c * kW / cols, y = r * kH / rows;
                const int w = (c + 1) * kW / cols - x, h = (r + 1) * kH / rows - y;
                char tile[600];
                std::snprintf(tile, sizeof tile,
                              "<rect x='1' y='1' width='%d' height='%d' fill='%s' stroke='#000' "
                              "stroke-width='2'/><text x='%d' y='%d' font-family='DejaVu Sans' "
                              "font-weight='bold' font-size='40' text-anchor='middle' "
                              "fill='#fff'>?</text>",
                              w - 2, h - 2, FillColour(r * cols + c).c_str(), w / 2, h / 2 + 14);
                PageObject o;
                o.picture = Opaque(DrawSvg(tile, w, h));
                o.masked = false;
                o.x = x, o.y = y;
                objects.push_back(o);
            }
        if (!book.Art(level, p, objects)) return false;
    }
    return true;
}

// The add-ons' books: a coloring book whose toys are the add-on's own clip 7001, and a question
// book whose pages hold a first object above the page and a topmost answer object.
bool AddonColoringPages(Book& book) {
    for (int page = 1; page <= 8; ++page) {
        std::string body = SceneSvg(300 + page, kW, kH, true) +
                           ThingSvg(kThings[size_t(page + 5) % kThingCount], 240, 220, 140, "#fff");
        Picture p = Opaque(DrawSvg(body, kW, kH));
        PageObject toy = ToyObject(kPageToys[0], 40 + page * 20, 40);
        toy.toyNumber = 7001;
        if (!book.Art(page, p, {toy})) return false;
    }
    return true;
}

bool AddonQuestionPages(Book& book) {
    for (int page = 1; page <= 8; ++page) {
        Picture p = Opaque(DrawSvg(SceneSvg(320 + page, kW, kH, false), kW, kH));
        PageObject first, answer;
        first.picture = Thing(kThings[size_t(page) % kThingCount], 90, 90, FillColour(page));
        first.x = 80, first.y = 180;
        answer.picture =
            Thing(kThings[size_t(page + 7) % kThingCount], 90, 90, FillColour(page + 4));
        answer.x = 300, answer.y = 150;
        if (!book.Art(page, p, {first, answer})) return false;
    }
    return true;
}

// Three sample gallery pictures for tests, "PIC1.ART" to "PIC3.ART": a painted scene, one with
// stickers, one with a moving toy.
bool SamplePictures(Book& book) {
    for (int n = 1; n <= 3; ++n) {
        Picture p = Opaque(DrawSvg(SceneSvg(600 + n, kW, kH, false), kW, kH));
        std::vector<PageObject> objects;
        if (n >= 2) {
            PageObject sticker;
            sticker.picture = Thing("heart", 80, 80, "#e8302a");
            sticker.x = 60, sticker.y = 200;
            objects.push_back(sticker);
        }
        if (n == 3) objects.push_back(ToyObject(kPageToys[1], 300, 60));
        if (!WriteArtPage(book.folder + "/PIC" + std::to_string(n) + ".ART", p, objects))
            return false;
    }
    return true;
}

bool DesignerPages(Book& book, int bookNumber) {
    for (int page = 1; page <= 8; ++page) {
        Picture p = Opaque(DrawSvg(SceneSvg(bookNumber * 10 + page, kW, kH, false), kW, kH));
        if (!book.Tiff(page, p)) return false;
    }
    return true;
}

} // namespace

int CommandPages(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkdata pages BOOK OUT_FOLDER ROWS.tsv\n");
        return 2;
    }
    Book book{args[0], args[1], ""};
    const std::map<std::string, std::function<bool(Book&)>> books = {
        {"badge_", [](Book& b) { return TemplatePages(b, 12, 1); }},
        {"certif", [](Book& b) { return TemplatePages(b, 8, 2); }},
        {"paper_", [](Book& b) { return TemplatePages(b, 10, 3); }},
        {"plcmat", [](Book& b) { return TemplatePages(b, 8, 4); }},
        {"circus", DotPages},
        {"mailmz", [](Book& b) { return MazePages(b, 1); }},
        {"mazes_", [](Book& b) { return MazePages(b, 2); }},
        {"shapes", LetterPages},
        {"jungle", [](Book& b) { return ColoringPages(b, 1); }},
        {"safari", [](Book& b) { return ColoringPages(b, 2); }},
        {"boardw", [](Book& b) { return HiddenObjectPages(b, 1); }},
        {"dragon", [](Book& b) { return HiddenObjectPages(b, 2); }},
        {"jokes_", RubPages},
        {"europe", [](Book& b) { return SpotPages(b, 1); }},
        {"spaceb", [](Book& b) { return SpotPages(b, 2); }},
        {"subset", InOutPages},
        {"world_", WherePages},
        {"wrong_", SillyPages},
        {"puzzle", PuzzlePages},
        {"fashn_", [](Book& b) { return DesignerPages(b, 5); }},
        {"monstr", [](Book& b) { return DesignerPages(b, 6); }},
        {"vehicl", [](Book& b) { return DesignerPages(b, 7); }},
        {"zoo", AddonColoringPages},
        {"quiz", AddonQuestionPages},
        {"PIC", SamplePictures},
    };
    auto found = books.find(book.name);
    if (found == books.end()) {
        std::fprintf(stderr, "mkdata: pages: unknown book '%s'\n", book.name.c_str());
        return 1;
    }
    if (!found->second(book)) return 1;
    std::string error;
    if (!WriteFileAtomic(args[2], std::vector<uint8_t>(book.rows.begin(), book.rows.end()),
                         error)) {
        std::fprintf(stderr, "mkdata: %s: %s\n", args[2].c_str(), error.c_str());
        return 1;
    }
    return 0;
}

} // namespace mkdata
