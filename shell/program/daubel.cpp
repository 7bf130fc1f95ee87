// The program's entry point.
#include <cstdio>

#include "win/win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::printf("daubel: the platform layer is ready; the program's rooms are not built yet.\n");
    return 0;
}
