// The clip builder over any bytes as a clip module (".toy" files of the CD and of add-ons): the
// module is opened as a data file and clip 1 built with its children, offsets, scripts and
// sound strings, then its scripts run for a few ticks. Never a read outside the module.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "document/toy_clip.h"
#include "isolated_home.h"
#include "media/anim_stage.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/win32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    static const bool screen = (winlayer::HeadlessPixel(0, 0), true);
    (void)home, (void)screen;
    const std::string host = folder + "/in.toy";
    std::ofstream(host, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    HMODULE module =
        LoadLibraryEx(winlayer::WinPathFromHost(host).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 0;
    winlayer::ClockUseManual(1000);
    AnimStage* stage = AnimStageCreate();
    if (const int id = ToyClipBuild(stage, 0, 1, 10, 10, module, size & 1)) {
        AnimSetRestart(stage, id, 1);
        AnimRestartScripts(stage, id);
        for (int i = 0; i < 4; ++i) {
            winlayer::ClockAdvance(25);
            AnimTick(stage);
        }
        AnimNotifyAll(stage);
    }
    AnimStageDestroy(stage);
    FreeLibrary(module);
    return 0;
}
