// The tour guide's balloon: drawing one normal balloon with its text over the screen and taking
// it away again, beside memcpy of the bytes its bit-block transfers move (the save, the four
// steps of the masked draw, the copy kept of the drawn balloon and the restore, each the
// balloon's size at 4 bytes a pixel).
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app_state.h"
#include "core/settings_options.h"
#include "core/string_res.h"
#include "ui/hint_balloon.h"
#include "ui/hints.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

void AddBalloon() {
    bench::AddCase("hint balloon/draw and remove", [] {
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        HINSTANCE program = GetModuleHandle(nullptr);
        ResSetProgramModule(program);
        ResUseProgramStrings();
        App().instance = program;
        std::string data = winlayer::WinPathFromHost(std::string(DAUBEL_DATA_SET) + "/CD/ROOT.EXE");
        App().dataModule = LoadLibraryEx(data.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        App().active = 1;
        CfgOptions().hints = 1;
        HWND window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                     nullptr, nullptr, nullptr, nullptr);
        App().mainWindow = window;              // the hide checks what lies under the balloon
        HintShow(5200, kHintNow | kHintSilent); // loads the bitmaps and the font once
        HintHide();
        const HintBalloon& b = HintGetBalloon();
        if (!b.width) std::abort(); // no balloon in the data set
        size_t bytes = size_t(b.width) * 4;
        int rows = b.height * 7;
        auto from = std::make_shared<std::vector<uint8_t>>(bytes * rows, 7);
        auto to = std::make_shared<std::vector<uint8_t>>(bytes * rows, 0);
        bench::Comparison c;
        c.keep = {from, to};
        c.work = [] {
            HintShow(5200, kHintNow | kHintSilent);
            HintHide();
        };
        c.references.push_back(
            {"memcpy", bench::MemcpyRows(from->data(), ptrdiff_t(bytes), to->data(),
                                         ptrdiff_t(bytes), bytes, rows)});
        c.pixels = int64_t(b.width) * b.height;
        c.goals.push_back({"of_memcpy", 20});
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    setenv("DAUBEL_BACKEND", "headless", 0);
    AddBalloon();
    return bench::Main(argc, argv);
}
