// Gains and coefficients as they travel through parameter ids.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/orvix_results.h"
#include "engine/orvix_tuning.h"

/// 32767 is unity.
constexpr float orvixGainFromQ15(int32_t q15) {
    return static_cast<float>(q15) / 32767.0F;
}

/// The inverse for a gain from 0 to 1: every Q15 value reads back as it was set.
inline int16_t orvixGainToQ15(float gain) {
    return static_cast<int16_t>(std::lround(std::clamp(gain, 0.0F, 1.0F) * 32767.0F));
}

/// Stores a value from `min` to `max`, and refuses any other, a NaN too.
template <class T>
constexpr OrvixResult orvixStoreWithin(T& field, T value, T min, T max) {
    if (!(value >= min && value <= max)) {
        return kOrvixErrCommonRange;
    }
    field = value;
    return kOrvixOk;
}

constexpr OrvixResult orvixStoreUnitGain(float& field, float gain) {
    return orvixStoreWithin(field, gain, 0.0F, 1.0F);
}

/// 1048575 is unity.
constexpr float orvixGainFromQ20(uint32_t q20) {
    return static_cast<float>(q20) / 1048575.0F;
}

/// Takes a signed or an unsigned word; 0x7FFFFFFF rounds to 1.
constexpr float orvixFromQ31(int64_t q31) {
    return static_cast<float>(q31) * 0x1p-31F;
}

/// The `N` coefficients of a group from a record. False, with nothing written, for a shift of 32 or more.
template <int N>
bool orvixConvertGroup(const OrvixFixedGroup<N>& group, float* out) {
    constexpr uint32_t kWordBits = 32;
    if (group.shift >= kWordBits) {
        return false;
    }
    const auto unity = static_cast<float>((uint64_t{1} << (kWordBits - group.shift)) - 1);
    std::transform(group.values, group.values + N, out, [&](int32_t word) { return static_cast<float>(word) / unity; });
    return true;
}
