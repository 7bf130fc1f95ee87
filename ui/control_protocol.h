// The custom controls' window words and styles, shared by the controls and the code that makes
// them.
#pragma once

#include "win/types.h"

// Toy window words (22 extra bytes).
inline constexpr int kToyStateWord = 0;     // word: BM_SETCHECK / BM_SETSTATE, not drawn
inline constexpr int kToyBitmapIdWord = 10; // word: bitmap resource id, 0 the control id
inline constexpr int kToyModuleLong = 12;   // long: module of the bitmap, 0 the program module
inline constexpr int kToyOpaqueWord = 16;   // word: non-zero draws the bitmap unchanged
inline constexpr int kToyBitmapLong = 18;   // long: the bitmap loaded at the first paint
// Toy styles (low word).
inline constexpr long kToyHotSpot = 0x1;  // never painted or resized, ignores keys
inline constexpr long kToyInactive = 0x2; // open hand, presses ignored
inline constexpr long kToyOnPress = 0x40; // command on the press, without capture
inline constexpr long kToySilent = 0x80;  // no "icons" on the press

// Block window words (12 extra bytes): long 2 is the text font. Style 0x1 centres the lines.
inline constexpr int kBlockFontLong = 2;
inline constexpr long kBlockCentred = 0x1;

// Icon window words (16 extra bytes); word 0 is the check word (kIconCheckWord).
inline constexpr int kIconFontLong = 2;     // long: label font, 0 the "LabelSet" stock font
inline constexpr int kIconPictureWord = 10; // word: picture resource id, 0 the control id
inline constexpr int kIconModuleLong = 12;  // long: module of the picture, 0 the program module
inline constexpr int kIconSourceLong = 10;  // long: with kIconImage, an image control's source
// Icon styles (low word).
inline constexpr long kIconInactive = 0x1;
inline constexpr long kIconFrameless = 0x2;
inline constexpr long kIconBitmap = 0x4; // a bitmap resource at its own size, else a 32x32 icon
inline constexpr long kIconLabel = 0x10;
inline constexpr long kIconImage = 0x20;
inline constexpr long kIconFlat = 0x100;
inline constexpr long kIconToggle = 0x200; // checked shows resource id + 1

// Colour swatch window words (18 extra bytes) and styles; the check state is the window text.
inline constexpr int kSwatchFirstLong = 8;   // the primary colour, red in the low byte
inline constexpr int kSwatchSecondLong = 12; // the secondary colour
inline constexpr long kSwatchInactive = 0x1;
inline constexpr long kSwatchTwo = 0x200;
// Asks the colour as the open picture shows it: wParam 0 the first, else the second.
inline constexpr UINT kSwatchQueryColor = 1031;

// Image window words (24 extra bytes).
inline constexpr int kImageSourceLong = 10; // frame or object token, picture window 1-255, or 0
inline constexpr int kImageHookLong = 14;   // token of the hook procedure, or 0
// Image styles (low word).
inline constexpr long kImageFill = 0x2;
inline constexpr long kImageSizable = 0x4;
inline constexpr long kImageMoved = 0x10; // set by the control on every move and size
inline constexpr long kImageProportional = 0x20;
inline constexpr long kImageConfined = 0x40;
inline constexpr long kImageObject = 0x80;
inline constexpr long kImageInactive = 0x400;
// Long 10 values from 1 to this number name open picture windows.
inline constexpr LONG kImageLastWindowNumber = 255;

// Slider window words (20 extra bytes).
inline constexpr int kSliderStateLong = 8;       // token of the SliderState
inline constexpr int kSliderTrackColorLong = 12; // -1: the light gray stock brush
inline constexpr int kSliderTickColorLong = 16;  // -1: dark gray
// Slider styles (low word).
inline constexpr long kSliderHorizontal = 0x1;
inline constexpr long kSliderSnapOnRelease = 0x2;
inline constexpr long kSliderSnapAlways = 0x4;
inline constexpr long kSliderPageMode = 0x8;
inline constexpr long kSliderReversed = 0x10;
inline constexpr long kSliderTicksBelow = 0x20;
inline constexpr long kSliderNoFocus = 0x8000;
inline constexpr long kSliderOwnerDrawn = 0x1 | 0x4 | 0x8;
// Slider messages.
inline constexpr UINT kSliderGetRange = 1674;
inline constexpr UINT kSliderGetPos = 1675;
inline constexpr UINT kSliderGetThumb = 1677;
inline constexpr UINT kSliderGetTicks = 1678;
inline constexpr UINT kSliderSetRange = 1681;
inline constexpr UINT kSliderSetPos = 1682;
inline constexpr UINT kSliderSetStep = 1683;
inline constexpr UINT kSliderSetThumb = 1684;
inline constexpr UINT kSliderSetTicks = 1685;
// The slider's notification code of a double click.
inline constexpr WORD kSliderDoubleClick = 5;
