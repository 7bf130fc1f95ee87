// The patterned crayons: a zig-zag or a chain of loops laid along the mouse path, turned to the
// direction of each movement about the last pattern point. The pattern's height is the shared
// brush size s; a move shorter than s / 2 lays nothing and keeps the last pattern point.
#pragma once

#include <cstdint>

#include "win/types.h"

constexpr int kCrayonLoopMaxPoints = 20;

// Direction of a movement in whole degrees, dy counted upward (previous y minus new y); the
// result is the screen angle, clockwise from +x with y down (down-right 45, up-left -135).
int CrayonAngle(int32_t dx, int32_t dy);

// The last pattern point, where the next zig-zag or loop chain begins.
void CrayonSetPatternPoint(int32_t x, int32_t y);
POINT CrayonPatternPoint();

// The points of a zig-zag of size s from the last pattern point to (x, y), at most max written;
// the number of points (0 when the move is too short). The last point becomes the last pattern
// point when any was made.
int CrayonZigZagPoints(int32_t x, int32_t y, int32_t s, POINT* out, int max);
// The same for loops along the outline of count points (as CrayonBuildLoopPath makes it); none
// when the outline has fewer than 2 points.
int CrayonLoopPoints(int32_t x, int32_t y, int32_t s, const POINT* outline, int count, POINT* out,
                     int max);
// Extends the stroke of the image brush with the pattern's points (the shared size is s).
void CrayonZigZag(int32_t x, int32_t y);
void CrayonLoop(int32_t x, int32_t y);

// Builds the loop outline for size s: four Bezier arcs of a loop s high and s / 2 wide standing
// on its lower ends, flattened into at most 20 points. The point count.
int CrayonBuildLoopPath(int32_t s);
// The outline's points (count of them).
const POINT* CrayonLoopOutline(int* count);
