// The maze books (rooms 16015 and 16016): the child presses on a start mark of the maze picture
// and draws a path to the goal, segment by segment, dragging (a segment at each move) or
// clicking (a segment at each release); a segment that would touch a wall is refused. Reaching
// the goal shows the maze's solution, which stays white until then, and lets the page's moving
// toys play.
//
// Maze pictures are RGB: a start is (0, g > 0, 0), a goal (r > 0, 0, 0), a wall exactly
// (0, 0, 0) and the solution exactly (0, 0, 255). Points are picture points: the page control
// is as large as its page.
#pragma once

#include <cstdint>

#include "win/types.h"

inline constexpr int kRoomMailMaze = 16015, kRoomMazes = 16016;
// The points of the path kept for repainting it; later ones are drawn but not kept.
inline constexpr int kMazePathPoints = 640;

INT_PTR CALLBACK BookMazeDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// The page control's hook: WM_PAINT (value the control's DC) and the left-button mouse
// messages (value the point, x in the low and y in the high 16 bits, signed).
void MazePictureHook(HWND control, LPARAM value, UINT message);
// The display row filter while a maze page shows: RGB rows have every solution pixel written
// white until the solution is shown; other rows, and every row once it is shown, are copied.
// source and target may be the same row.
void MazeRowFilter(const uint8_t* source, uint8_t* target, int count, int pixelType);
// Whether no point of the segment, both ends included, is a wall of the page. Points outside
// the page count as walls.
int MazeSegmentIsFree(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Moves the rubber line to (x0, y0)-(x1, y1), XOR-drawn with the path pen on the control; the
// one shown before is taken off when it starts at the same point.
void MazeRubberLine(HWND control, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
