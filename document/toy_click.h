// A click on a moving toy of a picture shown in a room (coloring and activity books): the toy's
// clip plays once where the toy lies, the picture shown without it meanwhile.
#pragma once

#include <cstdint>

#include "document/picture_doc.h"
#include "win/types.h"

// The first moving toy (kind 1) met walking the visible objects in the direction (forward from
// the page, else from the topmost) whose rectangle holds the point, edges included; skipPage
// leaves the page out. Null when none.
PictureObject* DocFindToyAt(const PictureDoc* doc, int32_t x, int32_t y, int forward, int skipPage);
// For the tool events 1 and 513 (others give 0): plays the toy under the point (x and y the
// signed halves of point) in the window's document, the topmost one where toys overlap. 1 when
// a toy was played; 0 when none is there or it is already playing.
int DocHandleToyClick(HWND window, LPARAM point, int event);
// Plays the toy's clip at its top-left corner until it ends or the mouse button changes; 1, or
// 0 when its module or a stage can't be had (nothing is left behind).
int ObjPlayToyOnClick(PictureDoc* doc, HWND window, PictureObject* object);
// The same play, after which the toy stays out of the picture: marked and changed (a game's toy
// that was found). 0, the toy untouched, when its module or a stage can't be had.
int ObjPlayToyAway(HWND window, PictureObject* object);
