// The program module's room templates and the set's bitmaps, read back by the tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/win32.h"

namespace mkdata {

struct Control {
    std::string className, text;
    int id = 0, x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
};

// A DIB (header, colour table, rows) as colours 0xRRGGBB, rows top-down: 8 bits, plain or RLE8,
// or 24 bits. False when it is none of these or does not fit its bytes.
bool DibDecode(const uint8_t* dib, size_t size, int& width, int& height,
               std::vector<uint32_t>& out);
// The controls of a dialog template (texts and class names in ASCII).
bool TemplateRead(const uint8_t* bytes, size_t size, std::vector<Control>& controls);
// A resource's bytes; false when it is missing.
bool ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, const uint8_t*& bytes, size_t& size);
// The room whose background string names the file (its "F" variant too), or 0.
int RoomOfBackground(HMODULE program, const std::string& fileName);
// A toy of size 1 x 1 that is not animated: it takes its picture's size.
bool IsSizedByPicture(const Control& c);
// A visible toy or icon that the background draws (not animated, not sized by a picture): its
// background has a code mark at its middle.
bool HasCodeMark(const Control& c);

} // namespace mkdata
