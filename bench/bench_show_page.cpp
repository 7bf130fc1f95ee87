// One page of the picture show maker: ShowRefreshPage reading eight 220 x 165 palette thumbnails
// from their files and handing them to the page's image controls. Beside it in the same run:
// memcpy of the eight thumbnails' pixels, and one full repaint of a 480 x 360 page by the image
// control.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "codecs/tiff_header.h"
#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/view_render.h"
#include "image/display.h"
#include "image/frame.h"
#include "rgb_picture.h"
#include "rooms/show_maker.h"
#include "rooms/show_slots.h"
#include "ui/control_classes.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

using namespace bench;

// Times the refresh of a page of thumbnails against a plain memory copy and a full page repaint.
// World draws the thumbnails, saves them as palette TIFF files and leaves only their paths in the
// global slots, so the timed refresh starts from the files. It also holds the window with the
// image controls, the screen DC and the page that the repaint reference draws. The work and the
// repaint share one World through shared pointers, and the display context is released only after
// the benchmarks have run.
constexpr int kThumbWidth = 220, kThumbHeight = 165, kPageSlots = 8;

ImageFrame* Drawing(int w, int h, int seed) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < w; ++x) {
            // Every fourth 20 x 15 block along a row or column is a shape, and the seed shifts the
            // pattern by one block. With seed 1, pixel (0, 0) gives 1 and is background, while
            // (60, 0) gives 3 + 0 + 1 = 4 and is a shape coloured 30, 160, 235.
            const bool shape = ((x / 20 + y / 15 + seed) & 3) == 0;
            // Seeds 0 to 7 keep the products within a byte (at most 210); from seed 9 this one
            // would wrap.
            row[3 * x] = shape ? uint8_t(30 * seed) : 250;
            row[3 * x + 1] = shape ? 160 : uint8_t(x);
            row[3 * x + 2] = shape ? uint8_t(255 - 20 * seed) : uint8_t(y);
        }
    }
    return f;
}

struct World {
    HWND room = nullptr;
    HDC screen = nullptr;
    PictureDoc page{};
    std::vector<uint8_t> rows = RgbPicture();
    World() {
        HINSTANCE instance = GetModuleHandle(nullptr);
        CtlRegisterClasses(instance);
        App().instance = instance;
        screen = GetDC(nullptr);
        App().display = DispCreate(screen, nullptr, 1, 1);
        room = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
        char folder[] = "/tmp/daubel-bench-show-XXXXXX";
        std::string host = mkdtemp(folder);
        // Has to come before the loop, which fills in the slots' paths.
        ShowClearSlots();
        for (int k = 0; k < kPageSlots; ++k) {
            // Four controls to a row: k = 5 lands at x 183, y 317. For a child window the menu
            // argument carries the control's id, here 6101 to 6108.
            CreateWindowEx(0, "image", "", WS_CHILD | WS_VISIBLE, 26 + 157 * (k % 4),
                           177 + 140 * (k / 4), 115, 90, room,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(6101 + k)), instance,
                           nullptr);
            std::string path =
                winlayer::WinPathFromHost(host + "/PIC" + std::to_string(k) + ".TIF");
            ImageFrame* thumb = Drawing(kThumbWidth, kThumbHeight, k);
            PicWriteImageFile(path.c_str(), thumb, nullptr, kSavePalette256, kPicTypeTiff, 0);
            // The slot gets only the path, so the frame can go once its file is written.
            FrameFree(thumb);
            lstrcpyn(ShowSlots()[k].thumbnail, path.c_str(), MAX_PATH);
        }
        ImageFrame* frame = FrameCreate(kPixRgb, 480, 360, 75);
        // Reads 480 * 360 * 3 = 518,400 bytes, so rows must hold at least that many.
        for (int y = 0; y < 360; ++y)
            std::memcpy(FrameGetPixelPtr(frame, 0, y, 1), &rows[size_t(y) * 480 * 3], 480 * 3);
        DocAddPageObject(&page, frame, nullptr, nullptr);
    }
    ~World() {
        // The thumbnails are freed through the room's window, so this must come before the window
        // is destroyed.
        ShowFreeThumbs(room);
        DestroyWindow(room);
        DocDeleteObjects(&page, nullptr, 0);
        ReleaseDC(nullptr, screen);
    }
    // A copy would destroy the same window and release the same DC a second time.
    World(const World&) = delete;
    World& operator=(const World&) = delete;
};

} // namespace

int main(int argc, char** argv) {
    // The last argument, 0, keeps a backend already set in the environment; headless is just the
    // default.
    setenv("DAUBEL_BACKEND", "headless", 0);
    AddCase("show maker/refresh page/8 thumbnails", [] {
        auto world = std::make_shared<World>();
        const size_t bytes = size_t(kThumbWidth) * 3;
        auto from = std::make_shared<std::vector<uint8_t>>(bytes * kThumbHeight * kPageSlots);
        auto to = std::make_shared<std::vector<uint8_t>>(from->size());
        Comparison c;
        c.keep = {world, from, to};
        c.work = [world] { ShowRefreshPage(world->room); };
        // The eight thumbnails are copied as one block of 1,320 rows of 660 bytes, 871,200 bytes
        // in all.
        c.references.push_back(
            {"memcpy", MemcpyRows(from->data(), ptrdiff_t(bytes), to->data(), ptrdiff_t(bytes),
                                  bytes, kThumbHeight * kPageSlots)});
        PictureObject* first = DocFirstObject(&world->page);
        // first points into world's page, so the lambda holds world as well. It draws straight to
        // the screen DC, with no window message involved.
        c.references.push_back({"page_repaint", [world, first] {
                                    InclusiveRect area{0, 0, 479, 359};
                                    CtlImageDrawObject(world->screen, nullptr, nullptr, first,
                                                       &area, 0, 0, 0);
                                }});
        c.pixels = int64_t(kThumbWidth) * kThumbHeight * kPageSlots;
        c.goals = {{"of_page_repaint", 2}};
        return c;
    });
    const int result = bench::Main(argc, argv);
    ViewReleaseDisplayContext();
    return result;
}
