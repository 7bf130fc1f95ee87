#include "shell/services.h"

ShellServices& AppServices() {
    static ShellServices services{};
    return services;
}
