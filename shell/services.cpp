#include "shell/services.h"

#include "document/toy_player.h"
#include "media/sound.h"
#include "win/win32.h"

ShellServices& AppServices() {
    static ShellServices services{};
    return services;
}

void AppBindShellServices() {
    ShellServices& s = AppServices();
    s.sndStartup = SndStartup;
    s.sndShutdown = SndShutdown;
    s.sndActivate = SndActivate;
    s.sndPlayId = SndPlayId;
    s.sndPlayNamed = SndPlayNamed;
    s.sndIsEnabled = SndIsEnabled;
    s.toyPlayerIsRunning = ToyPlayerIsRunning;
    // The player ticks on every idle pass while nothing else waits.
    s.toyPlayerTick = [] {
        ToyPlayerTick();
        return GetTickCount();
    };
}
