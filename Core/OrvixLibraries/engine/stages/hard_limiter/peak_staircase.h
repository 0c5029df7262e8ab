// The sliding maximum of the hard limiter's look-ahead window, kept so that the earliest overload is found quickly.
//
// The links are the falling staircase of peaks that nothing later in the window exceeds. Ahead of each link, the time
// slots keep the rising run of peaks that it has replaced. A search gallops down the links, then bisects the slots.
#pragma once

#include <array>
#include <cstdint>

#include "engine/stages/hard_limiter/hard_limiter.h"

/// A straight line of gains over the samples to come.
struct OrvixGainLine {
    /// A gain overloads a peak when their product is above this.
    static constexpr float kCeiling = 1.0001003F;

    float origin;
    float slope;
    int32_t elapsed;  ///< Samples since the origin.

    float ahead(int32_t samples) const { return origin + static_cast<float>(elapsed + samples) * slope; }

    /// Whether the line overloads position `position` of the window; position 0 is the next sample.
    bool overloads(const float* window, int32_t position) const {
        return ahead(position + 1) * window[position] > kCeiling;
    }
};

/// All zero is empty. The counters run freely and index the rings modulo their size.
struct OrvixPeakStaircase {
    static constexpr uint32_t kRingSize = 256;
    static_assert(kRingSize >= kOrvixHardLimiterLatency);

    std::array<uint16_t, kRingSize> times;  ///< The low bits of the sample clock, per slot.
    std::array<uint32_t, kRingSize> links;  ///< Slots.
    uint32_t firstSlot;
    uint32_t endSlot;
    uint32_t firstLink;
    uint32_t endLink;
    uint64_t endTime;  ///< Of the first sample that is not entered yet.
};

/// The earliest position of the window that `line` overloads, or the window's length when there is none. `window`
/// holds the magnitudes from the time `now` on. Samples are entered only here, each at most once, so a signal that
/// needs no search costs nothing.
int32_t orvixPeakStaircaseFindOverload(OrvixPeakStaircase* staircase, const float* window, uint64_t now,
                                       OrvixGainLine line);
