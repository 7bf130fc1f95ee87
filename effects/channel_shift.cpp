// Channel shift, written straight into the destination rows.
#include "effects/channel_shift.h"

#include <algorithm>

#include "core/app_hooks.h"
#include "effects/effect_framework.h"

namespace {

// Each entry of rows points to pixel 0 of the source row for one channel, so a channel can come
// from another row and column than its neighbours. A null row or a column outside the source gives
// white for that channel alone.
template <int B>
void ShiftRow(const uint8_t* const* rows, const int32_t* dx, int32_t left, int32_t right,
              int32_t width, uint8_t white, uint8_t* out) {
    for (int32_t x = left; x <= right; ++x, out += B)
        for (int c = 0; c < B; ++c) {
            const int32_t sx = x + dx[c];
            out[c] = rows[c] && sx >= 0 && sx < width ? rows[c][size_t(sx) * B + c] : white;
        }
}

} // namespace

// The amount becomes a step from 2 to 6, then a signed triple: amount 550 maps to 50, 50 / 25 + 2
// is 4, and the result is 12, or -12 with the option set.
int32_t FxChannelShiftAmount(int32_t amount, int32_t option) {
    int32_t s = FxAmountMap(amount, 0, 100) / 25 + 2;
    if (s < 0) s = 1;
    if (s > 6) s = 6;
    return option ? -3 * s : 3 * s;
}

// The factor is just under a fifth of 65536 and the right shift rounds down, so the two offsets
// are not mirror images: a shift of 12 gives 2 and -3.
void FxChannelShiftOffsets(int32_t shift, int32_t* first, int32_t* third) {
    *first = (shift * 13107) >> 16;
    *third = (-shift * 13107) >> 16;
}

int32_t FxChannelShiftInit(EffectContext* context) {
    if (auto registerClass = AppGetHooks().registerJoytoy)
        registerClass(context ? context->instance : nullptr);
    return FxInit(context);
}

int32_t FxChannelShiftApply(EffectContext* c) {
    const int32_t b = FrameGetBytesPerPixel(c->destination);
    if (b != 3 && b != 4) return 0;
    int32_t d1 = 0, d2 = 0;
    FxChannelShiftOffsets(FxChannelShiftAmount(c->amount, c->option), &d1, &d2);
    const int32_t dx[4] = {d1, 0, d2, 0}, dy[4] = {d1, 0, d2, 0};
    const uint8_t white = b == 3 ? 255 : 0;
    const InclusiveRect a = c->area;
    ImageFrame* noted = FxSelectImage(nullptr);
    int32_t result = 1;
    for (int32_t y = a.top; y <= a.bottom; ++y) {
        if (FxProgress(y - a.top, a.bottom - a.top + 1, 1)) {
            result = 0;
            break;
        }
        FxSelectImage(c->source);
        const uint8_t* rows[4] = {};
        for (int ch = 0; ch < b; ++ch) {
            const int32_t sy = y + dy[ch];
            if (sy >= 0 && sy < c->sourceHeight) rows[ch] = FxGetRow(0, 0, sy, 0);
            // A row off the image stays null and is painted white, but a row inside it that can't
            // be had fails the whole run.
            if (!rows[ch] && sy >= 0 && sy < c->sourceHeight) result = 0;
        }
        FxSelectImage(c->destination);
        uint8_t* out = FxGetRow(0, a.left, y, 1);
        if (!out || !result) {
            result = 0;
            break;
        }
        if (b == 3)
            ShiftRow<3>(rows, dx, a.left, a.right, c->sourceWidth, white, out);
        else
            ShiftRow<4>(rows, dx, a.left, a.right, c->sourceWidth, white, out);
    }
    FxSelectImage(noted);
    return result;
}
