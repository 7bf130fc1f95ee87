// The undo command: exchanges the saved and current states of every object that has an undo
// step (a second run redoes), redraws what changed, and runs a small figure across the restored
// area while it is redrawn.
#pragma once

#include "core/rect.h"
#include "document/picture_doc.h"

// Sound and bitmaps of the figure.
constexpr int kUndoFigureSound = 10050;
constexpr int kUndoFigureLeftward = 10050;  // faces left
constexpr int kUndoFigureRightward = 10051; // faces right
constexpr int kUndoFigureWidth = 71;
constexpr int kUndoFigureHeight = 75;

// The figure's run over a rectangle of a window's client area: it enters from the nearer side,
// goes to the far edge of the rectangle, and comes back.
struct UndoFigurePlan {
    int startX, endX, y;
    int firstBitmap, returnBitmap;
    char goScript[64];   // from start to end
    char backScript[64]; // from end to start
};

void UndoExecute(PictureDoc* doc);
// The run over rect (window coordinates) of a client area of width x height.
void UndoFigurePlanFor(const InclusiveRect* rect, int width, int height, UndoFigurePlan* out);
// Runs the figure over rect (picture coordinates) of the document's window, redrawing rect in
// its views between the way there and the way back.
void UndoPlayAnimation(PictureDoc* doc, const InclusiveRect* rect);
