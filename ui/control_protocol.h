// The custom controls' window words and styles, shared by the controls and the code that makes
// them.
#pragma once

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
