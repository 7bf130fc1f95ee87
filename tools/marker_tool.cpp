/*
 * Turns the marker panel's choices into settings of the shared PaintingRoomBrush and paints with
 * it through the common brush engine. The chosen style and the mix flag sit in one static state,
 * so the panel, the brush rebuild and the stroke callbacks read the same values. Panel messages
 * pass through ToolPanelRun, which calls back into InitPanel, PanelCommand and BuildBrush. Canvas
 * events go to BrushToolCanvasProc together with kEngine.
 */
#include "tools/marker_tool.h"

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
#include "win/win32.h"

namespace {

struct MarkerState {
    int style;
    int mix;
};

MarkerState& Marker() {
    static MarkerState state{};
    return state;
}

int Column() {
    return ToolModeColumn(App().paintingMode);
}

// Indexed by style, which is also the button's offset from IDC_MARKER_FIRST: the button
// IDC_MARKER_FIRST + 4 picks the square. The order here must match the order of the control ids.
constexpr int32_t kTips[kMarkerStyleCount] = {
    kBrushShapeLineV,         kBrushShapeLineH,       kBrushShapeSlash, kBrushShapeBackslash,
    kBrushShapeSquare,        kBrushShapeDashV,       kBrushShapeDashH, kBrushShapeDashSlash,
    kBrushShapeDashBackslash, kBrushShapeFiveSquares,
};

void BuildBrush() {
    PaintingRoomBrush = BrushCreate(PaintingRoomBrush);
    MarkerApplyStyle(PaintingRoomBrush, Marker().style);
    BrushSetSize(PaintingRoomBrush, PaintingRoomBrushValues.size);
}

void InitPanel(HWND panel) {
    CtlIconCheckRadio(panel, IDC_MARKER_FIRST, IDC_MARKER_LAST, IDC_MARKER_FIRST + Marker().style);
    // The size has to be settled before BuildBrush below, which copies
    // PaintingRoomBrushValues.size into the brush. In column 0 it comes from the option; in the
    // other column the remembered size stays.
    if (Column() == 0) {
        PaintingRoomBrushValues.size = MarkerMode1Size();
    } else {
        if (HWND mix = GetDlgItem(panel, IDC_MARKER_MIX)) ShowWindow(mix, SW_SHOW);
        CtlIconSetCheck(panel, IDC_MARKER_MIX, Marker().mix);
    }
    BuildBrush();
    SwatchShowCurrent(panel);
}

int Command(HWND panel, int id, LPARAM lParam) {
    MarkerState& m = Marker();
    if (id >= IDC_MARKER_FIRST && id <= IDC_MARKER_LAST) {
        CtlIconCheckRadio(panel, IDC_MARKER_FIRST, IDC_MARKER_LAST, id);
        m.style = id - IDC_MARKER_FIRST;
        MarkerApplyStyle(PaintingRoomBrush, m.style);
        return 1;
    }
    if (id == IDC_MARKER_MIX) {
        m.mix = !m.mix;
        CtlIconSetCheck(panel, IDC_MARKER_MIX, m.mix);
        MarkerApplyStyle(PaintingRoomBrush, m.style);
        return 1;
    }
    return SwatchClick(panel, id, int(lParam));
}

// MarkerApplyStyle sets the blend mode from the mix flag alone. This callback sets it again with
// the primary colour taken into account, so white gets kMergeNormal even when mixing is off.
void Accepted(BrushSettings* brush) {
    BrushSetBlendMode(brush,
                      Marker().mix || BrushToolPrimaryIsWhite() ? kMergeNormal : kMergeSubtract);
}

void AddPoint(int32_t x, int32_t y, int32_t windowX, int32_t windowY) {
    StrokeAddPoint(x, y, x, y, windowX, windowY);
}

const BrushToolEngine kEngine{StrokeBegin, AddPoint, StrokeIsActive, StrokeEnd,
                              BrushFree,   Accepted, MarkerMode1Size};

// The size slider is the shared behaviour's.
int PanelCommand(HWND panel, WPARAM wParam, LPARAM lParam) {
    // Answering 0 for the slider makes ToolPanelRun hand the command on to ToolPanelDefaultProc,
    // which reads and stores the size.
    return LOWORD(wParam) != kPanelSizeSlider && Command(panel, LOWORD(wParam), lParam);
}

} // namespace

int32_t MarkerTipOf(int style) {
    // Out-of-range styles use the nearest end of the table: -3 reads entry 0 and 12 reads entry 9.
    return kTips[style < 0 ? 0 : style >= kMarkerStyleCount ? kMarkerStyleCount - 1 : style];
}

void MarkerApplyStyle(BrushSettings* brush, int style) {
    BrushSetBuildUp(brush, 0);
    BrushSetSpacing(brush, 0);
    BrushSetBlendMode(brush, Marker().mix ? kMergeNormal : kMergeSubtract);
    BrushSetShape(brush, MarkerTipOf(style), nullptr);
}

int32_t MarkerMode1Size() {
    const int option = CfgOptions().jaunteBrush;
    return option == 0 ? 15 : option == 2 ? 25 : 20;
}

int MarkerCurrentStyle() {
    return Marker().style;
}

int MarkerMixColors() {
    return Marker().mix;
}

INT_PTR ToolMarkerPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolPanelRun({kMarkerPanel[Column()], InitPanel, PanelCommand, BuildBrush, nullptr},
                        panel, message, wParam, lParam);
}

int ToolMarkerCanvasProc(HWND canvas, int32_t argument, int event) {
    return BrushToolCanvasProc(kEngine, canvas, argument, event);
}
