// Black-line protection: the switch, its saved copy and the coverage helpers.
#include "toolkit/protect_black.h"

#include "core/settings_shared.h"
#include "image/pixel_types.h"

namespace {

int savedSwitch = 1;

} // namespace

int PaintProtectBlack() {
    return CfgShared().tools.protectBlack;
}

void PaintSetProtectBlack(int flag) {
    CfgShared().tools.protectBlack = flag ? 1 : 0;
}

void PaintSaveProtectBlack() {
    savedSwitch = PaintProtectBlack();
}

void PaintRestoreProtectBlack() {
    PaintSetProtectBlack(savedSwitch);
}

void PaintMaskOutBlack8(uint8_t* coverage, const uint8_t* source, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (source[i] == 0) coverage[i] = 0;
}

void PaintMaskOutBlackRgb(uint8_t* coverage, const uint8_t* source, int32_t n) {
    for (int32_t i = 0; i < n; ++i, source += 3)
        if ((source[0] | source[1] | source[2]) == 0) coverage[i] = 0;
}

void PaintMaskOutBlackCmyk(uint8_t* coverage, const uint8_t* source, int32_t n) {
    for (int32_t i = 0; i < n; ++i, source += 4)
        if ((source[0] | source[1] | source[2]) == 0 && source[3] == 255) coverage[i] = 0;
}

void PaintMaskOutBlack(uint8_t* coverage, const uint8_t* source, int32_t n, int32_t pixelType) {
    switch (pixelType) {
    case kPix1Bit:
    case kPixGray: PaintMaskOutBlack8(coverage, source, n); break;
    case kPixRgb: PaintMaskOutBlackRgb(coverage, source, n); break;
    case kPixCmyk: PaintMaskOutBlackCmyk(coverage, source, n); break;
    default: break; // palette pixels are not protected
    }
}
