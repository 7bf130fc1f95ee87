// Start-up and shutdown: one copy per desktop, the process-wide state built in a fixed order,
// the first room, the message loop, and the release of everything in a fixed order.
#pragma once

#include "win/types.h"

struct DisplayContext;

inline constexpr int kRoomOpening = 16000, kRoomSignIn = 16001;

// What start-up makes beside the application state, released by AppShutdown.
struct AppResources {
    int sharedBuffers;      // 1 while the image library's 64 KB block is held
    void* scratchBlock;     // 65,536 bytes, the display context's band buffer
    void* brushSlots;       // 3,288 bytes, zero-filled
    int strokeBuffers;      // 1 while the stroke engine's buffers exist
    HACCEL accelerators[3]; // tables 101, 102 and 103
    int labelSet;           // "LabelSet", default 12
    int upZoom;             // "upZoom", default 0
};

AppResources& AppGetResources();

// The entry point: 0 after a second start or a failed one, else the quit message's code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// ROOT_MAIN, ROOT_IMAGE, then the control classes (whose result is ignored); 0 when one of the
// first two fails.
int AppRegisterClasses(HINSTANCE instance);
// Releases what start-up made, in order; safe at any point of a failed start.
void AppShutdown();
