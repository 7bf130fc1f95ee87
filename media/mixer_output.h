// The wave mixer's output engine: the ring of output blocks, the stream positions, the fill, the
// pump, activation and the two remix modes. It works on the active session.
#pragma once

#include <cstdint>

#include "media/mixer_session.h"
#include "win/types.h"

// Mixes the next block of the stream from the mix position; with write, appends it to the
// in-flight list and writes it. 1 when it filled the block, 0 when nothing is left to play.
int MixerFillBlock(MixerBlock* block, int write);
// The play position: the device's corrected byte position, or the clock's.
uint32_t MixerGetPosition(HWAVEOUT device, int fromDevice);
// Sets the clock, the device correction and the mix position so that all read position now.
void MixerSetPosition(uint32_t position);
int MixerRemixReset(uint32_t position, MixerChannel* play);
int MixerRemixNoReset(uint32_t position, MixerChannel* play);
// Fills and writes free blocks until none is free or nothing is left to play.
void MixerWriteFreeBlocks();
// 1 while any block is not yet both free and done.
int MixerOutputBusy();
int MixerAnyInFlight();
LRESULT CALLBACK MixerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Closes the device of the active session (its position kept) and releases the blocks.
void MixerCloseDevice(MixerSession* session);
