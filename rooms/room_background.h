// The background of the rooms: one 640x480 picture, loaded from the BMP file named by the string
// of the room id (its "F" variant first, when there is one), painted through the display palette,
// and painted over the old room before the new room exists. A second, plain picture is kept when
// the variant was shown, for the toys' click animations. The overlay is the opening room's corner
// picture.
#pragma once

#include "image/dib_image.h"
#include "win/controls.h"
#include "win/types.h"

inline constexpr int kRoomWidth = 640, kRoomHeight = 480;
inline constexpr int kRoomHeaderBytes = 552; // BITMAPINFOHEADER and 256 palette indices

// Where a room's background file lives.
enum RoomFolderKind { kRoomFolderCd = 0, kRoomFolderProgram = 1, kRoomFolderAddon = 2 };

struct RoomBackground {
    DibImage shown; // the picture that is painted
    DibImage plain; // the file itself, kept only when the shown picture is its "F" variant
    int noVariant;  // 1 when the variant was missing and the shown picture is the file itself
    BITMAPINFOHEADER* header; // the room header, kRoomHeaderBytes long
    int loadedId;             // 0 none
    int folderKind;
    int skipNextPaint;
};

const RoomBackground& RoomGetBackground();
// The path of the page last opened by a book or maker; every background load empties it.
char* RoomPagePath();
// The opening room's corner picture.
DibImage* RoomOverlayDib();

// 1, or 0 when the header can't be allocated (an old one is freed first).
int RoomMakeBackgroundHeader();
// Frees the header and both pictures and the overlay (process exit).
void RoomFreeBackgroundObject();
// Loads the background of room id (0 releases the pictures); with a window, paints it there at
// once and skips the next paint. The same id again costs nothing. 1, or 0 when it can't be loaded.
int RoomLoadBackground(int id, HWND window, int folderKind);
// Paints the whole background at 0,0, or only clears the skip flag when it is set. Hides the hint.
void RoomPaintBackground(HDC dc);
// The next paint paints again.
void RoomClearSkipPaint();
// The picture without what the variant adds.
const DibImage* RoomGetBackgroundDib();
// Draws the part of the background under an owner-drawn control into its device context. 1.
int RoomDrawItemBackground(HWND room, const DRAWITEMSTRUCT* item);
// Draws the overlay, when loaded, with its bottom-right corner at the window's client corner.
void RoomDrawOverlay(HWND window);
// Draws the rectangle of the shown picture at the same place, and a source rectangle to a
// destination of the same size.
void RoomDrawBackgroundRect(HDC dc, int x, int y, int width, int height);
void RoomDrawBackgroundPart(HDC dc, int xDest, int yDest, int xSrc, int ySrc, int width,
                            int height);
