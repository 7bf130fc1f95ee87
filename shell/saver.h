// The screen saver's state and the calls the rest of the program makes of it: the idle time, the
// arming switch, the step from long operations and the next clip module.
#pragma once

#include <cstddef>

#include "win/types.h"
#include "win/user.h"

struct AnimStage;

struct SaverState {
    AnimStage* stage;   // the running saver's stage (none while idle)
    void* clip;         // the clip built on it
    DWORD idleTime;     // milliseconds; 0 switches the saver off
    DWORD lastActivity; // tick of the last activity or saver switch
    int armed;          // the TV room disarms the clock
    int moduleCounter;  // 1..10, the next clip module
};

const SaverState& SaverGetState();
// Stores the idle time after which the saver starts (0: off).
void SaverSetIdleTime(DWORD milliseconds);
void SaverEnable(int armed);
int SaverIsEnabled();
// Starts an animation: a stage over the current room with clip 1 of the next clip module.
// Nothing while moving toys run or a saver runs; a start that finds no room, too little memory
// or a window that cannot be attached keeps its stage without a clip (the saver runs, nothing
// animates).
void SaverStart(int);
// Ends a running saver: sounds stopped, sprites erased, the stage destroyed.
void SaverStop();
// Advances a running saver's animation one tick and gives 0; else frame unchanged.
int SaverStep(int frame);
// The message loop's call after every look at the queue while idle work is pending (msg null
// when none was taken): activity stops the saver and restarts the idle time; the idle time
// starts it, and every 30 seconds a running saver moves on to the next module; then one step.
void SaverOnMessage(const MSG* msg, int got);
// The tick of a running saver's next deadline, its next frame or the switch to the next module:
// 1, or 0 when none runs.
int SaverFrameDue(DWORD* tick);
// Records the running saver's stage and the clip built on it (both null when none runs).
void SaverSetAnimation(AnimStage* stage, void* clip);
// The path of the next clip module (CD folder + string 26066 with the counter); the counter
// goes on, back to 1 after 10. 0 when the path does not fit.
int SaverNextModule(char* path, size_t size);
