// A small installation for tests that run start-up: a program module compiled from a script, a
// CD folder holding a "ROOT.EXE" data module, a program folder (add-ons, artists) and the setup
// file "DAUBEL2.INI" in the settings folder that names the CD. Every folder is made under the
// test's own settings folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "module_fixture.h"
#include "win/live_objects.h"
#include "win/win32.h"

namespace startupfix {

// The program module's strings and tables that start-up and the main window read.
inline const char kProgramScript[] = R"(
STRINGTABLE
BEGIN
    30000 "Brivora Art Daubel 2"
    30003 "Untitled"
    30181 "The Brivora Art Daubel 2 CD-ROM cannot be found.  Please insert the CD-ROM into the CD-ROM drive and press Retry to continue or press Cancel to exit."
    30182 "Brivora Art Daubel 2 has not been installed correctly. Please reinstall."
    32503 "Can't allocate enough memory to complete the operation."
END
101 ACCELERATORS
BEGIN
    VK_F2, 20501, VIRTKEY
END
102 ACCELERATORS
BEGIN
    VK_F2, 20502, VIRTKEY
    VK_F3, 20503, VIRTKEY
END
103 ACCELERATORS
BEGIN
    VK_F3, 20504, VIRTKEY
    VK_F4, 20505, VIRTKEY
END
)";

// A data module: any well-formed module will do for start-up.
inline const char kDataScript[] = R"(
STRINGTABLE
BEGIN
    1 "data"
END
)";

inline std::string Home() {
    const char* home = std::getenv("DAUBEL_HOME");
    return home ? home : "/tmp";
}

// Compiles a script into folder/name.dll; the host path of the module, empty on failure.
inline std::string CompileModule(const std::string& folder, const std::string& name,
                                 const std::string& script) {
    modfix::Compiled c = modfix::Compile(folder, name, script);
    return c.status == 0 ? c.module : std::string();
}

// Names a compiled module as the program module (the bytes stay for the process).
inline bool UseProgramScript(const std::string& script = kProgramScript) {
    std::string folder = testsupport::MakeTempFolder("program_module");
    std::string module = CompileModule(folder, "program", script);
    if (module.empty()) return false;
    static std::vector<uint8_t>* bytes = new std::vector<uint8_t>;
    *bytes = modfix::ReadBytes(module);
    return winlayer::SetProgramModuleImage(bytes->data(), bytes->size());
}

struct Installation {
    std::string cdFolder;      // host path of the CD folder
    std::string programFolder; // host path of the program folder
    std::string dataModule;    // host path of the compiled data module (outside the CD)
};

// Writes [Setup] "CDEXELocation" (and "UsePrintDialog" = 0) into the setup file.
inline void WriteSetup(const std::string& location) {
    WritePrivateProfileString("Setup", "CDEXELocation", location.c_str(), "DAUBEL2.INI");
    WritePrivateProfileString("Setup", "UsePrintDialog", "0", "DAUBEL2.INI");
}

// Puts the data module on the CD (for a Retry).
inline void InsertCd(const Installation& in) {
    std::error_code ignored;
    std::filesystem::copy_file(in.dataModule, in.cdFolder + "/ROOT.EXE",
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

// Makes the CD and program folders and the setup file; withData puts "ROOT.EXE" on the CD.
inline Installation Install(bool withData = true) {
    Installation in;
    std::string root = Home() + "/install";
    in.cdFolder = root + "/cd";
    in.programFolder = root + "/program";
    std::filesystem::create_directories(in.cdFolder);
    std::filesystem::create_directories(in.programFolder + "/Addons");
    in.dataModule = CompileModule(root, "data", kDataScript);
    if (withData) InsertCd(in);
    setenv("DAUBEL_PROGRAM_FOLDER", in.programFolder.c_str(), 1);
    WriteSetup(winlayer::WinPathFromHost(in.cdFolder + "/ROOT.EXE"));
    return in;
}

// An add-on folder "Addons\NAME" with NAME.DLL compiled from a script (none: no module).
inline void AddAddon(const Installation& in, const std::string& name, const std::string& script) {
    std::string folder = in.programFolder + "/Addons/" + name;
    std::filesystem::create_directories(folder);
    if (!script.empty()) CompileModule(folder, name, script);
}

// The live objects once the layer's own have been made: the desktop, the stock objects and the
// system colour brushes exist from their first use on, for the life of the process.
inline winlayer::LiveObjects SettledCounts() {
    GetDesktopWindow();
    for (int i = WHITE_BRUSH; i <= DEFAULT_GUI_FONT; ++i) GetStockObject(i);
    for (int i = 0; i <= COLOR_INFOBK; ++i) GetSysColorBrush(i);
    return winlayer::LiveObjectCounts();
}

inline bool SameCounts(const winlayer::LiveObjects& a, const winlayer::LiveObjects& b) {
    return a.windows == b.windows && a.gdiObjects == b.gdiObjects && a.modules == b.modules &&
           a.timers == b.timers;
}

} // namespace startupfix
