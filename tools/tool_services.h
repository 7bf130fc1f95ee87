// What the tool switcher, the shared panel behaviour and the painting room need of tool parts
// that are written elsewhere: the brush slots, sizes and outline, the moving-toy player, the size
// slider and the picture ride's sprite. Start-up fills each member once its part exists; an empty
// member means the part is not there and the call is left out (tests fill the ones they watch).
#pragma once

#include "win/types.h"

struct ToolServices {
    // Brushes.
    void (*brushSlotSwitch)(int toolId);
    int (*brushSetSize)(int size); // gives the current brush its size; the old size
    void (*brushOutlineShow)(HWND window, int x, int y, int show);
    int (*brushShape)();    // the current brush's tip shape id
    int (*brushEvenSize)(); // brush-size keys step through even sizes above 6
    // Moving toys.
    void (*toolStopToys)();
    // The slider control.
    void (*sliderSetup)(HWND slider, int low, int high, int position);
    int (*sliderGetPos)(HWND slider);
    void (*sliderSetPos)(HWND slider, int position);
    // Flies a bitmap of the program's module over the window by the script, in the screen
    // rectangle, until the script ends or the left button goes down.
    void (*playBitmapScript)(HWND window, const RECT* rect, int bitmapId, const char* script);
};

ToolServices& ToolGetServices();
