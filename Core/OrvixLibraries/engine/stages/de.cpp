/*
 * Splits a stereo pair into mid and side, sends only the mid through the mix and joins them again
 * in place.
 */
#include "engine/stages/de.h"

#include "engine/dsp/vector_ops.h"

namespace {

constexpr float kMidGain = 0.5011872F;    // -6 dB.
constexpr float kSideGain = 0.70794576F;  // -3 dB.

void processPair(OrvixHpMix* mix, float* left, float* right, uint32_t n, float* scratch) {
    auto* mid = orvixAlignUp<float>(scratch);
    auto* side = orvixAlignUp<float>(mid + n);

    orvixVecAdd(left, right, mid, n);
    orvixVecScaleInPlace(mid, kMidGain, n);
    // The side buffer is merely borrowed as scratch here, so the side signal must be computed
    // afterwards.
    orvixHpMixProcess(mix, mid, n, side);

    orvixVecSub(left, right, side, n);
    orvixVecScaleInPlace(side, kSideGain, n);

    orvixVecAdd(mid, side, left, n);
    orvixVecSub(mid, side, right, n);
}

}  // namespace

OrvixResult orvixDeProcess(uint32_t enable, OrvixHpMix* mix, float* const* buffers, int32_t channels, int32_t n,
                           float* scratch) {
    // This also keeps a negative `n` from turning into a huge unsigned count below.
    if (enable != 1 || n < 1) {
        return kOrvixOk;
    }
    if (channels == 2) {
        processPair(mix, buffers[0], buffers[1], n, scratch);
    } else {
        orvixHpMixProcess(mix, buffers[0], n, scratch);
    }
    return kOrvixOk;
}
