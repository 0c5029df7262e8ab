#include <algorithm>

#include "engine/dsp/fixed_point.h"
#include "engine/dsp/levels.h"
#include "engine/stages/sublm/sublm_state.h"
#include "engine/stages/sublm/sublm_tuning.h"

namespace {

bool playsBlob(const OrvixSublm& sublm) {
    return sublm.speakerSize == kOrvixSublmCustomSize && sublm.blobLoaded != 0;
}

const OrvixSublmCoefficientSet& selectedSet(const OrvixSublm& sublm) {
    return playsBlob(sublm) ? sublm.blobCoefficients : (*sublm.rateSets)[sublm.builtInSize];
}

void updateGains(OrvixSublm& sublm) {
    const float cutoffHz = selectedSet(sublm).cutoffHz;
    float scale = 1.0F / (sublm.bassGain * 1.1F);
    if (cutoffHz > 100.0F) {
        scale /= 1.3395635F;
    }
    scale *= 0.707F;
    // The share of the harmonics is a fit over the speaker sizes.
    const float fit = (6.063393e-06F * cutoffHz * cutoffHz - 0.005235102F * cutoffHz + 1.9452411F) * 1.1F;
    const float share = sublm.boostSpread * fit;
    sublm.harmonicGain = -share * scale;
    sublm.dryGain = (1.0F - share) * scale;
    sublm.bassMakeup = orvixSublmMakeup(sublm.bassGain, cutoffHz);
    sublm.bassMakeupInv = 1.0F / sublm.bassMakeup;
}

void takeBlobSettings(OrvixSublm& sublm) {
    const OrvixSublmCoefficientSet& blob = sublm.blobCoefficients;
    orvixStoreUnitGain(sublm.hpRatio, blob.hpRatio);
    if (blob.mixWeight >= 0.0F) {
        // Exact, since the weight came from a Q31 word; only 1.0 has none.
        orvixSublmSetMixWeight(&sublm, std::min(static_cast<uint32_t>(blob.mixWeight * 0x1p31F), 0x7FFFFFFFU));
    }
    sublm.extendedBass = blob.extendedBass;
    sublm.customCutoff = blob.customCutoff;
}

/// A peaking filter with the centre and the width of `base`, and another gain. With m = 1 / (1 + k), k the tangent of
/// half the width and c the cosine of the centre, it is m (1 + gk, -2c, 1 - gk) over (1, -2mc, m (1 - k)).
OrvixSublmBiquad withPeakGain(const OrvixSublmBiquad& base, float gain) {
    const auto [b0, b1, b2, a1, a2] = base;
    const float m = (b0 + b2) / 2.0F;
    const float c = -b1 / (b0 + b2);
    const float k = a2 / m + 1.0F;
    const float gk = gain * k;
    return {(gk + 1.0F) * m, -2.0F * m * c, (1.0F - gk) * m, 2.0F * m * c, (k - 1.0F) * m};
}

/// A high shelf with the corner of `base`, and another gain; k is the cotangent of half the corner.
OrvixSublmFirstOrder withShelfGain(const OrvixSublmFirstOrder& base, float gain) {
    const auto [b0, b1, a1] = base;
    const float m = (b0 + b1) / 2.0F;
    const float k = a1 / m + 1.0F;
    const float gk = k * gain;
    return {(gk + 1.0F) * m, (1.0F - gk) * m, (k - 1.0F) * m};
}

float peakGain(const OrvixSublm& sublm) {
    constexpr float kFadeOutLevel = 0.1F;
    constexpr float kFadeDbPerLevel = 0.15F / 0.01F;
    const float cutoffHz = sublm.coefficients->cutoffHz;
    const float correctionDb = orvixSublmBoostCorrectionDb(sublm.hrmShape, sublm.bassGain, cutoffHz, sublm.hrmLevel);
    const float fadeDb = std::max(kFadeOutLevel - (sublm.level - 1.0F), 0.0F) * kFadeDbPerLevel;
    return orvixDbToGain(correctionDb - fadeDb) * orvixSublmBoostGain(sublm.bassGain, cutoffHz, sublm.boostWeight);
}

void updateFilters(OrvixSublm& sublm) {
    const OrvixSublmCoefficientSet& set = *sublm.coefficients;
    if (sublm.bassGain > 1.0F) {
        const float gain = peakGain(sublm);
        sublm.coefBoost = {withPeakGain(set.boost1, gain), withPeakGain(set.boost2, gain)};
    } else {
        sublm.coefBoost.fill({1.0F});
    }
    sublm.coefShelf = sublm.bassMakeup > 1.0F ? withShelfGain(set.shelf, sublm.bassMakeup) : OrvixSublmFirstOrder{1.0F};
}

}  // namespace

bool orvixSublmHasBases(const OrvixSublmCoefficientSet& set) {
    return set.boost1[0] + set.boost1[2] != 0.0F && set.boost2[0] + set.boost2[2] != 0.0F &&
           set.shelf[0] + set.shelf[1] != 0.0F;
}

void orvixSublmUpdate(OrvixSublm* sublm) {
    if (sublm->levelChanged != 0 || sublm->coefficientsChanged != 0) {  // The gains follow the cut-off as well.
        updateGains(*sublm);
        sublm->levelChanged = 0;
    }
    if (sublm->coefficientsChanged != 0) {
        sublm->coefficients = &selectedSet(*sublm);
        if (playsBlob(*sublm)) {
            takeBlobSettings(*sublm);
        }
        sublm->filtersChanged = 1;
        sublm->coefficientsChanged = 0;
    }
    if (sublm->filtersChanged != 0) {
        updateFilters(*sublm);
        sublm->filtersChanged = 0;
    }
}
