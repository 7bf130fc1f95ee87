// A moving toy's clip module made by the test: a 12 x 8 red rest frame keyed white at its
// top-left, whose clip walks right.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bmp_fixture.h"
#include "module_fixture.h"

namespace toyfix {

// Writes "toy%04d.toy" of number into folder; its Windows path, or "" when rcc refused it.
inline std::string ToyModule(const std::string& folder, int number) {
    modfix::WriteBytes(folder + "/frame.bmp", bmpfix::Rgb24(12, 8, [](int x, int y) {
                           return x == 0 && y == 0 ? 0xFFFFFFu : 0xFF0000u;
                       }));
    char name[32];
    std::snprintf(name, sizeof name, "toy%04d", number);
    modfix::Compiled c =
        modfix::Compile(folder, name,
                        "TIF_1A BITMAP \"frame.bmp\"\n"
                        "STRINGTABLE BEGIN 1, \"SETSPEED 30\\rJUMP 0,0\\rMOVE 60,0\" END\n");
    EXPECT_EQ(c.status, 0) << c.errors;
    if (c.status != 0) return "";
    const std::string toy = folder + "/" + name + ".toy";
    std::rename(c.module.c_str(), toy.c_str());
    return winlayer::WinPathFromHost(toy);
}

} // namespace toyfix
