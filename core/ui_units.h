// Measurement units for object sizes: inches or millimetres, chosen at start-up from WIN.INI.
#pragma once

#include <cstddef>

#include "win/types.h"

inline constexpr int kUnitInches = 10514;
inline constexpr int kUnitMillimetres = 10515;

// The unit code (kUnitInches at start) and its setter (the option loader sets it).
int UiMeasureUnit();
void UiSetMeasureUnit(int unit);

// Formats a non-negative value rounded to n decimals (none when n < 1) with the user's decimal
// separator; negative values give zeros. The text is cut short (and stays NUL-ended) when it does
// not fit size.
char* UiFormatDecimal(double value, char* text, size_t size, int n);
