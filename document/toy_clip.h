// Clips: sprites with frames, child sprites, frame offsets, a script and a sound, built from a
// clip module (a resource-only ".toy" module loaded as a data file for one use) onto an
// animation stage, and the modal players that run a clip or fly one bitmap over a window.
//
// A module names everything by its clip number: the top clip is 1, the children of clip n are
// n x 10 + 1, n x 10 + 2, ... Frame i of clip n is the bitmap "TIF_<n><letter>" (A for frame 1,
// up to Z), its frame offsets the "OFFSETS" resource "OFF_<n>" (a signed 16-bit count, then the
// x, y pairs), its script the string n. Strings 1000-1004 of the top clip: sound loop, frame
// count, children switch, sound name, no restart of the sound at repeats. Modules are outside
// data: a resource that is missing or cut short leaves the defaults, never a read past it.
#pragma once

#include "win/types.h"

struct AnimStage;

inline constexpr int kToyClipMaxFrames = 26; // frame letters A..Z
inline constexpr int kToyClipScriptBytes = 1024;
inline constexpr int kToyClipStringLoop = 1000;
inline constexpr int kToyClipStringFrames = 1001;
inline constexpr int kToyClipStringChildren = 1002;
inline constexpr int kToyClipStringSound = 1003;
inline constexpr int kToyClipStringNoRestart = 1004;

// Builds clip number clip of the module on the stage: a top clip (parent 0) at (x, y) with its
// sound, or a child of the parent sprite. forPlayer marks a build for the moving-toy player (its
// sound restarts at every repeat). The sprite id, or 0 when no frame could be made (a top clip
// without a sprite starts no sound).
int ToyClipBuild(AnimStage* stage, int parentId, int clip, int x, int y, HMODULE module,
                 int forPlayer);
// Plays a clip in the window until it ends or the left button changes (with waitForClick, a
// button held at the start ends the play when released). Without a stage one is made; without a
// module the file is loaded as a data file; without a sprite id clip 1 is built at (x, y). Then
// removes the sprites, stops every sound, destroys the stage and frees the module.
void ToyClipPlayModal(HWND window, int x, int y, const char* moduleFile, int waitForClick,
                      HMODULE module, int spriteId, AnimStage* stage);
// Flies the module's bitmap by the script over the visible window (with an inclusive screen
// rectangle: on the stage's own topmost popup there) until the script ends or the left button is
// down. A given stage keeps the sprite; a temporary one is cleared and destroyed.
void ToyPlayBitmapScript(HWND window, const RECT* rect, HMODULE module, int bitmapId,
                         AnimStage* stage, const char* script);
// The notify callback of a clip's sound: plays the sound of the notify data's name again (value 1
// non-zero loops it; value 2 is the channel it was started on).
void ToyClipReplaySound(int id, const char* name, int value1, int value2);
