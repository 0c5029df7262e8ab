// The broadband gain that the stages have at the top of the low band, worked out in fixed point.
#include <algorithm>
#include <cmath>

#include "engine/chain/chain.h"
#include "engine/stages/aeq.h"
#include "engine/stages/geq.h"
#include "engine/stages/mbhl/mbhl.h"
#include "engine/stages/mr/mr.h"
#include "engine/stages/sublm/sublm.h"

namespace {

// The running gain is Q17, and every step takes and returns it.
constexpr int64_t kUnity = 1 << 17;
// 4 / 2^17 is about 0.00003, or -90 dB; the clamp below keeps the gain from reaching 0.
constexpr int64_t kLeast = 4;
constexpr int kQ17ToQ30 = 13;

/// The bass enhancement's make-up gain in dB at the levels 0, 0.1, ... 1.
constexpr double kBassMakeupDb[] = {-4.93, -1.41, 1.09, 3.03, 4.61, 5.95, 7.10, 8.12, 9.04, 9.86, 10.62};

// Interpolates the make-up gain in dB and multiplies it by the input gain. Level 0.25 gives
// position 2.5, halfway between 1.09 and 3.03, so 2.06 dB or a factor of about 1.27.
int64_t gainOfBass(const OrvixSublm* sublm) {
    if (sublm->enable == 0) {
        return kUnity;
    }
    constexpr size_t kIntervals = std::size(kBassMakeupDb) - 1;
    const double position = orvixSublmGetBassLevel(sublm) * 0x1p-31 * kIntervals;
    // At position 10, k stays 9 and the fraction becomes 1, which gives the last entry without
    // reading past the table.
    const size_t k = std::min(static_cast<size_t>(position), kIntervals - 1);
    const double db = std::lerp(kBassMakeupDb[k], kBassMakeupDb[k + 1], position - static_cast<double>(k));
    const auto makeupQ29 = static_cast<int64_t>(std::pow(10.0, db / 20) * 0x1p29);
    // Q29 times Q15 has 44 fractional bits; taking off 27 leaves Q17.
    return (makeupQ29 * orvixSublmGetInputGain(sublm)) >> 27;
}

int64_t throughActiveEq(const OrvixAeq* aeq, int64_t gain) {
    if (aeq->enable == 0) {
        // A disabled equalizer still has a gain of its own, unlike the bass enhancement and the
        // graphic EQ, which count as unity.
        return (gain * orvixAeqGetBypassGainQ15(aeq)) >> 15;
    }
    return (gain * orvixAeqGetInputGainQ15(aeq) * orvixAeqGetOutputGainQ15(aeq)) >> 30;
}

int64_t throughCompressor(const OrvixMbhl* mbhl, int64_t gain) {
    const int64_t outputQ15 = orvixMbhlGetOutputGain(mbhl);
    if (mbhl->enable == 0) {
        return (gain * outputQ15) >> 15;
    }
    // The shifts remove 8 + 27 = 35 bits: 15 for the output gain and 20 for the boost.
    return (((orvixMbhlGetBoost(mbhl) * outputQ15) >> 8) * gain) >> 27;
}

int64_t throughGraphicEq(const OrvixGeq* geq, int32_t topBand, int64_t gain) {
    if (orvixGeqGetEnable(geq) == 0) {
        return gain;
    }
    return (gain * orvixGeqGetInputGain(geq) * orvixGeqGetBandGain(geq, topBand)) >> 27;
}

}  // namespace

OrvixResult orvixChainUpdateHighBandGain(OrvixChain* chain) {
    uint16_t splitterQ15 = 0;
    // An error is returned at the end, after the gains of both sides have been set.
    const OrvixResult result = orvixMrGetGain(chain->mr[0], &splitterQ15);

    int64_t gain = throughActiveEq(chain->aeq[0], gainOfBass(chain->sublm));
    gain = throughCompressor(chain->mbhl, (gain * splitterQ15) >> 15);
    // Caps the shared part at unity before the graphic EQ, which can still raise it. Unity, 2^17,
    // becomes 2^30 after the shift by 13.
    gain = std::clamp(gain, kLeast, kUnity);
    // The gain so far comes from the first active EQ and splitter and serves both sides; the
    // graphic EQ and the final clamp are worked out for each side.
    for (size_t side = 0; side < 2; ++side) {
        const int64_t ofSide = chain->geqBandType == 0 ? throughGraphicEq(chain->geq10[side], kOrvixGeqBands - 1, gain)
                                                       : throughGraphicEq(chain->geq5[side], kOrvixGeq5Bands - 1, gain);
        const int64_t q30 = std::clamp<int64_t>(ofSide << kQ17ToQ30, kOrvixMrMinHighGain, kOrvixMrMaxHighGain);
        orvixMrSetHighGain(chain->mr[side], static_cast<int32_t>(q30));
    }
    return result;
}
