/*
 * Turns decibels into linear factors, limits gains and levels, and packs the user's tone settings
 * into the words of the graphic EQ.
 */
#include "qor-orvix-util/tuning/Levels.h"

#include "qor-orvix-util/filter_design/fixed_point.h"

float DbToLinear(float db) {
    return std::pow(10.0F, db / 20.0F);
}

float LimitBoostGain(float linear) {
    return std::clamp(linear, 0.039F, 8.0F);
}

float LimitMakeupGain(float linear) {
    return std::clamp(linear, 0.004F, 256.00003F);
}

void LevelRange::SetLower(float bound) {
    lower = std::max(0.0F, std::min(1.0F, bound));
}

void LevelRange::SetUpper(float bound) {
    upper = std::max(0.1F, std::min(1.0F, bound));
}

float LevelRange::Map(float level) const {
    // Bounds of 0.2 and 0.8 take level 0.25 to 0.6 * 0.25 + 0.2 = 0.35. Each setter limits only
    // its own bound, so lower can pass upper.
    return upper > lower ? (upper - lower) * level + lower : level;
}

std::array<int16_t, kOrvixGeqBands> ToneSettings::BandWords() const {
    constexpr std::array<float, kOrvixGeqBands> kFullTrebleDb = {0, 0, 0, 0, 0, 0, 3, 5, 7, 7};
    constexpr float kLimitDb = 15.0F;
    constexpr int32_t kQ12Shift = 4;
    std::array<int16_t, kOrvixGeqBands> words{};
    for (size_t band = 0; band < words.size(); ++band) {
        const float trebleDb = trebleEnabled ? kFullTrebleDb[band] * trebleLevel : 0.0F;
        // The sum is limited, not each part. 15 dB is a factor of about 5.62, below the 8 at which
        // a signed 16-bit Q12 word overflows.
        const float db = std::clamp(trebleDb + (geqEnabled ? bandGainsDb[band] : 0.0F), -kLimitDb, kLimitDb);
        words[band] = db == 0.0F ? kOrvixGeqBandUnity : QuantizeFixed16(DbToLinear(db), kQ12Shift);
    }
    return words;
}
