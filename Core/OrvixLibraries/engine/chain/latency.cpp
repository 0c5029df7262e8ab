/*
 * Adds up the delay of the stages that are switched on. The stages count in samples of the low
 * band; orvixChainGetLatency multiplies their sum by the rate's factor and then adds the
 * splitter's delay, which is already in samples of the stream. While a bypass flag is set, the
 * stages' delays are left out and the limiter alone decides the answer.
 */
#include "engine/chain/latency.h"

#include <algorithm>
#include <bit>

#include "engine/chain/ambi_block.h"
#include "engine/chain/rate_loaders.h"
#include "engine/dsp/result_check.h"
#include "engine/stages/aeq.h"
#include "engine/stages/lc/lc.h"
#include "engine/stages/mbhl/mbhl.h"
#include "engine/stages/sublm/sublm.h"

namespace {

/// At the family's rate.
constexpr uint32_t kPeakLimiterLatency = kOrvixPeakLimiterMinSegment;

}  // namespace

OrvixResult orvixChainAddAmbiLatency(const OrvixChain* chain, uint64_t* samples) {
    // The downmix ahead of the stage leaves two channels whatever the input has; otherwise each
    // bit of the input mask is one channel.
    if (orvixChainSkipsAmbi(chain, chain->preDownmixEnable == 1 ? 2 : std::popcount(chain->inputMask))) {
        return kOrvixOk;
    }
    // Both parts are collected before the sum is touched, so an error leaves `samples` as it was.
    uint64_t render = 0;
    uint64_t output = 0;
    if (chain->ambi->params->enable == 1) {
        ORVIX_RETURN_IF_FAILED(orvixAmbiGetRenderLatency(chain->ambi, &render));
    }
    if (chain->ambi->params->deviceEnable == 1) {
        ORVIX_RETURN_IF_FAILED(orvixAmbiGetOutputLatency(chain->ambi, &output));
    }
    *samples += render + output;
    return kOrvixOk;
}

uint32_t orvixChainDynamicsLatency(const OrvixChain* chain) {
    uint32_t samples = 0;
    if (chain->loudness->enable == 1) {
        orvixLcGetLatency(chain->loudness, &samples);
        samples += kPeakLimiterLatency;
    }
    if (chain->sublm->enable != 0) {
        samples += kOrvixSublmLatency;
    }
    // In the mode kOrvixMbhlHlOnly the compressor adds no delay, while the value of
    // orvixMbhlGetLatency is added in any case.
    if (chain->mbhl->enable != 0 && chain->mbhl->mode != kOrvixMbhlHlOnly) {
        samples += kOrvixCompLatency;
    }
    return samples + orvixMbhlGetLatency(chain->mbhl);
}

bool orvixChainSkipsAmbi(const OrvixChain* chain, uint32_t channels) {
    return channels == 2 && chain->ambi->params->stereoMode == kOrvixAmbiStereoSkip;
}

OrvixResult orvixChainGetLatency(const OrvixChain* chain, uint32_t* samples) {
    if (chain == nullptr || samples == nullptr) {
        return kOrvixErrArgument;
    }
    const OrvixRate& rate = orvixChainRate(chain);
    if (chain->bypassFlags != 0) {
        *samples = (chain->bypassFlags & kOrvixBypassNoLimiter) != 0 ? 0 : kPeakLimiterLatency * rate.factor;
        return kOrvixOk;
    }
    // The two sides run side by side, so the longer delay counts. At 96000 the factor is 2 and the
    // splitter adds 6, so a low-band sum of 500 gives 1006.
    uint64_t lowBand =
        orvixChainDynamicsLatency(chain) + std::max(orvixAeqGetDelay(chain->aeq[0]), orvixAeqGetDelay(chain->aeq[1]));
    ORVIX_RETURN_IF_FAILED(orvixChainAddAmbiLatency(chain, &lowBand));
    *samples = static_cast<uint32_t>(lowBand * rate.factor + rate.splitterDelay);
    return kOrvixOk;
}
