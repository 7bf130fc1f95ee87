// Opening and saving pictures by format: ".art" (every object), TIFF and BMP (one image, or the
// composited picture). The type comes from the file name's last extension. Opening shows the
// picture in a new picture window and can fit it to the 480 x 360 canvas in RGB; saving checks
// free space and write protection first and never loses the file that was there: an overwritten
// file is moved aside and put back when the write fails.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"
#include "image/frame.h"
#include "win/types.h"

inline constexpr int32_t kPicTypeUnknown = 0;
inline constexpr int32_t kPicTypeArt = 1980;
inline constexpr int32_t kPicTypeTiff = 1981;
inline constexpr int32_t kPicTypeBmp = 1982;
inline constexpr int32_t kCanvasWidth = 480, kCanvasHeight = 360;

// What opening and saving need of the picture windows: the picture-window module's own
// functions, unless a test stands in for them.
struct PicWindowCalls {
    // Shows a page image in a new picture window (doc null); a null title gives the next
    // "Untitled" name. The page belongs to the windows from the call on, also when it fails. 1,
    // or 0.
    int (*open)(PictureDoc* doc, const char* title, ImageFrame* page, int32_t fileType,
                int32_t saveCode, int32_t kind);
    PictureDoc* (*currentDoc)();
    int (*windowCount)();
    HWND (*windowAt)(int n);
    PictureDoc* (*docOf)(HWND window);
    HWND (*currentWindow)();
    int (*makeCurrent)(HWND window, HWND* previous);
};
PicWindowCalls& PicGetWindowCalls();

struct PicOpenRequest {
    int32_t typeHint; // used when the name tells no type
    const char* path;
    int32_t sameNameCheck; // a file already open gets an "Untitled" name
};

// 1980 for "art" or "dbl", 1981 "tif", 1982 "bmp" or "dib" (the first three letters after the
// file name's last dot, any case); 0 otherwise.
int32_t PicTypeFromName(const char* path);
// A TIFF or BMP file as a new frame in targetType (< 0 as stored); the type used comes back
// through fileType (in: the type when the name tells none). Null for other types, silently.
ImageFrame* PicReadImageFile(const char* path, int32_t targetType, int32_t* saveCodeOut,
                             int32_t* fileType);
// Opens the file in a new picture window; 1 or 0 (the readers show their warnings).
int PicOpen(const PicOpenRequest* request);
// Fits the page to the 480 x 360 canvas (scaled keeping its proportions, centred on white) and
// converts it to RGB. A picture of several objects is left as it is, so that its objects keep
// their places over the page.
void PicFitToCanvas(PictureDoc* doc);
// Saves the current document as fileType in saveCode; 1, or 0 (the document stays modified).
int PicSave(int32_t fileType, int32_t saveCode, const char* path);
// Writes a TIFF or BMP of frame (limited to rect when given); 1, or 0 after the warning
// (30107 disk space, 30144 write-protected, the writers' own).
int PicWriteImageFile(const char* path, ImageFrame* frame, const InclusiveRect* rect,
                      int32_t saveCode, int32_t fileType, int compress);
// The same with the picture composited from first upward.
int PicWriteObjectsFile(const char* path, PictureObject* first, const InclusiveRect* rect,
                        int32_t saveCode, int32_t fileType, int compress);
