// The word puzzler: a hidden word names a large picture under a grid of tiles. The child guesses
// letters with the keyboard; every right letter is filled in, every wrong letter and every
// uncovered tile costs a try, and the game ends when the word is complete or the tries run out.
// The level room 16027 picks Easy, Tough or Mind Bender and enters the game room 16020. Words and
// pictures come from the sticker libraries of the current side: strings 1-16 (levels 1 and 2) or
// 51-66 (level 3) name the "TIFF" pictures "BIG1" to "BIG16".
#pragma once

#include "win/types.h"
#include "win/user.h"

struct PictureDoc;

inline constexpr int kRoomPuzzlerLevels = 16027, kRoomWordPuzzler = 16020;
inline constexpr int kPuzzlerWordMax = 79;
// The two blocks kept for the game while its room is up, under the game room's tag.
inline constexpr int kPuzzlerBlockSize = 540591, kPuzzlerBlockTag = kRoomWordPuzzler;

struct PuzzlerGame {
    int level; // 1-3
    char word[kPuzzlerWordMax + 1];
    char shown[kPuzzlerWordMax + 1];
    int triesLeft;
    int over;
    HWND window;      // the game room while it is up
    PictureDoc* page; // the page with the tiles, null when it did not open
    HFONT triesFont, wordFont;
};

PuzzlerGame& PuzzlerState();

// The message loop's hook: a key-down while the game room is up goes to the room (nonzero).
int PuzzlerKeyHook(MSG* msg);
// The picture control's hook: a press uncovers the tile under it, a key guesses.
void PuzzlerPictureHook(HWND control, LPARAM value, UINT event);

void PuzzlerOpenPage(HWND room);
// A word and its picture from the side's sticker libraries, each tried at most once from a random
// one; 0 when none of them has a word.
int PuzzlerChooseWord(HWND room);
void PuzzlerStartGame(HWND room);
// Covers (cover 1) or uncovers every tile.
void PuzzlerShowTiles(HWND room, int cover);
void PuzzlerGuessLetter(HWND room, WPARAM key);
void PuzzlerSpendTries(HWND room, int change);
void PuzzlerEndGame(HWND room, int won);
// Loads the first word of the library from start on (wrapping from 16 to 1) into buffer
// (kPuzzlerWordMax + 1 characters); the picture number n, or 0 without a word.
int PuzzlerFindWord(HMODULE library, int start, char* buffer);
// a-z and the Latin-1 small letters in capitals; every other byte as it is.
unsigned char PuzzlerUpperCase(unsigned char letter);
void PuzzlerMakeFonts(HWND room);

INT_PTR CALLBACK BookPuzzlerLevelDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK BookWordPuzzlerDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
