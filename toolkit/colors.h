// The current colours: the primary and the secondary colour, each held in every colour model at
// once, with the setters that tell the open option panel, and rainbow mode (a primary colour of
// pure black stands for a random colour that changes after every stroke).
#pragma once

#include <cstdint>

// Colour models.
constexpr int32_t kColorModelGray = 1;
constexpr int32_t kColorModelHsl = 2;
constexpr int32_t kColorModelRgb = 3;
constexpr int32_t kColorModelCmyk = 4;

// Active-colour controls of the option panels, by painting mode, and the codes they are told.
constexpr int kActiveColorControlMode1 = 10350;
constexpr int kActiveColorControlMode2 = 10351;
constexpr int kColorsPrimaryChanged = 2;
constexpr int kColorsSecondaryChanged = 4;

struct ColorRecord {
    int32_t model; // the model the colour was last set in
    int32_t gray;  // 0..255; only the low byte is read as input
    uint8_t red, green, blue;
    uint8_t hue, saturation, lightness; // hue 0..251 in six sectors of 42
    uint8_t cyan, magenta, yellow, black;
    uint8_t spare; // copied with the record, never read or compared
};
static_assert(sizeof(ColorRecord) == 20, "ColorRecord is packed");

struct RgbTriple {
    uint8_t red, green, blue;
};

// Sets target's model and fills all its parts from source's part of that model (1 the gray
// level, 2 hue/saturation/lightness, 3 R, G, B, 4 the inks); source may be target. Another
// model only sets the model field.
void ColorsConvert(const ColorRecord* source, ColorRecord* target, int32_t model);
// 1 when model, gray and the ten byte parts are equal.
int ColorsEqual(const ColorRecord* a, const ColorRecord* b);

// The primary colour becomes the colour (unless it already is): the old primary becomes the
// secondary, and black switches rainbow mode on with a random colour. Unless quiet the panel is
// told (code 2).
void ColorsSetPrimary(const ColorRecord* record, int32_t model, int quiet);
// The secondary colour becomes the colour; unless quiet the panel is told (code 4).
void ColorsSetSecondary(const ColorRecord* record, int32_t model, int quiet);
void ColorsSetPrimaryRgb(const RgbTriple* triple, int quiet);
void ColorsSetSecondaryRgb(const RgbTriple* triple, int quiet);
// In rainbow mode sets the next random primary colour from the 6 x 6 x 6 cube (never black or
// white); otherwise nothing.
void ColorsNextRainbow();

// Copies of the whole records; the result is the model.
int32_t ColorsGetPrimary(ColorRecord* out);
int32_t ColorsGetSecondary(ColorRecord* out);
// The R, G, B bytes copied into out (3 bytes) and out returned; without out, the live bytes.
uint8_t* ColorsPrimaryRgb(uint8_t* out);
uint8_t* ColorsSecondaryRgb(uint8_t* out);
// The colour to draw with on a page of the pixel type: a copy of the colour, or for 1-bit pages
// white or black as the open panel's active-colour control reports (its text a number: non-zero
// makes the primary white, zero the secondary white; black without a panel). The model.
int32_t ColorsPrimaryForFrame(int32_t pixelType, ColorRecord* out);
int32_t ColorsSecondaryForFrame(int32_t pixelType, ColorRecord* out);
void ColorsSwap();
// Repaints the open panel's active-colour control without erasing.
void ColorsRefreshControl();
