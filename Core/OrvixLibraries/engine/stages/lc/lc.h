// LC, the automatic loudness control: it measures each block with the K-weighting of ITU-R BS.1770, follows the result
// with a gated two-speed estimate, and ramps the gain of the delayed audio so that the loudness meets a target.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/dsp/biquad_df1.h"
#include "engine/orvix_params.h"
#include "engine/orvix_results.h"

inline constexpr uint32_t kOrvixLcMaxChannels = 8;
inline constexpr int32_t kOrvixLcBlock = 256;
inline constexpr int32_t kOrvixLcLookAheadBlocks = 9;
inline constexpr float kOrvixLcSilence = -70.0F;  ///< No block measures less.

/// a1, a2, b0, b1, b2, as `OrvixBiquadDf1` takes them.
using OrvixLcCoeffs = std::array<float, 5>;

struct OrvixLcLimiter {
    float gain;
    float threshold;    ///< Linear.
    float releaseStep;  ///< Gain per sample.
};

/// The memory that exists only for the channels given at creation.
struct OrvixLcChannel {
    std::array<float, kOrvixLcLookAheadBlocks * kOrvixLcBlock> delayRing;
    OrvixBiquadDf1 lowShelf;
    OrvixBiquadDf1 highShelf;
    std::array<OrvixBiquadDf1, 2> kWeighting;
    OrvixBiquadDf1 spare;  ///< Bound to the rate's third set, and not run.
};

/// Levels are in dB.
struct OrvixLc {
    uint32_t channels;
    int32_t enable;            ///< At 0 the audio is only delayed, while estimate and gain keep tracking.
    uint32_t lookAheadMirror;  ///< A copy of `lookAhead`.
    int32_t targetLoudness;
    int32_t maxLevel;  ///< Stored only.
    int32_t maxBoost;
    int32_t cutDeadBand;
    int32_t boostDeadBand;
    int32_t presetRank;  ///< Stored only.
    int32_t gateLevel;   ///< Quieter blocks do not move the estimate.
    int32_t attackParam;
    int32_t releaseParam;
    int32_t protectMargin;  ///< How far a block may come out above the target before it is turned down further.
    int32_t protectRaw;
    int32_t eqAmountRaw;
    int32_t limiterThreshold;
    uint32_t limiterEnable;
    uint32_t meterEnable;  ///< Stored only.
    uint32_t preset;
    float strength;
    float protectRatio;
    float eqAmount;
    float hysteresis;
    float calibration;  ///< The level that stands for full scale.
    uint32_t lookAhead;
    uint32_t sampleRate;
    uint32_t layoutChannels;  ///< The channel count that the weights were chosen for.
    std::array<float, kOrvixLcMaxChannels> channelWeights;

    float tanLow;  ///< The pre-warped corners of the compensation EQ.
    float tanHigh;
    float eqGain;  ///< What the two shelves were last designed for.
    OrvixLcCoeffs lowShelf;
    OrvixLcCoeffs highShelf;

    std::array<float, kOrvixLcLookAheadBlocks> loudnessHistory;  ///< Of the blocks in the delay rings.
    int32_t historyIndex;
    int32_t floorHoldCount;
    float adaptiveFloor;
    float releaseEstimate;
    float attackEstimate;
    float estimate;
    float lastGainDb;
    float currentGain;  ///< Linear.
    std::array<OrvixLcLimiter, kOrvixLcMaxChannels> limiterState;
    std::array<OrvixLcChannel*, kOrvixLcMaxChannels> channel;
};

inline int32_t orvixLcDelayBlocks(const OrvixLc& lc) {
    return lc.lookAhead != 0 ? kOrvixLcLookAheadBlocks : 1;
}

/// `config` points to the largest channel count, at most 8. Both answer 0 for null.
uint32_t orvixLcGetSize(const uint32_t* config);
uint32_t orvixLcGetScratchSize(const uint32_t* config);

/// Creates the stage in memory from `allocator`, or without one in `block`, and initialises it.
OrvixResult orvixLcCreate(OrvixLc** out, void* block, const OrvixAllocator* allocator, const uint32_t* config);

/// Back to the start values, at 44100 Hz. The gain starts at 0, so the first block fades in.
OrvixResult orvixLcInit(OrvixLc* lc);

/// Clears the delayed audio and the filters. Estimates and gains stay.
OrvixResult orvixLcReset(OrvixLc* lc);

/// One block of 256 frames on at most the channels given at creation; `in` may be `out`.
OrvixResult orvixLcProcess(OrvixLc* lc, const float* const* in, float* const* out, int32_t channels, int32_t frames,
                           float* scratch);

/// One block, or nine with look-ahead.
OrvixResult orvixLcGetLatency(const OrvixLc* lc, uint32_t* out);

// Each setter answers kOrvixErrNoMemory for a null stage and kOrvixErrRange for a value outside its range.

OrvixResult orvixLcSetEnable(OrvixLc* lc, int32_t enable);
OrvixResult orvixLcSetTarget(OrvixLc* lc, int32_t loudness);  ///< -40 to 0.
OrvixResult orvixLcSetPreset(OrvixLc* lc, uint32_t preset);   ///< 0 (slow) to 2 (fast).
OrvixResult orvixLcSetLookAhead(OrvixLc* lc, uint32_t enable);
OrvixResult orvixLcSetEqAmount(OrvixLc* lc, uint32_t q15);
OrvixResult orvixLcSetMeter(OrvixLc* lc, uint32_t enable);
OrvixResult orvixLcSetLimiterEnable(OrvixLc* lc, uint32_t enable);
OrvixResult orvixLcSetLimiterThreshold(OrvixLc* lc, int32_t db);  ///< -20 to 0.
OrvixResult orvixLcSetCalibration(OrvixLc* lc, int32_t milliDb);

/// 1, 2, 6 or 8 channels, or 9 for the eight channels that have their surrounds ahead of the last pair.
OrvixResult orvixLcSetLayout(OrvixLc* lc, uint32_t layout);

/// 32000, 44100 or 48000. Puts the limiters at -2 dB, whatever `limiterThreshold` holds.
OrvixResult orvixLcSetRate(OrvixLc* lc, uint32_t rate);

/// The ids from kOrvixParamLcEnable to kOrvixParamLcAll.
OrvixResult orvixLcGetParam(const OrvixLc* lc, OrvixParamId id, void* out);
OrvixResult orvixLcSetParam(OrvixLc* lc, OrvixParamId id, const void* in);
