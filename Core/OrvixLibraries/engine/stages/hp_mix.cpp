/*
 * Mixes a signal with its own high-passed copy, in place. The input gain comes first, so that both
 * paths carry it; the copy then gets the wet gain, and the mix gain scales the sum. A new filter
 * has no coefficients and passes only the dry signal until a rate is selected.
 */
#include "engine/stages/hp_mix.h"

#include <cstddef>

#include "engine/dsp/filters.h"
#include "engine/dsp/fixed_point.h"
#include "engine/dsp/vector_ops.h"

namespace {

constexpr uint32_t kSize = 48;

// The first two values cancel at DC; at the top the gain is 3.725633 / 1.86723965 = 1.995, or 6
// dB.
constexpr float kHighPass32k[] = {1.8628165F, -1.8628165F, 0.86723965F};
constexpr float kHighPass44k[] = {1.8974477F, -1.8974477F, 0.90195316F};
constexpr float kHighPass48k[] = {1.9050477F, -1.9050477F, 0.90957111F};

// The state was formed with the previous coefficients, so it is cleared along with the change.
OrvixResult selectHighPass(OrvixHpMix* mix, const float* coeffs) {
    mix->coeffs = coeffs;
    return orvixHpMixReset(mix);
}

}  // namespace

uint32_t orvixHpMixGetSize() {
    return kSize;
}

OrvixResult orvixHpMixCreate(OrvixHpMix** out, void* block, OrvixAllocFn alloc, void* ctx) {
    *out = OrvixArena(block, kSize, alloc, ctx).createWhole<OrvixHpMix, kSize>();
    return *out != nullptr ? kOrvixOk : kOrvixErrCommonAlloc;
}

OrvixResult orvixHpMixReset(OrvixHpMix* mix) {
    mix->state = 0.0F;
    return kOrvixOk;
}

OrvixResult orvixHpMixSelect32k(OrvixHpMix* mix) {
    return selectHighPass(mix, kHighPass32k);
}
OrvixResult orvixHpMixSelect44k(OrvixHpMix* mix) {
    return selectHighPass(mix, kHighPass44k);
}
OrvixResult orvixHpMixSelect48k(OrvixHpMix* mix) {
    return selectHighPass(mix, kHighPass48k);
}

OrvixResult orvixHpMixSetInputGain(OrvixHpMix* mix, float gain) {
    return orvixStoreUnitGain(mix->inputGain, gain);
}
OrvixResult orvixHpMixSetMixGain(OrvixHpMix* mix, float gain) {
    return orvixStoreUnitGain(mix->mixGain, gain);
}
OrvixResult orvixHpMixSetBypassGain(void* stage, float gain) {
    void* field = static_cast<std::byte*>(stage) + offsetof(OrvixHpMix, bypassGain);
    return orvixStoreUnitGain(*static_cast<float*>(field), gain);
}

// In Q15, 16384 is 0.5; negative values fall below the range and are refused.
OrvixResult orvixHpMixSetWetGain(OrvixHpMix* mix, int16_t q15) {
    return orvixStoreUnitGain(mix->wetGain, orvixGainFromQ15(q15));
}

void orvixHpMixProcess(OrvixHpMix* mix, float* buf, uint32_t n, void* scratch) {
    // The filter's state is not advanced here and is taken up again as it was when the stage is
    // enabled.
    if (mix->enable == 0) {
        orvixApplyGain(buf, n, mix->bypassGain);
        return;
    }
    orvixApplyGain(buf, n, mix->inputGain);
    if (mix->coeffs == nullptr) {
        orvixApplyGain(buf, n, mix->mixGain);
        return;
    }
    auto* dry = orvixAlignUp<float>(scratch);
    // The filter overwrites `buf`, so the dry signal must be saved first.
    orvixVecCopy(buf, dry, n);
    orvixFirstOrderIir(buf, static_cast<int32_t>(n), mix->coeffs, &mix->state);
    orvixApplyGain(buf, n, mix->wetGain);
    // With the default gains, lows come out at 0.5 and the top at 0.5 * (1 + 0.4 * 1.995) = 0.9.
    orvixAddScale(buf, dry, n, mix->mixGain);
}
