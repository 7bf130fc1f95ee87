/*
 * Keeps the one hook table; the current-picture query treats an unfilled hook as none.
 */
#include "core/app_hooks.h"

AppHooks& AppGetHooks() {
    static AppHooks hooks{};
    return hooks;
}

int AppCurrentPictureGet(AppCurrentPicture* out) {
    *out = AppCurrentPicture{};
    return AppGetHooks().currentPicture && AppGetHooks().currentPicture(out) && out->window;
}
