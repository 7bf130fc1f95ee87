// Names the embedded program module as the program instance and the string module, as main()
// and start-up do.
#pragma once

#include "core/string_res.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

inline HINSTANCE UseProgramModule() {
    winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
    HINSTANCE program = GetModuleHandle(nullptr);
    ResSetProgramModule(program);
    ResUseProgramStrings();
    return program;
}
