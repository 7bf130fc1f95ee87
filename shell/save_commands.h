// Saving: "Save As" through the save dialog, the save to the current artist's gallery, and the
// closing of picture windows that first keeps a signed-in artist's unsaved work in the gallery.
#pragma once

#include "win/types.h"

struct PictureDoc;

// 20004 save as or 20011 save to the gallery, of the current document (1 without one); 0 when
// the user cancelled or the write failed, else non-zero. update lets the document take the new
// path.
int AppSaveCommand(HWND window, int command, int update);
// Save as, after the dialog chose: the picture written as the type in chosen's low word and the
// subtype in its high word at path. 0 when the write failed (the document keeps its path and
// flags). With update, a ".art" of the document's own subtype becomes the document's file;
// any other file leaves the document as unsaved as it was.
int AppSaveAsChosen(PictureDoc* doc, LONG chosen, const char* path, int update);
// Whether the document has changes not saved: its modified flag or the changed flag of one of
// its visible objects (painting and undo mark the objects).
int AppDocHasChanges(PictureDoc* doc);
// Destroys picture windows as AppCloseDocuments does (every one, those of document, or the
// current document's), after saving each of their documents that has unsaved changes into the
// signed-in artist's gallery. A failed save keeps that picture and its windows: 0.
int AppCloseKeepingWork(int all, const void* document);
