// Signed 16.16 fixed-point arithmetic. Overflow wraps to 32 bits; nothing here fails.
#pragma once

#include <cstdint>

typedef int32_t Fixed; // 0x10000 is 1.0; angles are Fixed degrees

constexpr Fixed kFixedOne = 0x10000;

// a / b as Fixed (a and b both integers or both Fixed); 0 when b is 0. Both operands are halved
// until the dividend fits in 16 bits, so the quotient keeps about 16 significant bits.
Fixed FixDiv(int32_t a, int32_t b);
// a x b / 65536, rounded half up in magnitude or truncated; an integer times a Fixed gives an
// integer.
int32_t FixMul(int32_t a, int32_t b);
int32_t FixMulTrunc(int32_t a, int32_t b);
// Square root of a >= 0 rounded to the nearest integer.
int32_t FixSqrt(int32_t a);
// Sine and cosine of an angle in Fixed degrees, truncated toward zero.
void FixSinCos(Fixed angle, Fixed* sine, Fixed* cosine);
int32_t FixClamp(int32_t v, int32_t low, int32_t high);
// v as decimal text into text (room for 24 characters). decimals < 0 writes four digits;
// decimals < -1 uses "." instead of the user's decimal separator. Trailing zeros are dropped.
char* FixFormat(Fixed v, char* text, int decimals);
