// The pages of the books and games, read with the program's own ".art" and TIFF readers and
// checked against each game's rules: the dots are found in order, the mazes are solvable along
// their solution without touching a wall, every hidden letter has its markers, and each book's
// objects are what its game looks for.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "codecs/tiff_reader.h"
#include "data_set.h"
#include "document/art_file.h"
#include "program_module.h"

namespace {

// Three bytes without padding: TakeFrame copies width * 3 bytes straight into a row of these, so
// another field or a wider type would break the copy.
struct Rgb {
    uint8_t r, g, b;
};

// The page image as RGB rows, with its objects (page first); empty when it cannot be read.
struct Page {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    ObjectList objects{};
    Page() = default;
    // The destructor frees the object list, so a copy would free the same objects twice.
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page() { ArtFreeList(&objects); }
    // There is no range check here; callers keep x and y inside the page.
    Rgb at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool Is(int x, int y, uint8_t r, uint8_t g, uint8_t b) const {
        const Rgb p = at(x, y);
        return p.r == r && p.g == g && p.b == b;
    }
    // The first object is the page itself and is left out. TIFF pages never fill the list, hence
    // the null test. The pointers belong to the page and end with it.
    std::vector<PictureObject*> Above() const {
        std::vector<PictureObject*> list;
        for (PictureObject* o = objects.first ? objects.first->next : nullptr; o; o = o->next)
            list.push_back(o);
        return list;
    }
};

// A fatal assertion leaves only this function, not the test that called it. The page then keeps
// width 0, which is why tests assert the size before they use the pixels.
void TakeFrame(Page& page, ImageFrame* frame) {
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->type, kPixRgb);
    page.width = frame->width, page.height = frame->height;
    page.pixels.resize(size_t(page.width) * page.height);
    for (int y = 0; y < page.height; ++y)
        std::memcpy(&page.pixels[size_t(y) * page.width], FrameGetRowRaw(frame, 0, y),
                    size_t(page.width) * 3);
}

// A TIFF frame is freed here once its pixels are copied. An ".art" frame belongs to the page
// object in the list, so it is left for the destructor of Page.
void ReadPage(const std::string& file, Page& page) {
    const std::string path = dataset::WinPath("CD/" + file);
    // The length test comes first because size() - 4 would wrap around for a shorter name and
    // substr would throw.
    if (file.size() > 4 && file.substr(file.size() - 4) == ".tif") {
        ImageFrame* frame = TiffReadFile(path.c_str(), -1, nullptr, 0);
        TakeFrame(page, frame);
        FrameFree(frame);
        return;
    }
    ASSERT_EQ(ArtRead(path.c_str(), -1, nullptr, &page.objects), 1) << file;
    TakeFrame(page, ObjImage(page.objects.first));
}

// The number has at least two digits: "circus", 1 and "art" give "circus01.art".
std::string PageName(const char* book, int page, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%02d.%s", book, page, extension);
    return name;
}

// The region table's rows of a page: x, y, colour and meaning.
struct PageRow {
    int x, y;
    uint32_t rgb;
    std::string meaning;
};
// Rows keep the order of the table, which the dot and waypoint checks rely on. A table that cannot
// be opened gives no rows, so the callers' size assertions fail.
std::vector<PageRow> PageRows(const std::string& file) {
    std::ifstream in(dataset::Path("regions.tsv"));
    std::vector<PageRow> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind, name, meaning;
        PageRow r{};
        std::getline(fields, kind, '\t');
        std::getline(fields, name, '\t');
        if (kind != "page" || name != file) continue;
        // The coordinates are read as decimal before std::hex switches the stream for the colour.
        fields >> r.x >> r.y >> std::hex >> r.rgb;
        // Skips the tab left after the colour; otherwise it would become part of the meaning and
        // comparisons such as "waypoint" would fail.
        fields.ignore(1);
        std::getline(fields, r.meaning);
        rows.push_back(r);
    }
    return rows;
}

// Both edges belong to the rectangle: left 10 and right 19 make a width of 10.
int Width(const PictureObject* o) {
    return o->rect.right - o->rect.left + 1;
}
int Height(const PictureObject* o) {
    return o->rect.bottom - o->rect.top + 1;
}

class BookPages : public testing::Test {
protected:
    void SetUp() override { UseProgramModule(); }
};

TEST_F(BookPages, EveryDotIsFoundInOrderWithOnePixelEach) {
    for (int n = 1; n <= 8; ++n) {
        const std::string file = PageName("circus", n, "art");
        SCOPED_TRACE(file);
        Page page;
        ReadPage(file, page);
        ASSERT_EQ(page.width, 480);
        ASSERT_EQ(page.height, 360);
        // The room's scan: a dot's place is the last pixel of its colour.
        std::map<int, std::pair<int, int>> dots;
        std::map<int, int> pixels;
        int black = 0, blue = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const Rgb p = page.at(x, y);
                // The red value carries the number, 100 for dot 0 and 103 for dot 3. A later pixel
                // overwrites the place, while the second map counts how many pixels share the
                // number.
                if (p.r >= 100 && p.g == 0 && p.b == 0 && p.r < 200)
                    dots[p.r - 100] = {x, y}, ++pixels[p.r - 100];
                EXPECT_FALSE(p.r >= 200 && p.g == 0 && p.b == 0) << "no-dot mark at " << x;
                black += p.r == 0 && p.g == 0 && p.b == 0;
                blue += page.Is(x, y, 0, 0, 255);
            }
        // Also guards the next line, which may not take the last entry of an empty map.
        ASSERT_GE(dots.size(), size_t(3));
        // The map is sorted, so its last key is the highest number. Dots 0, 1 and 3 would give a
        // count of 4 against a size of 3 and show the gap.
        const int count = dots.rbegin()->first + 1;
        EXPECT_EQ(int(dots.size()), count) << "no dot number is missing";
        for (const auto& [number, place] : dots) {
            EXPECT_EQ(pixels[number], 1) << "dot " << number << " is one pixel";
            EXPECT_GT(place.second, 0) << "dot " << number << " lies on row 0";
            // On a page of 480 x 360 the last column allowed is 471 and the last row 351.
            EXPECT_LT(place.first, page.width - 8) << "dot " << number;
            EXPECT_LT(place.second, page.height - 8) << "dot " << number;
        }
        EXPECT_GT(black, 100) << "the hidden drawing";
        EXPECT_GT(blue, 100) << "the lines always shown";
        // Only the first page is compared with the region table.
        if (n == 1) {
            std::vector<PageRow> rows;
            for (const PageRow& r : PageRows(file))
                if (r.meaning.rfind("dot ", 0) == 0) rows.push_back(r);
            ASSERT_EQ(count, 5);
            ASSERT_EQ(rows.size(), size_t(5));
            // The table has to list the dots in ascending order, since row d is compared with dot
            // d. Dot 0 is red 100 alone, written 0x640000.
            for (int d = 0; d < 5; ++d) {
                EXPECT_EQ(rows[size_t(d)].x, dots[d].first) << d;
                EXPECT_EQ(rows[size_t(d)].y, dots[d].second) << d;
                EXPECT_EQ(rows[size_t(d)].rgb, uint32_t(100 + d) << 16) << d;
            }
        }
    }
}

bool IsWall(const Page& p, int x, int y) {
    return p.Is(x, y, 0, 0, 0);
}
// Any strength of pure green counts as a start, as any pure red counts as a goal; black has
// neither and stays a wall.
bool IsStart(const Rgb& p) {
    return p.r == 0 && p.g > 0 && p.b == 0;
}
bool IsGoal(const Rgb& p) {
    return p.r > 0 && p.g == 0 && p.b == 0;
}

// The points of the segment, both ends included, one per step of the longer axis.
bool SegmentIsFree(const Page& page, int x0, int y0, int x1, int y1) {
    // Stepping along the longer axis leaves no column or row of it out. From (0, 0) to (4, 2)
    // there are 4 steps and y runs 0, 0, 1, 1, 2.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        // Equal end points give 0 steps; the test avoids dividing by zero and the single point is
        // still checked.
        const int x = x0 + (steps ? (x1 - x0) * i / steps : 0);
        const int y = y0 + (steps ? (y1 - y0) * i / steps : 0);
        if (IsWall(page, x, y)) return false;
    }
    return true;
}

TEST_F(BookPages, EveryMazeIsSolvableAlongItsSolutionAndItsWallsAreThick) {
    for (const char* book : {"mailmz", "mazes_"})
        for (int n = 1; n <= 8; ++n) {
            const std::string file = PageName(book, n, "art");
            SCOPED_TRACE(file);
            Page page;
            ReadPage(file, page);
            ASSERT_EQ(page.width, 480);
            int thin = 0;
            // One flag per pixel and a stack of pixel indexes, y * width + x, for the search
            // further down.
            std::vector<int> reached(page.pixels.size(), 0), todo;
            for (int y = 0; y < page.height; ++y)
                for (int x = 0; x < page.width; ++x) {
                    if (IsWall(page, x, y)) {
                        // Part of a 2 x 2 block of wall.
                        bool block = false;
                        // Tries the four 2 x 2 blocks that contain this pixel, with their top left
                        // corner at (x - 1, y - 1) up to (x, y). The bounds are tested before the
                        // colours, so pixels at the edge read nothing outside the page.
                        for (int dy = -1; dy <= 0; ++dy)
                            for (int dx = -1; dx <= 0; ++dx)
                                block = block ||
                                        (x + dx >= 0 && y + dy >= 0 && x + dx + 1 < page.width &&
                                         y + dy + 1 < page.height && IsWall(page, x + dx, y + dy) &&
                                         IsWall(page, x + dx + 1, y + dy) &&
                                         IsWall(page, x + dx, y + dy + 1) &&
                                         IsWall(page, x + dx + 1, y + dy + 1));
                        thin += !block;
                    }
                    if (IsStart(page.at(x, y)))
                        todo.push_back(y * page.width + x), reached[todo.back()] = 1;
                }
            EXPECT_EQ(thin, 0) << "wall pixels thinner than 2";
            ASSERT_FALSE(todo.empty()) << "a start";
            // From the start along the solution (and the marks) to a goal, never over a wall.
            bool goal = false;
            // Pixels are flagged when they are pushed, so each enters the stack at most once and
            // the loop ends. Taking the newest first does not matter, as only reaching a goal
            // counts, not the length of the way.
            while (!todo.empty()) {
                const int i = todo.back();
                todo.pop_back();
                // Splits the index again: with a width of 480, index 965 is x 5, y 2.
                const int x = i % page.width, y = i / page.width;
                goal = goal || IsGoal(page.at(x, y));
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                // Only neighbours sharing an edge are followed, so a solution line whose pixels
                // touch just at their corners counts as broken.
                for (const auto& s : steps) {
                    const int nx = x + s[0], ny = y + s[1];
                    if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height) continue;
                    const Rgb q = page.at(nx, ny);
                    const int j = ny * page.width + nx;
                    // Open corridor is not enough: only blue, start and goal pixels are entered,
                    // so a gap in the blue line fails even where the maze itself is passable.
                    if (!reached[j] && (page.Is(nx, ny, 0, 0, 255) || IsStart(q) || IsGoal(q)))
                        reached[j] = 1, todo.push_back(j);
                }
            }
            EXPECT_TRUE(goal) << "the solution leads from the start to the goal";
            // The waypoints are checked for the first page of each of the two books only.
            if (n != 1) continue;
            // The region table's corridor: start, corners, goal, each leg clear of walls.
            std::vector<PageRow> rows = PageRows(file);
            std::vector<PageRow> way;
            for (const PageRow& r : rows)
                if (r.meaning == "waypoint") way.push_back(r);
            // front() and back() below need the list filled, and a single point would make no leg.
            ASSERT_GE(way.size(), size_t(2));
            EXPECT_TRUE(IsStart(page.at(way.front().x, way.front().y)));
            EXPECT_TRUE(IsGoal(page.at(way.back().x, way.back().y)));
            for (size_t i = 0; i + 1 < way.size(); ++i)
                EXPECT_TRUE(SegmentIsFree(page, way[i].x, way[i].y, way[i + 1].x, way[i + 1].y))
                    << "leg " << i;
            // A straight line from the start to the goal runs into a wall.
            EXPECT_FALSE(
                SegmentIsFree(page, way.front().x, way.front().y, way.back().x, way.back().y));
        }
}

// A band number of a letter pixel's red or blue: 1-100, 101-150, 151-200, 201-255 from 1.
int BandNumber(int value) {
    // The bands start over at 1: 20, 120, 170 and 220 all give 20. Zero stays 0, so the callers'
    // subtraction of 1 turns it into -1.
    return value <= 100   ? value
           : value <= 150 ? value - 100
           : value <= 200 ? value - 150
                          : value - 200;
}

TEST_F(BookPages, EveryHiddenLetterHasItsMarkersAndSpellsTheWord) {
    for (int n = 1; n <= 8; ++n) {
        const std::string file = PageName("shapes", n, "tif");
        SCOPED_TRACE(file);
        Page page;
        ReadPage(file, page);
        ASSERT_EQ(page.width, 480);
        ASSERT_EQ(page.height, 360);
        // The room's scan: markers on every fifth row.
        char letters[20] = {};
        uint16_t mask[20] = {};
        int slots = 0;
        // Only rows 0, 5, 10 and so on are read, so a marker lying wholly between them would not
        // be found and its slot or piece would count as unmarked.
        for (int y = 0; y < page.height; y += 5)
            for (int x = 0; x < page.width; ++x) {
                const Rgb p = page.at(x, y);
                // Red 201 to 220 selects slots 0 to 19, which keeps the index inside the two
                // arrays of 20; green has to be a printable ASCII character.
                if (p.r < 201 || p.r > 220 || p.g < 32 || p.g > 126) continue;
                // The piece can be stored in two ranges of blue: 3 and 204 both mean piece 3.
                const int s = p.r - 201, piece = p.b <= 200 ? p.b : p.b - 201;
                // The mask has 16 bits. A higher piece number sets none of them, though the letter
                // is still taken.
                if (piece < 16) mask[s] |= uint16_t(1 << piece);
                letters[s] = char(p.g);
                slots = std::max(slots, s + 1);
            }
        ASSERT_GT(slots, 0);
        // The length is given explicitly so that a slot without markers, still zero from the
        // initialisation, stays in the word as a '\0' for the search below to find.
        std::string word(letters, size_t(slots));
        EXPECT_EQ(word.find('\0'), std::string::npos) << "a slot without markers";
        if (n == 1) {
            EXPECT_EQ(word, "CAT");
        }
        // Every letter pixel belongs to a marked piece of its slot, with the slot's letter;
        // everything else is black or white.
        int hints = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const Rgb p = page.at(x, y);
                if (p.r != 0 && p.g >= 32 && p.g <= 126) {
                    // For red 201 to 220 this agrees with the scan above: 203 is slot 2 either
                    // way.
                    const int s = BandNumber(p.r) - 1, piece = BandNumber(p.b) - 1;
                    // Has to be fatal: the two lines below index letters and mask by this slot,
                    // and a red of 255 would give slot 54.
                    ASSERT_LT(s, slots) << x << "," << y;
                    EXPECT_EQ(char(p.g), letters[s]) << x << "," << y;
                    // A blue of 0 gives piece -1, so the range is tested before the shift.
                    EXPECT_TRUE(piece >= 0 && piece < 16 && (mask[s] >> piece & 1))
                        << "a piece without its marker at " << x << "," << y;
                    // A hint is told by its red value alone, from 1 to 99, whatever its slot.
                    hints += p.r < 100;
                } else {
                    const bool blackOrWhite = (p.r == 0 && p.g == 0 && p.b == 0) ||
                                              (p.r == 255 && p.g == 255 && p.b == 255);
                    // Fatal, so that a page with a wrong background stops at the first stray pixel
                    // instead of reporting each one.
                    ASSERT_TRUE(blackOrWhite) << x << "," << y;
                }
            }
        EXPECT_GT(hints, 0) << "some pieces are shown as hints";
    }
}

TEST_F(BookPages, TemplatePagesAreRgbWithTheirCodeColour) {
    const struct {
        const char* book;
        int pages;
    } books[] = {{"badge_", 12}, {"certif", 8}, {"paper_", 10}, {"plcmat", 8}};
    // Kept across all four books, so a code may not return in another book either.
    std::set<uint32_t> codes;
    for (const auto& b : books)
        for (int n = 1; n <= b.pages; ++n) {
            const std::string file = PageName(b.book, n, "tif");
            SCOPED_TRACE(file);
            Page page;
            ReadPage(file, page);
            EXPECT_EQ(page.width, 480);
            EXPECT_EQ(page.height, 360);
            std::vector<PageRow> rows = PageRows(file);
            // Each page has exactly one row in the table, and a missing row would leave rows[0]
            // below without an element.
            ASSERT_EQ(rows.size(), size_t(1));
            const uint32_t code = rows[0].rgb;
            EXPECT_TRUE(codes.insert(code).second) << "each page its own code";
            // Counts the code over the whole page; one pixel of that colour in the artwork raises
            // the count above 36 and fails the page.
            int found = 0;
            for (const Rgb& p : page.pixels)
                found += (uint32_t(p.r) << 16 | p.g << 8 | p.b) == code;
            const Rgb at = page.at(rows[0].x, rows[0].y);
            EXPECT_EQ(uint32_t(at.r) << 16 | at.g << 8 | at.b, code);
            EXPECT_EQ(found, 36) << "the code is the mark's alone";
        }
}

// The objects above the page for each ".art" book, by its game's rules; every moving toy has
// its clip module.
TEST_F(BookPages, EachBooksObjectsAreWhatItsGameLooksFor) {
    struct Book {
        const char* name;
        int pages;
        // Receives a page already read and checked for its size. A fatal assertion inside leaves
        // only the check, so the toy clips of that page are still tested afterwards.
        std::function<void(Page&)> check;
    };
    auto toys = [](const Page& p) {
        int n = 0;
        for (PictureObject* o : p.Above()) n += o->kind == kObjectToy;
        return n;
    };
    const Book books[] = {
        {"jungle", 8, [&](Page& p) { EXPECT_GE(toys(p), 1); }},
        {"safari", 8, [&](Page& p) { EXPECT_GE(toys(p), 1); }},
        {"boardw", 8,
         [&](Page& p) {
             // Counts the objects that are not moving toys; there have to be 3 to 6, each with a
             // mask and at most 56 x 56.
             int wanted = 0;
             for (PictureObject* o : p.Above()) {
                 if (o->kind == kObjectToy) continue;
                 ++wanted;
                 EXPECT_NE(o->mask, nullptr);
                 EXPECT_LE(Width(o), 56);
                 EXPECT_LE(Height(o), 56);
             }
             EXPECT_GE(wanted, 3);
             EXPECT_LE(wanted, 6);
         }},
        {"jokes_", 8,
         [&](Page& p) {
             // The cover is the last object of the list. If it were also the first, the page would
             // have nothing above it.
             PictureObject* cover = p.objects.last;
             ASSERT_NE(cover, p.objects.first);
             ASSERT_NE(cover->mask, nullptr);
             // Coverage is one byte per pixel with 255 for fully covered, so a single lower value
             // makes the count fall short of the area.
             ImageFrame* m = cover->mask->coverage.image;
             int full = 0;
             for (int y = 0; y < m->height; ++y)
                 for (int x = 0; x < m->width; ++x) full += FrameGetPixelPtr(m, x, y, 0)[0] == 255;
             EXPECT_EQ(full, m->width * m->height) << "the cover shows everywhere";
         }},
        {"europe", 8,
         [&](Page& p) {
             int blue = 0;
             for (const Rgb& q : p.pixels) blue += q.r == 0 && q.g == 0 && q.b == 255;
             EXPECT_GT(blue, 100) << "hidden lines";
             EXPECT_GE(p.Above().size(), size_t(3));
             // The shorter side has to reach 15 pixels, so a long but thin object fails.
             for (PictureObject* o : p.Above()) {
                 EXPECT_GE(std::min(Width(o), Height(o)), 15);
             }
         }},
        {"subset", 8, [&](Page& p) { EXPECT_GE(toys(p), 1); }},
        {"world_", 8,
         [&](Page& p) {
             // Guards the indexing below. Only the first four objects are held to 103 x 35; later
             // ones may be larger.
             ASSERT_GE(p.Above().size(), size_t(4));
             for (size_t i = 0; i < 4; ++i) {
                 EXPECT_LE(Width(p.Above()[i]), 103);
                 EXPECT_LE(Height(p.Above()[i]), 35);
             }
         }},
        {"wrong_", 8,
         [&](Page& p) {
             std::vector<PictureObject*> above = p.Above();
             ASSERT_FALSE(above.empty());
             // The loop takes objects 0 and 1, 2 and 3 and so on; an odd count would make it read
             // past the last one.
             ASSERT_EQ(above.size() % 2, size_t(0));
             ASSERT_LE(above.size(), size_t(60));
             for (size_t i = 0; i < above.size(); i += 2) {
                 EXPECT_EQ(std::memcmp(&above[i]->rect, &above[i + 1]->rect, sizeof(InclusiveRect)),
                           0)
                     << "a pair at one place";
             }
         }},
    };
    for (const Book& book : books)
        for (int n = 1; n <= book.pages; ++n) {
            const std::string file = PageName(book.name, n, "art");
            SCOPED_TRACE(file);
            Page page;
            ReadPage(file, page);
            ASSERT_EQ(page.width, 480);
            ASSERT_EQ(page.height, 360);
            book.check(page);
            for (PictureObject* o : page.Above()) {
                if (o->kind != kObjectToy) continue;
                char toy[32];
                // The number is padded to four digits: 42 gives "CD/toy0042.toy".
                std::snprintf(toy, sizeof toy, "CD/toy%04u.toy", o->toyNumber);
                // Clips from 7000 on belong to the add-ons and lie in their folders, not in CD.
                EXPECT_LT(o->toyNumber, 7000u);
                EXPECT_FALSE(dataset::Read(toy).empty()) << toy;
            }
        }
    for (const char* same : {"dragon", "spaceb"})
        for (int n = 1; n <= 8; ++n) {
            Page page;
            ReadPage(PageName(same, n, "art"), page);
            EXPECT_GE(page.Above().size(), size_t(3)) << same << n;
        }
}

TEST_F(BookPages, ThePuzzlerPagesHaveTheirTilesCoveringThePage) {
    // Indexed by level - 1: 10 tiles on the first page, 15 on the second and 24 on the third.
    const size_t tiles[] = {10, 15, 24};
    for (int level = 1; level <= 3; ++level) {
        const std::string file = PageName("puzzle", level, "art");
        SCOPED_TRACE(file);
        Page page;
        ReadPage(file, page);
        std::vector<PictureObject*> above = page.Above();
        EXPECT_EQ(above.size(), tiles[level - 1]);
        // One flag per pixel, so tiles may overlap without harm. Parts of a tile beyond the page
        // are clipped by the loop limits, which include the right and bottom edges.
        std::vector<int> covered(size_t(page.width) * page.height, 0);
        for (PictureObject* o : above)
            for (int y = std::max(0, o->rect.top); y <= std::min(page.height - 1, o->rect.bottom);
                 ++y)
                for (int x = std::max(0, o->rect.left);
                     x <= std::min(page.width - 1, o->rect.right); ++x)
                    covered[size_t(y) * page.width + x] = 1;
        EXPECT_EQ(std::count(covered.begin(), covered.end(), 0), 0) << "uncovered pixels";
    }
}

} // namespace
