// Hidden letters (room 16022): the letters of a word are coded in the page's pixels, each cut into
// up to 16 pieces. A letter pixel has a red other than 0 and a printable green (the letter); red
// and blue each count 1-100, 101-150, 151-200 and 201-255 as their own bands. Red names the
// letter's slot (red below 100 shows the unfound piece blue, 100 or more hides it), blue the
// piece; markers (red 201-220, on rows that are multiples of 5) define the word. The child finds
// the letters in order by pressing their pieces; found pieces show magenta, the letters found so
// far are spelled in 8902, and the solved page becomes its finished drawing.
#pragma once

#include <cstdint>

#include "win/types.h"

struct ImageFrame;

inline constexpr int kRoomHiddenLetters = 16022;
inline constexpr int kLettersSlots = 20;
inline constexpr int kLettersPieces = 16;

struct LetterSlot {
    uint8_t letter;
    uint8_t piecesLeft;
    uint16_t mask; // bit n set while piece n is hidden
};

struct LettersTable {
    LetterSlot slots[kLettersSlots];
    int used;    // slots in use
    int current; // the slot of the letter to find now
};

const LettersTable& LettersState();

// The number of a red or blue value within its band (1-100, 101-150, 151-200, 201-255), 1-based;
// 0 gives 0.
int LettersBandNumber(uint8_t value);
// Empties the table.
void LettersClear();
// Reads the word from the markers on every fifth row of an RGB page (anything else: an empty
// word). The current slot is the first slot that has a letter.
void LettersScan(ImageFrame* page);
// After a piece was found: a finished current letter plays "GOODANSWER1" and moves on
// to the next letter still to find; a solved page is shown finished with "GOODANSWER3".
void LettersCheckDone(HWND room);
// 8902 spells the letters up to and including the current one.
void LettersShowWord(HWND room);
void LettersShowPage(HWND room, int cover);
void LettersMakeFont(HWND room);
void LettersShowAnswer(HWND room);
// Turns the current page into its finished drawing in place (no undo).
void LettersMakeLineArt();
void LettersResetToggles(HWND room);

void LettersPictureHook(HWND control, LPARAM value, UINT event);
// The display row filter while a page shows: found pieces magenta, hidden ones blue or white.
void LettersRowFilter(const uint8_t* source, uint8_t* target, int count, int pixelType);

INT_PTR CALLBACK BookLettersDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
