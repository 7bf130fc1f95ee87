// An open picture: its size and image type, file type, title, flags and the list of its objects,
// whose first object is the page and whose page mask is the selection. Only the record is here.
#pragma once

#include <cstdint>

#include "document/picture_object.h"
#include "win/types.h"

struct PictureView; // one view of a picture window

struct PictureDoc {
    HWND window;           // the picture window of the view made current last
    int32_t width, height; // the page image's size
    int32_t saveCode; // image type: 10714 gray, 10715 1-bit, 10718 palette, 10719 RGB, 10720 CMYK
    int32_t fileType; // 1980 ".art", 1981 TIFF, 1982 BMP
    int32_t kind;     // 1 for every picture made here
    int32_t savedSaveCode; // kept by undo when the page image is replaced
    int32_t modified;
    int32_t untitled;       // 1 while no file may be overwritten by the save command
    int32_t objectOutlines; // the selected objects are outlined too (0 in every document)
    int32_t flags;          // kDocMarqueeStopped
    PictureView* view;
    PictureView* newView;
    ObjectList objects;
    char title[260];
    HPALETTE displayPalette;
    int32_t displayPaletteCount;
    uint8_t displayPaletteEntries[1028];
};

// Flag bit: the selection marquee is stopped.
constexpr int32_t kDocMarqueeStopped = 0x80;
