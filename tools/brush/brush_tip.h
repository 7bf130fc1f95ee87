// Brush tips: the coverage mask of one dab (size x size bytes in the record's tipMask, 0 no
// paint to 255 full) for every tip shape, with soft rims for round and square tips, and custom
// tips read from gray pictures. Two tables made once at start-up serve every tip: the circle
// table (the smallest diameter whose disc covers each cell of a 51 x 51 grid) and the distance
// tables (16.16 distances from a cell centre and from a cell corner), so that no square root is
// taken while painting.
#pragma once

#include <cstdint>

#include "image/frame.h"
#include "tools/brush/brush_settings.h"

constexpr int kTipGrid = 51;   // the circle table's side; its centre cell is (25, 25)
constexpr int kTipCentre = 25; // the centre cell's row and column
constexpr int kTipMaxSide = 50;

// 1 builds the tables (0 when out of memory, nothing kept); 0 frees them. Through
// StrokeEngineInit at start-up and shutdown.
int TipTablesInit(int on);
// The circle table's cell (row, column): the smallest diameter 1..51 covering it, 0 for none.
// 0 also while the tables are not built.
int TipCircleValue(int row, int column);
// The distance table entry: sqrt(i^2 + j^2) (half 0) or sqrt((i + .5)^2 + (j + .5)^2) (half 1)
// for i, j in 0..24, as 16.16 truncated; -1 outside or without tables.
int32_t TipDistance(int half, int i, int j);

// Draws the mask for the record's shape and size, then softens its edge. Nothing without a
// record or for the custom shape, whose tip stays as loaded.
void TipBuild(BrushSettings* brush);
// Gives round and square tips a soft rim of softEdge percent of half the size; other shapes
// become hard (every non-zero byte 255). Nothing while the current picture has 1-bit pixels.
void TipSoftenEdge(BrushSettings* brush);
// Loads the custom tip named by key from the custom-brush list (only for the custom shape): 1
// when loaded; 0 for a missing key, file or unreadable picture, the mask left as it was.
int TipLoadCustom(BrushSettings* brush, const char* key);
// The custom tip from a gray frame of any size: the middle 50 columns and rows at most, centred
// in a square mask whose side becomes the size; dark pixels paint fully. 0 for a frame that is
// not an 8-bit gray frame of at least one pixel, the mask then left as it was.
int TipFromGrayFrame(BrushSettings* brush, ImageFrame* gray);
