#include "shell/services.h"

#include "media/sound.h"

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
}
