// The text tool's typing on a white picture window of a headless room, in the first face of the
// font list (DejaVu Sans), each call timed on the thread's CPU clock and the medians compared:
// - one keystroke (TextKey: the character drawn on the screen and the caret placed) at 16, 48
//   and 216 points, level and turned 45 degrees, beside FreeType rendering the same glyph at the
//   same pixel size and turn (FT_Set_Transform, FT_Load_Char with FT_LOAD_RENDER); the text is
//   emptied between keystrokes, untimed. Goal: at most 4x FreeType;
// - TextRedraw of a 2,000-character text at 36 points, and the commit (TextNewLine: measured,
//   drawn off screen, made a text object with its undo step) of a line as wide as the picture,
//   both beside memcpy of the page's bytes.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "document/doc_objects.h"
#include "headless_picture.h"
#include "tools/text/font_list.h"
#include "tools/text/text_draw.h"
#include "tools/text/text_engine.h"

namespace {

constexpr int kSamples = 301;
constexpr char kFaceFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kKey = 'a';

// FreeType on the same face at the same pixel height, turned clockwise on the screen.
struct FreeTypeGlyph {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeGlyph(int pixels, int degrees) {
        if (FT_Init_FreeType(&library) || FT_New_Face(library, kFaceFile, 0, &face)) return;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
        const double a = -degrees * 3.14159265358979323846 / 180; // FreeType's y grows upwards
        FT_Matrix m{
            FT_Fixed(std::lround(std::cos(a) * 65536)), FT_Fixed(std::lround(-std::sin(a) * 65536)),
            FT_Fixed(std::lround(std::sin(a) * 65536)), FT_Fixed(std::lround(std::cos(a) * 65536))};
        FT_Set_Transform(face, &m, nullptr);
    }
    ~FreeTypeGlyph() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    bool Render() const {
        return face && FT_Load_Char(face, kKey, FT_LOAD_RENDER) == 0 &&
               face->glyph->bitmap.buffer != nullptr;
    }
};

HWND Open(int size, int angle) {
    HWND window = bench::OpenWhitePicture();
    TextListFonts(window);
    TextSettings& s = TextGetSettings();
    s.fontIndex = 0;
    s.size = size;
    s.angle = angle;
    return window;
}

void Keystroke(benchmark::State& state, const std::string& name, int size, int angle) {
    HWND window = Open(size, angle);
    // The line starts where the largest letter, level or turned, stays inside the view.
    if (!TextBegin(window, angle ? 120 : 20, angle ? 150 : 300)) {
        state.SkipWithError("no text input");
        return;
    }
    const int pixels = TextPixelHeight(size, 75, kFixedOne);
    FreeTypeGlyph freetype(pixels, angle);
    if (!freetype.Render()) {
        state.SkipWithError("FreeType cannot render the face");
        return;
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            TextKey(window, 27);
            double start = bench::ThreadSeconds();
            TextKey(window, kKey);
            ours.push_back(bench::ThreadSeconds() - start);
            start = bench::ThreadSeconds();
            if (!freetype.Render()) std::abort();
            theirs.push_back(bench::ThreadSeconds() - start);
        }
    }
    TextEnd(window, 1);
    const double mine = bench::MedianOf(ours), reference = bench::MedianOf(theirs);
    state.counters["keystroke_us"] = mine * 1e6;
    state.counters["freetype_us"] = reference * 1e6;
    state.counters["of_freetype"] = mine / reference;
    bench::GoalResults().push_back(
        bench::GoalResult{name, "of_freetype", mine / reference, 4, false});
}

// memcpy of the page's bytes, timed beside a case.
struct PageCopy {
    std::vector<uint8_t> from =
        std::vector<uint8_t>(size_t(bench::kPictureW) * bench::kPictureH * 3, 1);
    std::vector<uint8_t> to = std::vector<uint8_t>(from.size());
    double Seconds() {
        const double start = bench::ThreadSeconds();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
        return bench::ThreadSeconds() - start;
    }
};

void Report(benchmark::State& state, const char* figure, const std::vector<double>& ours,
            const std::vector<double>& copies) {
    const double mine = bench::MedianOf(ours), copy = bench::MedianOf(copies);
    state.counters[figure] = mine * 1e6;
    state.counters["memcpy_us"] = copy * 1e6;
    state.counters["of_memcpy"] = mine / copy;
}

void Redraw(benchmark::State& state) {
    HWND window = Open(36, 0);
    if (!TextBegin(window, 10, 200)) {
        state.SkipWithError("no text input");
        return;
    }
    for (int i = 0; i < 2000; ++i) TextKey(window, 'a' + i % 26);
    if (TextGetInput().length != 2000) {
        state.SkipWithError("the text was not kept");
        return;
    }
    PageCopy page;
    std::vector<double> ours, copies;
    for (auto _ : state) {
        for (int i = 0; i < 51; ++i) {
            const double start = bench::ThreadSeconds();
            TextRedraw(window);
            ours.push_back(bench::ThreadSeconds() - start);
            copies.push_back(page.Seconds());
        }
    }
    TextEnd(window, 1);
    Report(state, "redraw_us", ours, copies);
}

void CommitLine(benchmark::State& state) {
    HWND window = Open(36, 0);
    PictureDoc* doc = PicWndCurrentDoc();
    // A line of letters as wide as the picture, measured once.
    std::string line;
    if (!TextBegin(window, 0, 100)) {
        state.SkipWithError("no text input");
        return;
    }
    while (TextGetInput().penX < bench::kPictureW - 12) {
        line += char('a' + line.size() % 26);
        TextKey(window, line.back());
    }
    TextEnd(window, 1);
    PageCopy page;
    std::vector<double> ours, copies;
    for (auto _ : state) {
        for (int i = 0; i < 51; ++i) {
            TextBegin(window, 0, 100);
            for (char c : line) TextKey(window, c);
            const int before = DocCountObjects(doc);
            double start = bench::ThreadSeconds();
            TextNewLine(window);
            ours.push_back(bench::ThreadSeconds() - start);
            copies.push_back(page.Seconds());
            TextEnd(window, 1);
            if (DocCountObjects(doc) != before + 1) {
                state.SkipWithError("the line was not committed");
                return;
            }
            // The committed line goes again, so that every commit meets the same picture.
            DocRemoveObject(doc, DocNextObject(doc, nullptr, 0, 0));
            winlayer::HeadlessDispatchAll();
        }
    }
    state.counters["characters"] = double(line.size());
    Report(state, "commit_us", ours, copies);
}

const bool registered = [] {
    for (int angle : {0, 45})
        for (int size : {16, 48, 216}) {
            const std::string name =
                "TextKeystroke/size:" + std::to_string(size) + "/angle:" + std::to_string(angle);
            benchmark::RegisterBenchmark(
                name.c_str(), [=](benchmark::State& state) { Keystroke(state, name, size, angle); })
                ->Iterations(1)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("TextRedraw/2000chars/size:36", Redraw)
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("TextCommit/fullWidthLine/size:36", CommitLine)
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
