// What the tests of the dynamics stages share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/orvix_params.h"
#include "engine/orvix_results.h"
#include "engine/orvix_tuning.h"
#include "support/engine_memory.h"
#include "support/signals.h"

namespace test {

inline constexpr double kDynamicsRate = 48000;

/// Full scale inside the chain.
inline constexpr float kHeadroom = 1.0F / 256;

struct StereoSignal {
    Signal left;
    Signal right;
};

/// Calls `process(pair)` for each block of `blockSize` frames.
template <class Process>
StereoSignal RunInBlocks(StereoSignal signal, size_t blockSize, Process process) {
    for (size_t start = 0; start + blockSize <= signal.left.size(); start += blockSize) {
        float* pair[] = {&signal.left[start], &signal.right[start]};
        process(pair);
    }
    return signal;
}

// Keeps the length by dropping the tail: {1, 2, 3} with a delay of 1 and a gain of 0.5 becomes {0,
// 0.5, 1}.
inline Signal DelayedAndScaled(Signal signal, size_t delay, float gain = 1.0F) {
    signal.insert(signal.begin(), delay, 0.0F);
    signal.resize(signal.size() - delay);
    for (float& sample : signal) {
        sample *= gain;
    }
    return signal;
}

inline Samples LastQuarter(Samples signal) {
    return SecondHalf(SecondHalf(signal));
}

template <int N>
OrvixFixedGroup<N> ToFixedGroup(const float* coeffs) {
    OrvixFixedGroup<N> group{.shift = 3};
    // The factor 2^29 belongs to the shift of 3, so the two must change together. A coefficient of
    // -0.5 becomes -268435456.
    std::transform(coeffs, coeffs + N, group.values, [](float coeff) { return std::lround(coeff * 0x1p29); });
    return group;
}

struct ParamRange {
    OrvixParamId id;
    int32_t min;
    int32_t max;
    OrvixResult refusal;
    bool isQ15 = false;
};

/// Both ends of each range read back, and the values next to them are refused and change nothing.
template <class Stage, class Set, class Get>
void ExpectParamRanges(Stage* stage, Set set, Get get, const std::vector<ParamRange>& ranges) {
    for (const ParamRange& range : ranges) {
        SCOPED_TRACE(testing::Message() << "id " << std::hex << range.id);
        const uint32_t mask = range.isQ15 ? 0xFFFF : 0xFFFFFFFF;
        // Unsigned arithmetic lets the neighbour of an extreme 32-bit end wrap instead of
        // overflowing. Below a minimum of 0 it gives 0xFFFFFFFF, which reads as -1.
        for (const auto& [end, beyond] : {std::pair{range.min, range.min - 1U}, std::pair{range.max, range.max + 1U}}) {
            EXPECT_EQ(set(stage, range.id, &end), kOrvixOk);
            EXPECT_EQ(set(stage, range.id, &beyond), range.refusal);
            // All ones reveal how much the getter writes. A 16-bit parameter must leave the upper
            // half alone, so 16384 reads back as 0xFFFF4000. Reading after the refused set also
            // proves that the accepted value survived it.
            uint32_t read = ~0U;
            EXPECT_EQ(get(stage, range.id, &read), kOrvixOk);
            EXPECT_EQ(read, static_cast<uint32_t>(end) | ~mask);
        }
    }
}

}  // namespace test
