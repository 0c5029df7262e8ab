// Gains as they travel through parameter ids.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/orvix_results.h"

/// 32767 is unity.
constexpr float orvixGainFromQ15(int32_t q15) {
    return static_cast<float>(q15) / 32767.0F;
}

/// The inverse for a gain from 0 to 1: every Q15 value reads back as it was set.
constexpr int16_t orvixGainToQ15(float gain) {
    return static_cast<int16_t>(std::clamp(gain, 0.0F, 1.0F) * 32767.0F + 0.5F);
}

/// Stores a gain from 0 to 1, and refuses any other.
constexpr OrvixResult orvixStoreUnitGain(float& field, float gain) {
    if (!(gain >= 0.0F && gain <= 1.0F)) {
        return kOrvixErrCommonRange;
    }
    field = gain;
    return kOrvixOk;
}
