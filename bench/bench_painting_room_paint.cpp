// The painting room's whole background (the tool column, the panel strip, the canvas area and
// the ten frame bands) into a 640 x 480 true-colour DIB section, beside memcpy of its bytes and
// a FillRect of the whole 640 x 480 in the same run.
#include <cstdlib>
#include <memory>

#include "bench_support.h"
#include "rooms/painting_room.h"
#include "win/win32.h"

namespace {

struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint8_t* pixels = nullptr;
    HBRUSH brush = nullptr;
    std::unique_ptr<uint8_t[]> copy;
    Surface() {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 640, -480, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
        pixels = static_cast<uint8_t*>(bits);
        brush = CreateSolidBrush(RGB(204, 204, 204));
        copy.reset(new uint8_t[640 * 3 * 480]);
    }
    ~Surface() {
        DeleteObject(brush);
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void AddCases() {
    for (int mode : {1, 2})
        bench::AddCase(std::string("RoomPaintingDraw mode ") + std::to_string(mode), [mode] {
            auto s = std::make_shared<Surface>();
            const RECT all{0, 0, 640, 480};
            bench::Comparison c;
            c.work = [s, mode, all] {
                RoomPaintingDraw(s->dc, &all, mode);
                benchmark::ClobberMemory();
            };
            c.references = {
                {"memcpy", bench::MemcpyRows(s->pixels, 1920, s->copy.get(), 1920, 1920, 480)},
                {"FillRect",
                 [s, all] {
                     FillRect(s->dc, &all, s->brush);
                     benchmark::ClobberMemory();
                 }},
            };
            c.pixels = 640 * 480;
            c.goals = {{"of_FillRect", 3.0}};
            c.keep = {s};
            return c;
        });
}

} // namespace

int main(int argc, char** argv) {
    setenv("DAUBEL_BACKEND", "headless", 0);
    AddCases();
    return bench::Main(argc, argv);
}
