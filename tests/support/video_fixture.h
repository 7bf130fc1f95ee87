// Small video files made with the ffmpeg program for the tests of MCI and of the rooms that
// play videos. Frame k of a made video of code c is one flat colour, FrameColour(k, c), so that a
// probe tells which file and frame a window shows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace videofix {

inline uint32_t FrameColour(int k, int code = 8) {
    uint32_t r = static_cast<uint32_t>(k * 40 % 256), g = static_cast<uint32_t>(16 * code),
             b = 255 - r;
    return r << 16 | g << 8 | b;
}

// Whether two 0x00RRGGBB colours are within a lossy codec's error in every channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

struct VideoMaking {
    int width = 32, height = 24;
    int fps = 10;
    int frames = 10;
    bool lossless = true; // raw BGR frames; else MJPEG as the data build makes
    bool sound = false;   // 22050 Hz mono PCM for the length of the video
    int code = 8;         // the green of every frame is 16 x code (0..15)
};

// Writes an AVI file at path; true when ffmpeg made it.
inline bool MakeVideo(const std::string& path, const VideoMaking& v) {
    char command[1024];
    std::string codec =
        v.lossless ? "-c:v rawvideo -pix_fmt bgr24" : "-c:v mjpeg -q:v 2 -pix_fmt yuvj420p";
    char sound[160] = "";
    if (v.sound)
        std::snprintf(sound, sizeof sound,
                      "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=%.3f "
                      "-c:a pcm_s16le -ac 1 ",
                      static_cast<double>(v.frames) / v.fps);
    std::snprintf(command, sizeof command,
                  "ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                  "\"color=c=black:s=%dx%d:r=%d,format=rgb24,"
                  "geq=r='mod(N*40\\,256)':g='%d':b='255-mod(N*40\\,256)'\" %s"
                  "-frames:v %d %s -fflags +bitexact -flags:v +bitexact \"%s\"",
                  v.width, v.height, v.fps, 16 * v.code, sound, v.frames, codec.c_str(),
                  path.c_str());
    return std::system(command) == 0;
}

// An AVI file with half a second of sound and no picture.
inline bool MakeSoundOnly(const std::string& path) {
    std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                          "sine=frequency=440:sample_rate=22050:duration=0.5 -c:a pcm_s16le \"" +
                          path + "\"";
    return std::system(command.c_str()) == 0;
}

} // namespace videofix
