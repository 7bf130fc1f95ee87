// The brush record: everything the painting machinery needs to know about one brush (colour or
// frame strip, tip shape and size, ink and grain, spacing, blending, taper, ink effect), with
// its setters and getters. Tool panels keep one record per active tool and hand it to a stroke
// engine (tools/brush/stroke_paint.h or tools/brush/stroke_image.h); the tip builder fills its
// tip mask, the outline cursor reads its size and shape.
//
// Every function accepts a null record: setters then do nothing and getters give the default
// named beside them. A set lock bit leaves its value unchanged.
//
// Callers that name the setters differently: BrushImageSetSize is BrushSetSizeUnlocked,
// BrushImageSetShape is BrushSetShapeUnlocked, BrushImageSetInk is BrushSetInkImage,
// BrushImageSetPointMode is BrushSetPointModeImage, BrushGetBlend is BrushGetBlendMode. The
// six-argument StrokeAddPoint takes (source x, y, dab x, y, window x, y); callers that have one
// point pass it twice.
#pragma once

#include <cstdint>

#include "image/frame.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "win/types.h"

// Tip shapes (kBrushShapeRound, kBrushShapeStar and kBrushShapeRing are the painting room's).
constexpr int32_t kBrushShapeSquare = 11507;
constexpr int32_t kBrushShapeLineH = 11508;
constexpr int32_t kBrushShapeLineV = 11509;
constexpr int32_t kBrushShapeDashH = 11510;
constexpr int32_t kBrushShapeDashV = 11511;
constexpr int32_t kBrushShapeSlash = 11512;     // top right to bottom left
constexpr int32_t kBrushShapeBackslash = 11513; // top left to bottom right
constexpr int32_t kBrushShapeDashSlash = 11514;
constexpr int32_t kBrushShapeDashBackslash = 11515;
constexpr int32_t kBrushShapeFiveSquares = 11516;
constexpr int32_t kBrushShapeCustom = 11517;
constexpr int32_t kBrushShapeSparkle = 11530;
constexpr int32_t kBrushShapeSpeckle = 11531;

constexpr int32_t kBrushInkPlain = 11561;
constexpr int32_t kBrushInkGrainy = 11562;

// Where a dab's colour comes from when a stroke begins.
constexpr int32_t kBrushColorPrimary = 0;
constexpr int32_t kBrushColorSecondary = 1;
constexpr int32_t kBrushColorOwn = 2;

// Where a dab takes its source pixels from.
constexpr int32_t kBrushSourceTarget = 0;
constexpr int32_t kBrushSourceBefore = 1;
constexpr int32_t kBrushSourceTexture = 2;
constexpr int32_t kBrushSourceNone = 3;

// Ink effects of the painting brush.
constexpr int32_t kBrushEffectPlain = 0;
constexpr int32_t kBrushEffectSource = 1;
constexpr int32_t kBrushEffectSharpen = 2;
constexpr int32_t kBrushEffectBlur = 3;
constexpr int32_t kBrushEffectLighten = 4;
constexpr int32_t kBrushEffectDarken = 5;
constexpr int32_t kBrushEffectTint = 6;

// Lock bits.
constexpr int32_t kBrushLockShape = 0x01;
constexpr int32_t kBrushLockSize = 0x02;
constexpr int32_t kBrushLockDensity = 0x04;
constexpr int32_t kBrushBlendFlag = 0x40;
constexpr int32_t kBrushLockSoftEdge = 0x80;

constexpr int kBrushTipBytes = 51 * 51;

struct BrushSettings {
    int32_t colorSource;
    ColorRecord color;
    int32_t sourceKind;
    ImageFrame* brushImage; // owned: a texture, or the frame strip of an image brush
    int32_t copyMode;       // 1 mirrored, 2 tiled, else plain
    int32_t copyParam1, copyParam2;
    int32_t effectMode; // 0..6
    char texturePath[MAX_PATH];
    int32_t textureOriginX, textureOriginY;
    int32_t pointMode;
    int32_t shape;
    char customTipPath[MAX_PATH];
    int32_t ink;
    int32_t size; // 1..50
    int32_t effectStrength;
    int32_t softEdge; // percent
    int32_t taper;    // -99..99
    int32_t density;  // 0..255
    int32_t densityPercent;
    int32_t blendMode;
    uint16_t idleRepeatMs;
    int32_t grain; // 0..255
    int32_t effectParam;
    int32_t spacing; // percent of size
    int32_t speed;   // 0 fed by the caller, 1..100 the engine's own drag loop
    int32_t workCopy;
    int32_t locks;
    int32_t frameCount;
    int32_t randomFrames;
    int32_t directionFrames;
    int32_t startImage;
    int32_t endImage;
    int32_t colorKey;
    uint8_t tipMask[kBrushTipBytes]; // size x size bytes, rows of size
    int32_t mirror;
};

// One recorded mouse position of a stroke, in picture coordinates.
struct StrokePoint {
    int32_t x, y;
    uint8_t spare;
};

// A new painting brush (shape round, ink plain, size 20, density 255, percent 100, grain 50,
// spacing 25, source none); the old record, when given, is freed first. When the old record was
// the painting room's brush, the new one takes its place there. Out of memory: warning 32503 and
// null. The brush outline is hidden around the exchange and shown again with the new tip.
BrushSettings* BrushCreate(BrushSettings* old);
// The same with the image-brush defaults (ink 0, spacing 0, source target).
BrushSettings* BrushCreateImage(BrushSettings* old);
// Frees the record and its image; the painting room's reference to it is cleared.
void BrushFree(BrushSettings* brush);
void BrushFreeImage(BrushSettings* brush);

void BrushSetSize(BrushSettings* brush, int32_t value);
void BrushSetSizeUnlocked(BrushSettings* brush, int32_t value);
// 1 done; 0 locked, no record, or a custom tip (11517) that could not be loaded from name, in
// which case the old shape (and its custom tip) stays.
int BrushSetShape(BrushSettings* brush, int32_t id, const char* name);
int BrushSetShapeUnlocked(BrushSettings* brush, int32_t id);
int32_t BrushSetInk(BrushSettings* brush, int32_t value);      // old; 11561
int32_t BrushSetInkImage(BrushSettings* brush, int32_t value); // old; 11561
int32_t BrushSetGrain(BrushSettings* brush, int32_t value);    // old; 255
// grain = (p x 255 + 50) / 100 clamped to 0..255; the old grain, 255 without a record.
int32_t BrushSetGrainPercent(BrushSettings* brush, int32_t percent);
void BrushSetEdgeSoftness(BrushSettings* brush, int32_t value);
int32_t BrushSetDensity(BrushSettings* brush, int32_t value);        // old (also locked); 255
int32_t BrushSetDensityPercent(BrushSettings* brush, int32_t value); // old; 0
// The brush's own colour, every model filled from the colour's; colour source own, effect plain.
void BrushSetColor(BrushSettings* brush, const ColorRecord* color);
int32_t BrushSetBlendMode(BrushSettings* brush, int32_t value);      // old; 0
int32_t BrushSetPointMode(BrushSettings* brush, int32_t value);      // old; 0
int32_t BrushSetPointModeImage(BrushSettings* brush, int32_t value); // old; 0
// Build-up on paints every dab at once; off joins the dabs in a work copy first.
void BrushSetBuildUp(BrushSettings* brush, int on);
int32_t BrushSetEffect(BrushSettings* brush, int32_t value);      // old; 0
int32_t BrushSetEffectParam(BrushSettings* brush, int32_t value); // old; 0
int32_t BrushSetTaper(BrushSettings* brush, int32_t value);       // clamped to -99..99; old; 0
int32_t BrushSetSpacing(BrushSettings* brush, int32_t value);     // old; 0
void BrushSetMirror(BrushSettings* brush, int on);

int32_t BrushGetSize(const BrushSettings* brush);           // 0
int32_t BrushGetShape(const BrushSettings* brush);          // 11506
int32_t BrushGetInk(const BrushSettings* brush);            // 11561
int32_t BrushGetGrain(const BrushSettings* brush);          // 255
int32_t BrushGetDensity(const BrushSettings* brush);        // 255
int32_t BrushGetDensityPercent(const BrushSettings* brush); // 0
// The blend mode; flag out (optional) gets lock bit 0x40 as 0 or 1. 0 and flag 0 without one.
int32_t BrushGetBlendMode(const BrushSettings* brush, int32_t* flag);

// The effective density: (density x densityPercent + 50) / 100.
int32_t BrushEffectiveDensity(const BrushSettings* brush);

// The names other callers use.
inline void BrushImageSetSize(BrushSettings* brush, int32_t value) {
    BrushSetSizeUnlocked(brush, value);
}
inline void BrushImageSetShape(BrushSettings* brush, int32_t id) {
    BrushSetShapeUnlocked(brush, id);
}
inline void BrushImageSetInk(BrushSettings* brush, int32_t value) {
    BrushSetInkImage(brush, value);
}
inline void BrushImageSetPointMode(BrushSettings* brush, int32_t value) {
    BrushSetPointModeImage(brush, value);
}
inline int32_t BrushGetBlend(const BrushSettings* brush, int32_t* flag) {
    return BrushGetBlendMode(brush, flag);
}
