// What the rooms, hints and sounds read of the data set, by name and id: the tests below check
// the built set against these lists and name whatever is missing.
#pragma once

#include <vector>

namespace datasetneeds {

// Named sounds of the bank (matched without regard to case).
inline const char* const kSoundNames[] = {
    "icons",
    "menus",
    "print",
};

// Numbered sounds: effects and the speech of spoken strings.
inline std::vector<int> SoundNumbers() {
    std::vector<int> numbers = {110, 20008, 20112};
    return numbers;
}

// Bitmaps of the data module with their least size (width, height).
struct BitmapNeed {
    int id;
    int minWidth, minHeight;
};
inline const BitmapNeed kModuleBitmaps[] = {
    {13300, 360, 240},
    {13301, 360, 240}, // the hint balloon: mask and colour
    {13302, 480, 320},
    {13303, 480, 320}, // the wide balloon of fun facts
};

// The rooms whose background is the file named by the string of the room's id, and the
// opening pictures loaded the same way.
constexpr int kFirstRoom = 16000, kLastRoom = 16034;
constexpr int kAddonsRoom = 16031; // its background lies in the program folder
constexpr int kTvRoom = 16034;     // painted in its own colours (24 bits)
inline const int kOpeningPictures[] = {16100, 16101, 16102};

} // namespace datasetneeds
