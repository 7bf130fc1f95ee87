// The moving-toy player: the toys of a picture and the clips placed on it, animated on one stage
// over the picture window while the shell's idle work ticks it. The toys tool captures the
// picture, adds each toy object and each placed clip, then starts the player; stopping it
// repaints the picture and destroys the stage.
#pragma once

#include "win/types.h"

struct AnimStage;
struct PictureObject;

struct ToyPlayerState {
    AnimStage* stage; // null when none
    int running;
};

const ToyPlayerState& ToyPlayerGetState();
// Makes the stage when missing and gives it the bitmap as its background (the stage takes it);
// AnimSetBackground's result.
int ToyPlayerCapture(HWND window, HBITMAP bitmap);
// Makes the stage when missing, restarts the clocks, starts the clips' sounds again and runs.
void ToyPlayerStart();
// When running: repaints the window's current picture onto the stage, removes every sprite and
// destroys the stage.
void ToyPlayerStop(HWND window);
// The same whether running or not: a stage made by a start that failed part way goes too.
void ToyPlayerDiscard(HWND window);
// Adds the object, rendered alone, as a sprite that jumps onto its place at the first tick; text
// objects are left out (1). 0 when the object cannot be rendered.
int ToyPlayerAddObject(PictureObject* object);
// Adds clip 1 of the module file at (x, y), restarting at its end; 1 when a sprite was made.
int ToyPlayerAddClip(int x, int y, const char* moduleFile);
void ToyPlayerTick();
int ToyPlayerIsRunning();
