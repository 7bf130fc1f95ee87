// Measurement units for object sizes: inches or millimetres, chosen at start-up from WIN.INI.
#pragma once

#include <cstddef>

#include "core/fixed.h"
#include "win/types.h"

inline constexpr int kUnitInches = 10514;
inline constexpr int kUnitMillimetres = 10515;

// The unit code (kUnitInches at start) and its setter (the option loader sets it).
int UiMeasureUnit();
void UiSetMeasureUnit(int unit);

// Formats a non-negative value rounded to n decimals (none when n < 1) with the user's decimal
// separator; negative values and values that are not finite give zeros. The text is cut short
// (and stays NUL-ended) when it does not fit size.
char* UiFormatDecimal(double value, char* text, size_t size, int n);

// Formats a 16.16 length in inches in the current unit: inches with up to 3 decimals,
// millimetres with exactly 2. text holds at least 24 characters.
char* UiFormatMeasure(Fixed length, char* text);
// Sets a dialog item's text to the length: plain Fixed text when plain, else UiFormatMeasure.
void UiSetItemMeasure(HWND dialog, int item, Fixed length, int plain);
// Stores the pixel resolution of measurements; 0 stores the current picture's (1000 without one).
// The previous value.
int UiSetUnitResolution(int dpi);
int UiUnitResolution();
