// Distortion prevention around the hard limiter: it measures how strongly some bands dominate the limiter's output,
// and cuts up to six bands ahead of the limiter by that much. It is inert without a record.
#pragma once

#include <array>
#include <cstdint>

#include "engine/orvix_results.h"
#include "engine/orvix_tuning.h"
#include "engine/stages/mbhl/comp_band.h"

inline constexpr uint32_t kOrvixDpBlock = 64;
inline constexpr uint32_t kOrvixDpMaxPasses = 2;
inline constexpr float kOrvixDpLowestEnergy = 1e-20F;
inline constexpr float kOrvixDpLowestLevel = -200.0F;  ///< The same in dB.

/// One channel's record at one rate.
struct OrvixDpSetup {
    uint32_t analysisBands;
    std::array<uint32_t, kOrvixDpBands> analysisPasses;
    std::array<OrvixDpSection, kOrvixDpBands> analysisSections;
    uint32_t mode;
    float threshold;
    float offset;
    OrvixGainSmoother smoother;
    uint32_t cutBands;
    std::array<float, kOrvixDpBands> floors;
    std::array<float, kOrvixDpBands> weights;
    std::array<OrvixDpSection, kOrvixDpBands> cutSections;  ///< All-pass.
};

struct OrvixDpCut {
    float target = 1.0F;
    float current = 1.0F;
    std::array<float, 2> filter{};
};

/// One channel's signal state, with the values of a reset.
struct OrvixDpSignal {
    float energy = kOrvixDpLowestEnergy;
    float bandLevel = kOrvixDpLowestLevel;  ///< dB, averaged over the analysis bands.
    float smoothedGain = 1.0F;
    std::array<std::array<std::array<float, 2>, kOrvixDpMaxPasses>, kOrvixDpBands> analysisFilters{};
    std::array<OrvixDpCut, kOrvixDpBands> cuts{};
};

struct OrvixDpState {
    std::array<OrvixDpSetup, 2> setups;
    std::array<OrvixDpSignal, 2> signals;
    float rampFactor = 1.0F / kOrvixDpBlock;
};

// Each operation takes one or two channels at 32000, 44100 or 48000 Hz, a sample count that is a multiple of 64,
// and 64 floats of scratch.

/// Starts afresh with one record per channel, or none; they need not be aligned. Records with more bands or passes
/// than there is room for, or with coefficients that are not finite, count as none.
OrvixResult orvixDpInit(OrvixDpState* state, const OrvixDpRecord* records, uint32_t sampleRate, uint32_t blockSize,
                        uint32_t channels);

/// Clears the filters and the measurements, and keeps the records.
void orvixDpReset(OrvixDpState* state);

/// Ahead of the limiter: turns the last measurement into cuts and applies them. `in` may be `out`.
OrvixResult orvixDpPrepare(OrvixDpState* state, const uint32_t* dpEnable, const float* const* in, float* const* out,
                           uint32_t sampleRate, uint32_t n, uint32_t channels, float* scratch);

/// Behind the limiter: measures one block.
OrvixResult orvixDpAnalyse(OrvixDpState* state, const uint32_t* dpEnable, const float* const* in, uint32_t sampleRate,
                           uint32_t n, uint32_t channels, float* scratch);

/// Ramps each cut to its target over one block. `scratch` holds `n` floats.
OrvixResult orvixDpApplyCuts(OrvixDpState* state, const float* const* in, float* const* out, uint32_t n,
                             uint32_t channels, float* scratch);
