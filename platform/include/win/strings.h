// String calls and the run-time's random numbers.
//
// Text is Windows-1252, one byte a character (there are no double-byte characters, so
// IsDBCSLeadByte is always false and CharNext/CharPrev step one byte). Case and letter classes
// are those of 1252: a-z, the accented letters 0xC0..0xFE (not 0xD7, 0xF7), and the letters of
// 0x80..0x9F (Š Œ Ž Ÿ and their small forms; ß, ƒ and µ have no capital in 1252).
//
// lstrcmp and lstrcmpi compare without regard to case first, so "apple" < "Banana"; lstrcmp then
// orders small before capital letters at the first difference ("a" < "A" < "b"), as Windows'
// word sort does. Both return -1, 0 or 1.
//
// wsprintf takes Windows' specifiers: %[-][#][0][width][.precision][h|l|I64]{c d i u x X s %}
// (no floating point, no '*'); an 'l' argument is a 32-bit LONG or DWORD, as on Windows; a null
// %s prints "(null)"; an unknown specifier prints its character. Output stops at 1023
// characters plus the NUL, as Windows' does; wnsprintf bounds it to the buffer the caller names.
#pragma once

#include <cstdarg>

#include "win/types.h"

int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR lstrcpy(LPSTR to, LPCSTR from);
// Copies at most size - 1 characters and always ends to with a NUL (size 0: nothing).
LPSTR lstrcpyn(LPSTR to, LPCSTR from, int size);
LPSTR lstrcat(LPSTR to, LPCSTR from);
int lstrlen(LPCSTR s);
#define lstrcmpA lstrcmp
#define lstrcmpiA lstrcmpi

// A pointer argument whose high bits are 0 is a single character: the converted character
// comes back in the low byte of the result. Otherwise the string changes in place.
LPSTR CharUpper(LPSTR s);
LPSTR CharLower(LPSTR s);
DWORD CharUpperBuff(LPSTR s, DWORD length);
DWORD CharLowerBuff(LPSTR s, DWORD length);
LPSTR CharNext(LPCSTR s);
LPSTR CharPrev(LPCSTR start, LPCSTR s);
BOOL IsDBCSLeadByte(BYTE c);
// OEM and ANSI text are the same here: both copy (to may be from).
BOOL CharToOem(LPCSTR from, LPSTR to);
BOOL OemToChar(LPCSTR from, LPSTR to);
BOOL IsCharAlpha(CHAR c);
BOOL IsCharAlphaNumeric(CHAR c);
BOOL IsCharUpper(CHAR c);
BOOL IsCharLower(CHAR c);

int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);
// The same, writing at most size characters with the NUL; returns the characters written, or -1
// when the text was cut short (the buffer still ends with a NUL).
int wnsprintf(LPSTR out, int size, LPCSTR format, ...);
int wvnsprintf(LPSTR out, int size, LPCSTR format, va_list args);

namespace winlayer {

char AnsiUpper(char c);
char AnsiLower(char c);

// The run-time library's generator, which the whole program uses in place of the C library's
// rand and srand (whose sequence differs): state = state * 214013 + 2531011, result bits 16..30.
// The seed starts at 1, as the run-time's does; the state is the calling thread's own.
constexpr int kCrtRandMax = 0x7FFF;
int CrtRand();
void CrtSrand(unsigned seed);

} // namespace winlayer
