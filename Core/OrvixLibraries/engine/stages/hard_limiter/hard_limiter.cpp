/*
 * Lays out the limiter's memory and stores its parameters. Creation carves one block into the
 * public header, the state, the sample window and the level histories, and joins them by pointers.
 * The setters write straight into the header, which processing reads afresh for each block, so a
 * change needs no rebuilding step. A reset clears the signal's history but leaves the header's
 * parameters and band filters as they are.
 */
#include "engine/stages/hard_limiter/hard_limiter.h"

#include <cstddef>

#include "engine/dsp/fixed_point.h"
#include "engine/dsp/versions.h"
#include "engine/stages/hard_limiter/hard_limiter_state.h"
#include "engine/stages/hp_mix.h"

namespace {

constexpr uint32_t kSize = 9768;
constexpr uint32_t kHeaderBytes = 80;
constexpr uint32_t kStateBytes = 232;
constexpr uint32_t kWindowBytes = 3840;
// 76800 / 64 = 1200 mean squares and 12800 / 64 = 200 peaks, at 4 bytes each. It has to follow the
// spans and the smallest block.
constexpr uint32_t kLevelBytes = 5600;
// The four parts come to 9752 bytes, which leaves 16 of the 9768 for moving the start up to an
// aligned address.
static_assert(kOrvixAlignment + kHeaderBytes + kStateBytes + kWindowBytes + kLevelBytes <= kSize);
// `orvixHpMixSetBypassGain` writes at this offset through an untyped pointer, so moving the field
// in one struct alone would make it overwrite a neighbour.
static_assert(offsetof(OrvixHardLimiter, bypassGain) == offsetof(OrvixHpMix, bypassGain));

constexpr float kMinFactor = 0.001F;
constexpr float kMaxRelease = 10.0F;

// Low-pass at 250 Hz, band-pass from 300 to 3000 Hz, high-pass at 3000 Hz.
constexpr OrvixHardLimiterBandFilters kFilters32k = {{
    {0.0005820761F, 0.001164152F, 0.0005820761F, 1.930606F, -0.9329348F},
    {0.2135024F, 0.0F, -0.2135024F, 1.545129F, -0.5729952F},
    {0.6574552F, -1.31491F, 0.6574552F, 1.193913F, -0.4359074F},
}};
constexpr OrvixHardLimiterBandFilters kFilters44k = {{
    {0.0003093542F, 0.0006187085F, 0.0003093542F, 1.949637F, -0.9508749F},
    {0.1630048F, 0.0F, -0.1630048F, 1.658531F, -0.6739904F},
    {0.7385387F, -1.477077F, 0.7385387F, 1.407505F, -0.5466495F},
}};
constexpr OrvixHardLimiterBandFilters kFilters48k = {{
    {0.0002616527F, 0.0005233054F, 0.0002616527F, 1.953728F, -0.9547746F},
    {0.1515194F, 0.0F, -0.1515194F, 1.683756F, -0.6969612F},
    {0.7570764F, -1.514153F, 0.7570764F, 1.454244F, -0.5740619F},
}};

}  // namespace

uint32_t orvixHardLimiterGetSize() {
    return kSize;
}

OrvixResult orvixHardLimiterCreate(OrvixHardLimiter** out, void* block, OrvixAllocFn alloc, void* ctx) {
    *out = nullptr;
    if (!orvixCommonLibIsCompatible()) {
        return kOrvixErrCommonVersion;
    }
    OrvixArena arena(block, kSize, alloc, ctx);
    auto* limiter = arena.create<OrvixHardLimiter, kHeaderBytes>();
    auto* state = arena.create<OrvixHardLimiterState, kStateBytes>();
    auto* window = arena.create<OrvixHardLimiterWindow, kWindowBytes>();
    auto* levels = arena.create<OrvixHardLimiterLevels, kLevelBytes>();
    if (limiter == nullptr || state == nullptr || window == nullptr || levels == nullptr) {
        return kOrvixErrCommonAlloc;
    }
    *state = {window, levels};
    limiter->state = state;
    // The defaults do not bind any band filters, and processing dereferences the pointer, so a
    // rate must be selected here.
    orvixHardLimiterSelect48k(limiter);
    orvixHardLimiterSetDefaults(limiter);
    *out = limiter;
    return kOrvixOk;
}

OrvixResult orvixHardLimiterReset(OrvixHardLimiter* limiter) {
    OrvixHardLimiterState& state = *limiter->state;
    // Kept across the reset: from 0 the smoothed gain would have to climb again by 3 % of the
    // distance per sample.
    const float applied = state.curve.applied;
    *state.window = {};
    *state.levels = {};
    // Everything but the two pointers returns to its initial value, including the curve's clock.
    // The staircase cleared above measures its `endTime` by that clock, so both must go back to 0
    // together.
    state = {state.window, state.levels};
    state.curve.applied = applied;
    return kOrvixOk;
}

void orvixHardLimiterSetDefaults(OrvixHardLimiter* limiter) {
    limiter->enable = 1;
    limiter->inputGain = 1.0F;
    limiter->outputGain = 1.0F;
    limiter->bypassGain = 1.0F;
    limiter->latency = kOrvixHardLimiterLatency;
    limiter->maxGain = 1.0F;
    limiter->lowRelease = kOrvixHardLimiterLowRelease;
    limiter->midRelease = kOrvixHardLimiterMidRelease;
    limiter->highRelease = kOrvixHardLimiterHighRelease;
    limiter->anticlipLevel = 0.2F;
}

// Swaps the coefficients only; the filters' memory carries over until a reset.
void orvixHardLimiterSelect32k(OrvixHardLimiter* limiter) {
    limiter->bandFilters = &kFilters32k;
}

void orvixHardLimiterSelect44k(OrvixHardLimiter* limiter) {
    limiter->bandFilters = &kFilters44k;
}

void orvixHardLimiterSelect48k(OrvixHardLimiter* limiter) {
    limiter->bandFilters = &kFilters48k;
}

int32_t orvixHardLimiterGetLatency(const OrvixHardLimiter* limiter) {
    return limiter->latency;
}

float orvixHardLimiterGetBypassGain(const OrvixHardLimiter* limiter) {
    return limiter->bypassGain;
}

void orvixHardLimiterSetAnticlipEnable(OrvixHardLimiter* limiter, uint32_t enable) {
    limiter->anticlipEnable = enable;
}

// Scales the soft clip's drive, 1 + 3 * level * 0.01^(1 - average peak). At the default 0.2 that
// is 1.6 for an average peak of 1, and 1.06 for 0.5.
OrvixResult orvixHardLimiterSetAnticlipLevel(OrvixHardLimiter* limiter, float level) {
    return orvixStoreUnitGain(limiter->anticlipLevel, level);
}

// Multiplies the base rate: 0.05 * 0.000225 covers 0.00001125 of the way to the target per sample.
// The curve takes over 1 % of a new rate per block, so a change is half done after about 69
// blocks.
OrvixResult orvixHardLimiterSetLowRelease(OrvixHardLimiter* limiter, float factor) {
    return orvixStoreWithin(limiter->lowRelease, factor, kMinFactor, kMaxRelease);
}

OrvixResult orvixHardLimiterSetMidRelease(OrvixHardLimiter* limiter, float factor) {
    return orvixStoreWithin(limiter->midRelease, factor, kMinFactor, kMaxRelease);
}

OrvixResult orvixHardLimiterSetHighRelease(OrvixHardLimiter* limiter, float factor) {
    return orvixStoreWithin(limiter->highRelease, factor, kMinFactor, kMaxRelease);
}

// Caps the release target. The loudness gain it competes with ends at 1 / 0.0005 = 2000, so larger
// values act like 2000.
OrvixResult orvixHardLimiterSetMaxGain(OrvixHardLimiter* limiter, float gain) {
    return orvixStoreWithin(limiter->maxGain, gain, kMinFactor, kOrvixHardLimiterGainLimit);
}
