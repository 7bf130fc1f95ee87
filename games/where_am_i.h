// Where am I (room 16026): a geography book of eight maps. The first object after a map's page
// is the thing hidden on it, the next three are wrong guesses, and all of them are offered, in
// random order, in the four candidate boxes below the map; further objects are scenery hidden
// with them. The right candidate solves the page: the wrong objects go, the right one and the
// scenery show on the map and the map's moving toys play. Seven continent buttons tell a spoken
// fun fact in the wide balloon and wait for a click.
#pragma once

#include "win/types.h"

struct PictureObject;

inline constexpr int kRoomWhereAmI = 16026;
inline constexpr UINT kWherePageFormat = 26021; // "world_%02u.art"
inline constexpr int kWhereCover = 7200, kWhereInstruction = 7201;
inline constexpr int kWhereFirstCandidate = 7202, kWhereCandidates = 4;
inline constexpr int kWhereFirstContinent = 7206, kWhereLastContinent = 7212;
// A continent k's fact is string k + 7 and then k + 14; its voice is sound k + 7.
inline constexpr int kWhereFactOffset = 7, kWhereFactMoreOffset = 14;
// The longest fun-fact text, the closing line included.
inline constexpr int kWhereFactChars = 512;

INT_PTR CALLBACK BookWhereAmIDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// Puts the n-th object after the page into a random free candidate slot (100 draws, then the
// first free one; nothing when all are taken). For n = 0 it first seeds the random generator
// with the time and takes the object's image as the right answer.
void WhereAddAnswer(int n, PictureObject* object);
// The candidate slot's object, null when it is empty or i is out of range.
PictureObject* WhereSlotObject(int i);
// Empties the four slots and forgets the right answer.
void WhereEmptySlots();
// A candidate box's hook: on a press, the right answer says "GOODANSWER3" and sends the answer
// command of the current side to the room; a wrong one says "WRONGANSWER2".
void WhereAnswerHook(HWND control, LPARAM value, UINT event);
// Tells continent button k's fun fact in the wide balloon, centred, and waits for a click (or
// for the program to lose activation). 0, with nothing changed, when a part of the fact is
// missing.
int WhereTellFunFact(HWND room, int k);

// The fun-fact wait flag: the click wait runs only while it is set; the main window clears it
// when the program is deactivated and sets it when activated again.
int FunFactWaitGet();
void FunFactWaitClear();
void FunFactWaitSet();
