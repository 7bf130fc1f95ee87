// Palette files (".pal") and the colour grids of the tool panels. A palette file is a chain of
// chunks {16-bit length, 8-bit type, data}: a version chunk first, then palettes (a name chunk,
// then colours, colour names, a name format...) and an end chunk. The reader checks every length
// and count against the file and refuses a malformed file as a whole with warning 30116.
//
// The painting rooms load the default palette ("Crayon" in the palette extension list) when they
// are made and free it when they go; the grids pick colours of its first palette.
#pragma once

#include <cstdint>

#include "toolkit/colors.h"
#include "win/types.h"

// One palette in memory; palettes form a list in file order.
struct SwatchPalette {
    char name[264];
    int16_t count;      // colours
    uint8_t* names;     // the colour names block (owned), or null
    uint16_t namesSize; // its bytes
    uint8_t extra[4];   // the data of chunk 5
    char nameFormat[80];
    SwatchPalette* next;
    ColorRecord* colors; // count records (owned), each in the RGB model
};

// A buffered reader over an open file.
struct BufReader {
    uint8_t* buffer;
    int32_t size;     // buffer size
    int32_t held;     // bytes now in the buffer
    int32_t position; // read position in the buffer
    HANDLE file;
    int32_t error;
};

void BufReaderInit(BufReader* reader, HANDLE file, uint8_t* buffer, int32_t size);
// Reads n bytes into destination: n, 0 for n = 0, or -1 on error (the error then sticks).
int BufRead(BufReader* reader, void* destination, int32_t n);

// Reads a palette file into a list of palettes; with merge a list of one palette holding all
// colours. Null after warning 30034 (not found), 30116 (malformed) or 32503 (out of memory).
SwatchPalette* SwatchFileRead(const char* path, int merge);
// A new zero-filled palette with that name (cut to fit), or null.
SwatchPalette* SwatchPaletteNew(const char* name);
// Appends palette at the end of list; the list (palette when list is null).
SwatchPalette* SwatchAppend(SwatchPalette* list, SwatchPalette* palette);
void SwatchFreeList(SwatchPalette* list);
int SwatchCount(const SwatchPalette* list);
// The palette named name (ignoring case), or without a name the one at the 0-based position.
SwatchPalette* SwatchFind(SwatchPalette* list, const char* name, int position);
// A new palette with every colour of the list in order, the names entries renumbered; null when
// memory runs out or the sums don't fit.
SwatchPalette* SwatchMerge(const SwatchPalette* list);

// The current palette list: loading the default replaces it only when the file could be read;
// the current colour index is then 0.
void SwatchLoadDefault(int ignored);
void SwatchFreeDefault();
SwatchPalette* SwatchCurrent();
int SwatchCurrentIndex();

// Makes colour n (clamped into the palette) of the current palette the primary (kind 0) or
// secondary colour (kind 1); kind 3 leaves the current index alone. 1, or 0 without colours.
int SwatchPickColor(int n, int kind);
// The colour index of the grid controlId under the screen point, or -1 outside the grid (or for
// a grid too small to have cells).
int SwatchHitTestAt(HWND grid, int controlId, POINT screen);
// The same under the mouse cursor.
int SwatchHitTest(HWND grid, int controlId);
// A panel's handler of WM_COMMAND from its colour controls (grids 10270-10286, the active-colour
// control 10350/10351); a grid click is taken where the mouse was when the message was posted.
int SwatchClick(HWND panel, int controlId, int code);
// Puts the current colours into the panel's active-colour control (the first call of a run sets
// the primary to rainbow and the secondary to red).
void SwatchShowCurrent(HWND panel);
