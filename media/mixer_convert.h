// Conversion of a wave's PCM samples to a mixer session's format: 8-bit unsigned samples with the
// session's channels and rate.
#pragma once

#include <cstdint>

#include "win/multimedia.h"

// The largest converted wave, so that a crafted rate cannot ask for gigabytes.
inline constexpr uint64_t kMixerMaxWaveBytes = 64u << 20;

// Converts length bytes of 8- or 16-bit samples of one or two channels at the wave's rate into a
// new block (free it with delete[]) of whole frames of the session's format; its byte count goes
// to outLength. Null for a format it cannot take (other widths, no or more than two channels, a
// rate of 0), for a result of no frames or above kMixerMaxWaveBytes, or when memory is short.
//
// Bits: a 16-bit sample s becomes s / 256 + 128. Channels: mono is doubled, stereo averaged.
// Rate: a session rate that is a whole multiple of the wave's steps linearly from each frame
// towards the next and repeats the last; a wave rate that is a whole multiple of the session's
// averages each group of frames, the last output frame copying the first of its group; any other
// ratio is resampled by linear interpolation at the exact position of each output frame.
uint8_t* MixerConvert(const PCMWAVEFORMAT& wave, const uint8_t* data, uint32_t length,
                      const PCMWAVEFORMAT& session, uint32_t* outLength);
