// Drawings of the pages made by code: things (a star, a house, a fish...) and scenes as SVG
// text, drawn through librsvg, and a small deterministic random generator for their places.
#pragma once

#include <cstdint>
#include <string>

#include "mkdata.h"

namespace mkdata {

// The names of the things ThingSvg draws.
inline const char* const kThings[] = {"star", "heart", "house", "tree", "apple",
                                      "fish", "cat",   "car",   "boat", "flower",
                                      "sun",  "ball",  "kite",  "moon", "balloon"};
constexpr int kThingCount = sizeof kThings / sizeof kThings[0];

// A thing of the kind centred at (cx, cy), about size pixels across, filled with the colour
// ("#rrggbb") and outlined in black.
std::string ThingSvg(const std::string& kind, double cx, double cy, double size,
                     const std::string& fill);
// A landscape of the width and height: sky, hills, a sun and trees, varied by the seed. In line
// art everything is white with black outlines.
std::string SceneSvg(int seed, int width, int height, bool lineArt);
// The SVG document of the body; the drawn picture (failures are reported and end the tool).
Picture DrawSvg(const std::string& body, int width, int height);
// A bright fill colour by number.
std::string FillColour(int n);

// A linear congruential generator: the same seed, the same numbers on every machine.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    int Next(int below) {
        state = state * 1664525u + 1013904223u;
        return below > 0 ? int((state >> 8) % uint32_t(below)) : 0;
    }
};

} // namespace mkdata
