// The wallpaper maker: the current picture as a BMP file in the Windows folder, made the desktop
// wallpaper. The BMP's kind follows the screen's depth: 256 colours (or gray) on a palette screen
// and above, 16 colours (or dithered 1-bit gray) on 4 bits or fewer. The picture itself counts as
// unsaved still: only a copy of it was written.
#pragma once

#include <cstdint>

// Writes "<Windows folder>\<name without folder and extension>.BMP", sets [Desktop]
// "TileWallPaper" to "1" or "0" in WIN.INI and names the file as the wallpaper. 1, or 0 when
// there is no current picture or the write failed (its warning shown by the writer).
int WallMake(const char* name, int tile);
// The save code of the wallpaper of a page of pixel type on a screen of depth bits.
int32_t WallSaveCode(int32_t type, int depth, int trueColour);
