// SDL keys to Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include "win/types.h"

namespace winlayer {
// 0 for keys Windows has no code for.
UINT SdlKeyToVirtualKey(const SDL_Keysym& key);
} // namespace winlayer
