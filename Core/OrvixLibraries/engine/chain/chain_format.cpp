// The stream's sample rate and speaker layout.
#include <bit>

#include "engine/chain/ambi_block.h"
#include "engine/chain/chain.h"
#include "engine/chain/chain_words.h"
#include "engine/chain/rate_loaders.h"
#include "engine/dsp/result_check.h"
#include "engine/stages/lc/lc.h"
#include "engine/stages/mr/mr.h"
#include "engine/stages/vaeq.h"

namespace {

// Fits the chain to a stream's sample rate and speaker layout. A rate is looked up as a family
// rate times a factor: the stages run at the family's rate, while the band splitters and the
// bypass path see the whole rate. The stages are retuned first, then the volume and balance ramps,
// and the new rate is recorded last. A layout is stored and then passed on to the loudness
// control, the bypass state and the renderer.
constexpr uint32_t kVolumeTimeMs = 20;
constexpr uint32_t kVolumeStep = 32;  ///< Samples per update at the family's rate.
// Makes a ramp last 10 ms: at 48000 Hz, 48000 / 100 = 480 samples.
constexpr uint32_t kBalanceRampsPerSecond = 100;
// A count of channels cannot tell the layout with heights from another with as many speakers, so
// this number is sent in its place.
constexpr uint32_t kLcLayoutWithHeights = 9;

// A failure leaves the stages before it at the new rate, while chain->sampleRate still holds the
// old one.
OrvixResult retuneStages(OrvixChain* chain, const OrvixRate& rate) {
    const OrvixRateFamily& family = rate.family;
    for (OrvixMr* mr : chain->mr) {
        ORVIX_RETURN_IF_FAILED(orvixMrSetRate(mr, static_cast<int32_t>(family.rate * rate.factor)));
    }
    ORVIX_RETURN_IF_FAILED(orvixChainLoadRateTables(chain, family));
    ORVIX_RETURN_IF_FAILED(orvixVaeqSetSampleRate(chain->vaeq, family.rate));
    ORVIX_RETURN_IF_FAILED(orvixVaeqSetSampleRate(chain->pereq, family.rate));
    ORVIX_RETURN_IF_FAILED(orvixLcSetRate(chain->loudness, family.rate));
    family.selectMbhl(chain->mbhl);
    ORVIX_RETURN_IF_FAILED(family.selectDeMix(chain->deMix));
    // The renderer works on the low band, whose blocks are shorter by the factor: with 4, a
    // quarter of the frames.
    ORVIX_RETURN_IF_FAILED(orvixAmbiSetRate(chain->ambi, family.rate, kOrvixBlockFrames / rate.factor));
    return rate.configureLimiter(&chain->peakLimiter);
}

/// The step grows with a band's rate, so that all bands follow the same curve.
void retimeVolume(OrvixChain* chain, const OrvixRate& rate) {
    const auto init = [&](OrvixSmoothedGain* gain, uint32_t factor) {
        // With a factor of 4, a step of 128 samples at 192000 Hz lasts as long as 32 at 48000 Hz,
        // 0.67 ms.
        orvixSmoothedGainInit(gain, chain->masterGain, kVolumeTimeMs, rate.family.rate * factor, kVolumeStep * factor);
    };
    init(&chain->smoothMain, 1);
    // The lower high band has as many frames as the low band, so it runs at the family's rate; the
    // second exists only with a factor of 4 and has twice as many.
    init(&chain->smoothHigh1, 1);
    init(&chain->smoothHigh2, 2);
    init(&chain->smoothBypass, rate.factor);
}

}  // namespace

OrvixResult orvixChainSetSampleRate(OrvixChain* chain, uint32_t rate) {
    const OrvixRate* found = orvixFindRate(rate);
    if (chain == nullptr || found == nullptr) {
        return kOrvixErrArgument;
    }
    ORVIX_RETURN_IF_FAILED(retuneStages(chain, *found));
    retimeVolume(chain, *found);
    orvixBalanceSetRampLength(&chain->balanceStage, rate / kBalanceRampsPerSecond);
    chain->sampleRate = rate;
    chain->multirateActive = found->factor > 1 ? 1 : 0;
    chain->limiterReconfigure = 1;
    return kOrvixOk;
}

OrvixResult orvixChainSetInputMask(OrvixChain* chain, OrvixSpeakerMask mask) {
    if (chain == nullptr) {
        return kOrvixErrArgument;
    }
    const uint32_t channels = std::popcount(mask);
    // Below the maximum count any mask passes; from there on, only the two named layouts do.
    if (channels >= kOrvixMaxChannels && mask != kOrvixMask71 && mask != kOrvixMask512) {
        return kOrvixErrRange;
    }
    chain->inputMask = mask;
    // The loudness control knows no layout of 3, 4, 5 or 7 channels, and goes on with the weights that it has.
    orvixLcSetLayout(chain->loudness, mask == kOrvixMask512 ? kLcLayoutWithHeights : channels);
    orvixChainUpdateBypass(chain);
    // The mask is already stored here, so a refusal by the renderer does not bring the old one
    // back.
    return orvixAmbiSetOutputLayout(chain->ambi, static_cast<uint32_t>(mask));
}
