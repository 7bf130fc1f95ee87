// The shape renderer on a white 480 x 360 RGB picture open in a picture window, red primary and
// the tool's black 2-pixel square outline brush, each shape as one undo step as the tool paints
// it, beside ImageMagick drawing the same shape on the same white page in one thread:
// `convert white.ppm -bench N -draw ... null:` minus the command without the draw, as the median
// of runs alternating with ours. Its figure is of_imagemagick (goal: at most 0.5). The solids,
// which ImageMagick has no counterpart of, are timed alone.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app_state.h"
#include "core/settings_options.h"
#include "core/string_res.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/mask_polygon.h"
#include "document/picture_window.h"
#include "image/pixel_types.h"
#include "toolkit/colors.h"
#include "toolkit/protect_black.h"
#include "toolkit/tool_hooks.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"
#include "tools/shape_flat.h"
#include "tools/shape_render.h"
#include "tools/shape_solid.h"
#include "tools/shapes_panel.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

constexpr int kWidth = 480, kHeight = 360;
constexpr InclusiveRect kPage{0, 0, kWidth - 1, kHeight - 1};

std::string WhitePath() {
    return (std::filesystem::temp_directory_path() / "daubel_bench_shapes.ppm").string();
}

void WriteWhite(const std::string& path) {
    const std::vector<char> rgb(size_t(kWidth) * kHeight * 3, char(255));
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    out.write(rgb.data(), std::streamsize(rgb.size()));
}

// The main window, the MDI client of the picture windows and the white picture in one of them,
// made once; the shapes tool's brush, the stroke hooks and a red primary.
bool OpenPicture() {
    winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
    HINSTANCE program = GetModuleHandle(nullptr);
    ResSetProgramModule(program);
    ResUseProgramStrings();
    AppState& app = App();
    app.instance = program;
    if (!PicWndRegisterClass(program)) return false;
    app.mainWindow = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                    nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    app.canvasHost = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, kWidth,
                                    kHeight, app.mainWindow, nullptr, nullptr, &ccs);
    app.active = 1;
    AppGetHooks().currentPicture = PicWndCurrentPicture;
    ImageFrame* white = FrameCreate(kPixRgb, kWidth, kHeight, 75);
    for (int y = 0; y < kHeight; ++y)
        std::memset(FrameGetPixelPtr(white, 0, y, 1), 255, kWidth * 3);
    if (PicWndOpen(nullptr, nullptr, white, kFileTypeArt, 10719, 1) != 1) return false;
    winlayer::HeadlessDispatchAll();
    PicWndActivate(AppImageWndAt(0));
    if (!PicWndCurrentDoc() || StrokeEngineInit(1) != 1 || ShapeBuildBrush() != 1) return false;
    PaintSetProtectBlack(0);
    // The ellipse's outline is stroked through the hooks the shell fills at start-up.
    ToolHooks& hooks = ToolGetHooks();
    hooks.brushGetSize = BrushGetSize;
    hooks.brushSetPointMode = BrushSetPointMode;
    hooks.strokeOfflineBegin = StrokeOfflineBegin;
    hooks.strokeOfflineAddPoint = StrokeOfflineAddPoint;
    hooks.strokeOfflineEnd = StrokeOfflineEnd;
    const RgbTriple red{255, 0, 0};
    ColorsSetPrimaryRgb(&red, 1);
    return true;
}

// The closed point list of a flat shape on the whole page, painted as the tool paints it.
void DrawFlat(int32_t kind) {
    POINT points[kShapeFlatMaxPoints];
    const int32_t counts[1] = {ShapeFlatPoints(kind, &kPage, points)};
    PolyPath* path = MaskBuildPolygon(points, counts, 1, kMaskSet, 1, nullptr);
    if (path) ShapeRenderPath(path, kShapeUndoCode);
    MaskFreePolygon(path);
}

std::string OctagonPolygon() {
    POINT points[kShapeFlatMaxPoints];
    const int32_t n = ShapeFlatPoints(kShapeKindOctagon, &kPage, points);
    std::string out = "polygon";
    for (int32_t i = 0; i < n; ++i) {
        char point[32];
        std::snprintf(point, sizeof point, " %d,%d", int(points[i].x), int(points[i].y));
        out += point;
    }
    return out;
}

// The faces of a solid from the face f1 moved to f2, painted one over another (without the undo
// step the tool records over the whole solid).
void DrawSolid(int32_t kind, InclusiveRect f1, InclusiveRect f2) {
    static ShapeSolid solid;
    if (!ShapeSolidFaces(kind, &f1, &f2, ShapeToolGetState().hollow, kShapeDefaultScale, &solid))
        return;
    for (int i = 0; i < solid.faceCount; ++i) {
        const int32_t counts[1] = {solid.faces[i].count};
        PolyPath* path = MaskBuildPolygon(solid.faces[i].points, counts, 1, kMaskSet, 1, nullptr);
        if (path) ShapeRenderFace(path, kShapeUndoCode, kind);
        MaskFreePolygon(path);
    }
}

struct Case {
    const char* name;
    int hollow;
    int32_t brushSize;
    std::function<void()> draw;
    std::string magickDraw; // empty: no ImageMagick counterpart
};

std::vector<Case> Cases() {
    const InclusiveRect face{60, 120, 299, 319}, moved{120, 40, 359, 239};
    const InclusiveRect base{60, 250, 299, 319}, apex{150, 20, 209, 89};
    return {
        {"ellipse_filled", 0, 2, [] { ShapeRenderEllipse(&kPage, kShapeUndoCode); },
         "-fill red -stroke black -strokewidth 2 -draw 'ellipse 240,180 239,179 0,360'"},
        {"ellipse_filled_outline_50", 0, 50, [] { ShapeRenderEllipse(&kPage, kShapeUndoCode); },
         "-fill red -stroke black -strokewidth 50 -draw 'ellipse 240,180 239,179 0,360'"},
        {"octagon_hollow", 1, 2, [] { DrawFlat(kShapeKindOctagon); },
         "-fill none -stroke black -strokewidth 2 -draw '" + OctagonPolygon() + "'"},
        {"box_filled", 0, 2, [=] { DrawSolid(kShapeKindBox, face, moved); }, ""},
        {"box_hollow_five_faces", 1, 2, [=] { DrawSolid(kShapeKindBox, face, moved); }, ""},
        {"cone_standing", 0, 2, [=] { DrawSolid(kShapeKindConeStanding, base, apex); }, ""},
    };
}

void Prepare(const Case& k) {
    ShapeToolGetState().hollow = k.hollow;
    BrushSetSize(ShapeToolGetState().brush, k.brushSize);
}

void WhitenPage() {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    for (int y = 0; y < kHeight; ++y) std::memset(FrameGetPixelPtr(page, 0, y, 1), 255, kWidth * 3);
}

// The pixels one draw of the case inks on the white page.
long InkedPixels(const Case& k) {
    WhitenPage();
    Prepare(k);
    k.draw();
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    long n = 0;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = FrameGetPixelPtr(page, 0, y, 0);
        for (int x = 0; x < kWidth * 3; x += 3) n += (row[x] & row[x + 1] & row[x + 2]) != 255;
    }
    return n;
}

double OursMs(const Case& k, int calls) {
    Prepare(k);
    return bench::detail::secondsOf(k.draw, calls) * 1000;
}

void AddMagickComparison() {
    benchmark::RegisterBenchmark("Shapes/against_imagemagick", [](benchmark::State& state) {
        for (auto _ : state) {
            std::printf("\n%-26s %8s %10s %10s %8s\n", "shape", "inked", "ours ms", "magick ms",
                        "ratio");
            for (const Case& k : Cases()) {
                const long inked = InkedPixels(k);
                if (k.magickDraw.empty()) {
                    std::vector<double> ours;
                    for (int round = 0; round < 3; ++round) ours.push_back(OursMs(k, 5));
                    std::printf("%-26s %8ld %10.3f %10s %8s\n", k.name, inked,
                                bench::detail::median(ours), "-", "-");
                    continue;
                }
                // -bench repeats the command for every thread count it tries (all in one thread
                // here): about half a second of ImageMagick per sample.
                const double guess = bench::MagickMs(WhitePath(), k.magickDraw, 2);
                const int iterations =
                    int(std::clamp(500.0 / (16 * std::max(guess, 0.1)), 2.0, 20.0));
                std::vector<double> ours, theirs;
                for (int round = 0; round < 3; ++round) {
                    ours.push_back(OursMs(k, 3));
                    const double draw = bench::MagickMs(WhitePath(), k.magickDraw, iterations);
                    const double none = bench::MagickMs(WhitePath(), "", iterations);
                    theirs.push_back(draw - none);
                }
                const double mine = bench::detail::median(ours);
                const double magick = bench::detail::median(theirs);
                const double ratio = mine / std::max(magick, 1e-6);
                std::printf("%-26s %8ld %10.3f %10.3f %8.3f\n", k.name, inked, mine, magick, ratio);
                bench::GoalResults().push_back(
                    {std::string("Shapes/") + k.name, "of_imagemagick", ratio, 0.5, false});
            }
        }
    })->Iterations(1);
}

} // namespace

int main(int argc, char** argv) {
    MsgEnableWarnings(0);
    CfgOptions().noUndo = 0;
    WriteWhite(WhitePath());
    if (!OpenPicture()) {
        std::fprintf(stderr, "bench_shapes: the picture window could not be opened\n");
        return 1;
    }
    AddMagickComparison();
    return bench::Main(argc, argv);
}
