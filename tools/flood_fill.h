// Flood fill: the region around a point of a picture object, found by colour or by its outline,
// filled with a colour (through the selection, black-line protection, opacity and a merge mode)
// or written into the picture's selection mask. The region is searched in the object's own pixel
// coordinates; each call is one undo step.
//
// The region test comes from the object's pixel type and a mode: 1-bit, gray and palette images
// take every non-zero pixel; RGB takes the seed's exact colour (mode 1) or every pixel that is not
// black; CMYK compares hue and lightness (mode 1) or the four inks within the tolerance. The
// clicked pixel itself is always part of the region.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/merge_modes.h"
#include "document/picture_doc.h"
#include "image/frame.h"
#include "toolkit/colors.h"

// Kinds of FillSelectArea.
constexpr int32_t kFillSelectAdd = 2;
constexpr int32_t kFillSelectRemove = 3;

// One row scan of the region test: the object image, the visited mask and the test.
struct FillScan {
    ImageFrame* image;   // the object's image
    ImageFrame* visited; // 8-bit gray, 255 where a pixel was filled
    int32_t width, height;
    int32_t bytesPerPixel; // 0 for 1-bit images
    int32_t mode;          // 1 colour matching, otherwise the outline test
    int32_t threshold;     // the squared distance allowed
    uint8_t seed[4];       // the seed pixel (CMYK mode 1: its hue, saturation and lightness)
};

// The threshold byte f of a tolerance percentage: (t x 255 + 50) / 100.
int32_t FillToleranceByte(int32_t tolerance);
// Prepares the region test at object pixel (x, y): 1, or 0 for a pixel type without a test.
int FillScanInit(FillScan* scan, ImageFrame* image, ImageFrame* visited, int32_t x, int32_t y,
                 int32_t tolerance, int32_t mode);
// Scans row y. want 1 moves while pixels are fillable (not visited and accepted), want 0 while
// they are not. direction 0 scans right from x + 1 up to high and left from x - 1 down to low,
// storing the stop positions in *right and *left (a scan that runs through stores high + 1 or
// low - 1); direction 1 scans right from x itself up to high into *right. The result: whether a
// scan stopped within its bound (direction 0: either of the two).
int FillSpanMatcher(const FillScan* scan, int direction, int want, int32_t x, int32_t y,
                    int32_t low, int32_t high, int32_t* left, int32_t* right);

// Fills the region at picture point (x, y) of the topmost selected object hit there with the
// colour. tolerance 0..100, opacity 0..255, mergeMode as MergeSelect takes it; mode 1 matches
// the seed's colour, any other mode fills up to the outline. Out of memory: warning 32503 and
// nothing changes, the previous undo step included.
void FillFlood(PictureDoc* doc, int32_t x, int32_t y, int32_t tolerance, int32_t opacity,
               const ColorRecord* colour, int32_t mergeMode, int32_t mode);
// Writes the same kind of region of the topmost visible object at (x, y), the page included,
// into the selection mask (made of the page's size when there is none): kFillSelectRemove takes
// it out, any other kind adds it. undoLabel 0 records no undo step.
void FillSelectArea(PictureDoc* doc, int32_t x, int32_t y, int32_t tolerance, int32_t mode,
                    int32_t kind, int32_t undoLabel);
