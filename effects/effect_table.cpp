// The table of the sixteen built-in effects.
#include "effects/effect_table.h"

#include "effects/channel_shift.h"
#include "effects/effect_framework.h"
#include "effects/halftone.h"
#include "effects/mosaic.h"
#include "effects/motion_blur.h"
#include "effects/negative.h"
#include "effects/noise.h"
#include "effects/sketch.h"
#include "effects/soften_emboss.h"
#include "effects/streaks.h"
#include "effects/triangle_mosaic.h"
#include "effects/twirl.h"
#include "effects/twisted_tiles.h"
#include "effects/wave.h"

namespace {

// Sends the init, apply and term calls of a run to the effect whose number is stored. Each
// dispatcher looks the number up afresh through Current(), so the number has to stay the same from
// init to term. If it went from 8 to 1 before term, FxTerm would run in place of FxHalftoneTerm
// and the threshold matrix would stay allocated.
struct EffectEntry {
    FxEntryFn init, apply, term;
};

// Effect n at index n - 1.
constexpr EffectEntry kEffects[kFxEffectCount] = {
    {FxInit, FxWaveApply, FxTerm},                     // 1 wave
    {FxInit, FxNoiseApply, FxTerm},                    // 2 noise
    {FxInit, FxGraySketchApply, FxTerm},               // 3 gray sketch
    {FxInit, FxTwirlApply, FxTerm},                    // 4 twirl
    {FxInit, FxTwistedTilesApply, FxTerm},             // 5 twisted tiles
    {FxInit, FxMosaicApply, FxTerm},                   // 6 mosaic
    {FxInit, FxSoftenApply, FxTerm},                   // 7 soften
    {FxInit, FxHalftoneApply, FxHalftoneTerm},         // 8 halftone dots
    {FxInit, FxNegativeApply, FxTerm},                 // 9 negative
    {FxInit, FxEmbossApply, FxTerm},                   // 10 emboss
    {FxInit, FxColorSketchApply, FxTerm},              // 11 coloured sketch
    {FxInit, FxMotionBlurApply, FxTerm},               // 12 motion blur
    {FxInit, FxTriangleMosaicApply, FxTerm},           // 13 triangle mosaic
    {FxInit, FxStreaksApply, FxTerm},                  // 14 streaks
    {FxInit, FxBlendSketchApply, FxTerm},              // 15 blend sketch
    {FxChannelShiftInit, FxChannelShiftApply, FxTerm}, // 16 channel shift
};

struct TableState {
    int32_t number = 1;
};

TableState& Table() {
    static TableState state;
    return state;
}

// The only range check on the number, since the setter stores whatever it gets: 8 gives index 7,
// while 0 and 17 give null.
const EffectEntry* Current() {
    const int32_t n = Table().number;
    return n >= 1 && n <= kFxEffectCount ? &kEffects[n - 1] : nullptr;
}

} // namespace

// Returns the number just stored, not the previous one.
int32_t FxSetEffectNumber(int32_t n) {
    Table().number = n;
    return n;
}

int32_t FxEffectNumber() {
    return Table().number;
}

// A 0 can mean that no entry was called or that the entry itself returned 0; the caller can't tell
// the two apart.
int32_t FxEffectInit(EffectContext* context) {
    const EffectEntry* e = Current();
    return e && e->init ? e->init(context) : 0;
}

int32_t FxEffectApply(EffectContext* context) {
    const EffectEntry* e = Current();
    return e && e->apply ? e->apply(context) : 0;
}

// Must run before another number is stored, or the finished effect's own cleanup is skipped.
int32_t FxEffectTerm(EffectContext* context) {
    const EffectEntry* e = Current();
    return e && e->term ? e->term(context) : 0;
}
