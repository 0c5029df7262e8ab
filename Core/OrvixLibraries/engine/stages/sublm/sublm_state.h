// The signal state of the bass enhancement, and the steps of its processing. Initial values are those of creation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "engine/dsp/stereo_biquads.h"
#include "engine/stages/sublm/sublm.h"

inline constexpr int32_t kOrvixSublmLookAhead = kOrvixSublmLatency / 2;  ///< Of each of the two gain stages.
inline constexpr int32_t kOrvixSublmMaxOrder = 2 * kOrvixMaxStereoBiquads;

/// Peaks count as this at most, so that a signal which has overflowed leaves nothing infinite in the slow states.
inline constexpr float kOrvixSublmLargestPeak = 1e6F;

/// One value for each of the last `kBlocks` blocks.
template <class T, size_t kBlocks>
struct OrvixBlockRing {
    std::array<T, kBlocks> values;
    uint32_t index;

    /// Enters a value, and gives the sum of all.
    T push(T value) {
        values[index] = value;
        index = (index + 1) % kBlocks;
        return std::accumulate(values.begin(), values.end(), T{});
    }

    float pushAndAverage(float value) { return push(value) * (1.0F / kBlocks); }
};

using OrvixSublmFilterState = std::array<OrvixStereoBiquadState, kOrvixMaxStereoBiquads>;
using OrvixSublmLookAheadHistory = std::array<std::array<float, kOrvixSublmLookAhead>, 2>;

/// The filters that the mono and the stereo path both have.
struct OrvixSublmPathFilters {
    OrvixSublmFilterState preFilter;
    OrvixSublmFilterState lowPass;
    OrvixStereoBiquadState rateShelf;
    std::array<OrvixStereoBiquadState, 2> boosts;
    OrvixStereoBiquadState bassShelf;
};

struct OrvixSublmGainStage {
    float target = 1.0F;
    float gain = 3.0F;
    float smooth = 1.0F;
    float hold = 0.0F;      ///< The look-ahead's peak, decaying.
    int32_t countdown = 0;  ///< Samples until that peak comes out.
};

struct OrvixSublmBuffers {
    std::array<std::array<float, kOrvixSublmLatency>, 2> mainDelay;
    OrvixSublmLookAheadHistory lookOneHistory;
    OrvixBlockRing<int32_t, 40> peakCounts;
    std::array<float, 300> clipHistory;  ///< Oldest first.
    OrvixSublmLookAheadHistory lookTwoHistory;
    OrvixBlockRing<float, 50> blockPeaksTwo;
};

struct OrvixSublmState {
    OrvixSublmBuffers* buffers;
    OrvixSublmGainStage one{};
    OrvixSublmGainStage two{};
    std::array<OrvixBlockRing<float, 10>, 2> generatorPeaks{};
    OrvixSublmPathFilters path{};
    OrvixSublmFilterState highPass{};
    OrvixBlockRing<float, 20> blockPeaks{};
    float exponent = 1.0F;   ///< Of the second stage's target.
    float clipLevel = 0.0F;  ///< The harmonic generator's ceiling, smoothed.
};

/// A block of a path: a linked pair, or one channel whose buffer is given twice.
struct OrvixSublmBlock {
    std::array<float*, 2> channel;
    int32_t frames;

    size_t channelCount() const { return channel[0] == channel[1] ? 1 : 2; }
};

/// Brings the derived gains and filters up to date with the settings.
void orvixSublmUpdate(OrvixSublm* sublm);

/// Whether the boost filters and the shelf can be rebuilt from this set.
bool orvixSublmHasBases(const OrvixSublmCoefficientSet& set);

/// Runs `filter` in place at an order from 1 to 8.
void orvixSublmFilterOrder(const OrvixSublmFilter& filter, int32_t order, OrvixSublmFilterState* state,
                           const OrvixSublmBlock& block);

/// Clips and rectifies, or waveshapes, relative to the signal's recent peaks.
void orvixSublmGenerateHarmonics(const OrvixSublm& sublm, const OrvixSublmBlock& block);

// Each gain stage delays the block by its look-ahead; `scratch` holds 2 * frames + 30 floats.

/// Raises quiet passages by the dynamics setting, and takes off the make-up gain.
void orvixSublmStageOne(OrvixSublm* sublm, const OrvixSublmBlock& block, float* scratch);

/// Gives back as much of the make-up gain as the level allows.
void orvixSublmStageTwo(OrvixSublm* sublm, const OrvixSublmBlock& block, float* scratch);
