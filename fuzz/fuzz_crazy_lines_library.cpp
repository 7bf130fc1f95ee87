// A Crazy Lines library from any bytes (the libraries lie on the CD and may be damaged): the
// module is opened as a data file, each of its ten brushes is loaded into an image brush (the
// picture converted to RGB, the option text taken as it stands) and a short stroke is drawn
// with it over a small white page. Never a read or write outside the module or the buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/warnings.h"
#include "document/undo_image.h"
#include "image/pixel_types.h"
#include "isolated_home.h"
#include "toolkit/protect_black.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_image.h"
#include "tools/brush/stroke_paint.h"
#include "tools/crazy_lines_tool.h"
#include "win/layer.h"
#include "win/win32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    static const int engine = StrokeEngineInit(1);
    (void)home, (void)engine;
    MsgEnableWarnings(0);
    PaintSetProtectBlack(0);
    const std::string host = folder + "/CRAZY.LIB";
    std::ofstream(host, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    HMODULE module =
        LoadLibraryEx(winlayer::WinPathFromHost(host).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 0;
    ImageFrame* frame = FrameCreate(kPixRgb, 64, 48, 75);
    for (int y = 0; y < 48; ++y) std::memset(FrameGetPixelPtr(frame, 0, y, 1), 255, 64 * 3);
    UndoImage page{};
    UndoImageInit(&page, frame);
    for (int n = 1; n <= 10; ++n) {
        BrushSettings* brush = BrushCreateImage(nullptr);
        if (!brush) break;
        BrushImageSetPointMode(brush, 2);
        BrushSetSpacing(brush, 100);
        CrazyLinesLoadFrom(module, n, brush);
        if (StrokeImageBegin(nullptr, &page, 0, 0, brush)) {
            const int points[][2] = {{-5, 3}, {10, 10}, {40, 20}, {63, 47}, {80, 60}, {20, 40}};
            for (const auto& p : points) StrokeImageAddPoint(p[0], p[1], 0, 0);
            StrokeImageEnd(0);
        }
        BrushFreeImage(brush);
    }
    UndoImageFree(&page);
    FreeLibrary(module);
    return 0;
}
