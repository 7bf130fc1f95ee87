// The end-to-end harness: the whole program, started through its own WinMain in the test process
// on the headless back end and the manual clock, driven by scripted input, and checked by what
// it shows, says and writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace e2e {

// The data set the program runs on. DAUBEL_E2E_DATA names a built data set's folder (its CD
// folder holds "ROOT.EXE", its program folder the add-ons); without it the harness makes a small
// one of its own. This is the one place that decides.
struct DataSet {
    std::string cdFolder;      // host path
    std::string programFolder; // host path
    std::string dataModule;    // host path of a "ROOT.EXE" to put back on the CD
};
const DataSet& Data();

// Writes "DAUBEL2.INI" into the test's fresh settings folder, naming the data set's "ROOT.EXE"
// (or location, when given), and selects the program folder.
void WriteSetupFile(const std::string* location = nullptr);
// Presets a user option ("Control." + name) in the settings store before the start.
void PresetOption(const char* name, int value);

// Runs WinMain to its end on the manual clock from tick start; the exit code.
int RunProgram(DWORD start = 1000);
// Schedules the user's close request at tick.
void CloseAt(DWORD tick);

// A checksum of a screen rectangle's pixels (FNV-1a over 0x00RRGGBB values).
uint32_t RegionChecksum(const RECT& area);
uint32_t SolidChecksum(const RECT& area, uint32_t colour);

// One row of the data set's region table: a control's rectangle in its room and the probe pixel
// that must show its code colour.
struct Region {
    int room, control, x, y, width, height, probeX, probeY;
    uint32_t rgb;
    std::string source;
};
std::vector<Region> RegionsOf(int room);
// The middle of a control of the room from the region table (a test failure and 0,0 when the
// table has no such row), and a click there.
POINT RegionMiddle(int room, int control);
void ClickRegion(int room, int control);
// The screen's pixel as 0xRRGGBB.
uint32_t Pixel(int x, int y);
// The probes of the room's controls that do not match with the room at the origin, as
// "control (x,y) colour"; controls in skip are left out.
std::vector<std::string> WrongProbes(int room, int originX, int originY,
                                     const std::vector<int>& skip = {});

// The texts of the message boxes shown so far.
std::vector<std::string> BoxTexts();

// Counts the peeks of the idle loop (every peek reaches the screen saver's bookkeeping).
void CountIdlePeeks();
int IdlePeeks();

} // namespace e2e
