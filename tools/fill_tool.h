// The fill tool: the area under a press filled with the primary colour, one of nine gradients
// (four linear and one centred from the primary to the secondary colour, four linear through the
// rainbow) or a texture of the chosen texture library.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"
#include "image/frame.h"
#include "win/types.h"

constexpr int32_t kFillKindFlood = 0;
constexpr int32_t kFillKindCentred = 5;
constexpr int32_t kFillKindCount = 10;

struct FillToolState {
    int32_t kind = kFillKindFlood; // 0..9: the checked kind icon
    int32_t libraryIndex = 0;      // never reduced; the loader takes it modulo the count
    int32_t entryCount = 0;        // of the texture list
    HMODULE module = nullptr;      // the loaded texture library
    ImageFrame* texture = nullptr; // the kind's texture of the loaded library
    int32_t tolerance = 2;
    int32_t opacity = 255;
    int32_t blendOp = 0;
    int32_t uniform = 0; // the press lay inside an even area
};

FillToolState& FillToolGetState();

// The gradient of a kind over the rectangle of the selection.
struct FillGradientPlan {
    int32_t gradientKind; // 13001 linear or 13004 centred
    int32_t x1, y1, x2, y2;
    int32_t colourMode; // 2 for the rainbow kinds
    int rainbow;
};

// 1 with the plan of kinds 1..9; 0 for the flood kind and unknown kinds.
int FillPlanGradient(int32_t kind, const InclusiveRect* rect, FillGradientPlan* out);
// Whether the kind icons choose textures: a later library than the first is loaded.
int FillUsesTextures();
// 1 when the 3 x 3 block of the object's image around picture point (x, y) is all one pixel
// value; 0 otherwise or when the block does not lie wholly in the image.
int FillIsUniform(const PictureObject* object, int32_t x, int32_t y);
// Fills at the picture point (nothing outside the picture).
void FillAtPointDoc(PictureDoc* doc, int32_t x, int32_t y);
void FillAtPoint(HWND canvas, int32_t x, int32_t y);

// The option panel (4208 mode 1, 4228 mode 2) and the canvas handler of the tool table.
INT_PTR CALLBACK ToolFillPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolFillCanvasProc(HWND canvas, int32_t argument, int event);
