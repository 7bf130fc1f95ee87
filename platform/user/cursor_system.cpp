// The system's own cursors and icons, drawn by the layer: 32 x 32 images sketched on a grid
// of characters (' ' clear, 'x' inverts the screen, other characters are colours).
#include "cursor_system.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace winlayer {
namespace {

// Draws the built-in cursors and icons as characters on a 32 x 32 grid and turns the finished grid
// into a CursorImage. SystemCursorImage calls cursorSketch or iconSketch, which start from a clear
// Sketch and lay shapes over one another, so later ones cover earlier ones. fromSketch then maps
// each character to a mask bit and a colour. An unknown id comes back as a negative hotspot for
// cursors and through the known flag for icons. Each successful call makes a new image, which the
// caller owns.
constexpr int kSide = 32;

// Cells are addressed row first, as cell[y][x], while the methods take x first. The shapes write
// through put, which ignores points outside the grid, so they may run over an edge.
struct Sketch {
    char cell[kSide][kSide];
    Sketch() { std::memset(cell, ' ', sizeof cell); }

    void put(int x, int y, char c) {
        if (x >= 0 && y >= 0 && x < kSide && y < kSide) cell[y][x] = c;
    }
    // A null pointer ends the rows, which may differ in length. Spaces are skipped, so what lies
    // beneath them stays.
    void art(int x0, int y0, const char* const* rows) {
        for (int y = 0; rows[y]; ++y)
            for (int x = 0; rows[y][x]; ++x)
                if (rows[y][x] != ' ') put(x0 + x, y0 + y, rows[y][x]);
    }
    // Bresenham's line with whole numbers, both ends included. From (0,0) to (2,1) it sets (0,0),
    // (1,1) and (2,1).
    void line(int x0, int y0, int x1, int y1, char c) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        for (;;) {
            put(x0, y0, c);
            if (x0 == x1 && y0 == y1) return;
            // Kept apart from err, because the first test changes err and the second must still
            // see the old value. One pass can then step in both directions.
            int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    void thickLine(int x0, int y0, int x1, int y1, char c) {
        line(x0, y0, x1, y1, c);
        line(x0 + 1, y0, x1 + 1, y1, c);
        line(x0, y0 + 1, x1, y1 + 1, c);
    }
    // A filled arrow head: lines from the tip to every point of its base.
    void head(int tipX, int tipY, int ax, int ay, int bx, int by, char c) {
        // The longer side of the base sets the number of lines, so no base point is left out: from
        // (10,9) to (22,9) there are 12 steps and 13 lines. The std::max with 1 below avoids
        // dividing by zero when the base is one point.
        int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
        for (int i = 0; i <= steps; ++i)
            line(tipX, tipY, ax + (bx - ax) * i / std::max(steps, 1),
                 ay + (by - ay) * i / std::max(steps, 1), c);
    }
    void disc(int cx, int cy, double inner, double outer, char c) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Measures from the middle of each cell, so the centre lies on a cell corner. With
                // cx 16 and outer radius 14 the disc spans columns 2 to 29 evenly. An inner radius
                // of 0 fills it; a larger one leaves a ring.
                double d = std::hypot(x - cx + 0.5, y - cy + 0.5);
                if (d >= inner && d <= outer) put(x, y, c);
            }
    }
    // Both edges belong to the box, so 8 to 23 is 16 cells.
    void box(int left, int top, int right, int bottom, char c) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) put(x, y, c);
    }
    // Rings every black part with white, so that it shows on any background.
    void outline() {
        char copy[kSide][kSide];
        std::memcpy(copy, cell, sizeof cell);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Only clear cells turn white, and only beside a '#', corners included. A line one
                // cell wide thus becomes three wide, while 'k' gets no ring.
                if (copy[y][x] != ' ') continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide && copy[ny][nx] == '#')
                            cell[y][x] = '.';
                    }
            }
    }
};

const char* const kArrow[] = {"#",           "##",         "#.#",        "#..#",      "#...#",
                              "#....#",      "#.....#",    "#......#",   "#.......#", "#........#",
                              "#.....#####", "#..#..#",    "#.# #..#",   "##  #..#",  "#    #..#",
                              "     #..#",   "      #..#", "      #..#", "       ##", nullptr};

const char* const kHourglass[] = {"###########", "#.........#", " #.......# ", " #..#.#..# ",
                                  "  #..#..#  ", "   #...#   ", "    #.#    ", "   #...#   ",
                                  "  #..#..#  ", " #...#...# ", " #..#.#..# ", "#.#.#.#.#.#",
                                  "###########", nullptr};

// Made of 'x' alone, so it shows by inverting the screen. Its stem is column 3, which cursorSketch
// places on hotspot column 16.
const char* const kIBeam[] = {"xxx xxx", "   x", "   x", "   x",    "   x", "   x",
                              "   x",    "   x", "   x", "   x",    "   x", "   x",
                              "   x",    "   x", "   x", "xxx xxx", nullptr};

// The fingertip is in columns 5 and 6 of the first row; drawn from x = 6, it starts at the hotspot
// (11, 0).
const char* const kHand[] = {
    "     ##",        "    #..#",       "    #..#",        "    #..#",
    "    #..###",     "    #..#..###",  "    #..#..#..##", "### #..#..#..#.#",
    "#..##........#", "#...#........#", " #...........#",  "  #..........#",
    "  #.........#",  "   #........#",  "    #......#",    "    ########",
    nullptr};

// Drawn in '#' like the cursors; iconSketch recolours it after placing it.
const char* const kQuestion[] = {"  ####  ", " ##  ## ", "##    ##", "      ##",
                                 "     ## ", "    ##  ", "   ##   ", "   ##   ",
                                 "        ", "   ##   ", "   ##   ", nullptr};
const char* const kBang[] = {"##", "##", "##", "##", "##", "##", "##", "  ", "##", "##", nullptr};
const char* const kInfo[] = {" ## ", " ## ", "    ", "### ", " ## ", " ## ",
                             " ## ", " ## ", " ## ", "####", nullptr};

// Values are 0xRRGGBB, as readDib stores them. A character used in a drawing needs an entry here,
// or fromSketch makes it black.
const std::map<char, uint32_t> kColours = {{'#', 0x000000}, {'.', 0xFFFFFF}, {'r', 0xFF0000},
                                           {'g', 0x00A000}, {'b', 0x0000C0}, {'y', 0xFFFF00},
                                           {'w', 0xFFFFFF}, {'k', 0x000000}, {'s', 0xC0C0C0}};

Sketch cursorSketch(uint16_t id, POINT& hot) {
    Sketch s;
    // The centre is the default; cases that point elsewhere set their own spot.
    hot = {16, 16};
    switch (id) {
    case 32512: // arrow
        s.art(0, 0, kArrow);
        hot = {0, 0};
        break;
    case 32513: // I-beam
        s.art(13, 8, kIBeam);
        hot = {16, 15};
        break;
    case 32514: // hourglass
        s.art(10, 9, kHourglass);
        break;
    case 32515: // cross
        s.line(16, 4, 16, 28, '#');
        s.line(4, 16, 28, 16, '#');
        // The ring comes last in each case, since it has to see all the black parts.
        s.outline();
        break;
    case 32516: // up arrow
        s.line(16, 4, 16, 28, '#');
        s.head(16, 2, 10, 9, 22, 9, '#');
        s.outline();
        hot = {16, 2};
        break;
    // Both ids give the same picture.
    case 32640:
    case 32646: // four-way arrow
        s.line(16, 5, 16, 27, '#');
        s.line(5, 16, 27, 16, '#');
        s.head(16, 3, 12, 7, 20, 7, '#');
        s.head(16, 29, 12, 25, 20, 25, '#');
        s.head(3, 16, 7, 12, 7, 20, '#');
        s.head(29, 16, 25, 12, 25, 20, '#');
        s.outline();
        break;
    case 32641: // icon placeholder
        s.box(8, 8, 23, 23, '#');
        // The smaller white box leaves a black frame two cells thick.
        s.box(10, 10, 21, 21, '.');
        break;
    case 32642: // north-west to south-east
        s.line(7, 7, 24, 24, '#');
        s.head(5, 5, 5, 12, 12, 5, '#');
        s.head(26, 26, 26, 19, 19, 26, '#');
        s.outline();
        break;
    case 32643: // north-east to south-west
        s.line(24, 7, 7, 24, '#');
        s.head(26, 5, 19, 5, 26, 12, '#');
        s.head(5, 26, 12, 26, 5, 19, '#');
        s.outline();
        break;
    case 32644: // west to east
        s.line(6, 16, 25, 16, '#');
        s.head(3, 16, 8, 11, 8, 21, '#');
        s.head(28, 16, 23, 11, 23, 21, '#');
        s.outline();
        break;
    case 32645: // north to south
        s.line(16, 6, 16, 25, '#');
        s.head(16, 3, 11, 8, 21, 8, '#');
        s.head(16, 28, 11, 23, 21, 23, '#');
        s.outline();
        break;
    case 32648: // no entry
        s.disc(16, 16, 7.5, 10.5, '#');
        s.thickLine(10, 21, 21, 10, '#');
        s.outline();
        break;
    case 32649: // hand
        s.art(6, 0, kHand);
        hot = {11, 0};
        break;
    case 32650: // arrow with a small hourglass
        s.art(0, 0, kArrow);
        // The hourglass starts at column 12, clear of the arrow, which ends at column 10.
        s.art(12, 14, kHourglass);
        hot = {0, 0};
        break;
    // A negative x marks an unknown id for SystemCursorImage, which then ignores the blank sketch.
    default: hot = {-1, -1};
    }
    return s;
}

// The ids overlap those in cursorSketch but mean other pictures: 32512 is a window here and an
// arrow there.
Sketch iconSketch(uint16_t id, bool& known) {
    Sketch s;
    known = true;
    switch (id) {
    case 32512: // application: a window
        s.box(3, 5, 28, 26, 'k');
        s.box(4, 6, 27, 25, 'w');
        s.box(4, 6, 27, 9, 'b');
        break;
    case 32513: // stop: a red disc with a white cross
        s.disc(16, 16, 0, 14, 'r');
        s.disc(16, 16, 13, 14.5, 'k');
        // Three lines side by side make each stroke of the cross three cells wide.
        for (int d = -1; d <= 1; ++d) {
            s.line(10 + d, 10, 21 + d, 21, 'w');
            s.line(21 + d, 10, 10 + d, 21, 'w');
        }
        break;
    case 32514: // question: a white balloon with a blue question mark
        s.disc(16, 15, 0, 13, 'w');
        s.disc(16, 15, 12, 13.5, 'k');
        s.line(10, 26, 8, 30, 'k');
        s.art(12, 9, kQuestion);
        // Recolours just the rectangle the mark was placed in, 8 columns by 11 rows. The balloon's
        // rim is 'k', so this test passes it by.
        for (int y = 9; y < 20; ++y)
            for (int x = 12; x < 20; ++x)
                if (s.cell[y][x] == '#') s.cell[y][x] = 'b';
        break;
    case 32515: // exclamation: a yellow triangle with a black mark
        for (int y = 3; y <= 28; ++y) {
            // Half the width grows from 0 at row 3 to 14 at row 28. Row 15 gives 12 * 14 / 25 = 6,
            // so it runs from column 10 to 22.
            int half = (y - 3) * 14 / 25;
            s.line(16 - half, y, 16 + half, y, 'y');
            s.put(16 - half, y, 'k');
            s.put(16 + half, y, 'k');
        }
        s.line(2, 28, 30, 28, 'k');
        s.art(15, 11, kBang);
        break;
    case 32516: // information: a blue disc with a white i
        s.disc(16, 16, 0, 14, 'b');
        s.art(14, 8, kInfo);
        for (int y = 8; y < 18; ++y)
            for (int x = 14; x < 18; ++x)
                if (s.cell[y][x] == '#') s.cell[y][x] = 'w';
        break;
    case 32517: // the logo: four coloured squares
        s.box(3, 3, 15, 15, 'r');
        s.box(17, 3, 29, 15, 'g');
        s.box(3, 17, 15, 29, 'b');
        s.box(17, 17, 29, 29, 'y');
        break;
    default: known = false;
    }
    return s;
}

CursorImage* fromSketch(const Sketch& s, bool icon, POINT hot) {
    auto* image = new CursorImage;
    image->isIcon = icon;
    image->width = image->height = kSide;
    image->hotspot = hot;
    image->colour.resize(kSide * kSide);
    // resize fills with 0, so coloured cells are opaque without being set below.
    image->andMask.resize(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            char c = s.cell[y][x];
            size_t i = size_t(y) * kSide + x;
            // Both characters set the mask bit; white under it inverts the screen and black leaves
            // it alone.
            if (c == ' ' || c == 'x') {
                image->andMask[i] = 1;
                image->colour[i] = c == 'x' ? 0xFFFFFF : 0;
            } else {
                auto it = kColours.find(c);
                image->colour[i] = it != kColours.end() ? it->second : 0;
            }
        }
    return image;
}

} // namespace

CursorImage* SystemCursorImage(uint16_t id, bool icon) {
    if (icon) {
        bool known;
        Sketch s = iconSketch(id, known);
        return known ? fromSketch(s, true, {16, 16}) : nullptr;
    }
    POINT hot;
    // cursorSketch fills in hot, so it must run before hot is tested or passed on.
    Sketch s = cursorSketch(id, hot);
    return hot.x < 0 ? nullptr : fromSketch(s, false, hot);
}

} // namespace winlayer
