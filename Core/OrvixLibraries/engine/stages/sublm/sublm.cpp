/*
 * Creates the bass stage and takes its settings; the audio path itself runs elsewhere. Most
 * setters convert a fixed-point word to a float and keep the word beside it for reading back.
 * Setters whose values feed derived filters or gains do not compute these themselves but raise a
 * changed flag, which the next block acts on. Creation links the state and its buffers first, then
 * sets the defaults, then the rate, since the later steps rely on the earlier ones.
 */
#include "engine/stages/sublm/sublm.h"

#include "engine/dsp/fixed_point.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/vector_ops.h"
#include "engine/dsp/versions.h"
#include "engine/stages/sublm/sublm_state.h"
#include "engine/stages/sublm/sublm_tuning.h"

namespace {

constexpr uint32_t kSize = 4024;
// The budget is one alignment unit plus the three objects that orvixSublmCreate makes, in the same
// order. If one of them outgrows it, the build stops here, and kSize has to be raised.
static_assert(kOrvixAlignment + orvixAlignSize(sizeof(OrvixSublm)) + orvixAlignSize(sizeof(OrvixSublmState)) +
                  sizeof(OrvixSublmBuffers) <=
              kSize);

constexpr int16_t kDefaultGain = 23167;             // -3 dB.
constexpr uint32_t kDefaultClipFloor = 0x100000;    // 1.
constexpr uint32_t kDefaultSize = 2;                // 80 Hz.
constexpr uint32_t kDefaultMixWeight = 0x66666680;  // 0.8.
constexpr uint32_t kDefaultLevel = 716231821;       // 0.3335.
constexpr uint32_t kDefaultDynamics = 644245094;    // 0.3.
constexpr uint32_t kDefaultHrmLevel = 0x7FFFFFFF;   // 1.

constexpr float kMinLevel = 1.0F;
constexpr float kMaxLevel = 2.0F;
constexpr float kMinClipFloor = 0.001F;
constexpr float kMaxClipFloor = 1601.0F;

OrvixResult setRate(OrvixSublm* sublm, uint32_t sampleRate, float mixFloor, const OrvixSublmFirstOrder& shelf) {
    sublm->sampleRate = sampleRate;
    sublm->rateMixFloor = mixFloor;
    sublm->rateShelf = shelf;
    sublm->rateSets = &orvixSublmBuiltInSets(sampleRate);
    // The size stays as it is. The call is made for its flag, which has the coefficients chosen
    // again from the sets of the new rate.
    return orvixSublmSetSpeakerSize(sublm, sublm->speakerSize);
}

/// Stores a value from 0 to 1 together with the word that it came as.
template <class Raw>
OrvixResult setFraction(float& field, Raw& rawField, float value, Raw raw) {
    // The word is replaced only together with an accepted value, so a getter never reports a word
    // that was refused.
    const OrvixResult result = orvixStoreUnitGain(field, value);
    if (result == kOrvixOk) {
        rawField = raw;
    }
    return result;
}

/// The boost correction depends on the harmonics' level and shape. A refused value changes nothing.
void markFiltersChangedIf(OrvixSublm* sublm, OrvixResult accepted) {
    if (accepted == kOrvixOk) {
        sublm->filtersChanged = 1;
    }
}

// The level and mix weight setters call this only when their word has changed, while the harmonics
// setters raise their flag on every accepted call.
void markLevelChanged(OrvixSublm* sublm) {
    sublm->levelChanged = 1;
    sublm->filtersChanged = 1;
}

}  // namespace

// A caller that brings its own block must make it at least this large, because orvixSublmCreate
// hands the same size to the arena.
uint32_t orvixSublmGetSize() {
    return kSize;
}

OrvixResult orvixSublmCreate(OrvixSublm** out, void* block, OrvixAllocFn alloc, void* ctx) {
    if (!orvixCommonLibIsCompatible()) {
        return kOrvixErrCommonVersion;
    }
    OrvixArena arena(block, kSize, alloc, ctx);
    auto* sublm = arena.create<OrvixSublm>();
    auto* state = arena.create<OrvixSublmState>();
    auto* buffers = arena.create<OrvixSublmBuffers>();
    if (sublm == nullptr || state == nullptr || buffers == nullptr) {
        return kOrvixErrCommonAlloc;
    }
    // Both links must stand before the defaults are set, because orvixSublmSetMode reaches through
    // the state when the mode changes. `out` is written only once everything has succeeded.
    state->buffers = buffers;
    sublm->state = state;
    orvixSublmSetDefaults(sublm);
    orvixSublmSetRate48k(sublm);
    *out = sublm;
    return kOrvixOk;
}

void orvixSublmSetDefaults(OrvixSublm* sublm) {
    sublm->enable = 1;
    sublm->unityGain = 1.0F;
    sublm->hpRatio = 0.5F;
    sublm->extendedBass = 5.56F;
    sublm->rectifierKnee = 0.0F;
    sublm->customCutoff = 500.0F;
    sublm->orderA = 4;
    sublm->orderB = 4;
    sublm->orderC = 8;
    sublm->shelfEnable = 1;
    sublm->postFilterEnable = 1;
    sublm->lowPassEnable = 1;
    sublm->preFilterEnable = 1;
    sublm->normalisePeak = 1.3F;
    sublm->peakCountThreshold = 0.125F;
    sublm->boostSpread = 0.35F;
    sublm->boostWeight = 1.5F;
    sublm->mixAngle = 0.75F;
    sublm->hrmShape = 0;
    // This drops a loaded custom record, so it must be loaded again after a return to the
    // defaults. Neither this nor the shape above raises a flag here; the speaker size and
    // harmonics level setters below do that for them.
    sublm->blobLoaded = 0;
    orvixSublmSetMode(sublm, kOrvixSublmStereo);
    orvixSublmSetInputGain(sublm, kDefaultGain);
    orvixSublmSetBypassGain(sublm, kDefaultGain);
    orvixSublmSetClipFloor(sublm, kDefaultClipFloor);
    orvixSublmSetSpeakerSize(sublm, kDefaultSize);
    orvixSublmSetMixWeight(sublm, kDefaultMixWeight);
    orvixSublmSetLevel(sublm, kDefaultLevel);
    orvixSublmSetDynamics(sublm, kDefaultDynamics);
    orvixSublmSetHrmLevel(sublm, kDefaultHrmLevel);
}

void orvixSublmClearState(OrvixSublm* sublm) {
    OrvixSublmState& state = *sublm->state;
    *state.buffers = {};
    // The new value is built from the old one before the assignment, so the buffer pointer,
    // targets and gains survive. Members not listed fall back to their initial values, which also
    // covers fields added later at the end.
    state = {state.buffers, {state.one.target, state.one.gain}, {state.two.target, state.two.gain}};
}

OrvixResult orvixSublmReset(OrvixSublm* sublm) {
    orvixSublmClearState(sublm);
    return kOrvixOk;
}

OrvixResult orvixSublmSetRate32k(OrvixSublm* sublm) {
    return setRate(sublm, 32000, 0.33783785F, {1.0350206F, -0.81906003F, 0.85408068F});
}

OrvixResult orvixSublmSetRate44k(OrvixSublm* sublm) {
    return setRate(sublm, 44100, 0.34413257F, {0.99994767F, -0.75422680F, 0.83087891F});
}

OrvixResult orvixSublmSetRate48k(OrvixSublm* sublm) {
    return setRate(sublm, 48000, 0.36067238F, {1.0000215F, -0.79367340F, 0.85115188F});
}

OrvixResult orvixSublmSetEnable(void* stage, uint32_t enable) {
    if (enable > 1) {
        return kOrvixErrCommonRange;
    }
    // The write goes to the first word of the object, so `enable` has to remain the first member
    // of OrvixSublm.
    orvixSetEnableWord(stage, enable);
    return kOrvixOk;
}

OrvixResult orvixSublmSetMode(OrvixSublm* sublm, uint32_t mode) {
    if (mode > kOrvixSublmStereo) {
        return kOrvixErrCommonRange;
    }
    // Setting the current mode again leaves the signal path running undisturbed. The comparison
    // needs the old mode, so it comes before the store.
    if (mode != sublm->mode) {
        sublm->state->path = {};  // The states belong to other signals.
    }
    sublm->mode = mode;
    return kOrvixOk;
}

OrvixResult orvixSublmSetInputGain(OrvixSublm* sublm, int16_t q15) {
    return setFraction(sublm->inputGain, sublm->inputGainRaw, orvixGainFromQ15(q15), q15);
}

OrvixResult orvixSublmSetBypassGain(OrvixSublm* sublm, int16_t q15) {
    return setFraction(sublm->bypassGain, sublm->bypassGainRaw, orvixGainFromQ15(q15), q15);
}

OrvixResult orvixSublmSetLevel(OrvixSublm* sublm, uint32_t q31) {
    sublm->level = 1.0F + orvixFromQ31(q31);
    if (sublm->level < kMinLevel || sublm->level > kMaxLevel) {
        return kOrvixErrCommonRange;
    }
    if (q31 != sublm->levelRaw) {
        sublm->levelRaw = q31;
        // The curve takes the bare fraction, not `level`, which is 1 higher: the default word
        // gives 0.3335 here and a level of 1.3335.
        sublm->bassGain = orvixSublmBassGain(orvixFromQ31(q31));
        markLevelChanged(sublm);
    }
    return kOrvixOk;
}

OrvixResult orvixSublmSetDynamics(OrvixSublm* sublm, uint32_t q31) {
    return setFraction(sublm->dynamics, sublm->dynamicsRaw, orvixFromQ31(q31), q31);
}

OrvixResult orvixSublmSetHrmLevel(OrvixSublm* sublm, uint32_t q31) {
    const OrvixResult result = setFraction(sublm->hrmLevel, sublm->hrmLevelRaw, orvixFromQ31(q31), q31);
    markFiltersChangedIf(sublm, result);
    return result;
}

OrvixResult orvixSublmSetMixWeight(OrvixSublm* sublm, uint32_t q31) {
    const uint32_t previous = sublm->mixWeightRaw;
    const OrvixResult result = setFraction(sublm->mixWeight, sublm->mixWeightRaw, orvixFromQ31(q31), q31);
    // Comparing the stored words covers two cases at once: a refused value and a repeated one both
    // leave the flags alone.
    if (sublm->mixWeightRaw != previous) {
        markLevelChanged(sublm);
    }
    return result;
}

OrvixResult orvixSublmSetHrmShape(OrvixSublm* sublm, uint32_t shape) {
    const OrvixResult result = orvixStoreWithin(sublm->hrmShape, shape, 0U, kOrvixSublmShapes);
    markFiltersChangedIf(sublm, result);
    return result;
}

OrvixResult orvixSublmSetSpeakerSize(OrvixSublm* sublm, uint32_t size) {
    if (size > kOrvixSublmCustomSize) {
        return kOrvixErrCommonRange;
    }
    sublm->speakerSize = size;
    // The custom size leaves the earlier choice in place as a fallback: after 5 and then the
    // custom size, `builtInSize` is still 5.
    if (size != kOrvixSublmCustomSize) {
        sublm->builtInSize = size;
    }
    // Raised even when the size is the same, which setRate depends on.
    sublm->coefficientsChanged = 1;
    return kOrvixOk;
}

OrvixResult orvixSublmSetPostFilter(OrvixSublm* sublm, uint32_t enable) {
    return orvixStoreWithin(sublm->postFilterEnable, enable, 0U, 1U);
}

OrvixResult orvixSublmSetPostFilterOrder(OrvixSublm* sublm, int32_t order) {
    return orvixStoreWithin(sublm->orderB, order, 1, kOrvixSublmMaxOrder);
}

OrvixResult orvixSublmSetClipFloor(OrvixSublm* sublm, uint32_t q20) {
    // The range is wider than 0 to 1, so setFraction does not fit. In Q20 the lowest accepted word
    // is 1049, as 1048 is just under 0.001.
    const OrvixResult result = orvixStoreWithin(sublm->clipFloor, orvixGainFromQ20(q20), kMinClipFloor, kMaxClipFloor);
    if (result == kOrvixOk) {
        sublm->clipFloorRaw = q20;
    }
    return result;
}

OrvixResult orvixSublmLoadFilterBlob(OrvixSublm* sublm, const OrvixSublmFilterBlob* blob) {
    if (!orvixSublmConvertBlob(orvixReadValue<OrvixSublmFilterBlob>(blob), &sublm->blobCoefficients)) {
        return kOrvixErrArgument;
    }
    // A record without boost filters still returns kOrvixOk, but it also ends the use of one
    // loaded earlier, and the custom size goes back to `builtInSize`.
    sublm->blobLoaded = orvixSublmHasBases(sublm->blobCoefficients) ? 1 : 0;
    sublm->coefficientsChanged = 1;
    return kOrvixOk;
}

// Returns the word as it was set, not one converted back from the float, so no rounding shows.
int16_t orvixSublmGetInputGain(const OrvixSublm* sublm) {
    return sublm->inputGainRaw;
}

uint32_t orvixSublmGetBassLevel(const OrvixSublm* sublm) {
    return sublm->levelRaw;
}
