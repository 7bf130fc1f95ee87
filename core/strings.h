// Small helpers over NUL-terminated 8-bit strings. Every helper accepts NULL and then returns
// NULL or 0.
#pragma once

// 1 when a and b have the same length and match after lowering upper-case letters, else 0.
int StrEqualNoCase(const char* a, const char* b);
// Lowers "A".."Z" in place; nothing else changes.
char* StrToLower(char* s);
// Raises in place every character the run-time library classes as lower case.
char* StrToUpper(char* s);
// The first character whose code is not 1..32 (blanks and control characters).
char* StrSkipBlanks(char* s);
const char* StrSkipBlanks(const char* s);
// Removes every copy of c from the end of s.
char* StrTrimChar(char* s, char c);
// The first occurrence of pattern in s, "a".."z" taken as "A".."Z"; NULL for none or an empty
// pattern.
char* StrFindNoCase(char* s, const char* pattern);
const char* StrFindNoCase(const char* s, const char* pattern);
char* StrFindChar(char* s, char c);
const char* StrFindChar(const char* s, char c);
// Cuts s at every "," and parses the texts before and after the first one (12,34 gives 12, 34).
void StrSplitPair(char* s, int* first, int* second);
// n as "%d"; the buffer holds at least 12 characters.
char* StrFromInt(char* buffer, int n);
// Codes 1..31 are skipped, "-" anywhere negates, digits accumulate; anything else ends the
// number. The magnitude is capped at 32,767.
int StrToInt(const char* s);
