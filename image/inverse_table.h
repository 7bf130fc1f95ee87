// Inverse colour tables: 32,768 cells, one for each 15-bit colour (B >> 3) << 10 | (G >> 3) << 5
// | (R >> 3), holding the index of a palette entry near that colour. The row converter uses them
// for nearest-colour lookups and error diffusion to a palette.
#pragma once

#include <cstdint>

#include "image/frame.h"

constexpr int kInverseTableCells = 32768;

inline int InverseCell(int r, int g, int b) {
    return (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3);
}

// Fills table (or a new MemAlloc table when it is null) from count entries of three bytes R, G,
// B: the cells grow around each entry's 5-bit colour in passes of one more step, the earlier
// entry winning a cell reached in the same pass. An empty palette (count 0) gives a table of 0.
// progress, when given, is called (done, 16384, 0) after every 4,096 cells claimed. An entry
// that claims nothing in a pass takes no part in later passes, unless everyPass is set (the
// quantizer's tables). The table, or null when memory runs out (a table allocated here is freed).
uint8_t* ConvBuildInverseTable(const uint8_t (*entries)[3], int count, uint8_t* table,
                               FrameProgressFn progress, bool everyPass = false);
// second[i] = first[i]; with refine, the cell of the colour mirrored about the entry found for
// cell i (2 x the cell's level - the entry's value in each channel).
void ConvBuildPartnerTable(const uint8_t (*entries)[3], const uint8_t* first, uint8_t* second,
                           int refine);
