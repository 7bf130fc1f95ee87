// Effect sounds made by recipe, and speech made with espeak-ng, as 8-bit unsigned mono samples
// at kWaveRate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// A recipe is a sequence of segments separated by "|", each
//   WAVE FROM TO MILLISECONDS VOLUME [decay]
// WAVE is sine, square, triangle, saw, noise or rest; FROM and TO are frequencies in Hz (a
// chord is "440+550+660"; TO "=" keeps FROM), swept linearly; for noise they are the cut-off of
// its low-pass filter. VOLUME is 0..1; "decay" lets the segment fade away instead of holding.
// The noise generator is seeded from the sound's name, so a recipe always gives the same bytes.
bool SynthRecipe(const std::string& name, const std::string& recipe, std::vector<uint8_t>& samples,
                 std::string& error);

// Speaks each text with espeak-ng (a fixed voice and speed), a few at a time; the results are
// kept in the cache folder under a hash of the text, so unchanged texts are not spoken again.
bool SpeakTexts(const std::vector<std::string>& texts, const std::string& cacheFolder,
                std::vector<std::vector<uint8_t>>& samples, std::string& error);

// The 8-bit samples of a PCM WAVE file of 8 or 16 bits and one channel at kWaveRate or twice
// it (16-bit samples become s / 256 + 128, without dither; pairs are averaged).
bool WaveSamples8(const std::vector<uint8_t>& file, std::vector<uint8_t>& samples);

} // namespace mkdata
