// The shapes tool's option panel and canvas handler.
#include "tools/shapes_panel.h"

#include <algorithm>

#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "core/settings.h"
#include "core/snap_grid.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/picture_window.h"
#include "resources/resource.h"
#include "toolkit/colors.h"
#include "toolkit/protect_black.h"
#include "toolkit/tool_state.h"
#include "tools/object_tools.h"
#include "tools/panel_common.h"
#include "tools/shape_flat.h"
#include "tools/shape_polygon.h"
#include "tools/shape_solid.h"
#include "tools/swatch_file.h"
#include "ui/control_classes.h"
#include "ui/control_protocol.h"
#include "win/user.h"

namespace {

constexpr int32_t kSquareTip = 11507;
constexpr int32_t kBrushSize = 2, kBrushSpacing = 50;
constexpr int32_t kSettingLow = 1, kSettingHigh = 100;

// Indexed by shape number. The zeros at 4 and 9 are not read, since ShapeDispatchOf sends the flat
// free-form shape and polyline to their own procedure first; the solid table has a kind for all
// ten.
constexpr int32_t kFlatKinds[kShapeCount] = {5, 6, 7, 8, 0, 9, 10, 11, 12, 0};
constexpr int32_t kSolidKinds[kShapeCount] = {13, 14, 15, 16, 17, 19, 20, 21, 22, 18};

int PanelDialog() {
    return App().paintingMode == 2 ? IDD_SHAPES_PANEL_2 : IDD_SHAPES_PANEL_1;
}

void InitPanel(HWND panel) {
    ShapeToolState& s = ShapeToolGetState();
    SwatchShowCurrent(panel);
    ToolShapesSetIcons(panel);
    CtlIconCheckRadio(panel, IDC_SHAPES_FIRST, IDC_SHAPES_LAST, IDC_SHAPES_FIRST + s.shape);
    if (App().paintingMode == 2) {
        CtlIconSetCheck(panel, IDC_SHAPES_HOLLOW, s.hollow);
        CtlIconSetCheck(panel, IDC_SHAPES_SOLID, s.solid);
    }
    // The save must come before the change, or WM_DESTROY would restore the value set here. The
    // same holds for GridSave and GridSet below.
    PaintSaveProtectBlack();
    PaintSetProtectBlack(0);
    // Has to run before GridSet, which takes the snap step it reads.
    ShapeReadSettings();
    GridSave();
    GridSet(1, 0, 0, s.snap, s.snap);
    ShapeBuildBrush();
}

void Command(HWND panel, WPARAM wParam, LPARAM lParam) {
    ShapeToolState& s = ShapeToolGetState();
    const int id = int(wParam);
    if (id == IDC_SHAPES_GRID_1 || id == IDC_SHAPES_GRID_2 || id == kActiveColorControlMode1 ||
        id == kActiveColorControlMode2) {
        SwatchClick(panel, id, int(lParam));
    } else if (id >= IDC_SHAPES_FIRST && id <= IDC_SHAPES_LAST) {
        // The stroke is ended while s.shape still names the old shape, because the canvas handler
        // chooses its procedure by it.
        ToolEndStroke();
        // A polyline is sent a double click before the shape changes, even when its own button is
        // pressed again.
        if (s.shape == kShapePolyline)
            if (PictureDoc* doc = PicWndCurrentDoc())
                ShapePolygonProc(doc->window, 0, kToolEventDoubleClick);
        CtlIconCheckRadio(panel, IDC_SHAPES_FIRST, IDC_SHAPES_LAST, id);
        s.shape = id - IDC_SHAPES_FIRST;
    } else if (id == IDC_SHAPES_HOLLOW || id == IDC_SHAPES_SOLID) {
        ToolEndStroke();
        // The reference lets both switches share one path; the button pictures depend on the two
        // flags together, so they are set again after either changes.
        int32_t& flag = id == IDC_SHAPES_HOLLOW ? s.hollow : s.solid;
        flag = !flag;
        CtlIconSetCheck(panel, id, flag);
        ToolShapesSetIcons(panel);
    }
}

} // namespace

PictureDoc* ShapeDocOf(HWND canvas) {
    PictureDoc* doc = PicWndDocOf(canvas);
    return doc ? doc : PicWndCurrentDoc();
}

int ShapeAcceptPress(HWND canvas, int32_t argument, int32_t* px, int32_t* py) {
    POINT at{};
    PictureDoc* doc = ToolPressTarget(canvas, argument, &at);
    // The brush is tested last, so a press refused for lack of one has already been through
    // ToolHitSelect. On refusal the output point stays untouched.
    if (!doc || !ToolHitSelect(doc, at.x, at.y, 1, 1, 0) || !ShapeToolGetState().brush) return 0;
    PicWndUpdate(canvas);
    ToolGetState()->strokeActive = 1;
    *px = at.x, *py = at.y;
    return 1;
}

int ShapeSetCursor(HWND canvas) {
    return ToolSetCursor(canvas, 0, IDCUR_OVER_TOY);
}

void ShapeActivate(int32_t argument) {
    if (argument == 1) {
        // SendMessage returns after the panel has handled the message, so the brush has been
        // rebuilt by then. With no panel open nothing is built, and presses are refused while the
        // brush is null.
        if (HWND panel = ToolGetState()->panelWindow) SendMessage(panel, kShapeBuildBrush, 1, 0);
        return;
    }
    ShapeFreeBrush();
}

ShapeToolState& ShapeToolGetState() {
    static ShapeToolState state{0, 0, 0, kShapeDefaultScale, kShapeDefaultSnap, nullptr};
    return state;
}

// The solid switch is tested before the free-form check: shape 4 gives {1, 17} when solid and {2,
// 0} when flat, while shape 2 flat gives {0, 7}. A number outside the range gives procedure -1.
ShapeDispatch ShapeDispatchOf(int32_t shape, int32_t solid) {
    if (shape < 0 || shape >= kShapeCount) return {-1, 0};
    if (solid) return {1, kSolidKinds[shape]};
    if (shape == kShapeFreeForm || shape == kShapePolyline) return {2, 0};
    return {0, kFlatKinds[shape]};
}

int32_t ShapeIconOffset(int32_t hollow, int32_t solid) {
    return solid ? (hollow ? 34 : 24) : (hollow ? 14 : 0);
}

void ShapeReadSettings() {
    ShapeToolState& s = ShapeToolGetState();
    // A stored 0 becomes 1 and a stored 250 becomes 100.
    s.scale = std::clamp<int32_t>(CfgGetInt("scale", s.scale), kSettingLow, kSettingHigh);
    s.snap = std::clamp<int32_t>(CfgGetInt("snap", s.snap), kSettingLow, kSettingHigh);
}

int ShapeBuildBrush() {
    ShapeToolState& s = ShapeToolGetState();
    // The present brush is handed in and replaced by the result, so this can run again while one
    // exists, as on activation after InitPanel.
    s.brush = BrushCreate(s.brush);
    if (!s.brush) return 0;
    // A zeroed record in the gray model stands for black.
    ColorRecord black{};
    black.model = kColorModelGray;
    BrushSetColor(s.brush, &black);
    BrushSetShape(s.brush, kSquareTip, nullptr);
    BrushSetSize(s.brush, kBrushSize);
    BrushSetSpacing(s.brush, kBrushSpacing);
    return 1;
}

void ShapeFreeBrush() {
    ShapeToolState& s = ShapeToolGetState();
    BrushFree(s.brush);
    // Cleared so that ShapeAcceptPress refuses presses until the brush is built again.
    s.brush = nullptr;
}

void ToolShapesSetIcons(HWND panel) {
    const ShapeToolState& s = ShapeToolGetState();
    const int32_t offset = ShapeIconOffset(s.hollow, s.solid);
    for (int id = IDC_SHAPES_FIRST; id <= IDC_SHAPES_LAST; ++id) {
        HWND control = GetDlgItem(panel, id);
        if (!control) continue;
        // The picture number is the button's own id plus the offset, so the pictures of a set must
        // follow the order of the ids.
        SetWindowWord(control, kIconPictureWord, WORD(id + offset));
        if (IsWindowVisible(control)) InvalidateRect(control, nullptr, FALSE);
    }
}

INT_PTR CALLBACK ToolShapesPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    const int dialog = PanelDialog();
    INT_PTR shared = FALSE;
    switch (message) {
    case WM_INITDIALOG:
        // The shared handler runs before InitPanel, which then sets up the controls; its answer is
        // not used here.
        ToolPanelDefaultProc(panel, message, wParam, lParam, dialog, &shared);
        InitPanel(panel);
        return TRUE;
    case kPanelActivation:
    case kShapeBuildBrush: ShapeBuildBrush(); return TRUE;
    case WM_DESTROY:
        PaintRestoreProtectBlack();
        GridRestore();
        return TRUE;
    case WM_CLOSE:
        GridRestore();
        ToolPanelDefaultProc(panel, message, wParam, lParam, dialog, &shared);
        return TRUE;
    case WM_COMMAND: Command(panel, wParam, lParam); return FALSE;
    default:
        // The shared result counts only when the handler reports the message as handled.
        return ToolPanelDefaultProc(panel, message, wParam, lParam, dialog, &shared) ? shared
                                                                                     : FALSE;
    }
}

int ToolShapesCanvasProc(HWND canvas, int32_t argument, int event) {
    ShapeToolState& s = ShapeToolGetState();
    // Worked out anew for each event, so a changed shape or switch applies from the next one. An
    // out-of-range shape is answered with 1 and nothing else.
    switch (ShapeDispatchOf(s.shape, s.solid).procedure) {
    case 0: return ShapeRect2DProc(canvas, argument, event);
    case 1: return ShapeSolid3DProc(canvas, argument, event);
    case 2: GridSet(0, 0, 0, s.snap, s.snap); return ShapePolygonProc(canvas, argument, event);
    default: return 1;
    }
}
