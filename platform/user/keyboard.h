// The keyboard layout (US): characters of keys, keys of characters, scan codes.
#pragma once

#include "win/types.h"

namespace winlayer::wm {

// The Windows-1252 character a key types with the given modifiers, or 0.
BYTE KeyCharacter(UINT virtualKey, bool shift, bool capsLock, bool control);
// The key (and whether Shift is needed) that types ch; false when no key does.
bool KeyForCharacter(BYTE ch, UINT& virtualKey, bool& shift);
// The set-1 scan code of a key, with the extended-key flag.
UINT KeyScanCode(UINT virtualKey, bool& extended);

} // namespace winlayer::wm
