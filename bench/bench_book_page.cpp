// One page command of a book: the ".art" page (a 480x360 RGB drawing and four stickers over it)
// named by the book's format, opened into a picture window and painted in full as the page
// image shows it. Beside it in the same run: zlib's inflate of the same page's pixel streams
// (what reading the page can't do without) and memcpy of those pixels.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"

#include "codecs/tiff_header.h"
#include "core/app_state.h"
#include "core/warnings.h"
#include "document/art_file.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "rooms/book_pages.h"
#include "ui/image.h"
#include "win/layer.h"
#include "win/win32.h"

// Make prepares a window tree, a page file on disk and an off-screen bitmap; the timed work then
// opens that page by number, draws it and destroys the picture windows. BookOpenPage is given no
// window, so the MDI client has to be in the shared AppState first. Make also keeps the objects'
// pixels, plain and deflated, for the two references.
extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

// Colours the 40x30 cells whose column, row and seed add up to a multiple of four. On a 120x90
// sticker with seed 2 these are the three cells whose column and row add to 2.
ImageFrame* Drawing(int w, int h, int seed) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetRowRaw(f, 0, y);
        for (int x = 0; x < w; ++x) {
            const bool shape = ((x / 40 + y / 30 + seed) & 3) == 0;
            row[3 * x] = shape ? uint8_t(40 * seed) : 255;
            row[3 * x + 1] = shape ? 180 : 255;
            row[3 * x + 2] = shape ? 60 : 255;
        }
    }
    return f;
}

// raw and packed run in parallel, one entry per object in list order.
struct Book {
    std::string folder; // Windows path
    std::vector<std::vector<uint8_t>> raw, packed;
    std::vector<uint8_t> scratch;
    HWND main = nullptr;
    HDC dc = nullptr;
    HBITMAP target = nullptr;
};

std::shared_ptr<Book> Make() {
    auto b = std::make_shared<Book>();
    char name[] = "/tmp/daubel-bench-book-XXXXXX";
    std::string host = mkdtemp(name);
    setenv("DAUBEL_HOME", host.c_str(), 1);
    b->folder = winlayer::WinPathFromHost(host);
    winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
    HINSTANCE program = GetModuleHandle(nullptr);
    AppState& app = App();
    app.instance = program;
    PicWndRegisterClass(program);
    b->main = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, nullptr, nullptr);
    // An MDICLIENT window takes this structure as its creation parameter: no window menu, and
    // child identifiers counted from 1000.
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    app.canvasHost = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 480,
                                    360, b->main, nullptr, nullptr, &ccs);
    PictureDoc doc{};
    DocAddPageObject(&doc, Drawing(480, 360, 1), nullptr, nullptr);
    doc.width = 480, doc.height = 360;
    for (int i = 0; i < 4; ++i) {
        // Inclusive edges, so adding 119 and 89 gives 120x90. The stickers run from (40, 30) to
        // (429, 299), inside the page, and each overlaps the one before by 30 pixels both ways.
        InclusiveRect r{40 + 90 * i, 30 + 60 * i, 40 + 90 * i + 119, 30 + 60 * i + 89};
        ObjListAppend(&doc.objects, ObjCreate(1, Drawing(120, 90, 2 + i), nullptr, &r, 0));
    }
    for (PictureObject* o = doc.objects.first; o; o = o->next) {
        ImageFrame* f = ObjImage(o);
        std::vector<uint8_t> raw;
        for (int y = 0; y < f->height; ++y) {
            const uint8_t* row = FrameGetRowRaw(f, 0, y);
            // Takes three bytes per pixel and leaves out any padding at the end of the row.
            raw.insert(raw.end(), row, row + 3 * f->width);
        }
        // compressBound gives the worst case, so the buffer is large enough; compress2 then puts
        // the real length in size, and the buffer is cut to it.
        uLongf size = compressBound(uLong(raw.size()));
        std::vector<uint8_t> packed(size);
        compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 6);
        packed.resize(size);
        b->raw.push_back(raw);
        b->packed.push_back(packed);
    }
    // The name has to match what "book%02u.art" makes of page number 1 in the timed work.
    ArtWrite(&doc, (b->folder + "\\book01.art").c_str(), kPicTypeArt, kSaveRgb, 1);
    // The file is written and the pixels are copied by now, so the document is no longer needed.
    DocDeleteObjects(&doc, nullptr, 0);
    b->scratch.resize(480 * 360 * 3);
    HDC screen = GetDC(nullptr);
    b->dc = CreateCompatibleDC(screen);
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would be monochrome too.
    b->target = CreateCompatibleBitmap(screen, 480, 360);
    ReleaseDC(nullptr, screen);
    return b;
}

} // namespace

int main(int argc, char** argv) {
    bench::AddCase("PageCommand/art5objects", [] {
        MsgEnableWarnings(0);
        std::shared_ptr<Book> b = Make();
        bench::Comparison c;
        c.keep = {b};
        // Destroying the picture windows at the end lets the next pass start with none open.
        c.work = [b] {
            PictureDoc* doc = BookOpenPage("book%02u.art", b->folder.c_str(), 1);
            if (doc) {
                InclusiveRect area{0, 0, 479, 359};
                CtlImageDrawObject(b->dc, nullptr, b->target, doc->objects.first, &area, 0, 0, 0);
            }
            while (HWND w = AppImageWndAt(0)) DestroyWindow(w);
        };
        c.references.push_back({"memcpy", [b] {
                                    // The page's 518400 bytes fill the scratch buffer exactly, so
                                    // the offset wraps to 0 and the stickers, 32400 bytes each,
                                    // land at 0, 32400, 64800 and 97200.
                                    size_t at = 0;
                                    for (const auto& r : b->raw) {
                                        size_t n = std::min(r.size(), b->scratch.size() - at);
                                        std::memcpy(b->scratch.data() + at, r.data(), n);
                                        at = (at + n) % b->scratch.size();
                                    }
                                }});
        c.references.push_back({"inflate", [b] {
                                    for (size_t i = 0; i < b->packed.size(); ++i) {
                                        // size is set again for each stream because uncompress
                                        // reads it as the room available and overwrites it with
                                        // the length produced.
                                        uLongf size = uLongf(b->scratch.size());
                                        uncompress(b->scratch.data(), &size, b->packed[i].data(),
                                                   uLong(b->packed[i].size()));
                                    }
                                }});
        // Counts the page's area alone; the stickers' pixels are read and inflated too but add
        // nothing here.
        c.pixels = 480 * 360;
        c.goals.push_back({"of_inflate", 4.0});
        return c;
    });
    return bench::Main(argc, argv);
}
