// Dithered gradients from the primary to the secondary colour over the selected objects (the page
// when none is selected) inside the selection: a colour ramp of 4096 entries, a linear or a
// centred position per pixel, and one paint operation recorded as one undo step.
//
// The dither is a 32-bit shift register kept for the whole run: a step doubles it and, when its
// bit 17 was set, XORs it with 0x27; the dither value is (register & 7) - 3.
#pragma once

#include <cstdint>

#include "document/picture_doc.h"

constexpr int32_t kGradLinear = 13001;
constexpr int32_t kGradCentred = 13004;
constexpr int kGradRampEntries = 4096;
constexpr int kGradRadiusEntries = 1001;
constexpr uint32_t kGradDitherStart = 0xDEADBABA;

struct GradSettings {
    int32_t kind = kGradLinear;
    int32_t colourMode = 0; // 0 the colour's own channels, otherwise hue, saturation, lightness
    int32_t midpoint = 128; // of 256: where the middle colour lies along the ramp
    int32_t opacity = 255;
    int32_t blendOp = 0;
    int32_t repetitions = 1;
};

GradSettings& GradGetSettings();
// The dither register (module state, never reset by the renderer).
uint32_t& GradDitherRegister();
// Steps the register and gives the new dither value, -3..+4.
int32_t GradDitherNext(uint32_t* reg);

// Bytes per ramp entry for a pixel type: 1 for 1-bit and gray, 3 RGB, 4 CMYK; 0 for palettes.
int GradRampChannels(int32_t pixelType);
// A ramp of 4096 entries from the primary to the secondary colour (MemFree it); null for a
// palette type or when memory runs out.
uint8_t* GradBuildRamp(int hsl, int32_t pixelType);
// Every entry from hue, saturation, lightness to RGB (3-byte entries) or CMYK (4-byte entries).
void GradRampHslToRgb(uint8_t* ramp, int entries);
void GradRampHslToCmyk(uint8_t* ramp, int entries);

// The radius table of the centred kind between (x1, y1) and (x2, y2): kGradRadiusEntries
// entries (MemFree it), null when either semi-axis is 0 or no entry could be set; warning 32503
// when memory runs out.
int32_t* GradBuildRadiusTable(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Writes n pixels of channels bytes each (1, 3 or 4, as GradRampChannels gives) from positions
// and ranges through the ramp.
void GradWriteRow(const uint8_t* ramp, int channels, const int32_t* positions,
                  const int32_t* ranges, int32_t n, uint8_t* out);

// Draws the gradient of the current kind from (x1, y1) to (x2, y2) with undo label 30300. 1 when
// it was drawn; 0 when it is too small, there is no page, memory ran out or the page is a
// palette page (a beep, nothing changed).
int GradFill(PictureDoc* doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
