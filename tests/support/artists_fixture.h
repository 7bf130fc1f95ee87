// A fresh artists store for the tests of the store and the sign-in room: the settings store on
// one of its back ends (0 the registry, 1 "DAUBEL2.INI"), emptied of the program's keys and the
// uninstaller's, a work folder of the test's own, and the program's strings.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "core/settings.h"
#include "program_module.h"
#include "test_support.h"
#include "win/win32.h"

namespace artistsfix {

inline void DeleteKeyTree(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (;;) {
        char name[256];
        DWORD length = sizeof name;
        if (RegEnumKeyEx(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        DeleteKeyTree(root, path + "\\" + name);
    }
    RegCloseKey(key);
    RegDeleteKey(root, path.c_str());
}

// Empties both back ends.
inline void WipeStore() {
    DeleteKeyTree(HKEY_LOCAL_MACHINE, "Software\\Quillmoor");
    char windows[MAX_PATH];
    GetWindowsDirectory(windows, sizeof windows);
    DeleteFile((std::string(windows) + "\\" + kCfgProfileFile).c_str());
}

class StoreTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        UseProgramModule();
        App().instance = GetModuleHandle(nullptr);
        WipeStore();
        CfgUseProfileFile(GetParam());
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        workHost = testsupport::MakeTempFolder(("work_" + name).c_str());
        std::string work = winlayer::WinPathFromHost(workHost) + "\\";
        lstrcpyn(App().workFolder, work.c_str(), sizeof App().workFolder);
        SetArtist("", "");
        std::srand(7);
    }
    void TearDown() override {
        SetArtist("", "");
        CfgUseProfileFile(0);
        WipeStore();
    }
    static void SetArtist(const char* name, const char* folder) {
        lstrcpyn(App().artistName, name, sizeof App().artistName);
        lstrcpyn(App().artistFolder, folder, sizeof App().artistFolder);
    }
    // The Windows path of a file in the work folder, made (empty) on disk when asked.
    std::string File(const std::string& relative, bool make) const {
        std::string host = workHost + "/" + relative;
        for (char& c : host)
            if (c == '\\') c = '/';
        if (make) {
            std::filesystem::create_directories(host.substr(0, host.rfind('/')));
            std::ofstream(host) << "x";
        }
        std::string windows = App().workFolder + relative;
        for (char& c : windows)
            if (c == '/') c = '\\';
        return windows;
    }
    std::string workHost;
};

inline const char* BackEndName(const ::testing::TestParamInfo<int>& info) {
    return info.param ? "Profile" : "Registry";
}

} // namespace artistsfix
