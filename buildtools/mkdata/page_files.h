// Pages of the books and games written with the program's own writers: ".art" pictures of a
// page and objects above it, and RGB TIFF files.
#pragma once

#include <string>
#include <vector>

#include "mkdata.h"

namespace mkdata {

// An object above the page: its picture (alpha 128 and above is inside its mask), its place,
// and for a moving toy kind 1 with the toy's number.
struct PageObject {
    Picture picture;
    int x = 0, y = 0;
    int kind = 0;
    unsigned toyNumber = 0;
    bool masked = true; // false: the object has no mask (a solid rectangle)
};

// Writes the page (opaque RGB, alpha ignored) and the objects, bottom to top, as an ".art" file.
bool WriteArtPage(const std::string& path, const Picture& page,
                  const std::vector<PageObject>& objects);
// Writes the picture as a little-endian RGB TIFF file of one strip, compressed (99).
bool WriteTiffPage(const std::string& path, const Picture& picture);

} // namespace mkdata
