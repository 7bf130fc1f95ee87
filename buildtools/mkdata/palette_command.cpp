// mkdata palette COLOURS.txt NAME OUT.pal
//
// A palette file of one palette named NAME: a version chunk, the palette's name, its colours
// and an end chunk. Each chunk is {16-bit length, 8-bit type, data}. COLOURS.txt holds one
// colour a line: index, red, green, blue and a name; indices count up from 0 without gaps.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "mkdata.h"

namespace mkdata {

int CommandPalette(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkdata palette COLOURS.txt NAME OUT.pal\n");
        return 2;
    }
    std::ifstream in(args[0]);
    if (!in) {
        std::fprintf(stderr, "mkdata: cannot read %s\n", args[0].c_str());
        return 1;
    }
    std::vector<uint8_t> colours;
    std::string line;
    int count = 0;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
        std::istringstream fields(line);
        int index = -1, r = -1, g = -1, b = -1;
        if (!(fields >> index >> r >> g >> b) || index != count || r < 0 || r > 255 || g < 0 ||
            g > 255 || b < 0 || b > 255) {
            std::fprintf(stderr, "%s:%d: index %d, then red, green and blue 0..255 expected\n",
                         args[0].c_str(), n, count);
            return 1;
        }
        colours.insert(colours.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 0});
        ++count;
    }
    std::vector<uint8_t> file;
    auto chunk = [&](uint8_t type, const std::vector<uint8_t>& data) {
        file.push_back(uint8_t(data.size())), file.push_back(uint8_t(data.size() >> 8));
        file.push_back(type);
        file.insert(file.end(), data.begin(), data.end());
    };
    chunk(1, {3, 0}); // version 3
    std::vector<uint8_t> name(args[1].begin(), args[1].end());
    name.push_back(0);
    chunk(4, name);
    std::vector<uint8_t> block = {uint8_t(count), uint8_t(count >> 8)};
    block.insert(block.end(), colours.begin(), colours.end());
    chunk(3, block);
    chunk(254, {});
    std::string error;
    if (WriteFileAtomic(args[2], file, error)) return 0;
    std::fprintf(stderr, "mkdata: %s: %s\n", args[2].c_str(), error.c_str());
    return 1;
}

} // namespace mkdata
