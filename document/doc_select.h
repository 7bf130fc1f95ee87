// Selecting objects by rectangle or point, with groups (objects of one non-zero group are
// selected and deselected together), and moving the selected objects in the stacking order.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"

// With value set and not adding, clears every selected flag first; then stores value in the
// object and brings the groups in line.
void DocSelectObject(PictureDoc* doc, PictureObject* object, int32_t value, int adding);
// Gives value to the objects met walking from start (wrapping round to it when given): all of
// them without rect; those lying wholly inside rect when its right is beyond its left; otherwise
// the first one hit at rect's left and top. 1 when some selected flag changed.
int DocMarkObjects(PictureDoc* doc, PictureObject* start, const InclusiveRect* rect, int32_t value,
                   int forward, int skipPage);
// A click or a drag of the selection tool: selects what it meets, topmost first; with adding a
// click on a selected object deselects it. Non-zero when something changed.
int DocSelectAt(PictureDoc* doc, PictureObject* start, const InclusiveRect* rect, int adding,
                int skipPage);
// A group in which one member has value takes it as a whole; every group ends with one state.
int DocSyncGroups(PictureDoc* doc, int32_t value);
// Moves the selected objects toward the top (up) or the page, one unselected object at a time
// or to the end; they keep their order among themselves and never pass below the page.
void DocMoveSelectedZ(PictureDoc* doc, int up, int oneStep);
