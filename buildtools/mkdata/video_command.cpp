// mkdata video-frames NAME WIDTH HEIGHT FRAMES CHANNEL OUT_FOLDER ROWS.tsv
//
// The frames (OUT_FOLDER/frame001.ppm, ...) and the sound (OUT_FOLDER/sound.wav) of a short
// video that the build then encodes with ffmpeg: channel 0 is the opening film (the program's
// title with a bouncing ball), channels 1-7 the TV channels (a thing of the channel crossing a
// landscape). Every frame shows its number's code colour in a 16 x 16 square at (4, 4): red
// 40 + 5 x frame, green 200, blue 30 x channel, which no other pixel of the frame has; ROWS.tsv
// gets one region-table row per frame:
//   video  NAME  x  y  RRGGBB  frame N
// (the square's middle and its colour). The sound lasts as long as the frames at 12 frames a
// second.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mkdata.h"
#include "page_shapes.h"
#include "wave_synth.h"

namespace mkdata {

constexpr int kVideoFramesPerSecond = 12;

int CommandVideoFrames(const std::vector<std::string>& args) {
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: mkdata video-frames NAME WIDTH HEIGHT FRAMES CHANNEL "
                             "OUT_FOLDER ROWS.tsv\n");
        return 2;
    }
    const std::string& name = args[0];
    const int w = std::atoi(args[1].c_str()), h = std::atoi(args[2].c_str());
    const int frames = std::atoi(args[3].c_str()), channel = std::atoi(args[4].c_str());
    if (w < 32 || h < 32 || w > 640 || h > 480 || frames < 1 || frames > 42 || channel < 0 ||
        channel > 7) {
        std::fprintf(stderr, "mkdata: video %s: bad size, frame count or channel\n", name.c_str());
        return 1;
    }
    std::string rows, error;
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / frames;
        std::string body = SceneSvg(500 + channel, w, h, false);
        if (channel == 0) {
            const double bounce = std::fabs(std::sin(t * 3 * M_PI));
            body += ThingSvg("ball", w * (0.15 + 0.7 * t), h * (0.8 - 0.45 * bounce), h * 0.16,
                             "#e8302a");
            char title[400];
            std::snprintf(title, sizeof title,
                          "<text x='%d' y='%d' font-family='DejaVu Sans' font-weight='bold' "
                          "font-size='%d' text-anchor='middle' fill='#2f7fe0' stroke='#000' "
                          "stroke-width='1'>Art Daubel 2</text>",
                          w / 2, h / 3, h / 8);
            body += title;
        } else {
            body += ThingSvg(kThings[size_t(channel * 2) % kThingCount], w * (0.1 + 0.8 * t),
                             h * 0.55, h * 0.3, FillColour(channel));
            char number[300];
            std::snprintf(number, sizeof number,
                          "<text x='%d' y='%d' font-family='DejaVu Sans' font-weight='bold' "
                          "font-size='%d' text-anchor='end' fill='#fff' stroke='#000' "
                          "stroke-width='1'>%d</text>",
                          w - 8, h / 5, h / 6, channel);
            body += number;
        }
        Picture p = DrawSvg(body, w, h);
        PictureFlatten(p, 0xFFFFFF);
        const uint8_t code[3] = {uint8_t(40 + 5 * f), 200, uint8_t(30 * channel)};
        for (size_t i = 0; i < p.rgba.size(); i += 4)
            if (p.rgba[i + 1] == 200 && p.rgba[i + 2] == code[2] && p.rgba[i] >= 40)
                p.rgba[i + 1] = 201; // no pixel takes any frame's code
        for (int y = 4; y < 20; ++y)
            for (int x = 4; x < 20; ++x) std::memcpy(p.at(x, y), code, 3);
        std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        std::vector<uint8_t> bytes(ppm.begin(), ppm.end());
        for (size_t i = 0; i < p.rgba.size(); i += 4)
            bytes.insert(bytes.end(), p.rgba.begin() + long(i), p.rgba.begin() + long(i + 3));
        char file[32];
        std::snprintf(file, sizeof file, "/frame%03d.ppm", f + 1);
        if (!WriteFileAtomic(args[5] + file, bytes, error)) {
            std::fprintf(stderr, "mkdata: %s%s: %s\n", args[5].c_str(), file, error.c_str());
            return 1;
        }
        char row[160];
        std::snprintf(row, sizeof row, "video\t%s\t12\t12\t%02X%02X%02X\tframe %d\n", name.c_str(),
                      code[0], code[1], code[2], f);
        rows += row;
    }
    // The sound: a little tune, one note a quarter of a second, as long as the film.
    const int millis = frames * 1000 / kVideoFramesPerSecond;
    static const int notes[] = {523, 587, 659, 698, 784, 880, 988, 1047};
    std::string recipe;
    for (int at = 0, i = 0; at < millis; at += 250, ++i) {
        const int length = std::min(250, millis - at);
        recipe += (recipe.empty() ? "" : " | ") + std::string("triangle ") +
                  std::to_string(notes[(i * (channel + 2)) % 8]) + " = " + std::to_string(length) +
                  " 0.4 decay";
    }
    std::vector<uint8_t> samples;
    if (!SynthRecipe(name, recipe, samples, error) ||
        !WriteFileAtomic(args[5] + "/sound.wav", WaveFile(samples), error) ||
        !WriteFileAtomic(args[6], std::vector<uint8_t>(rows.begin(), rows.end()), error)) {
        std::fprintf(stderr, "mkdata: video %s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

} // namespace mkdata
