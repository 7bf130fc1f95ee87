// main() of a program written against WinMain: names the program module the build embeds (see
// resources/) as the program instance, then hands WinMain that instance, a null previous
// instance, the command line and SW_SHOWNORMAL.
#include <cstdio>
#include <string>

#include "win/win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// The program module's bytes, embedded by the build.
extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

int main(int argc, char** argv) {
    if (!winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize)) {
        std::fprintf(stderr, "daubel: the embedded program module is damaged\n");
        return 1;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += winlayer::AnsiFromUtf8(argv[i]);
    }
    return WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
