// Flattening: the visible objects above the page composited into the page image as one undo
// step. Flattened objects are only hidden, so that undo can bring them back; marked objects are
// left out and stay objects.
#pragma once

#include "document/picture_doc.h"

// Composites the objects into the page over their bounds (clipped to the page) and hides them.
// With no undo the page is only marked changed; otherwise the step is undoable, and when its
// snapshot fails nothing changes unless force is set (then it goes on without undo). With build
// mask the objects' masks are also ORed into the selection mask. 1 when something was flattened.
int DocFlattenObjects(PictureDoc* doc, int noUndo, int buildMask, int force);
// The same, moving toys staying objects.
int DocFlattenExceptToys(PictureDoc* doc, int noUndo, int buildMask, int force);
