// The engine runs most of its filters at 44100 or 48000 Hz, whatever multiple of that the stream has.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

inline constexpr std::array<uint32_t, 6> kOrvixHostSampleRates = {44100, 48000, 88200, 96000, 176400, 192000};

enum class RateFamily { kNone, k44k, k48k };

/// kNone for a rate that the host does not support.
constexpr RateFamily RateFamilyOf(uint32_t rate) {
    if (std::find(kOrvixHostSampleRates.begin(), kOrvixHostSampleRates.end(), rate) == kOrvixHostSampleRates.end()) {
        return RateFamily::kNone;
    }
    return rate % 44100 == 0 ? RateFamily::k44k : RateFamily::k48k;
}

/// The rate for which the filters of a stream are designed.
constexpr uint32_t DesignRateOf(uint32_t rate) {
    return RateFamilyOf(rate) == RateFamily::k44k ? 44100 : 48000;
}
