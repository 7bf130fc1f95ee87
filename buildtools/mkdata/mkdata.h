// mkdata: writes the built-in data set from the sources in data/.
//
// Each command of the tool makes one kind of output (a picture, a cursor, the sound files, the
// setup file); the build runs one command per output so that a change rebuilds only what it
// touches. Every output is a pure function of its inputs: two runs give the same bytes.
// Failures are reported on stderr and give exit status 1; no output is left half written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// A picture in 8-bit red, green, blue and alpha, rows top-down, not premultiplied.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
    uint8_t* at(int x, int y) { return rgba.data() + (size_t(y) * width + x) * 4; }
};

// Rasterises an SVG file at its own size (or width x height when both are above 0).
bool SvgRender(const std::string& path, int width, int height, Picture& out, std::string& error);

// The same for a drawing held in memory.
bool SvgRenderText(const std::string& svg, int width, int height, Picture& out, std::string& error);

// Flattens the picture over an opaque colour (0xRRGGBB).
void PictureFlatten(Picture& picture, uint32_t background);

// The display palette's index nearest to each pixel, rows top-down; no pixel gets the index
// avoid (when it is 0 or more) unless it has exactly that index's colour and is transparent.
std::vector<uint8_t> PictureToDisplayIndices(const Picture& picture, int avoid = -1);
// The colour of a display palette index, 0xRRGGBB.
uint32_t DisplayColour(int index);

// Bitmap files: 8 bits per pixel over the display palette (RLE8-compressed on request), or 24
// bits. The colour table of an 8-bit file holds the display palette, so the picture shows its
// colours both through DIB_PAL_COLORS and through its own table.
std::vector<uint8_t> BmpFromIndices(int width, int height, const std::vector<uint8_t>& indices,
                                    bool rle8);
std::vector<uint8_t> BmpFromPicture(const Picture& picture);
// A toy's picture: 8 bits over the display palette, its transparent parts (and the top-left
// pixel, whatever it holds) the key colour magenta, which no other pixel takes.
constexpr int kToyKeyIndex = 10 + 36 * 5 + 5; // magenta in the colour cube
std::vector<uint8_t> ToyBmp(Picture picture);
// A panel button's picture, drawn whole on the button: 8 bits over the display palette,
// flattened over the button face's light gray.
std::vector<uint8_t> ButtonBmp(Picture picture);

// Cursor and icon files of one 32 x 32 image with its mask. Cursors are monochrome: opaque pixels
// are black or white by their lightness; icons keep their colours.
std::vector<uint8_t> CursorFile(const Picture& picture, int hotX, int hotY);
std::vector<uint8_t> IconFile(const Picture& picture);

// A WAVE file of 8-bit unsigned mono samples.
constexpr int kWaveRate = 11025;
std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& samples);

// Writes through a temporary file and a rename, so an interrupted build leaves no partial file.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error);
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

// The SVG document of frame (from 0) of a clip of the kind (ball, flower, bird, fish), w x h
// pixels, coloured by the clip's name.
std::string ClipFrameSvg(const std::string& kind, int frame, int w, int h, const std::string& name);

// The commands.
int CommandPicture(const std::vector<std::string>& args);
int CommandCursor(const std::vector<std::string>& args);
int CommandProgressCursor(const std::vector<std::string>& args);
int CommandIcon(const std::vector<std::string>& args);
int CommandBitmapScript(const std::vector<std::string>& args);
int CommandWave(const std::vector<std::string>& args);
int CommandPalette(const std::vector<std::string>& args);
int CommandRegions(const std::vector<std::string>& args);
int CommandSounds(const std::vector<std::string>& args);
int CommandSetup(const std::vector<std::string>& args);
int CommandClip(const std::vector<std::string>& args);
int CommandPages(const std::vector<std::string>& args);
int CommandDesigner(const std::vector<std::string>& args);
int CommandStickers(const std::vector<std::string>& args);
int CommandToyLibrary(const std::vector<std::string>& args);
int CommandTextures(const std::vector<std::string>& args);
int CommandCrazyLines(const std::vector<std::string>& args);
int CommandEffects(const std::vector<std::string>& args);
int CommandAddon(const std::vector<std::string>& args);
int CommandVideoFrames(const std::vector<std::string>& args);

} // namespace mkdata
