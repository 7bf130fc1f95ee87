// Video files read through FFmpeg's libraries for MCI: the first video stream decoded frame by
// frame, the first audio stream turned into 16-bit PCM on the way, frames scaled to 32-bit
// pixels. Files are outside input: sizes, rates and counts are checked before use, and every
// read goes through the decoder's own I/O (no network or other protocols).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace winlayer {

struct VideoDecoder;

struct VideoInfo {
    int width = 0, height = 0;
    int rateNum = 0, rateDen = 1; // frames per second as a fraction
    int sampleRate = 0;           // 0 without sound
    int channels = 0;             // 1 or 2
};

// The file or the bytes (which must outlive the decoder) with their first frame decoded; null
// with an MCIERR code in error when they can't be played.
VideoDecoder* VideoOpenFile(const std::string& hostPath, unsigned& error);
VideoDecoder* VideoOpenMemory(const uint8_t* data, size_t size, unsigned& error);
void VideoClose(VideoDecoder* video);
const VideoInfo& VideoGetInfo(const VideoDecoder* video);

// Decodes one more frame into the queue of frames ahead (the open decodes the first); the sound
// met on the way is kept. False at the end of the video or when it stops decoding.
bool VideoDecodeNext(VideoDecoder* video);
// The sound decoded so far and not yet taken: interleaved samples at the info's rate.
std::vector<int16_t> VideoTakeSound(VideoDecoder* video);
size_t VideoFramesAhead(const VideoDecoder* video);
// The first frame ahead becomes the current frame; false when none is ahead.
bool VideoAdvance(VideoDecoder* video);
// The current frame scaled to width x height, 0x00RRGGBB pixels, rows top-down; false before
// the first advance.
bool VideoScaleFrame(VideoDecoder* video, int width, int height, std::vector<uint32_t>& pixels);

} // namespace winlayer
