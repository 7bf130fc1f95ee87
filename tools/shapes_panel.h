// The shapes tool: its option panel, with ten shape buttons, the hollow and solid switches (on
// the Daubel side) and the colour controls, and its canvas handler, which hands every event to
// the procedure of the chosen shape: the flat shapes, the solids, or the free-form shape and the
// polyline.
#pragma once

#include <cstdint>

#include "document/picture_doc.h"
#include "tools/brush/brush_settings.h"
#include "win/types.h"

constexpr int32_t kShapeCount = 10;
constexpr int32_t kShapeFreeForm = 4;
constexpr int32_t kShapePolyline = 9;
constexpr int32_t kShapeDefaultScale = 12;
constexpr int32_t kShapeDefaultSnap = 12;
// The undo code of every shape.
constexpr int32_t kShapeUndoCode = 30300;
// The panel's message that builds the tool's brush again.
constexpr UINT kShapeBuildBrush = 1030;

// The tool's choices, which outlive every panel and are shared by both painting modes.
struct ShapeToolState {
    int32_t shape;        // 0..9
    int32_t hollow;       // outlines only
    int32_t solid;        // solids instead of flat shapes
    int32_t scale;        // how much the widening solids widen, 1..100
    int32_t snap;         // the snap grid's step and a dragged shape's smallest side, 1..100
    BrushSettings* brush; // the outline brush while the tool is current, else null
};
ShapeToolState& ShapeToolGetState();

// The procedure and the drag-outline kind of a shape (0..9) with the solid switch: 0 for the
// flat shapes, 1 the solids, 2 the free-form shape and the polyline. Kind 0 for those two.
struct ShapeDispatch {
    int procedure;
    int32_t kind;
};
ShapeDispatch ShapeDispatchOf(int32_t shape, int32_t solid);
// The picture offset of the shape buttons' pictures for the switches: 0, 14, 24 or 34.
int32_t ShapeIconOffset(int32_t hollow, int32_t solid);
// Reads "scale" and "snap" from the settings, each clamped to 1..100.
void ShapeReadSettings();
// (Re)builds the tool's outline brush: black, square, size 2, spacing 50. 1, or 0 when out of
// memory (no brush then).
int ShapeBuildBrush();
void ShapeFreeBrush();

// The press (event 1) of every shape procedure: a point inside the view on a selectable object
// (the page included; a moving toy there plays once instead) with the tool's brush selects the
// object, brings the view up to date and sets the stroke-active flag. 1 with the picture point.
int ShapeAcceptPress(HWND canvas, int32_t argument, int32_t* x, int32_t* y);
// The canvas cursor (event 32): the moving-toy cursor over a toy, else the tool's own. 1, or 0
// without a current picture.
int ShapeSetCursor(HWND canvas);
// Event 6 of the flat and solid procedures: activation asks the open panel to build the brush
// again, deactivation frees it.
void ShapeActivate(int32_t argument);
// The picture document of a canvas window.
PictureDoc* ShapeDocOf(HWND canvas);

INT_PTR CALLBACK ToolShapesPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolShapesCanvasProc(HWND canvas, int32_t argument, int event);
// Gives the ten shape buttons the picture set of the current switches.
void ToolShapesSetIcons(HWND panel);
