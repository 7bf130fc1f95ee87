/*
 * Turns slider positions into transition codes and sound names. The order of each table is the
 * meaning of the stored indexes, so moving an entry changes shows already saved.
 */
#include "rooms/show_tables.h"

// All codes lie below 0x2000, which leaves the top three bits of the 16 free for the speed.
const std::array<uint32_t, kShowTransitions> kShowTransitionCodes = {
    0x0001, 0x1302, 0x1402, 0x0203, 0x0303, 0x0403, 0x0103, 0x0204, 0x0304, 0x0404,
    0x0104, 0x0604, 0x0504, 0x0804, 0x0704, 0x0005, 0x0206, 0x0306, 0x0406, 0x0106,
    0x0907, 0x0A07, 0x0F09, 0x1009, 0x1109, 0x1209, 0x0B0A, 0x0C0A, 0x0D0A, 0x0E0A,
    0x020C, 0x030C, 0x040C, 0x010C, 0x060C, 0x050C, 0x080C, 0x070C, 0x000D, 0x090E,
    0x0A0E, 0x020F, 0x030F, 0x040F, 0x010F, 0x060F, 0x050F, 0x080F, 0x070F, 0x0010,
};

const std::array<uint32_t, kShowSpeeds + 1> kShowSpeedBits = {0xA000, 0x8000, 0x6000,
                                                              0x4000, 0x2000, 0};

const std::array<const char*, kShowSounds> kShowSoundNames = {
    "eraser12",    "Alarm2",      "Bees",     "eraser2",  "Bubbles1", "CarPass",  "Chicken",
    "GoodAnswer2", "eraser10",    "DrumRoll", "Dude",     "Erie02",   "Fall01",   "eraser5",
    "Guitar",      "Huh",         "eraser7",  "Kiss",     "eraser15", "Magic02",  "Phone",
    "Rocket01",    "Scary01",     "Scary04",  "eraser14", "Sing01",   "Sneeze01", "Spin02",
    "Splash02",    "Splat01",     "Sproing1", "Stream",   "eraser8",  "eraser6",  "Waves01",
    "Yes",         "Transition1", "Wind01",   "Zip01",
};

int ShowClampIndex(int value, int count) {
    if (value < 0) return 0;
    // count must be at least 1; with 0 the result would be -1.
    return value >= count ? count - 1 : value;
}

uint32_t ShowTransitionCode(int transition, int speed) {
    uint32_t code =
        transition >= 0 && transition < kShowTransitions ? kShowTransitionCodes[transition] : 0;
    // Index 5 is accepted here and adds no bits. Transition 1 at speed 2 gives 0x1302 | 0x6000 =
    // 0x7302.
    uint32_t bits = speed >= 0 && speed <= kShowSpeeds ? kShowSpeedBits[speed] : 0;
    return bits | code;
}

const char* ShowSoundName(int sound) {
    return sound >= 0 && sound < kShowSounds ? kShowSoundNames[sound] : nullptr;
}
