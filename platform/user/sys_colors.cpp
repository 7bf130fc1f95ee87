// The system colours and their shared brushes.
#include "platform/gdi/objects.h"
#include "win/user.h"

using namespace gdi;

namespace {

// Windows 95's default colour scheme, by COLOR_* index.
constexpr COLORREF kSystemColors[COLOR_INFOBK + 1] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),
    RGB(255, 255, 225),
};

} // namespace

// An index outside 0 to COLOR_INFOBK gives 0, the same value as black, so the result alone does
// not tell a bad index from a black entry.
DWORD GetSysColor(int index) {
    if (index < 0 || index > COLOR_INFOBK) return 0;
    return kSystemColors[index];
}

// Each brush is made on the first request for its index and kept; later calls return the same
// handle.
HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_INFOBK) return nullptr;
    static HBRUSH brushes[COLOR_INFOBK + 1] = {};
    if (!brushes[index]) {
        brushes[index] = CreateSolidBrush(kSystemColors[index]);
        // The flag goes on the shared object itself. After a failed creation the slot stays null,
        // so the next call tries again.
        if (BrushObject* b = BrushOf(brushes[index])) b->stock = true;
    }
    return brushes[index];
}
