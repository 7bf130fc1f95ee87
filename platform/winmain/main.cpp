// main() of a program written against WinMain: the layer needs no start-up call, so this only
// hands WinMain the program instance, a null previous instance, the command line and
// SW_SHOWNORMAL.
#include <string>

#include "win/win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += winlayer::AnsiFromUtf8(argv[i]);
    }
    // The program instance names the embedded program module once the resource reader exists.
    return WinMain(nullptr, nullptr, commandLine.data(), SW_SHOWNORMAL);
}
