// Levels and gains that the engine host and the DSP offload work out alike.
#pragma once

#include <array>

#include "engine/orvix_tuning.h"

/// 10^(db / 20) in single precision.
float DbToLinear(float db);

/// The linear gains that the compressor-limiter takes as its boost and as a band's make-up gain.
float LimitBoostGain(float linear);
float LimitMakeupGain(float linear);

/// The part of 0 to 1 over which a tuning lets the user's level slider range.
class LevelRange {
public:
    /// Limited to 0 to 1.
    void SetLower(float bound);
    /// Limited to 0.1 to 1.
    void SetUpper(float bound);

    /// The place of `level` (0 to 1) between the bounds. When they meet or cross, the level itself.
    float Map(float level) const;

private:
    float upper = 1.0F;
    float lower = 0.0F;
};

/// The user's graphic EQ and treble, which share the ten bands of one graphic EQ.
struct ToneSettings {
    bool IsActive() const { return geqEnabled || trebleEnabled; }
    /// The bands in Q12, each limited to +-15 dB. Full treble lifts the top four by 3, 5, 7 and 7 dB.
    std::array<int16_t, kOrvixGeqBands> BandWords() const;

    bool geqEnabled = false;
    bool trebleEnabled = false;
    float trebleLevel = 0.0F;  ///< 0 to 1.
    std::array<float, kOrvixGeqBands> bandGainsDb{};
};
