// Entering a room: its 640 x 480 run-length background read from the CD folder and painted once
// through the display palette into the old room's window, beside memcpy of the picture's
// 307,200 bytes.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "rooms/room_background.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A picture of bands and patches that run-length coding shortens but does not empty.
uint8_t IndexAt(int x, int y) {
    // The modulo keeps the index within 20 to 219. Neighbouring patches in a row differ by 7
    // modulo 200, so a run never exceeds 12 pixels: a row is 53 runs of 12 and one of 4.
    return uint8_t(20 + ((x / 12) * 7 + (y / 9) * 3) % 200);
}

// Builds a complete BMP file in memory. The pixel data is coded first because the header stores
// its length.
std::vector<uint8_t> Rle8Picture() {
    std::vector<uint8_t> data;
    // Rows go in bottom first, as the positive height in the header demands.
    for (int row = kHeight - 1; row >= 0; --row) {
        for (int x = 0; x < kWidth;) {
            uint8_t v = IndexAt(x, row);
            // A run starts at 1 because a zero count is an escape in RLE8, and it stops at 255 to
            // fit its byte.
            int n = 1;
            while (x + n < kWidth && n < 255 && IndexAt(x + n, row) == v) ++n;
            data.push_back(uint8_t(n));
            data.push_back(v);
            x += n;
        }
        // The pair 0, 0 ends a line and 0, 1 ends the bitmap, so the top row, coded last, gets the
        // 1. Each row takes 54 * 2 + 2 = 110 bytes, 52,800 in all.
        data.push_back(0);
        data.push_back(row ? 0 : 1);
    }
    // 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes; the pixel
    // data follows at 1078.
    std::vector<uint8_t> file(54 + 1024, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size() + data.size()));
    put32(10, uint32_t(file.size()));
    put32(14, 40);
    put32(18, kWidth);
    put32(22, kHeight);
    file[26] = 1;
    file[28] = 8;
    put32(30, 1); // BI_RLE8
    put32(34, uint32_t(data.size()));
    put32(46, 256);
    // A grey ramp; the fourth byte of each entry is reserved and stays zero.
    for (int i = 0; i < 256; ++i)
        file[54 + 4 * i] = file[55 + 4 * i] = file[56 + 4 * i] = uint8_t(i);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

void AddRoomSwitch() {
    bench::AddCase("room switch/RLE8 640x480/DIB_PAL_COLORS", [] {
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        ResSetProgramModule(GetModuleHandle(nullptr));
        ResUseProgramStrings(); // string 16000 names "black.bmp"
        char folder[] = "/tmp/daubel-bench-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        std::vector<uint8_t> picture = Rle8Picture();
        std::string path = std::string(folder) + "/black.bmp";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(picture.data(), 1, picture.size(), f);
        std::fclose(f);
        std::string cd = winlayer::WinPathFromHost(folder) + "\\";
        lstrcpyn(App().cdFolder, cd.c_str(), sizeof App().cdFolder);
        RoomMakeBackgroundHeader();
        HWND window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                     nullptr, nullptr, nullptr, nullptr);
        auto from = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight, 7);
        auto to = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight, 0);
        bench::Comparison c;
        // MemcpyRows gets bare pointers, so the comparison itself must own both buffers after this
        // function returns.
        c.keep = {from, to};
        c.work = [window] {
            RoomLoadBackground(0, nullptr, kRoomFolderCd);
            RoomLoadBackground(16000, window, kRoomFolderCd);
        };
        c.references.push_back({"memcpy", bench::MemcpyRows(from->data(), kWidth, to->data(),
                                                            kWidth, kWidth, kHeight)});
        c.pixels = int64_t(kWidth) * kHeight;
        c.goals.push_back({"of_memcpy", 60});
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    // The final 0 leaves a backend already chosen in the environment in place.
    setenv("DAUBEL_BACKEND", "headless", 0);
    AddRoomSwitch();
    return bench::Main(argc, argv);
}
