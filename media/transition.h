// Picture transitions: the picture shown in a rectangle of a target device context is replaced by
// the picture of a source device context a little at a time, in one of fifteen families of
// effects (blinds, boxes, slides, wipes, spirals...). TransRun is modal: it arms a thread timer
// and runs its own message loop, one step per tick, until the family is done or TransStop is
// called. Every drawing is a plain GDI copy between the two device contexts.
//
// Only one transition runs at a time. The caller zero-fills a TransitionState, sets the target
// rectangle and keeps the record until TransRun returns.
#pragma once

#include <array>
#include <cstdint>

#include "win/types.h"

// A transition code: family in bits 0-7, variant in bits 8-12, speed in bits 13-15. The speeds
// run from 0xA000 (slowest) to 0x2000 (fastest); any other speed value runs as 0x4000.
using TransitionCode = uint32_t;

constexpr TransitionCode kTransFamilyMask = 0x00FF;
constexpr TransitionCode kTransVariantMask = 0x1F00;
constexpr TransitionCode kTransSpeedMask = 0xE000;
constexpr int kTransVariantShift = 8;

constexpr TransitionCode kTransSpeedSlowest = 0xA000;
constexpr TransitionCode kTransSpeedSlow = 0x8000;
constexpr TransitionCode kTransSpeedMedium = 0x6000;
constexpr TransitionCode kTransSpeedMiddle = 0x4000;
constexpr TransitionCode kTransSpeedFastest = 0x2000;

// The transitions that the About box and the picture show choose from, and their speeds, slowest
// first. A caller runs speed | code.
constexpr std::array<TransitionCode, 50> kTransCodes = {
    0x0001,                                                 // vertical blinds
    0x1302, 0x1402,                                         // box in, out
    0x0203, 0x0303, 0x0403, 0x0103,                         // staggered blinds
    0x0204, 0x0304, 0x0404, 0x0104, 0x0604, 0x0504, 0x0804, // slides
    0x0704,                                                 //
    0x0005,                                                 // black flash
    0x0206, 0x0306, 0x0406, 0x0106,                         // ragged wipes
    0x0907, 0x0A07,                                         // random rows, columns
    0x0F09, 0x1009, 0x1109, 0x1209,                         // spirals
    0x0B0A, 0x0C0A, 0x0D0A, 0x0E0A,                         // splits
    0x020C, 0x030C, 0x040C, 0x010C, 0x060C, 0x050C, 0x080C, // uncovers
    0x070C,                                                 //
    0x000D,                                                 // cascade
    0x090E, 0x0A0E,                                         // combs
    0x020F, 0x030F, 0x040F, 0x010F, 0x060F, 0x050F, 0x080F, // wipes
    0x070F,                                                 //
    0x0010,                                                 // flash
};
constexpr std::array<TransitionCode, 5> kTransSpeeds = {
    kTransSpeedSlowest, kTransSpeedSlow, kTransSpeedMedium, kTransSpeedMiddle, kTransSpeedFastest};

// One running transition. The caller zero-fills it and sets targetX, targetY, width and height
// (each size at least 1); TransRun sets the device contexts, the code and the source origin, and
// the family sets the interval, the band sizes and its work words.
struct TransitionState {
    HDC target;
    HDC source;
    TransitionCode code;
    int32_t targetX, targetY; // the rectangle's top-left corner in the target device context
    int32_t sourceX, sourceY; // the matching corner in the source device context
    int32_t width, height;
    uint32_t steps;    // steps that reported not done
    uint32_t interval; // timer period in milliseconds
    int32_t xStep, yStep;
    int32_t work[8];
    HGLOBAL memory; // a block a family allocates, freed when the transition ends
    void* locked;   // its address while locked
};

// Runs the transition code from source onto target; module is not used. 1 once it has ended
// (completed, or stopped by TransStop or a quit request), 0 when no timer could be armed. A
// WM_QUIT that arrives meanwhile stops the transition and is posted again for the caller's loop.
BOOL TransRun(TransitionCode code, HDC target, HDC source, HINSTANCE module,
              TransitionState* state);
// Ends the running transition after the current pass of its loop (a tick already pending still
// takes its step).
void TransStop();
// One step of the state's family: 1 done, 0 not done (the step count grows). A family or variant
// that does not exist, or an empty rectangle, is done at once without drawing.
BOOL TransStep(TransitionState* state);
// Copies a rectangle from the source to the target device context (SRCCOPY), clipped to the
// state's target rectangle; all coordinates are absolute device coordinates.
void TransBlit(int x, int y, int width, int height, int sourceX, int sourceY,
               const TransitionState* state);

// The busy mark: set by a caller around its TransRun, so that its handlers know a transition is
// running and must stop it (and post their command again) instead of closing.
BOOL TransIsBusy();
void TransSetBusy();
void TransClearBusy();
