/*
 * Prepares the files the program will run on, runs its WinMain in the test process, and reads back
 * what it drew and said. The data set is chosen once, at the first Data() call, and WriteSetupFile
 * points the program at it. RunProgram blocks until WinMain returns, so a test presets its options
 * and schedules its input, probes and closing with the headless back end beforehand. Screen checks
 * compare pixels either with a checksum or with the region table's probe colours.
 */
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings.h"
#include "program_module.h"
#include "shell/services.h"
#include "shell/startup.h"
#include "startup_fixture.h"
#include "win/headless.h"
#include "win/win32.h"

namespace e2e {
namespace {

int peeks = 0;

// Tries the environment variable first, then the compiled-in set, then a small installation from
// the fixture. An empty variable counts as unset, and a compiled-in path without CD/ROOT.EXE falls
// through to the fixture.
DataSet makeData() {
    DataSet d;
    if (const char* built = std::getenv("DAUBEL_E2E_DATA"); built && *built) {
        d.cdFolder = std::string(built) + "/cd";
        d.programFolder = std::string(built) + "/program";
        d.dataModule = d.cdFolder + "/ROOT.EXE";
        UseProgramModule();
        return d;
    }
#ifdef DAUBEL_DATA_SET
    // The built data set, linked file by file into the test's own folders, so that a test may
    // move or replace a file of its CD without touching the set.
    namespace fs = std::filesystem;
    fs::path built = DAUBEL_DATA_SET;
    if (fs::exists(built / "CD" / "ROOT.EXE")) {
        fs::path root = startupfix::Home() + "/install";
        d.cdFolder = (root / "cd").string();
        d.programFolder = (root / "program").string();
        // Names the set's own file rather than the link in cdFolder, so it is still there to copy
        // back after a test has removed the link.
        d.dataModule = (built / "CD" / "ROOT.EXE").string();
        fs::create_directories(d.cdFolder);
        for (const fs::directory_entry& e : fs::directory_iterator(built / "CD"))
            fs::create_symlink(e.path(), fs::path(d.cdFolder) / e.path().filename());
        // Copied, not linked, so changes to these files stay in the test's own folder.
        fs::copy(built / "Program", d.programFolder, fs::copy_options::recursive);
        UseProgramModule();
        return d;
    }
#endif
    startupfix::UseProgramScript();
    startupfix::Installation in = startupfix::Install();
    d.cdFolder = in.cdFolder;
    d.programFolder = in.programFolder;
    d.dataModule = in.dataModule;
    return d;
}

} // namespace

// Built on the first call and kept for the process, so changing the environment variable later has
// no effect.
const DataSet& Data() {
    static DataSet data = makeData();
    return data;
}

void WriteSetupFile(const std::string* location) {
    const DataSet& d = Data();
    setenv("DAUBEL_PROGRAM_FOLDER", d.programFolder.c_str(), 1);
    startupfix::WriteSetup(location ? *location
                                    : winlayer::WinPathFromHost(d.cdFolder + "/ROOT.EXE"));
}

void PresetOption(const char* name, int value) {
    CfgSetInt(name, value);
}

int RunProgram(DWORD start) {
    // The clock must be manual before WinMain starts, or the ticks given to HeadlessAt would not
    // line up with start.
    winlayer::ClockUseManual(start);
    return WinMain(GetModuleHandle(nullptr), nullptr, const_cast<char*>(""), SW_SHOWNORMAL);
}

void CloseAt(DWORD tick) {
    winlayer::HeadlessAt(tick, [] { winlayer::HeadlessRequestClose(); });
}

// Hashes four bytes a pixel, lowest first: 0x00FFCC33 feeds 33, CC, FF, 00. SolidChecksum must
// keep the same order for the two to be comparable.
uint32_t RegionChecksum(const RECT& area) {
    uint32_t hash = 2166136261u;
    for (uint32_t pixel : winlayer::HeadlessReadScreen(area))
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((pixel >> (8 * i)) & 0xFF)) * 16777619u;
    return hash;
}

uint32_t SolidChecksum(const RECT& area, uint32_t colour) {
    uint32_t hash = 2166136261u;
    // Right and bottom are exclusive: 12,12,488,368 gives 476 * 356 = 169456 pixels.
    long count = long(area.right - area.left) * long(area.bottom - area.top);
    for (long n = 0; n < count; ++n)
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((colour >> (8 * i)) & 0xFF)) * 16777619u;
    return hash;
}

// Without a compiled-in set the result is empty, so WrongProbes then reports nothing.
std::vector<Region> RegionsOf(int room) {
    std::vector<Region> rows;
#ifdef DAUBEL_DATA_SET
    std::ifstream in(std::string(DAUBEL_DATA_SET) + "/regions.tsv");
    std::string line;
    std::getline(in, line); // the heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Region r{};
        std::string rgb;
        // Rows of pages and videos ("page", "video") follow the rooms' rows.
        if (!(fields >> r.room >> r.control >> r.x >> r.y >> r.width >> r.height >> r.probeX >>
              r.probeY >> rgb >> r.source))
            continue;
        r.rgb = static_cast<uint32_t>(std::stoul(rgb, nullptr, 16));
        if (r.room == room) rows.push_back(r);
    }
#else
    (void)room;
#endif
    return rows;
}

uint32_t Pixel(int x, int y) {
    return winlayer::HeadlessPixel(x, y) & 0xFFFFFF;
}

std::vector<std::string> WrongProbes(int room, int originX, int originY,
                                     const std::vector<int>& skip) {
    std::vector<std::string> wrong;
    for (const Region& r : RegionsOf(room)) {
        if (std::find(skip.begin(), skip.end(), r.control) != skip.end()) continue;
        // Probes are relative to the room: with the origin at 10,20, probe 5,5 reads screen pixel
        // 15,25 but is reported as (5,5).
        uint32_t seen = Pixel(originX + r.probeX, originY + r.probeY);
        if (seen != r.rgb) {
            char text[80];
            std::snprintf(text, sizeof text, "%d (%d,%d) %06X", r.control, r.probeX, r.probeY,
                          seen);
            wrong.push_back(text);
        }
    }
    return wrong;
}

std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : winlayer::HeadlessMessageBoxes()) texts.push_back(box.text);
    return texts;
}

void CountIdlePeeks() {
    peeks = 0;
    AppServices().saverOnMessage = [](const MSG*, int) { ++peeks; };
}

int IdlePeeks() {
    return peeks;
}

} // namespace e2e
