// What the object, undo and mask code asks of the parts that show a picture and play media: the
// picture windows (redraws, palette), the selection marquee, the moving-toy clip player and the
// sound layer. Whoever provides a service fills its member once at start-up; an empty member
// means the service is not there and the call is left out (tests fill the ones they watch).
#pragma once

#include "core/rect.h"
#include "win/types.h"

struct DibImage;
struct PictureDoc;
struct PictureObject;

struct DocServices {
    // Redraws a picture rectangle (null: the whole picture) in every view of the document and
    // updates the windows; the redraw's result.
    int (*redrawRect)(PictureDoc* doc, const InclusiveRect* rect);
    // Re-reads the document's size and type from its page image and refits its windows.
    void (*refreshDoc)(PictureDoc* doc);
    // Selects (and realises) the document's display palette in its window.
    void (*selectPalette)(PictureDoc* doc, int capture, int realise);
    // Stops (run 0) or runs (1) the marquee of the current picture; 1 when it was running.
    int (*marqueeFreeze)(int run);
    // Invalidates and updates the selection outline of the document.
    void (*invalidateSelection)(PictureDoc* doc);
    // Invalidates the outlines of the selected objects in the document's view, without updating.
    void (*invalidateObjectOutlines)(PictureDoc* doc);
    // Plays a moving-toy clip module at (x, y) of the window until it ends (or, with wait for
    // click, until a click).
    void (*playToyClip)(HWND window, const char* path, int x, int y, int waitForClick);
    // Runs a bitmap of the program's module as a sprite over the window by a script, until the
    // script ends or the left mouse button is pressed.
    void (*playBitmapScript)(HWND window, int bitmapId, const char* script);
    // A new device bitmap of the window's client size holding the current picture as shown;
    // null when there is none. The caller owns it.
    HBITMAP (*renderPicture)(HWND window);
    // A new device bitmap of the object's size holding that object alone; null when nothing
    // could be made. The caller owns it.
    HBITMAP (*renderObject)(PictureObject* object);
    // The room background now on the screen (a 640 x 480 room picture); it stays the room
    // manager's. Null when there is none.
    const DibImage* (*roomBackground)();
    // Plays a numbered sound looping; stops every sound.
    void (*soundPlayLoop)(int id);
    void (*soundStopAll)();
};

DocServices& DocGetServices();
