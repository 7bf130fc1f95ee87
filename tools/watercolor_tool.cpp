/*
 * Runs the watercolor panel and canvas on the painting room's shared brush, PaintingRoomBrush.
 * Opening the panel restores the remembered style, resets the water and rebuilds the brush; later
 * style clicks and water moves alter that same brush in place. Canvas events go to the shared
 * brush handler, which is given the stroke routines in kEngine. The style is kept here, while size
 * and water live in PaintingRoomBrushValues, so those must be set before a brush is built.
 */
#include "tools/watercolor_tool.h"

#include "core/app_state.h"
#include "core/settings_options.h"
#include "document/doc_objects.h"
#include "document/merge_modes.h"
#include "document/picture_window.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/stroke_paint.h"
#include "tools/brush_tool_canvas.h"
#include "tools/panel_common.h"
#include "tools/swatch_file.h"
#include "tools/tool_table.h"
#include "ui/control_classes.h"
#include "ui/slider.h"
#include "win/win32.h"

namespace {

constexpr int32_t kSoftEdge = 75, kTaper = 75;
constexpr int32_t kWaterLow = 25, kWaterHigh = 75;

struct WatercolorState {
    int style;
};

WatercolorState& Watercolor() {
    static WatercolorState state{};
    return state;
}

int Column() {
    return ToolModeColumn(App().paintingMode);
}

// What a style adds to the plain round brush.
struct StyleRow {
    int32_t softEdge, taper, spacing;
    int star, grainy;
};

// Rows 5 to 9 repeat rows 0 to 4 with grainy ink; rows 4 and 9 are the stars. The row index is
// both the style number and the button's offset from IDC_WATERCOLOR_FIRST, so reordering rows
// changes what each button gives.
constexpr StyleRow kStyles[kWatercolorStyleCount] = {
    {0, 0, 25, 0, 0},  {kSoftEdge, 0, 25, 0, 0}, {0, kTaper, 25, 0, 0},    {0, 0, 100, 0, 0},
    {0, 0, 50, 1, 0},  {0, 0, 25, 0, 1},         {kSoftEdge, 0, 25, 0, 1}, {0, kTaper, 25, 0, 1},
    {0, 0, 100, 0, 1}, {0, 0, 50, 1, 1},
};

// The slider positions 25..75 give the water 191..64.
int32_t WaterOfPosition(int position) {
    return 255 - (255 * position + 50) / 100;
}

// Inverse of WaterOfPosition up to rounding: water 128 gives (25627 - 12800) / 255 = 50, but
// position 50 gives back 127.
int PositionOfWater(int32_t water) {
    return (25627 - 100 * water) / 255;
}

void BuildBrush() {
    PaintingRoomBrush = BrushCreate(PaintingRoomBrush);
    // The style goes first because a star style may raise the shared size, which the next line
    // then reads: 25 becomes 26.
    WatercolorApplyStyle(PaintingRoomBrush, Watercolor().style);
    BrushSetSize(PaintingRoomBrush, PaintingRoomBrushValues.size);
    // The water the panel shows belongs to every brush it builds.
    BrushSetDensity(PaintingRoomBrush, PaintingRoomBrushValues.water);
}

void InitPanel(HWND panel) {
    CtlIconCheckRadio(panel, IDC_WATERCOLOR_FIRST, IDC_WATERCOLOR_LAST,
                      IDC_WATERCOLOR_FIRST + Watercolor().style);
    PaintingRoomBrushValues.water = kWatercolorWaterStart;
    if (Column() == 0)
        PaintingRoomBrushValues.size = WatercolorMode1Size();
    else
        CtlSliderSetup(panel, IDC_WATERCOLOR_WATER, PositionOfWater(kWatercolorWaterStart),
                       kWaterLow, kWaterHigh);
    BuildBrush();
    SwatchShowCurrent(panel);
}

void WaterChanged(HWND panel) {
    HWND slider = GetDlgItem(panel, IDC_WATERCOLOR_WATER);
    // Only a slider holding the focus may change the water, so a notification raised otherwise
    // cannot replace the starting 128 with the rounded 127.
    if (!slider || GetFocus() != slider) return;
    PaintingRoomBrushValues.water = WaterOfPosition(CtlSliderGetPos(panel, IDC_WATERCOLOR_WATER));
    BrushSetDensity(PaintingRoomBrush, PaintingRoomBrushValues.water);
}

int Command(HWND panel, int id, LPARAM lParam) {
    if (id >= IDC_WATERCOLOR_FIRST && id <= IDC_WATERCOLOR_LAST) {
        CtlIconCheckRadio(panel, IDC_WATERCOLOR_FIRST, IDC_WATERCOLOR_LAST, id);
        Watercolor().style = id - IDC_WATERCOLOR_FIRST;
        WatercolorApplyStyle(PaintingRoomBrush, Watercolor().style);
        return 1;
    }
    if (id == IDC_WATERCOLOR_WATER) {
        WaterChanged(panel);
        return 1;
    }
    return SwatchClick(panel, id, int(lParam));
}

// Replaces the multiply mode that WatercolorApplyStyle sets. White needs the normal mode, since
// multiplying by white would leave the picture unchanged.
void Accepted(BrushSettings* brush) {
    BrushSetBlendMode(brush, BrushToolPrimaryIsWhite() ? kMergeNormal : kMergeMultiply);
}

void AddPoint(int32_t x, int32_t y, int32_t windowX, int32_t windowY) {
    // The engine supplies one canvas point where StrokeAddPoint takes two pairs, so x and y fill
    // both.
    StrokeAddPoint(x, y, x, y, windowX, windowY);
}

const BrushToolEngine kEngine{StrokeBegin, AddPoint, StrokeIsActive,     StrokeEnd,
                              BrushFree,   Accepted, WatercolorMode1Size};

// The size slider is the shared behaviour's.
int PanelCommand(HWND panel, WPARAM wParam, LPARAM lParam) {
    return LOWORD(wParam) != kPanelSizeSlider && Command(panel, LOWORD(wParam), lParam);
}

} // namespace

void WatercolorApplyStyle(BrushSettings* brush, int style) {
    style = style < 0 ? 0 : style >= kWatercolorStyleCount ? kWatercolorStyleCount - 1 : style;
    const StyleRow& row = kStyles[style];
    BrushSetBuildUp(brush, 0);
    BrushSetShape(brush, kBrushShapeRound, nullptr);
    BrushSetSpacing(brush, row.spacing);
    BrushSetInk(brush, row.grainy ? kBrushInkGrainy : kBrushInkPlain);
    BrushSetTaper(brush, row.taper);
    BrushSetEdgeSoftness(brush, row.softEdge);
    BrushSetEffect(brush, kBrushEffectPlain);
    BrushSetEffectParam(brush, 0);
    BrushSetBlendMode(brush, kMergeMultiply);
    // Cleared before the early return so that leaving a star style also drops the flag.
    BrushEvenSizes = 0;
    if (!row.star) return;
    BrushSetShapeUnlocked(brush, kBrushShapeStar);
    BrushEvenSizes = 1;
    int32_t& size = PaintingRoomBrushValues.size;
    // size is a reference to the shared value, so the increment reaches later brushes too: 7
    // becomes 8 and 25 becomes 26, while 5 and 24 stay.
    if (size > 6 && size % 2) {
        ++size;
        BrushSetSize(brush, size);
        CfgSetBrushSize(size);
    }
}

int32_t WatercolorMode1Size() {
    const int option = CfgOptions().jaunteBrush;
    return option == 0 ? 20 : option == 2 ? 30 : 25;
}

int WatercolorCurrentStyle() {
    return Watercolor().style;
}

INT_PTR ToolWatercolorPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolPanelRun({kWatercolorPanel[Column()], InitPanel, PanelCommand, BuildBrush, nullptr},
                        panel, message, wParam, lParam);
}

int ToolWatercolorCanvasProc(HWND canvas, int32_t argument, int event) {
    return BrushToolCanvasProc(kEngine, canvas, argument, event);
}
