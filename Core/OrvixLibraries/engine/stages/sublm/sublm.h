// SUBLM, the bass enhancement for small speakers: it makes harmonics of the bass that the speaker cannot play, mixes
// them in, boosts the band near the speaker's cut-off, and keeps the result in range with two look-ahead gain stages.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix_params.h"
#include "engine/orvix_results.h"
#include "engine/orvix_tuning.h"
#include "engine/stages/sublm/sublm_sets.h"

inline constexpr int32_t kOrvixSublmLatency = 60;  ///< In either mode, and when disabled.

enum OrvixSublmMode : uint32_t {
    kOrvixSublmMono = 0,  ///< Works on the mid signal and leaves the side signal alone.
    kOrvixSublmStereo = 1,
};

struct OrvixSublmState;

struct OrvixSublm {
    // Settings. The Q-format words that they were set with are kept further down.
    uint32_t enable;  ///< At 0 the signal is only delayed, and scaled by `bypassGain`.
    uint32_t mode;    ///< An OrvixSublmMode.
    float inputGain;
    float unityGain;  ///< Stored only.
    float bypassGain;
    float clipFloor;  ///< 10000 times the lowest ceiling of the stereo harmonic generator.
    uint32_t speakerSize;
    float hpRatio;  ///< Stored only.
    float mixWeight;
    float bassGain;  ///< Follows `level` through the level curve; at 1 there is no boost.
    float level;
    float dynamics;
    float extendedBass;  ///< Stored only.
    float rectifierKnee;
    float customCutoff;  ///< Stored only.
    int32_t orderA;      ///< Of the low-pass behind the harmonic generator.
    int32_t orderB;      ///< Of the high-pass on the outputs.
    int32_t orderC;      ///< Of the filter ahead of the harmonic generator.
    uint32_t shelfEnable;
    uint32_t postFilterEnable;
    uint32_t lowPassEnable;
    uint32_t preFilterEnable;
    float normalisePeak;
    float peakCountThreshold;
    float boostSpread;
    float boostWeight;
    float mixAngle;  ///< In quarter turns, from harmonics only to dry only.
    float hrmLevel;
    uint32_t hrmShape;  ///< 0 rectifies; 1 to 4 select a waveshaper for the stereo path.

    uint32_t levelRaw;
    uint32_t dynamicsRaw;
    uint32_t hrmLevelRaw;
    uint32_t mixWeightRaw;
    uint32_t clipFloorRaw;
    int16_t inputGainRaw;
    int16_t bypassGainRaw;

    // What the rate selects.
    uint32_t sampleRate;
    float rateMixFloor;
    OrvixSublmFirstOrder rateShelf;
    const OrvixSublmRateSets* rateSets;

    OrvixSublmCoefficientSet blobCoefficients;
    uint32_t blobLoaded;
    uint32_t builtInSize;  ///< The last size below the custom one; it plays while the custom size has no record.

    // Derived at the start of the next block once a flag is raised.
    uint32_t levelChanged;
    uint32_t coefficientsChanged;
    uint32_t filtersChanged;
    float bassMakeup;
    float bassMakeupInv;
    float harmonicGain;
    float dryGain;
    const OrvixSublmCoefficientSet* coefficients;
    std::array<OrvixSublmBiquad, 2> coefBoost;
    OrvixSublmFirstOrder coefShelf;

    uint32_t stageOneReady;  ///< 0 until the first look-ahead stage has taken its start gain.
    OrvixSublmState* state;
};

uint32_t orvixSublmGetSize();

/// Creates the stage in `block`, or without one in memory from `alloc`, with its defaults and set up for 48000 Hz.
OrvixResult orvixSublmCreate(OrvixSublm** out, void* block, OrvixAllocFn alloc, void* ctx);

void orvixSublmSetDefaults(OrvixSublm* sublm);

/// Clears the signal state. Settings stay, and so do the targets and gains of the look-ahead stages.
void orvixSublmClearState(OrvixSublm* sublm);
OrvixResult orvixSublmReset(OrvixSublm* sublm);

OrvixResult orvixSublmSetRate32k(OrvixSublm* sublm);
OrvixResult orvixSublmSetRate44k(OrvixSublm* sublm);
OrvixResult orvixSublmSetRate48k(OrvixSublm* sublm);

/// Left and right in place. `scratch` holds 4 * frames + 90 floats. Digital silence comes out as digital silence.
OrvixResult orvixSublmProcess(OrvixSublm* sublm, float* const* pair, int32_t frames, float* scratch);

// Each setter answers kOrvixErrCommonRange for a value outside its range.

/// 0 or 1, into the first word of any stage.
OrvixResult orvixSublmSetEnable(void* stage, uint32_t enable);
OrvixResult orvixSublmSetMode(OrvixSublm* sublm, uint32_t mode);
OrvixResult orvixSublmSetInputGain(OrvixSublm* sublm, int16_t q15);
OrvixResult orvixSublmSetBypassGain(OrvixSublm* sublm, int16_t q15);
OrvixResult orvixSublmSetLevel(OrvixSublm* sublm, uint32_t q31);
OrvixResult orvixSublmSetDynamics(OrvixSublm* sublm, uint32_t q31);
OrvixResult orvixSublmSetHrmLevel(OrvixSublm* sublm, uint32_t q31);
OrvixResult orvixSublmSetMixWeight(OrvixSublm* sublm, uint32_t q31);
OrvixResult orvixSublmSetHrmShape(OrvixSublm* sublm, uint32_t shape);        ///< 0 to 4.
OrvixResult orvixSublmSetSpeakerSize(OrvixSublm* sublm, uint32_t size);      ///< 0 to 12.
OrvixResult orvixSublmSetPostFilter(OrvixSublm* sublm, uint32_t enable);     ///< 0 or 1.
OrvixResult orvixSublmSetPostFilterOrder(OrvixSublm* sublm, int32_t order);  ///< 1 to 8.
OrvixResult orvixSublmSetClipFloor(OrvixSublm* sublm, uint32_t q20);         ///< 0.001 to 1601.

/// Takes the filters of the custom speaker size. A record without boost filters, such as the all-zero one of a fresh
/// tuning, counts as not loaded. One with a shift of 32 or more is refused with kOrvixErrArgument.
OrvixResult orvixSublmLoadFilterBlob(OrvixSublm* sublm, const OrvixSublmFilterBlob* blob);

int16_t orvixSublmGetInputGain(const OrvixSublm* sublm);   ///< Q15.
uint32_t orvixSublmGetBassLevel(const OrvixSublm* sublm);  ///< Q31.

/// The ids from kOrvixParamSublmEnable to kOrvixParamSublmAll.
OrvixResult orvixSublmGetParam(const OrvixSublm* sublm, OrvixParamId id, void* out);
OrvixResult orvixSublmSetParam(OrvixSublm* sublm, OrvixParamId id, const void* value);
