// The chain's default settings, and its reset.
#include "engine/chain/ambi_block.h"
#include "engine/chain/chain.h"
#include "engine/chain/chain_words.h"
#include "engine/dsp/biquad_cascade.h"
#include "engine/dsp/iir.h"
#include "engine/dsp/result_check.h"
#include "engine/stages/aeq.h"
#include "engine/stages/geq.h"
#include "engine/stages/hp_mix.h"
#include "engine/stages/lc/lc.h"
#include "engine/stages/mbhl/mbhl.h"
#include "engine/stages/mr/mr.h"
#include "engine/stages/sublm/sublm.h"
#include "engine/stages/vaeq.h"

namespace {

// Gives a chain its starting settings, and resets its stages before a new stream. The defaults run
// once every stage exists, at the end of creation: the filter orders go to zero, the sample rate
// is set, and then each helper writes one stage's settings. Setting the rate is the step whose
// failure ends the defaults early. The reset calls each stage's own reset in turn and also ends at
// the first failure. The constant below is 0.5 in Q15, since 16384 / 32768 = 0.5.
constexpr int16_t kHalfQ15 = 16384;

// None of these values is out of range, so the setters' results say nothing.

void defaultWords(OrvixChain* chain) {
    orvixChainSetOutputDevice(chain, 0);
    orvixChainSetModeWord(chain, 1);
    orvixChainSetBypassFlags(chain, 0);
    // Reaches beyond the chain's words: the setter also hands the layout to the loudness control
    // and the renderer, so both must exist by now.
    orvixChainSetInputMask(chain, kOrvixMaskStereo);
    orvixChainSetPreDownmixEnable(chain, 1);
    orvixChainSetMasterVolumeImmediate(chain, kOrvixUnityQ23);
    orvixChainSetBypassGain(chain, 0);
    orvixChainSetHpfEnable(chain, 0);
    orvixChainSetDeEnable(chain, 0);
    orvixChainSetDeLevel(chain, kHalfQ15);
    orvixChainSetDcCutEnable(chain, 1);
    orvixChainSetGeqBandType(chain, 0);
}

void defaultLoudness(OrvixLc* lc) {
    constexpr int32_t kTargetDb = -16;
    orvixLcSetEnable(lc, 0);
    orvixLcSetLookAhead(lc, 0);
    orvixLcSetTarget(lc, kTargetDb);
    orvixLcSetPreset(lc, 0);
    orvixLcSetEqAmount(lc, 0);
    orvixLcSetLimiterThreshold(lc, 0);
    orvixLcSetLimiterEnable(lc, 0);
    orvixLcSetMeter(lc, 0);
}

void defaultBass(OrvixSublm* sublm) {
    // Q20, so 4174 / 1048576 = 0.00398, and 20 * log10(0.00398) is -48.0 dB.
    constexpr uint32_t kClipFloorQ20 = 4174;  // -48 dB, the headroom.
    constexpr uint32_t kSpeakerSize80Hz = 2;
    constexpr uint32_t kLevelQ31 = 716231821;       // 0.3335
    constexpr uint32_t kDynamicsQ31 = 644245094;    // 0.3
    constexpr uint32_t kHrmLevelQ31 = 0x7FFFFFFF;   // 1
    constexpr uint32_t kMixWeightQ31 = 0x66666680;  // 0.8
    constexpr int32_t kPostFilterOrder = 4;
    orvixSublmSetClipFloor(sublm, kClipFloorQ20);
    orvixSublmSetEnable(sublm, 1);
    orvixSublmSetInputGain(sublm, kHalfQ15);
    orvixSublmSetBypassGain(sublm, kOrvixUnityQ15);
    orvixSublmSetMode(sublm, kOrvixSublmStereo);
    orvixSublmSetSpeakerSize(sublm, kSpeakerSize80Hz);
    orvixSublmSetLevel(sublm, kLevelQ31);
    orvixSublmSetDynamics(sublm, kDynamicsQ31);
    orvixSublmSetHrmLevel(sublm, kHrmLevelQ31);
    orvixSublmSetHrmShape(sublm, 0);
    orvixSublmSetPostFilterOrder(sublm, kPostFilterOrder);
    orvixSublmSetPostFilter(sublm, 0);
    orvixSublmSetMixWeight(sublm, kMixWeightQ31);
}

void defaultDeMix(OrvixHpMix* mix) {
    orvixHpMixSetInputGain(mix, 1.0F);
    orvixHpMixSetMixGain(mix, 1.0F);
    orvixHpMixSetBypassGain(mix, 1.0F);
}

void defaultEqualisers(OrvixChain* chain) {
    // Both sets are prepared, because geqBandType picks between them while the chain runs: 0 takes
    // geq10, any other value geq5.
    for (OrvixGeq* geq : {chain->geq10[0], chain->geq10[1], chain->geq5[0], chain->geq5[1]}) {
        orvixGeqSetDefaults(geq);  // Flat, at unity.
        orvixGeqSetEnable(geq, 0);
    }
    for (OrvixAeq* aeq : chain->aeq) {
        orvixAeqSetEnable(aeq, 0);
        orvixAeqSetInputGain(aeq, kOrvixUnityQ15);
        orvixAeqSetOutputGain(aeq, kOrvixUnityQ15);
        orvixAeqSetBypassGain(aeq, kOrvixUnityQ15);
        orvixAeqSetDelay(aeq, 0);
    }
    for (OrvixVaeq* vaeq : {chain->vaeq, chain->pereq}) {
        orvixVaeqSetDefaults(vaeq);
        // Bypass does not take these two out of the path. The chain still runs them on each
        // sub-block, as they carry the signal from the input buffers through the work buffers to
        // the output.
        orvixVaeqSetMode(vaeq, kOrvixVaeqBypass);
    }
}

void defaultCompressor(OrvixMbhl* mbhl) {
    constexpr int16_t kAnticlipLevelQ15 = 6554;  // 0.2
    constexpr uint32_t kUnityBoostQ20 = 0x100000;
    orvixMbhlSetDefaults(mbhl);
    orvixMbhlSetMode(mbhl, kOrvixMbhlHlOnly);
    orvixMbhlSetAnticlipLevel(mbhl, kAnticlipLevelQ15);
    orvixMbhlSetBoost(mbhl, kUnityBoostQ20);
    // The full chain scales its input by 1/16 twice, so a full-scale sample arrives here as 1/256,
    // and that is the level the compressor has to take as its reference.
    orvixMbhlSetReferenceLevel(mbhl, 1.0F / kOrvixHeadroom);
}

// Stops at the first failure, which leaves the later stages of this side as they were.
OrvixResult resetSide(OrvixChain* chain, size_t side) {
    ORVIX_RETURN_IF_FAILED(orvixGeqReset(chain->geq10[side]));
    ORVIX_RETURN_IF_FAILED(orvixGeq5Reset(chain->geq5[side]));
    ORVIX_RETURN_IF_FAILED(orvixAeqReset(chain->aeq[side]));
    // Uses the order the cascade was created with, not the one in use, so that the reset covers
    // every section.
    ORVIX_RETURN_IF_FAILED(orvixBiquadCascadeReset(chain->highPass[side], kOrvixMaxHpfOrder));
    return orvixIirReset(chain->dcCut[side]);
}

}  // namespace

// Needs a chain whose stages have all been created, since the helpers pass the stage pointers on
// unchecked. If the rate is refused, the orders are already zero but none of the other settings
// has been written.
OrvixResult orvixChainDefaults(OrvixChain* chain) {
    if (chain == nullptr) {
        return kOrvixErrArgument;
    }
    chain->highPassSet.order = 0;
    for (OrvixAeqSet& set : chain->aeqSets) {
        set.order = 0;
    }
    // Comes before the helpers for two reasons. It starts the volume ramps from the masterGain
    // held at this moment, which the immediate volume in defaultWords() then follows, and it sets
    // the balance ramp length that orvixBalanceInit() reads back below.
    ORVIX_RETURN_IF_FAILED(orvixChainSetSampleRate(chain, kOrvixDefaultSampleRate));

    defaultWords(chain);
    defaultLoudness(chain->loudness);
    defaultBass(chain->sublm);
    defaultDeMix(chain->deMix);
    defaultEqualisers(chain);
    defaultCompressor(chain->mbhl);
    for (OrvixMr* mr : chain->mr) {
        orvixMrInit(mr);
    }
    // The stage starts from the centre and ramps to the balance word, which stays.
    orvixBalanceInit(&chain->balanceStage, 0, chain->balanceStage.rampLength);
    return kOrvixOk;
}

// A failure returns at once, so the stages after it, the peak limiter included, are then not
// reset.
OrvixResult orvixChainReset(OrvixChain* chain) {
    if (chain == nullptr) {
        return kOrvixErrArgument;
    }
    for (OrvixMr* mr : chain->mr) {
        ORVIX_RETURN_IF_FAILED(orvixMrReset(mr));
    }
    ORVIX_RETURN_IF_FAILED(orvixVaeqReset(chain->pereq));
    ORVIX_RETURN_IF_FAILED(orvixVaeqReset(chain->vaeq));
    ORVIX_RETURN_IF_FAILED(orvixLcReset(chain->loudness));
    ORVIX_RETURN_IF_FAILED(resetSide(chain, 0));
    ORVIX_RETURN_IF_FAILED(resetSide(chain, 1));
    ORVIX_RETURN_IF_FAILED(orvixSublmReset(chain->sublm));
    ORVIX_RETURN_IF_FAILED(orvixAmbiBlockReset(chain->ambi));
    ORVIX_RETURN_IF_FAILED(orvixHpMixReset(chain->deMix));
    orvixPeakLimiterReset(&chain->peakLimiter);
    // The next orvixChainProcess() sees the flag before it touches audio and configures the
    // limiter for the full chain or for the bypass path.
    chain->limiterReconfigure = 1;  // Its reset has put it back to the look-ahead of 48000 Hz.
    orvixMbhlReset(chain->mbhl);
    return kOrvixOk;
}
