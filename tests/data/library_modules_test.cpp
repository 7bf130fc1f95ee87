// The designer modules and the sticker libraries of the set, read with the program's own
// resource readers: every part with its key and code colour and its place on the page, the
// stacking orders, and every sticker library that the extension lists name with its captions,
// icons, stickers, words and word pictures.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "codecs/resource_images.h"
#include "data_needs.h"
#include "data_set.h"
#include "program_module.h"
#include "resource.h"

namespace {

// Packs the pixel's first three bytes into one number, the first byte highest, so bytes 12, 34, 56
// (hex) give 0x123456. Three bytes are read whatever the frame's type, so the frame must be
// kPixRgb and the point must lie inside it.
uint32_t PixelAt(ImageFrame* f, int x, int y) {
    const uint8_t* p = FrameGetRowRaw(f, x, y);
    return uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
}

// Compares exactly, with no tolerance: a pixel one step off in a single channel is not counted.
// The tests use this to tell a mark's colour from the drawing around it.
int CountColour(ImageFrame* f, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < f->height; ++y)
        for (int x = 0; x < f->width; ++x) n += PixelAt(f, x, y) == colour;
    return n;
}

TEST(DesignerModules, PartsKeysCodesPlacesAndStackingOrders) {
    HINSTANCE program = UseProgramModule();
    // Lives outside the module loop, so a code used in one module and again in another is caught
    // as well.
    std::set<uint32_t> codes;
    std::set<std::string> orders;
    for (int id : {26023, 26024, 26025}) {
        char name[64] = "";
        ASSERT_GT(LoadString(program, UINT(id), name, sizeof name), 0) << id;
        SCOPED_TRACE(name);
        dataset::Module mix(std::string("CD/") + name);
        ASSERT_NE(mix.handle, nullptr);
        std::string order;
        // Strings 1001 to 1003 give one letter each, taken from their first character. "B", "A",
        // "C" make the order "BAC".
        for (int s = 1001; s <= 1003; ++s) {
            char text[8] = "";
            ASSERT_GT(LoadString(mix.handle, UINT(s), text, sizeof text), 0) << s;
            order += text[0];
        }
        // Sorting a copy lets all orders of A, B and C pass, while "AAB" fails. The unsorted
        // string is kept, since it is what the modules are compared by.
        std::string sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "ABC") << "each kind once: " << order;
        orders.insert(order);
        for (char kind : {'A', 'B', 'C'}) {
            const std::vector<uint8_t> off =
                dataset::ResourceBytes(mix.handle, (std::string("OFF_") + kind).c_str(), "OFFSETS");
            ASSERT_GE(off.size(), size_t(2)) << kind;
            // The block is a signed 16-bit count followed by four bytes for each part, x then y.
            // Three parts need 2 + 4 * 3 = 14 bytes.
            const int count = int16_t(dataset::Le16(off, 0));
            // Must hold before the places are read below. A negative count fails here too, because
            // it becomes a huge number as size_t.
            ASSERT_GE(off.size(), size_t(2 + 4 * count));
            int parts = 0;
            for (int n = 1; n <= 10; ++n) {
                const std::string part = std::string("TIF_") + kind + std::to_string(n);
                ImageFrame* f = ResImgLoadTiff(mix.handle, part.c_str());
                // Parts are numbered without gaps, so the first name that doesn't load ends the
                // count. With parts 1, 2 and 4 present, the count stops at 2.
                if (!f) break;
                ++parts;
                EXPECT_EQ(f->type, kPixRgb) << part;
                // The corner gives the key colour and the centre gives the code colour, so a part
                // must leave its corner undrawn and carry its mark over its centre.
                const uint32_t key = PixelAt(f, 0, 0);
                const uint32_t code = PixelAt(f, f->width / 2, f->height / 2);
                EXPECT_GT(CountColour(f, key), f->width * f->height / 20) << part << " key";
                EXPECT_NE(code, key);
                // The count is exact: one pixel of the drawing in the code's colour makes it 26
                // and fails, as does a mark with a pixel painted over.
                EXPECT_EQ(CountColour(f, code), 25) << part << ": the code is the mark's alone";
                EXPECT_TRUE(codes.insert(code).second) << part << ": each part its own code";
                // Places exist for the first count parts alone. A part beyond them is not looked
                // up, and the comparison of count and parts after the loop reports it.
                if (n <= count) {
                    // Part numbers start at 1 and places at 0: part 3 has its x at byte 2 + 4 * 2
                    // = 10 and its y at byte 12.
                    const int x = int16_t(dataset::Le16(off, 2 + 4 * (n - 1)));
                    const int y = int16_t(dataset::Le16(off, 4 + 4 * (n - 1)));
                    EXPECT_GE(x, 0);
                    EXPECT_GE(y, 0);
                    // The right and bottom edges may touch the page's border: a part 80 wide may
                    // stand at x = 400, but not at 401.
                    EXPECT_LE(x + f->width, 480) << part << " leaves the page";
                    EXPECT_LE(y + f->height, 360) << part << " leaves the page";
                }
                FrameFree(f);
            }
            EXPECT_GE(parts, 2) << kind;
            EXPECT_EQ(count, parts) << kind << ": a place for every part";
        }
    }
    // Equal orders fall together in the set, so a size of 1 would mean that all the modules stack
    // alike.
    EXPECT_GT(orders.size(), size_t(1)) << "one module stacks in another order";
}

// The pixels in the colour of (0, 0) that join (0, 0) through pixels of that colour.
int KeyedFromTheCorner(ImageFrame* f) {
    const uint32_t key = PixelAt(f, 0, 0);
    // One flag for each pixel, row by row: (u, v) is at v * width + u.
    std::vector<uint8_t> seen(size_t(f->width) * f->height);
    std::vector<std::pair<int, int>> todo = {{0, 0}};
    seen[0] = 1;
    int n = 0;
    // A flood fill with a stack of its own instead of recursion, so a large key area can't use up
    // the call stack. The start is already marked and is counted too, which makes the result at
    // least 1.
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        ++n;
        // Steps go sideways, up and down but not diagonally, so a key area that touches the outer
        // one just at a corner counts as enclosed.
        static const std::pair<int, int> kSteps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& [dx, dy] : kSteps) {
            const int u = x + dx, v = y + dy;
            // Comes before the lookup in seen, which would otherwise be indexed outside the
            // picture.
            if (u < 0 || v < 0 || u >= f->width || v >= f->height) continue;
            uint8_t& s = seen[size_t(v) * f->width + u];
            // A pixel is marked when it is pushed, not when it is popped. Otherwise two neighbours
            // could both push it and it would be counted twice.
            if (!s && PixelAt(f, u, v) == key) s = 1, todo.push_back({u, v});
        }
    }
    return n;
}

// The entries "key=file" of an extension list of the program module.
std::vector<std::pair<std::string, std::string>> ExtensionList(HINSTANCE program,
                                                               const char* name) {
    std::vector<uint8_t> bytes = dataset::ResourceBytes(program, name, RT_RCDATA);
    std::vector<std::pair<std::string, std::string>> entries;
    size_t at = 0;
    // The entries are zero-terminated strings one after another, and an empty one ends the list.
    while (at < bytes.size() && bytes[at]) {
        std::string entry(reinterpret_cast<const char*>(&bytes[at]));
        // Steps over the text and its terminator: after "1=ab" at 0, the next entry starts at 5.
        at += entry.size() + 1;
        // Splits at the first '=', so a later one stays in the file name. An entry without '=' is
        // left out and doesn't show in the number of entries.
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) entries.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
    }
    return entries;
}

TEST(StickerLibraries, EveryListedLibraryHasItsPicturesWordsAndWordPictures) {
    HINSTANCE program = UseProgramModule();
    std::set<uint32_t> codes;
    std::set<std::string> files; // the sides share libraries: each is read once
    for (const char* list : {"EXTNAME_Stamp_A", "EXTNAME_Stamp_S"}) {
        SCOPED_TRACE(list);
        auto entries = ExtensionList(program, list);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].first, "1") << "keys count from 1";
        for (const auto& [key, file] : entries) {
            // A library already read through the other list is skipped. The set also gives the
            // number of libraries for the count of codes at the end.
            if (!files.insert(file).second) continue;
            SCOPED_TRACE(file);
            dataset::Module library("CD/" + file);
            ASSERT_NE(library.handle, nullptr);
            char text[80] = "";
            EXPECT_GT(LoadString(library.handle, 0, text, sizeof text), 0) << "the caption";
            EXPECT_NE(FindResource(library.handle, MAKEINTRESOURCE(9999), RT_BITMAP), nullptr);
            dataset::Missing missing("library resources");
            for (int n = 1; n <= 16; ++n) {
                // The number n is used several times in a library: for the icon bitmap, for the
                // sticker and for the word's string. Each is looked up on its own, so one can be
                // missing while the others are there.
                if (!FindResource(library.handle, MAKEINTRESOURCE(n), RT_BITMAP))
                    missing.add("icon " + std::to_string(n));
                if (ImageFrame* f = ResImgLoadTiff(library.handle, MAKEINTRESOURCE(n)))
                    FrameFree(f);
                else
                    missing.add("sticker " + std::to_string(n));
                // Each sticker has two words, 50 apart: sticker 3 uses strings 3 and 53.
                for (int word : {n, 50 + n}) {
                    char w[80] = "";
                    const int length = LoadString(library.handle, UINT(word), w, sizeof w);
                    // An absent or empty string fails at once. After that a single character other
                    // than a capital or a blank, such as a digit or a small letter, is enough to
                    // reject the word.
                    bool letters = length > 0 && length < 80;
                    for (int i = 0; i < length; ++i)
                        letters = letters && (std::isupper(uint8_t(w[i])) || w[i] == ' ');
                    if (!letters) missing.add("word " + std::to_string(word));
                }
                const std::string big = "BIG" + std::to_string(n);
                ImageFrame* f = ResImgLoadTiff(library.handle, big.c_str());
                if (!f) {
                    missing.add(big);
                    // Leaves just the picture checks of this number; the loop goes on, so that the
                    // list names all the gaps of the library together.
                    continue;
                }
                EXPECT_EQ(f->type, kPixRgb) << big;
                EXPECT_EQ(f->width, 480) << big;
                EXPECT_EQ(f->height, 360) << big;
                // The mark of a word picture is read at (9, 9), near the top left, and not at the
                // centre as for a designer part.
                const uint32_t code = PixelAt(f, 9, 9);
                EXPECT_EQ(CountColour(f, code), 36) << big << ": the code is the mark's alone";
                // A repeated code is not reported here. It leaves the set one short, which the
                // total after the loops shows.
                codes.insert(code);
                FrameFree(f);
            }
            missing.Check();
        }
    }
    // Two libraries need 32 codes. A shared code makes it 31, and so does a word picture that
    // didn't load.
    EXPECT_EQ(codes.size(), 16 * files.size()) << "each word picture its own code";
}

} // namespace

namespace {

// String 0, bitmap 9999 and the icons 1..count of a library module; what is missing goes to the
// list.
void CheckLibraryFace(HMODULE library, int count, dataset::Missing& missing) {
    // Adds to the caller's list instead of asserting, so the caller can go on and report these
    // gaps with its own.
    char text[80] = "";
    if (LoadString(library, 0, text, sizeof text) <= 0) missing.add("caption");
    if (!FindResource(library, MAKEINTRESOURCE(9999), RT_BITMAP)) missing.add("button");
    for (int n = 1; n <= count; ++n)
        if (!FindResource(library, MAKEINTRESOURCE(n), RT_BITMAP))
            missing.add("icon " + std::to_string(n));
}

// Every list the tools step through names its libraries under the keys 1, 2, ..., each library
// a module of its own that holds its caption, set button, icons and pictures; the libraries of
// a list differ from one another, and a sticker's key colour lies at its pixel (0, 0).
TEST(ToolLibraries, EveryListNamesAllItsLibrariesWithTheirIconsAndPictures) {
    HINSTANCE program = UseProgramModule();
    for (const datasetneeds::LibraryList& list : datasetneeds::kLibraryLists) {
        SCOPED_TRACE(list.name);
        const auto entries = ExtensionList(program, list.name);
        EXPECT_EQ(int(entries.size()), list.libraries);
        // The 13 characters are the length of "EXTNAME_Stamp", so the lists for both sides match
        // whatever follows.
        const bool stickers = std::strncmp(list.name, "EXTNAME_Stamp", 13) == 0;
        // Made anew for each list: two lists may share a library, but one list may not name it
        // twice.
        std::set<std::string> files;
        std::set<std::vector<uint32_t>> looks; // the first picture of each library
        dataset::Missing missing(std::string(list.name) + " libraries");
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& [key, file] = entries[i];
            // Keys follow the position, counted from 1: the entry at index 0 must have the key
            // "1".
            if (key != std::to_string(i + 1)) missing.add("key " + std::to_string(i + 1));
            if (!files.insert(file).second) missing.add(file + " named twice");
            dataset::Module library("CD/" + file);
            if (!library.handle) {
                missing.add(file);
                continue;
            }
            // A list of its own, so that the file's name can be put before each item when it is
            // copied to the list's report.
            dataset::Missing face(file);
            CheckLibraryFace(library.handle, list.icons, face);
            for (const std::string& item : face.items) missing.add(file + " " + item);
            for (int n = 1; n <= list.pictures; ++n) {
                ImageFrame* f = ResImgLoadTiff(library.handle, MAKEINTRESOURCE(n));
                if (!f || f->type != kPixRgb) {
                    missing.add(file + " picture " + std::to_string(n));
                    FrameFree(f);
                    continue;
                }
                // The first picture stands for the whole library. Its pixels, row by row, are the
                // look, so a library copied under another file name is found.
                if (n == 1) {
                    std::vector<uint32_t> look;
                    for (int y = 0; y < f->height; ++y)
                        for (int x = 0; x < f->width; ++x) look.push_back(PixelAt(f, x, y));
                    if (!looks.insert(look).second) missing.add(file + " a look of its own");
                }
                if (stickers) {
                    const int keyed = CountColour(f, PixelAt(f, 0, 0));
                    // Fewer pixels reached from the corner than counted in the whole picture means
                    // that some are enclosed by the drawing. With 1000 in the key colour and 12 of
                    // them enclosed, the fill finds 988.
                    EXPECT_EQ(KeyedFromTheCorner(f), keyed)
                        << file << " sticker " << n << ": a part in the key colour shows through";
                    const int all = f->width * f->height;
                    // Together the two limits want both background and drawing: of 10000 pixels,
                    // more than 1000 in the key colour and more than 200 in others.
                    EXPECT_GT(keyed, all / 10) << file << " sticker " << n << ": the key around it";
                    EXPECT_GT(all - keyed, all / 50) << file << " sticker " << n << ": drawn";
                }
                FrameFree(f);
            }
        }
        missing.Check();
    }
}

TEST(ToolLibraries, TheToyLibrariesNameTheirSetsClipsAndTheTextureLibrariesTheirPictures) {
    HINSTANCE program = UseProgramModule();
    auto toys = ExtensionList(program, "EXTNAME_Toy");
    ASSERT_FALSE(toys.empty());
    for (const auto& [key, file] : toys) {
        SCOPED_TRACE(file);
        dataset::Module library("CD/" + file);
        ASSERT_NE(library.handle, nullptr);
        dataset::Missing missing("toy library");
        CheckLibraryFace(library.handle, 10, missing);
        // The set is the number in the file's name; its toys are SSNN.
        const size_t digit = file.find_first_of("0123456789");
        ASSERT_NE(digit, std::string::npos);
        // Reading stops at the first character that isn't a digit, and leading zeros do no harm:
        // "03." gives 3. The toy's name pads it again, so set 3 and toy 10 give "toy0310.toy".
        const int set = std::atoi(file.c_str() + digit);
        for (int n = 1; n <= 10; ++n) {
            char toy[32];
            std::snprintf(toy, sizeof toy, "CD/toy%02d%02d.toy", set, n);
            if (dataset::Read(toy).empty()) missing.add(toy);
        }
        missing.Check();
    }
    auto textures = ExtensionList(program, "EXTNAME_Texture");
    ASSERT_GE(textures.size(), size_t(2)) << "the plain kinds' library and a texture library";
    for (size_t i = 0; i < textures.size(); ++i) {
        SCOPED_TRACE(textures[i].second);
        dataset::Module library("CD/" + textures[i].second);
        ASSERT_NE(library.handle, nullptr);
        dataset::Missing missing("texture library");
        CheckLibraryFace(library.handle, 10, missing);
        // The condition on i leaves the first library out of the picture checks; its caption,
        // button and icons have been checked above.
        for (int n = 1; n <= 10 && i > 0; ++n) {
            ImageFrame* f = ResImgLoadTiff(library.handle, MAKEINTRESOURCE(n));
            if (!f || f->type != kPixRgb) missing.add("texture " + std::to_string(n));
            FrameFree(f);
        }
        missing.Check();
    }
}

TEST(ToolLibraries, TheCrazyLinesBrushesAreStripsInTheTwoRecolouredGrays) {
    HINSTANCE program = UseProgramModule();
    auto libraries = ExtensionList(program, "EXTNAME_Custom");
    ASSERT_EQ(libraries.size(), size_t(4));
    std::set<std::string> switches; // every switch of the brushes is used by one of them
    for (const auto& [key, file] : libraries) {
        SCOPED_TRACE(file);
        dataset::Module library("CD/" + file);
        ASSERT_NE(library.handle, nullptr);
        dataset::Missing missing("brush library");
        CheckLibraryFace(library.handle, 10, missing);
        missing.Check();
        for (int n = 1; n <= 10; ++n) {
            ImageFrame* f = ResImgLoadTiff(library.handle, MAKEINTRESOURCE(n));
            ASSERT_NE(f, nullptr) << n;
            ASSERT_EQ(f->type, kPixRgb);
            // The strip runs downwards, so height / width is the number of frames.
            EXPECT_EQ(f->height % f->width, 0) << n << ": a strip of square frames";
            char options[80] = "";
            // The brush's switches are in the string of its own number. Without such a string the
            // text stays empty, which counts as no switches.
            LoadString(library.handle, UINT(n), options, sizeof options);
            int primary = 0, other = 0;
            for (int y = 0; y < f->height; ++y)
                for (int x = 0; x < f->width; ++x) {
                    const uint32_t p = PixelAt(f, x, y);
                    primary += p == 0x999999;
                    other += p != 0x999999 && p != 0x666666 && p != 0xFFFFFF;
                }
            EXPECT_GT(primary, 0) << n << ": some pixels take the primary colour";
            EXPECT_EQ(other, 0) << n << ": only white and the two grays";
            if (!std::strstr(options, "/n")) {
                // Looks at the bottom left pixel of the first frame: in a strip 20 wide that is
                // (0, 19). Brushes with "/n" are exempt.
                EXPECT_EQ(PixelAt(f, 0, f->width - 1), 0xFFFFFFu) << n << ": the white key";
            }
            for (const char* s : {"/n", "/r", "/s", "/e"})
                if (std::strstr(options, s)) switches.insert(s);
            // A brush whose frames follow the stroke's direction has its six pieces, two
            // starts and two ends.
            if (options[0] && !std::strstr(options, "/n") && !std::strstr(options, "/r")) {
                // Six pieces, two starts and two ends make the 10 frames; more are allowed.
                EXPECT_GE(f->height / f->width, 10) << n << ": " << options;
            }
            FrameFree(f);
        }
    }
    // The switches are gathered over all the libraries, so one brush with a switch is enough, but
    // none of the four may go unused.
    EXPECT_EQ(switches, (std::set<std::string>{"/e", "/n", "/r", "/s"}));
}

TEST(ToolLibraries, TheEffectLibrariesHoldStripsAndTheBuiltInEffectsPictures) {
    HINSTANCE program = UseProgramModule();
    auto libraries = ExtensionList(program, "EXTNAME_Effects");
    ASSERT_EQ(libraries.size(), size_t(2));
    for (size_t i = 0; i < libraries.size(); ++i) {
        SCOPED_TRACE(libraries[i].second);
        dataset::Module library("CD/" + libraries[i].second);
        ASSERT_NE(library.handle, nullptr);
        dataset::Missing missing("effect library");
        CheckLibraryFace(library.handle, 16, missing);
        missing.Check();
        if (i == 1) continue; // the built-in effects: pictures only
        for (int n = 1; n <= 16; ++n) {
            ImageFrame* f = ResImgLoadTiff(library.handle, MAKEINTRESOURCE(n));
            ASSERT_NE(f, nullptr) << n;
            EXPECT_EQ(f->type, kPixRgb);
            EXPECT_LT(f->width, 360);
            // Has to stop the test, since the loop below goes down in steps of the width: in a
            // picture 40 wide and 100 high, the frame at 80 would run to row 119.
            ASSERT_EQ(f->height % f->width, 0) << n << ": a column of square frames";
            for (int top = 0; top < f->height; top += f->width) {
                // Each frame has its own key, taken from its own top left corner, so frames may
                // differ in background.
                const uint32_t key = PixelAt(f, 0, top);
                int drawn = 0;
                for (int y = top; y < top + f->width; ++y)
                    for (int x = 0; x < f->width; ++x) drawn += PixelAt(f, x, y) != key;
                // A frame 40 by 40 needs more than 80 drawn pixels, so an empty or nearly empty
                // frame in the column fails.
                EXPECT_GT(drawn, f->width * f->width / 20)
                    << n << ": something is drawn in the frame at " << top;
            }
            FrameFree(f);
        }
    }
}

} // namespace
