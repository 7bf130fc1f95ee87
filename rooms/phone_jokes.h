// The phone's jokes: a random joke in a spoken balloon centred in the room, its answer after a
// click, and the click wait they and the question book share. The wait runs only while both
// click-wait flags are set; deactivating the program clears them, so a waiting joke gives up.
#pragma once

#include "win/types.h"

inline constexpr int kJokeFirst = 13501, kJokeCount = 124;
inline constexpr int kJokeAnswerOffset = 500; // the answer to joke J is string and sound J + 500
inline constexpr int kJokeEndSound = 13500;
inline constexpr int kJokeClickHere = 30006; // appended to every balloon text
inline constexpr int kJokeTextSize = 256;

// Whether the phone may tell the joke with this string id (eight are never told).
int RoomJokeIsTold(int id);
// Tells one joke and its answer, each waiting for a click.
void RoomPhoneJoke();
// A message loop until the left button is pressed (0; the press is not dispatched) or the wait
// ends (1): a flag cleared, or WM_QUIT, which is posted again for the main loop.
int RoomWaitForClick();

// The joke flag and the question book's fun-fact wait flag: both set on activation, cleared on
// deactivation. The program starts active, so both start set.
void RoomClickWaitsSet(int on);
void RoomJokeFlagSet(int on);
int RoomJokeFlagGet();
void RoomFunFactWaitSet(int on);
int RoomFunFactWaitGet();
