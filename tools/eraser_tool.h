// The eraser: with the plain eraser chosen it paints white with a square painting brush; with one
// of nineteen explosions chosen a press plays the explosion's page-clear animation and sound where
// the child clicked and then removes what was hit. SOME removes the selected stickers, or clears
// the page when only the page was hit; ALL removes every object above the page and clears the
// page, black lines included, in one undo step. In the Jaunte room the eraser always works as ALL,
// so the plain eraser there also rubs out protected black lines.
#pragma once

#include <cstdint>

#include "document/picture_doc.h"
#include "resources/resource.h"
#include "win/types.h"

// Eraser panels by painting mode; the first icon of each run is the plain eraser, the next ones
// explosions 1..19.
inline constexpr int kEraserPanel[2] = {IDD_ERASER_PANEL_1, IDD_ERASER_PANEL_2};
inline constexpr int kEraserFirstIcon[2] = {IDC_ERASER_FIRST_1, IDC_ERASER_FIRST_2};
constexpr int kEraserExplosions = 19;

INT_PTR ToolEraserPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolEraserCanvasProc(HWND canvas, int32_t argument, int event);

// The chosen explosion, 0 for the plain eraser; the picture window keeps the sounds playing after
// a press while it is not 0.
int EraserChosenExplosion();
// The ALL flag: explosions remove everything and the plain eraser ignores black-line protection.
int EraserAllFlag();
// What an explosion removes once the object it hit is selected: with all clear and an object
// other than the page selected, the selected objects are hidden as one undo step (30302);
// otherwise the page is cleared to white over black lines too (30300), and with all every object
// above the page is hidden in that same step. 0 without a page or when the clear failed (no undo
// snapshot, or out of memory).
int EraserRemove(PictureDoc* doc, int all);
