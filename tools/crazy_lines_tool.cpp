/*
 * Keeps a chosen library, a chosen brush number and the primary colour of the last load, and fills
 * the image brush from them. Panel actions change the choice and reload at once, while a colour
 * change is noticed at the next accepted press. Strokes themselves run through the shared canvas
 * handler with the stroke image as engine. The library has to be set up before the brush is built,
 * because building loads from its module.
 */
#include "tools/crazy_lines_tool.h"

#include <cstring>

#include "codecs/resource_images.h"
#include "core/app_state.h"
#include "core/extension_lists.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "image/pixel_types.h"
#include "image/row_converter.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/stroke_image.h"
#include "tools/brush_tool_canvas.h"
#include "tools/ext_library.h"
#include "tools/panel_common.h"
#include "tools/swatch_file.h"
#include "tools/tool_table.h"
#include "ui/control_classes.h"
#include "win/win32.h"

namespace {

constexpr int32_t kPointMode = 2, kSpacing = 100;
// The library button together with the ten brush icons, 11 in all.
constexpr int kLibraryControls = 1 + kCrazyLinesBrushCount;

struct CrazyLinesState {
    int brush;
    int libraryIndex;
    uint8_t loadedRgb[3]; // the primary colour of the last load
};

CrazyLinesState& Crazy() {
    static CrazyLinesState state{};
    return state;
}

ToolLibraryButton& Library() {
    // The button keeps a pointer to the index in the static state, so the chosen library outlives
    // the panel.
    static ToolLibraryButton button{
        IDC_CRAZY_LIBRARY, kLibraryControls, kExtCustom, &Crazy().libraryIndex, 0, 0, nullptr};
    return button;
}

int Column() {
    return ToolModeColumn(App().paintingMode);
}

void BuildBrush() {
    PaintingRoomBrush = BrushCreateImage(PaintingRoomBrush);
    // Point mode and spacing are set on the new brush before the picture is loaded into it.
    BrushImageSetPointMode(PaintingRoomBrush, kPointMode);
    BrushSetSpacing(PaintingRoomBrush, kSpacing);
    CrazyLinesLoadBrush();
}

void InitPanel(HWND panel) {
    // Must come first: BuildBrush ends in a load from this library's module.
    ToolLibraryInit(panel, &Library());
    CtlIconCheckRadio(panel, IDC_CRAZY_FIRST, IDC_CRAZY_LAST, IDC_CRAZY_FIRST + Crazy().brush);
    BuildBrush();
    SwatchShowCurrent(panel);
}

int Command(HWND panel, int id, LPARAM lParam) {
    if (id == IDC_CRAZY_LIBRARY) {
        ToolLibraryNext(panel, &Library());
        // The brush number stays, but the module has changed, so the same number now names another
        // picture.
        CrazyLinesLoadBrush();
        return 1;
    }
    if (id >= IDC_CRAZY_FIRST && id <= IDC_CRAZY_LAST) {
        CtlIconCheckRadio(panel, IDC_CRAZY_FIRST, IDC_CRAZY_LAST, id);
        Crazy().brush = id - IDC_CRAZY_FIRST;
        CrazyLinesLoadBrush();
        return 1;
    }
    // Ids that are neither library nor brush go to the swatch code, whose result tells whether the
    // command was handled.
    return SwatchClick(panel, id, int(lParam));
}

// Loading recolours the picture with the primary colour: a new primary needs a new load.
void Accepted(BrushSettings*) {
    uint8_t rgb[3];
    ColorsPrimaryRgb(rgb);
    // Compared at the hit test, before the stroke begins, so the picture is never exchanged in the
    // middle of a stroke by this path.
    if (std::memcmp(rgb, Crazy().loadedRgb, sizeof rgb) != 0) CrazyLinesLoadBrush();
}

// The last entry is null, so a press leaves the shared brush size alone.
const BrushToolEngine kEngine{StrokeImageBegin, StrokeImageAddPoint, StrokeImageIsActive,
                              StrokeImageEnd,   BrushFreeImage,      Accepted,
                              nullptr};

int PanelCommand(HWND panel, WPARAM wParam, LPARAM lParam) {
    return Command(panel, LOWORD(wParam), lParam);
}

void FreeBrushLibrary() {
    ToolLibraryFree(&Library());
}

} // namespace

void CrazyLinesLoadFrom(HMODULE module, int number, BrushSettings* brush) {
    ImageFrame* picture = ResImgLoadTiff(module, MAKEINTRESOURCE(number));
    if (picture && FrameGetType(picture) != kPixRgb) {
        // The conversion yields a second frame; the first is freed here and only the converted one
        // goes on.
        ImageFrame* rgb = FrameConvertType(picture, kPixRgb, nullptr);
        FrameFree(picture);
        picture = rgb;
    }
    char options[kLibStringSize];
    const int length = ToolLibString(module, UINT(number), options);
    // A text of length 0 is passed as null. The picture is handed over and not freed here.
    BrushLoadImage(brush, picture, length ? options : nullptr);
}

void CrazyLinesLoadBrush() {
    // Remembered before loading, even if the load then finds no picture, so later presses in the
    // same colour do not try again.
    ColorsPrimaryRgb(Crazy().loadedRgb);
    // Indexes 0..9 become resource numbers 1..10.
    CrazyLinesLoadFrom(Library().module, Crazy().brush + 1, PaintingRoomBrush);
}

int CrazyLinesCurrentBrush() {
    return Crazy().brush;
}

int CrazyLinesLibraryIndex() {
    return Crazy().libraryIndex;
}

INT_PTR ToolCrazyLinesPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolPanelRun(
        {kCrazyLinesPanel[Column()], InitPanel, PanelCommand, BuildBrush, FreeBrushLibrary}, panel,
        message, wParam, lParam);
}

int ToolCrazyLinesCanvasProc(HWND canvas, int32_t argument, int event) {
    return BrushToolCanvasProc(kEngine, canvas, argument, event);
}
